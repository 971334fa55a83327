// The view of the menu bar: a flat strip with the 3D edge colours of its model.
#include <FL/fl_draw.H>

#include "kit/fltk/model_group.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"

namespace kit::fltk {
namespace {

class MenuAreaView : public ModelGroup {
 public:
  using ModelGroup::ModelGroup;

 protected:
  void drawBackground() override {
    fl_rectf(x(), y(), w(), h(), color());
    if (!model_) return;
    fl_color(kitColor(propText(model_, "topShadowColor"), FL_WHITE));
    fl_xyline(x(), y(), x() + w() - 1);
    fl_color(kitColor(propText(model_, "bottomShadowColor"), fl_rgb_color(128, 128, 128)));
    fl_xyline(x(), y() + h() - 1, x() + w() - 1);
  }
};

}  // namespace

View* makeMenuArea(WSCbase* model) { return new MenuAreaView(model); }

}  // namespace kit::fltk
