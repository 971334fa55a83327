// The view of a label (WSCvlabel): its text, sunken or without a frame.
#include <FL/Fl_Box.H>

#include <string>

#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

class LabelView : public Fl_Box, public View {
 public:
  // The 100x30 size is only a starting one; the widget's place and size are set elsewhere.
  explicit LabelView(WSCbase* m) : Fl_Box(0, 0, 100, 30), View(m) {
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    useUiFont(this);
  }
  Fl_Widget* widget() override { return this; }
  // An empty property name refreshes every property.
  void sync(const std::string& p) override {
    if (!model_) return;
    // labelText with false doubles only "@", so FLTK draws no symbol; "&" shows as it stands.
    if (p.empty() || p == "labelString") copy_label(labelText(utf8(model_, "labelString"), false).c_str());
    // A shadowType of -1 gives no frame; any other value gives the thin sunken frame.
    if (p.empty() || p == "shadowType") box(num(model_, "shadowType") == -1 ? FL_NO_BOX : FL_THIN_DOWN_BOX);
    redraw();
  }
};

}  // namespace

View* makeLabel(WSCbase* model) { return new LabelView(model); }

}  // namespace kit::fltk
