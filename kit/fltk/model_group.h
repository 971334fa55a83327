// The view of a group: its children placed by their models and drawn clipped to it.
#pragma once
#include <FL/Fl_Group.H>

#include <string>

#include "kit/fltk/views.h"

namespace kit::fltk {

// A group whose children are placed by their models (anchors), not by
// FLTK's proportional resizing, and drawn clipped to the group. The menu
// bar, the frame and the tab form are groups of this kind.
class ModelGroup : public Fl_Group, public View {
 public:
  explicit ModelGroup(WSCbase* m) : Fl_Group(0, 0, 100, 30), View(m) {
    end();
    Fl_Group::current(nullptr);
  }
  Fl_Widget* widget() override { return this; }
  Fl_Group* childGroup() override { return this; }
  void sync(const std::string&) override { redraw(); }
  void resize(int x, int y, int w, int h) override;

 protected:
  virtual void drawBackground();
  // The part of the group its children may draw in.
  virtual void clientArea(int& cx, int& cy, int& cw, int& ch) const {
    cx = x(), cy = y(), cw = w(), ch = h();
  }
  void draw() override;
};

}  // namespace kit::fltk
