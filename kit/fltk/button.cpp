// The view of a push button (WSCvbtn): a release over it goes to the model.
#include <FL/Fl_Button.H>

#include <string>

#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

class ButtonView : public Fl_Button, public View {
 public:
  explicit ButtonView(WSCbase* m) : Fl_Button(0, 0, 100, 30), View(m) {
    callback(&ButtonView::released);
    useUiFont(this);
  }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    if (p.empty() || p == "labelString") copy_label(labelText(utf8(model_, "labelString"), true).c_str());
    redraw();
  }

 private:
  static void released(Fl_Widget* w, void*) {
    auto* self = static_cast<ButtonView*>(w);
    if (self->model_) self->model_->userMouseRelease();
  }
};

}  // namespace

View* makeButton(WSCbase* model) { return new ButtonView(model); }

}  // namespace kit::fltk
