// The real window device: builds the views, keeps them in step with the model, runs the nested loops.
// A window's views are built when it is first shown. Runs no procedure.
#include "kit/fltk/fltk_device.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <string>

#include "kit/fltk/look.h"
#include "kit/fltk/main_window.h"
#include "kit/fltk/message_box.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/views.h"
#include "kit/fltk/x11.h"
#include "kit/widgets.h"

namespace kit {
namespace {

using fltk::View;
using fltk::viewOf;

bool isGeometry(const std::string& p) {
  return p == "x" || p == "y" || p == "width" || p == "height" || p.rfind("anchor", 0) == 0;
}

// Whether the view's own visible flag should be on: its own vis, and its
// parent lets it show (a tab form shows the selected page only). FLTK adds
// the ancestors' state itself.
bool ownShown(const WSCbase* m) {
  if (fltk::isWindow(m)) return m->isShown();
  return m->ownVisible() && (!m->getParent() || m->getParent()->showsChild(m));
}

// A lock that takes the keyboard from a widget keeps it for that widget,
// and the keyboard goes back once the lock ends.
void applyActive(WSCbase* m) {
  View* v = viewOf(m);
  if (!v) return;
  Fl_Widget* w = v->widget();
  if (m->ownSensitive() == (w->active() != 0)) return;
  if (m->ownSensitive()) {
    w->activate();
    if (auto* top = dynamic_cast<fltk::TopWindow*>(w->top_window())) top->returnFocus();
  } else {
    if (w->contains(Fl::focus())) fltk::TopWindow::keepFocus();
    w->deactivate();
  }
}

// Shows or hides the view of m and of every widget inside it.
void applyShown(WSCbase* m) {
  View* v = viewOf(m);
  if (!v) return;
  Fl_Widget* w = v->widget();
  bool on = ownShown(m);
  if (Fl_Window* win = v->window()) {
    if (on && !win->shown()) {
      fltk::place(m);
      v->sync("");
      v->focus_return = fltk::focusedWindow();
      win->show();
      fltk::giveFocus(win);
      v->justShown();
    } else if (!on && win->shown()) {
      win->hide();
      auto* top = dynamic_cast<fltk::TopWindow*>(win);
      if (!top || top->hadKeyboard()) fltk::giveFocusBack(v->focus_return);
    }
  } else if (on != (w->visible() != 0)) {
    if (on)
      w->show();
    else
      w->hide();
    if (w->parent()) w->parent()->redraw();
  }
  for (WSCbase* child : m->getChildren())
    if (!fltk::isWindow(child)) applyShown(child);
}

// Makes the view of m (and of the widgets inside it) when its place exists:
// a window of its own, or its parent's group already built.
View* build(WSCbase* m) {
  if (View* v = viewOf(m)) return v;
  Fl_Group* group = nullptr;
  if (!fltk::isWindow(m)) {
    View* parent = viewOf(m->getParent());
    if (!parent || !(group = parent->childGroup())) return nullptr;
  }
  View* v = fltk::makeView(m, group);
  if (!v) return nullptr;
  m->device_data = v;
  v->sync("");
  fltk::place(m);
  applyActive(m);
  for (WSCbase* child : m->getChildren())
    if (!fltk::isWindow(child)) build(child);
  if (!v->window()) applyShown(m);
  return v;
}

}  // namespace

FltkDevice::FltkDevice() {
  fltk::setupLook();
  Fl::event_dispatch(&fltk::TopWindow::dispatch);
}

void FltkDevice::created(WSCbase* w) {
  if (!fltk::isWindow(w)) build(w);
}

void FltkDevice::changed(WSCbase* w, const char* property) {
  std::string p = property ? property : "";
  View* v = viewOf(w);
  if (!v) {
    // A window is built when it is first shown; a widget once its parent is.
    if (!fltk::isWindow(w)) {
      build(w);
    } else if (p == "vis" && w->isShown() && build(w)) {
      applyShown(w);
    }
    return;
  }
  if (!v->model()) return;
  if (isGeometry(p)) {
    fltk::place(w);
  } else if (p == "vis") {
    applyShown(w);
  } else if (p == "det") {
    applyActive(w);
  } else {
    v->sync(p);
    // A tab form's page decides which of its children show.
    if (p == "value" && dynamic_cast<WSCindexForm*>(w)) applyShown(w);
  }
}

void FltkDevice::destroyed(WSCbase* w) {
  // The FLTK object stays (its children's views may live in it) but no
  // longer reaches the model.
  View* v = viewOf(w);
  if (!v) return;
  v->detach();
  w->device_data = nullptr;
  if (Fl_Window* win = v->window())
    win->hide();
  else
    v->widget()->hide();
}

int FltkDevice::messageBox(const char* text, const char* caption, unsigned flags) {
  return fltk::runMessageBox(text ? text : "", caption ? caption : "", flags);
}

bool FltkDevice::runDialog(WSCbaseDialog* dialog) {
  if (!dialog || !build(dialog)) return false;
  applyShown(dialog);
  Fl_Window* win = viewOf(dialog)->window();
  if (!win || !win->shown()) return false;
  while (dialog->isShown() && win->shown()) Fl::wait();
  return true;
}

void FltkDevice::progress(WSCworkingDialog* dialog) {
  if (View* v = viewOf(dialog)) v->sync("value");
  Fl::check();
}

void FltkDevice::run() { Fl::run(); }

Device* makeDefaultDevice() {
  // Never destroyed: widgets may still reach the device while the process exits.
  static auto* device = new FltkDevice;
  return device;
}

}  // namespace kit
