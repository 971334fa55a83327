// A group of the model's widgets (a form without a look of its own), and the base of the other groups.
#include "kit/fltk/model_group.h"

#include <FL/fl_draw.H>

#include "kit/fltk/view_kinds.h"

namespace kit::fltk {

void ModelGroup::resize(int x, int y, int w, int h) {
  Fl_Widget::resize(x, y, w, h);
  if (model_) placeChildren(model_);
}

void ModelGroup::drawBackground() { fl_rectf(x(), y(), w(), h(), color()); }

void ModelGroup::draw() {
  if (damage() & ~FL_DAMAGE_CHILD) drawBackground();
  int cx, cy, cw, ch;
  clientArea(cx, cy, cw, ch);
  fl_push_clip(cx, cy, cw, ch);
  draw_children();
  fl_pop_clip();
}

View* makeModelGroup(WSCbase* model) { return new ModelGroup(model); }

}  // namespace kit::fltk
