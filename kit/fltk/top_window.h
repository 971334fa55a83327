// A top-level window of the device: the keyboard when it appears, across a lock, and on Tab.
// Knows FLTK; knows no widget model.
#pragma once
#include <FL/Fl_Double_Window.H>

namespace kit::fltk {

// Takes the keyboard focus when it first appears, as Windows activates a new
// window; gives the keyboard back to the widget that had it before a lock;
// Tab and Shift+Tab go round its widgets.
class TopWindow : public Fl_Double_Window {
 public:
  TopWindow(int x, int y, int w, int h);
  ~TopWindow() override;
  // Shown windows other than the main window are tied to it (transient).
  void show() override;
  void hide() override;
  // Whether the window had the keyboard (or no window of ours had it) when
  // it was last hidden: only then does the keyboard go back from it.
  bool hadKeyboard() const { return had_keyboard_; }

  // A lock (det 0) is about to take the keyboard from the widget that has
  // it: its window keeps that widget, to give the keyboard back.
  static void keepFocus();
  // The lock ends: the kept widget gets the keyboard back once it can take
  // it, unless the keyboard works in another shown window meanwhile.
  void returnFocus();

  // The device's event dispatch: a key goes to its window's keyFirst, then
  // to the widgets, and a Tab nobody took goes round the window.
  static int dispatch(int event, Fl_Window* window);

 protected:
  void draw() override;
  // A key the window takes before any of its widgets sees it; 1: taken.
  virtual int keyFirst() { return 0; }

 private:
  bool activated_ = false;
  bool had_keyboard_ = false;
  Fl_Widget* kept_focus_ = nullptr;  // watched: cleared when it is deleted

  // Tab at the last widget (Shift+Tab at the first): FLTK's own navigation
  // stops there; the focus goes to the first (last) widget of the window.
  int wrapFocus();
};

}  // namespace kit::fltk
