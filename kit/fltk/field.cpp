// The view of a text field (WSCvifield): every edit goes to the model, the field shows what it holds.
#include <FL/Fl_Input.H>

#include <algorithm>
#include <string>

#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

// A text field. Every edit goes to the model as the whole new text; the
// field then shows what the model holds (cut to maxLength, padded in
// overwrite mode, or replaced by a procedure).
class FieldView : public Fl_Input, public View {
 public:
  explicit FieldView(WSCvifield* m) : Fl_Input(0, 0, 100, 30), View(m) {
    when(FL_WHEN_CHANGED);
    callback(&FieldView::edited);
    useUiFont(this);
    textfont(uiFont());
    textsize(uiFontSize());
  }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    if (p.empty() || p == "labelString") showText(editing_);
    if (p.empty() || p == "emboss" || p == "shadowType") {
      box(num(model_, "shadowType") == -1 ? FL_FLAT_BOX
          : num(model_, "emboss") == 1    ? FL_DOWN_BOX
                                          : FL_BORDER_BOX);
      redraw();
    }
  }

 protected:
  void draw() override {
    // A disabled field shows the button face, as Windows draws it.
    color(active_r() ? FL_BACKGROUND2_COLOR : FL_BACKGROUND_COLOR);
    Fl_Input::draw();
  }

 private:
  bool editing_ = false;  // inside the model's userEdit

  static void edited(Fl_Widget* w, void*) {
    auto* self = static_cast<FieldView*>(w);
    if (self->model_) self->handEdit();
  }
  // Hands the whole new text to the model, then shows what the model holds;
  // a text with no Shift-JIS form is not handed (the field shows the old one).
  void handEdit() {
    if (auto sjis = toSjis(value())) {
      editing_ = true;
      static_cast<WSCvifield*>(model_)->userEdit(sjis->c_str());
      editing_ = false;
    }
    if (model_) showText(true);
  }
  // After the user's own edit the cursor stays where it was; a text set by
  // the program puts it at the start.
  void showText(bool keep_cursor) {
    std::string shown = utf8(model_, "labelString");
    if (shown == value()) return;
    int pos = position(), mk = mark();
    value(shown.c_str());
    if (!keep_cursor) {
      position(0);  // a text set by the program shows from its start
      return;
    }
    auto snap = [this](int p) {
      p = std::min(p, size());
      while (p > 0 && (static_cast<unsigned char>(value()[p]) & 0xC0) == 0x80) --p;
      return p;
    };
    position(snap(pos), snap(mk));
  }
};

}  // namespace

View* makeField(WSCvifield* model) { return new FieldView(model); }

}  // namespace kit::fltk
