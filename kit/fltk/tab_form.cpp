// The view of a tab form: a bar of tabs over a raised page, and the page keys.
#include "kit/fltk/tab_form.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/fltk/model_group.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"

namespace kit::fltk {
namespace {

// Windows' raised and sunken 3D edges, drawn with the system colours.
void edge3d(int x, int y, int w, int h, bool raised) {
  Fl_Color light = FL_WHITE, dark = fl_rgb_color(128, 128, 128);
  fl_color(raised ? light : dark);
  fl_xyline(x, y, x + w - 2);
  fl_yxline(x, y, y + h - 2);
  fl_color(raised ? dark : light);
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, y, y + h - 1);
}

// Gives the keyboard to the first widget inside w that takes it, in the
// order the widgets were made.
bool focusFirst(Fl_Widget* w) {
  if (!w->visible() || !w->active()) return false;
  auto* group = dynamic_cast<ModelGroup*>(w);
  if (!group) return w->take_focus() != 0;
  for (int i = 0; i < group->children(); ++i)
    if (focusFirst(group->child(i))) return true;
  return false;
}

// The tab form: a bar of tabs (labels from menuItems) over a raised page;
// a click on a tab selects it through the model, which shows the page.
class TabFormView : public ModelGroup {
 public:
  using ModelGroup::ModelGroup;

  int handle(int event) override {
    if (event == FL_PUSH && Fl::event_y() < y() + bar()) {
      int tab = tabAt(Fl::event_x());
      if (tab >= 0 && model_) static_cast<WSCindexForm*>(model_)->userSelectTab(tab);
      return 1;
    }
    return ModelGroup::handle(event);
  }
  void sync(const std::string&) override {
    if (model_) labels_ = tabLabels();
    redraw();
  }
  // A page key selects a page through the model, as a click on its tab does
  // (refused while the form is locked), and puts the keyboard in the page's
  // first widget.
  void step(int by) {
    auto* m = static_cast<WSCindexForm*>(model_);
    const long pages = m ? m->tabCount() : 0;
    if (pages < 2) return;
    const long from = num(m, "value"), to = ((from + by) % pages + pages) % pages;
    m->userSelectTab(to);
    if (model_ && num(model_, "value") == to) focusFirst(this);
  }

 protected:
  void drawBackground() override {
    fl_rectf(x(), y(), w(), h(), color());
    int b = bar();
    edge3d(x(), y() + b, w(), h() - b, true);
    long selected = model_ ? num(model_, "value") : 0;
    fl_font(uiFont(), uiFontSize());
    for (size_t i = 0; i < labels_.size(); ++i) {
      int tx, tw;
      tabSpan(static_cast<int>(i), tx, tw);
      bool on = static_cast<long>(i) == selected;
      int ty = on ? y() : y() + 2, th = on ? b + 1 : b - 2;
      if (on) tx -= 2, tw += 4;
      fl_rectf(tx, ty, tw, th, color());
      fl_color(FL_WHITE);
      fl_yxline(tx, ty + 2, ty + th - 1);
      fl_xyline(tx + 2, ty, tx + tw - 3);
      fl_point(tx + 1, ty + 1);
      fl_color(fl_rgb_color(128, 128, 128));
      fl_yxline(tx + tw - 2, ty + 2, ty + th - 1);
      fl_color(FL_BLACK);
      fl_yxline(tx + tw - 1, ty + 2, ty + th - 1);
      fl_point(tx + tw - 2, ty + 1);
      fl_color(labelColor(this));
      fl_draw(labels_[i].c_str(), tx, ty, tw, th, FL_ALIGN_CENTER, nullptr, 0);
    }
  }
  void clientArea(int& cx, int& cy, int& cw, int& ch) const override {
    cx = x(), cy = y() + bar(), cw = w(), ch = std::max(h() - bar(), 0);
  }

 private:
  std::vector<std::string> labels_;

  std::vector<std::string> tabLabels() const {
    std::vector<std::string> out;
    for (const auto& item : WSCparseMenuItems(propText(model_, "menuItems")))
      out.push_back(toUtf8(item.label));
    return out;
  }
  int bar() const {
    long b = model_ ? num(model_, "barThickness") : 0;
    return b > 0 ? static_cast<int>(b) : 20;
  }
  void tabSpan(int index, int& tx, int& tw) const {
    fl_font(uiFont(), uiFontSize());
    tx = x() + 2;
    for (int i = 0;; ++i) {
      tw = static_cast<int>(fl_width(labels_[i].c_str())) + 16;
      if (i == index) return;
      tx += tw;
    }
  }
  int tabAt(int ex) const {
    for (size_t i = 0; i < labels_.size(); ++i) {
      int tx, tw;
      tabSpan(static_cast<int>(i), tx, tw);
      if (ex >= tx && ex < tx + tw) return static_cast<int>(i);
    }
    return -1;
  }
};

}  // namespace

View* makeTabForm(WSCbase* model) { return new TabFormView(model); }

bool stepPage(WSCbase* window, int step) {
  for (WSCbase* child : window->getChildren()) {
    if (auto* tabs = dynamic_cast<TabFormView*>(viewOf(child)); tabs && tabs->visible_r()) {
      tabs->step(step);
      return true;
    }
  }
  return false;
}

}  // namespace kit::fltk
