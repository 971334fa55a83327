// The device's top-level windows: where the keyboard goes, and the keys every window shares.
// Knows FLTK; knows no widget model.
#include "kit/fltk/top_window.h"

#include <FL/Fl.H>

#include "kit/fltk/main_window.h"
#include "kit/fltk/x11.h"

namespace kit::fltk {
namespace {

// Tab or Shift+Tab (FLTK reports X's Shift+Tab as Tab with Shift).
bool isTab() { return Fl::event_key() == FL_Tab && !Fl::event_state(FL_CTRL | FL_ALT | FL_META); }

}  // namespace

TopWindow::TopWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) {
  Fl::watch_widget_pointer(kept_focus_);
}

TopWindow::~TopWindow() { Fl::release_widget_pointer(kept_focus_); }

void TopWindow::show() {
  Fl_Double_Window::show();
  tieToMainWindow(this);
}

void TopWindow::hide() {
  activated_ = false;
  had_keyboard_ = shown() && holdsKeyboard(this);
  Fl_Double_Window::hide();
}

void TopWindow::draw() {
  if (!activated_) {
    activated_ = true;
    giveFocus(this);
  }
  Fl_Double_Window::draw();
}

// FLTK itself would hand the keyboard, once the widget is locked, to whatever
// widget of the window can take it when the window is focused again.
void TopWindow::keepFocus() {
  Fl_Widget* focus = Fl::focus();
  if (!focus || focus->as_window()) return;
  if (auto* top = dynamic_cast<TopWindow*>(focus->top_window())) top->kept_focus_ = focus;
}

void TopWindow::returnFocus() {
  Fl_Widget* kept = kept_focus_;
  if (!kept || !kept->visible_r() || !kept->active_r()) return;  // still locked (an outer widget)
  kept_focus_ = nullptr;
  Fl_Widget* focus = Fl::focus();
  if (focus && focus->visible_r() && focus->top_window() != this) return;
  kept->take_focus();
}

int TopWindow::wrapFocus() {
  // take_focus on a group picks its first widget for Tab, its last for
  // Shift+Tab (FLTK reads the key of the event).
  bool back = Fl::event_state(FL_SHIFT) != 0;
  for (int i = 0; i < children(); ++i)
    if (child(back ? children() - 1 - i : i)->take_focus()) return 1;
  return 0;
}

int TopWindow::dispatch(int event, Fl_Window* window) {
  auto* top = event == FL_KEYBOARD && !Fl::grab() ? dynamic_cast<TopWindow*>(window) : nullptr;
  if (top && top->keyFirst()) return 1;
  if (Fl::handle_(event, window)) return 1;
  return top && isTab() ? top->wrapFocus() : 0;
}

}  // namespace kit::fltk
