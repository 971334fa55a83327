// The view of a dialog the device has no window of its own for: an empty window.
#include <FL/Fl_Group.H>

#include <string>

#include "kit/fltk/top_window.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

// A dialog of a class the device has no window of its own for: an empty
// window whose close box closes it with result 0.
class DialogView : public TopWindow, public View {
 public:
  explicit DialogView(WSCbaseDialog* m) : TopWindow(0, 0, 100, 30), View(m) {
    end();
    Fl_Group::current(nullptr);
    callback(&DialogView::closed);
  }
  Fl_Widget* widget() override { return this; }
  Fl_Group* childGroup() override { return this; }
  Fl_Window* window() override { return this; }
  void sync(const std::string& p) override {
    if (model_ && (p.empty() || p == "titleString")) copy_label(utf8(model_, "titleString").c_str());
  }
  void resize(int x, int y, int w, int h) override {
    TopWindow::resize(x, y, w, h);
    if (model_) placeChildren(model_);
  }

 private:
  static void closed(Fl_Widget* w, void*) {
    auto* self = static_cast<DialogView*>(w);
    if (self->model_) static_cast<WSCbaseDialog*>(self->model_)->userClose(0);
  }
};

}  // namespace

View* makeDialog(WSCbaseDialog* model) { return new DialogView(model); }

}  // namespace kit::fltk
