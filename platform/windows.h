// The few Windows calls the system makes, written for Linux: message boxes,
// the entry point and _hypot. Knows nothing of the kit: the kit installs the
// handler that shows a box on its current device.
#pragma once
#include <cmath>

using HWND = void*;
using HINSTANCE = void*;
using LPSTR = char*;
using UINT = unsigned int;

#define WINAPI
#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDYES 6
#define IDNO 7

// Shows a message box with Shift-JIS text and caption and waits until it is
// closed; returns the button: IDOK, IDYES or IDNO.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);

// The program's entry point; a small main() calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd_line, int show);

inline double _hypot(double x, double y) { return std::hypot(x, y); }

namespace platform {
using MessageBoxHandler = int (*)(const char* text, const char* caption, unsigned flags);
// Installed by the kit; without one a box is written to standard error and answered IDOK.
void set_message_box_handler(MessageBoxHandler handler);
}  // namespace platform
