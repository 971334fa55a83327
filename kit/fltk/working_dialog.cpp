// The working dialog window: label, progress meter, and Cancel (through the model's userCancel).
// Knows nothing of the conversion.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "kit/fltk/look.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/views.h"
#include "kit/widgets.h"

namespace kit::fltk {
namespace {

// A sunken meter filled from the left to value percent.
class Meter : public Fl_Widget {
 public:
  // Percent starts at 0, so a new meter is drawn empty in a thin sunken box.
  Meter(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { box(FL_THIN_DOWN_BOX); }
  // Out-of-range values are clamped (150 becomes 100, -5 becomes 0). A repeated value and colour
  // skips the redraw, so a sync on every property costs nothing.
  void set(int percent, Fl_Color fill) {
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_ && fill == fill_) return;
    percent_ = percent, fill_ = fill;
    redraw();
  }
  int percent() const { return percent_; }

 protected:
  // The fill sits 2 pixels inside the box edge and truncates. With the meter 368 wide, the inner
  // width is 364, so 50% fills 182 pixels.
  void draw() override {
    draw_box(box(), FL_BACKGROUND2_COLOR);
    int ix = x() + 2, iy = y() + 2, iw = w() - 4, ih = h() - 4;
    int filled = iw * percent_ / 100;
    fl_rectf(ix, iy, filled, ih, fill_);
  }

 private:
  int percent_ = 0;
  Fl_Color fill_ = FL_BLUE;
};

// The dialog is its own window and its own view: widget() and window() both return this object.
class WorkingDialogView : public TopWindow, public View {
 public:
  // The children start at a placeholder 10×10. layout() gives them their real places from the
  // window size.
  explicit WorkingDialogView(WSCworkingDialog* m) : TopWindow(0, 0, 400, 120), View(m) {
    label_ = new Fl_Box(0, 0, 10, 10);
    label_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    label_->labelfont(uiFont());
    label_->labelsize(uiFontSize());
    meter_ = new Meter(0, 0, 10, 10);
    cancel_ = new Fl_Button(0, 0, 100, 30, "キャンセル");
    cancel_->labelfont(uiFont());
    cancel_->labelsize(uiFontSize());
    cancel_->callback(&WorkingDialogView::cancelled, this);
    end();
    // Clears FLTK's current group, so that widgets made after this dialog are not added into it.
    Fl_Group::current(nullptr);
    callback(&WorkingDialogView::cancelled, this);  // Esc and the close box
    layout();
  }
  Fl_Widget* widget() override { return this; }
  Fl_Window* window() override { return this; }
  // The title and label change only for their own property, or for "" (all). The meter is
  // refreshed on every sync, whichever property changed.
  void sync(const std::string& p) override {
    if (!model_) return;
    auto* m = static_cast<WSCworkingDialog*>(model_);
    if (p.empty() || p == "titleString")
      copy_label(toUtf8(m->getProperty("titleString").getString().str()).c_str());
    if (p.empty() || p == "labelString")
      label_->copy_label(labelText(toUtf8(m->getProperty("labelString").getString().str()), false).c_str());
    meter_->set(m->getValue(), kitColor(m->getProperty("hatchColor").getString().str(), FL_BLUE));
  }
  // Each resize lays the children out again for the new size.
  void resize(int x, int y, int w, int h) override {
    TopWindow::resize(x, y, w, h);
    layout();
  }

 private:
  Fl_Box* label_;
  Meter* meter_;
  Fl_Button* cancel_;

  // For the 400×120 window with lineHeight() 16: Cancel goes at x=150, y=80; the label sits at
  // y=12 and is 22 high; the meter runs from y=36 and is 22 high. The meter's height is always
  // held between 8 and 22 pixels.
  void layout() {
    const int m = 16, bh = 28;
    int lh = lineHeight() + 6;
    label_->resize(m, m - 4, w() - 2 * m, lh);
    cancel_->resize((w() - 100) / 2, h() - m / 2 - bh - 4, 100, bh);
    int top = label_->y() + lh + 2, bottom = cancel_->y() - 8;
    meter_->resize(m, top, w() - 2 * m, std::max(std::min(bottom - top, 22), 8));
  }
  // Shared by the Cancel button and the window callback. It only asks the model to cancel and
  // hides nothing itself. After detach (null model) it does nothing.
  static void cancelled(Fl_Widget*, void* self) {
    auto* view = static_cast<WorkingDialogView*>(self);
    if (view->model_) static_cast<WSCworkingDialog*>(view->model_)->userCancel();
  }
};

}  // namespace

// The caller gets the window-level view. makeView adds no window to a parent group.
View* makeWorkingDialog(WSCworkingDialog* model) { return new WorkingDialogView(model); }

}  // namespace kit::fltk
