// The device's only X11 calls, each behind a small function: keyboard focus and the transient-for hint.
#pragma once

class Fl_Window;

namespace kit::fltk {

// The X window that has the keyboard focus (0: none of ours in particular).
unsigned long focusedWindow();
// Whether the window has the keyboard focus, or none of ours in particular has.
bool holdsKeyboard(Fl_Window* window);
// Gives a shown window the keyboard focus, as Windows activates a new
// window; with no window manager nobody else would. Nothing while the
// window is not yet mapped.
void giveFocus(Fl_Window* window);
// Our window with that X id, or null (0, or a window that has gone).
Fl_Window* windowWithId(unsigned long xid);
// Marks a shown window transient for a shown owner: a window manager keeps
// it above the owner and with it. Not modal.
void setTransientFor(Fl_Window* window, Fl_Window* owner);

}  // namespace kit::fltk
