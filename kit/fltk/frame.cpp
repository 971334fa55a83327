// The view of a frame (WSCtform): a group box with its title, or an etched outline without one.
#include <FL/fl_draw.H>

#include "kit/fltk/model_group.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"

namespace kit::fltk {
namespace {

// Its children show only inside its area.
class FrameView : public ModelGroup {
 public:
  using ModelGroup::ModelGroup;

 protected:
  void drawBackground() override {
    fl_rectf(x(), y(), w(), h(), color());
    if (model_) drawGroupBox(x(), y(), w(), h(), utf8(model_, "titleString"), color(), active_r());
  }
};

}  // namespace

View* makeFrame(WSCbase* model) { return new FrameView(model); }

}  // namespace kit::fltk
