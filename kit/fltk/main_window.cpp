// The view of the main window, and the main window as the owner of every other window.
#include "kit/fltk/main_window.h"

#include <FL/Fl.H>

#include <string>

#include "kit/fltk/tab_form.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"
#include "kit/fltk/x11.h"

namespace kit::fltk {
namespace {

// Ctrl+Tab and Ctrl+PageDown: the next page (1); Ctrl+Shift+Tab and
// Ctrl+PageUp: the previous one (-1); any other key: 0.
int pageKey() {
  if (!Fl::event_state(FL_CTRL) || Fl::event_state(FL_ALT | FL_META)) return 0;
  switch (Fl::event_key()) {
    case FL_Tab:
      return Fl::event_state(FL_SHIFT) ? -1 : 1;
    case FL_Page_Down:
      return 1;
    case FL_Page_Up:
      return -1;
    default:
      return 0;
  }
}

// Esc, which FLTK hands to a window's callback as it hands the close box.
bool escapePressed() { return Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape; }

// The main window. Its close box (or the window manager's close) tells the
// model, which ends the process; Esc does not close it.
class MainWindowView : public TopWindow, public View {
 public:
  explicit MainWindowView(WSCmainWindow* m) : TopWindow(0, 0, 100, 30), View(m) {
    end();
    Fl_Group::current(nullptr);
    xclass("Corvelane");
    callback(&MainWindowView::closed);
    resizable(this);
    size_range(100, 60);
  }
  Fl_Widget* widget() override { return this; }
  Fl_Group* childGroup() override { return this; }
  Fl_Window* window() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    if (p.empty() || p == "titleString") copy_label(utf8(model_, "titleString").c_str());
    if (p.empty() || p == "backColor") {
      color(kitColor(propText(model_, "backColor"), FL_BACKGROUND_COLOR));
      redraw();
    }
  }
  void resize(int x, int y, int w, int h) override {
    TopWindow::resize(x, y, w, h);
    if (model_) placeChildren(model_);
  }

 protected:
  // The page keys work wherever the keyboard is in the window.
  int keyFirst() override {
    int step = pageKey();
    return step != 0 && model_ && stepPage(model_, step);
  }

 private:
  static void closed(Fl_Widget* w, void*) {
    auto* self = static_cast<MainWindowView*>(w);
    if (self->model_ && !escapePressed()) static_cast<WSCmainWindow*>(self->model_)->userClose();
  }
};

}  // namespace

View* makeMainWindow(WSCmainWindow* model) { return new MainWindowView(model); }

Fl_Window* shownMainWindow() {
  for (WSCbase* m : WSCbase::all()) {
    View* v = dynamic_cast<WSCmainWindow*>(m) ? viewOf(m) : nullptr;
    if (v && v->window() && v->window()->shown()) return v->window();
  }
  return nullptr;
}

void giveFocusBack(unsigned long xid) {
  // Looked up anew: the window may have gone meanwhile (a deleted box).
  Fl_Window* window = windowWithId(xid);
  if (!window || !window->shown()) window = shownMainWindow();
  if (!window) return;
  giveFocus(window);
}

void tieToMainWindow(Fl_Window* window) {
  Fl_Window* main = shownMainWindow();
  if (!main || main == window || !window->shown()) return;
  setTransientFor(window, main);
}

}  // namespace kit::fltk
