// A top-level window that takes the keyboard focus when it first appears, as
// Windows activates a new window. Knows FLTK and X; knows no widget model.
#pragma once
#include <FL/Fl_Double_Window.H>

namespace kit::fltk {

class TopWindow : public Fl_Double_Window {
 public:
  TopWindow(int x, int y, int w, int h);
  void hide() override;

 protected:
  void draw() override;

 private:
  bool activated_ = false;
};

}  // namespace kit::fltk
