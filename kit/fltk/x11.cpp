// The device's only X11 calls (Xlib through FLTK's display): keyboard focus and the transient-for hint.
#include "kit/fltk/x11.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace kit::fltk {

// The revert mode is read but ignored. No display, None, or PointerRoot all give 0: no particular
// window has the focus.
unsigned long focusedWindow() {
  if (!fl_display) return 0;
  ::Window xid = 0;
  int revert;
  XGetInputFocus(fl_display, &xid, &revert);
  return xid != None && xid != PointerRoot ? xid : 0;
}

// With focus 0 every window counts as holding the keyboard. Otherwise the window must be shown,
// which is checked before fl_xid is asked for its id.
bool holdsKeyboard(Fl_Window* window) {
  unsigned long focused = focusedWindow();
  return focused == 0 || (window->shown() && focused == fl_xid(window));
}

void giveFocus(Fl_Window* window) {
  if (!window || !window->shown()) return;
  XWindowAttributes attributes;
  ::Window xid = fl_xid(window);
  // X refuses input focus to a window that is not viewable. An unmapped window is skipped, and the
  // call can come again once it is mapped.
  if (!XGetWindowAttributes(fl_display, xid, &attributes) || attributes.map_state != IsViewable) return;
  XSetInputFocus(fl_display, xid, RevertToPointerRoot, CurrentTime);
}

// fl_find looks the id up among FLTK's own windows. Id 0 is never looked up.
Fl_Window* windowWithId(unsigned long xid) { return xid ? fl_find(xid) : nullptr; }

// Both windows need X ids, so both must already be shown.
void setTransientFor(Fl_Window* window, Fl_Window* owner) {
  XSetTransientForHint(fl_display, fl_xid(window), fl_xid(owner));
}

}  // namespace kit::fltk
