// MessageBoxA on Linux: hands the box to the handler the kit installed.
// Knows nothing of the kit or of any window system.
#include "platform/windows.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<platform::MessageBoxHandler> g_handler{nullptr};
}  // namespace

namespace platform {
void set_message_box_handler(MessageBoxHandler handler) { g_handler.store(handler); }
}  // namespace platform

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags) {
  if (platform::MessageBoxHandler handler = g_handler.load())
    return handler(text ? text : "", caption ? caption : "", flags);
  // No device to show it on: leave the box where a person can still read it.
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  return IDOK;
}
