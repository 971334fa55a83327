// The views of the main window's widgets: draw the model's properties, hand the
// user's acts to the model. Decide nothing; know no procedure.
#include "kit/fltk/views.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cctype>
#include <vector>

#include "kit/fltk/look.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/x11.h"
#include "kit/widgets.h"

namespace kit::fltk {
namespace {

long num(const WSCbase* m, const char* property) {
  return static_cast<long>(m->getProperty(property).getNumber());
}
std::string propText(const WSCbase* m, const char* property) {
  return m->getProperty(property).getString().str();
}
std::string utf8(const WSCbase* m, const char* property) { return toUtf8(propText(m, property)); }

Fl_Color labelColor(const Fl_Widget* w) {
  return w->active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
}

void useUiFont(Fl_Widget* w) {
  w->labelfont(uiFont());
  w->labelsize(uiFontSize());
}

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

// Selects the next (step 1) or previous (-1) page of the first tab form
// inside the window, going round; false when the window has none.
bool stepPage(WSCbase* window, int step);

// ---------------------------------------------------------------- windows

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
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    auto* self = static_cast<MainWindowView*>(w);
    if (self->model_) static_cast<WSCmainWindow*>(self->model_)->userClose();
  }
};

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

// ---------------------------------------------------------------- groups

// A group whose children are placed by their models (anchors), not by
// FLTK's proportional resizing, and drawn clipped to the group.
class ModelGroup : public Fl_Group, public View {
 public:
  explicit ModelGroup(WSCbase* m) : Fl_Group(0, 0, 100, 30), View(m) {
    end();
    Fl_Group::current(nullptr);
  }
  Fl_Widget* widget() override { return this; }
  Fl_Group* childGroup() override { return this; }
  void sync(const std::string&) override { redraw(); }
  void resize(int x, int y, int w, int h) override {
    Fl_Widget::resize(x, y, w, h);
    if (model_) placeChildren(model_);
  }

 protected:
  virtual void drawBackground() { fl_rectf(x(), y(), w(), h(), color()); }
  // The part of the group its children may draw in.
  virtual void clientArea(int& cx, int& cy, int& cw, int& ch) const {
    cx = x(), cy = y(), cw = w(), ch = h();
  }
  void draw() override {
    if (damage() & ~FL_DAMAGE_CHILD) drawBackground();
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    fl_push_clip(cx, cy, cw, ch);
    draw_children();
    fl_pop_clip();
  }
};

// The menu bar: a flat strip with the 3D edge colours of its model.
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

// A frame (WSCtform): a group box with its title; without a title, an
// etched outline. Its children show only inside its area.
class FrameView : public ModelGroup {
 public:
  using ModelGroup::ModelGroup;

 protected:
  void drawBackground() override {
    fl_rectf(x(), y(), w(), h(), color());
    if (model_) drawGroupBox(x(), y(), w(), h(), utf8(model_, "titleString"), color(), active_r());
  }
};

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

// ---------------------------------------------------------------- controls

// A pulldown menu of the menu bar: its title, and on a click or Alt plus its
// shortcut letter the items of menuItems, with their mnemonics and
// separators. A chosen item goes to the model by its index in menuItems.
class PulldownView : public Fl_Menu_, public View {
 public:
  explicit PulldownView(WSCpulldownMenu* m) : Fl_Menu_(0, 0, 100, 30), View(m) {
    box(FL_FLAT_BOX);
    down_box(FL_FLAT_BOX);
    set_flag(SHORTCUT_LABEL);
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    useUiFont(this);
    textfont(uiFont());
    textsize(uiFontSize());
    clear_visible_focus();
  }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    auto* m = static_cast<WSCpulldownMenu*>(model_);
    if (p.empty() || p == "labelString" || p == "shortcut")
      copy_label(mnemonicLabel(utf8(m, "labelString"), propText(m, "shortcut")).c_str());
    if (p.empty() || p == "menuItems") buildItems(m->items());
    redraw();
  }
  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
        open();
        return 1;
      case FL_SHORTCUT: {
        std::string key = model_ ? propText(model_, "shortcut") : std::string();
        int k = Fl::event_key();
        if (key.size() == 1 && (Fl::event_state() & FL_ALT) && k < 128 &&
            std::tolower(k) == std::tolower(static_cast<unsigned char>(key[0]))) {
          open();
          return 1;
        }
        return 0;
      }
      case FL_ENTER:
      case FL_LEAVE:
        return 1;
      default:
        return 0;
    }
  }

 protected:
  void draw() override {
    draw_box(open_ ? FL_THIN_DOWN_BOX : FL_FLAT_BOX, color());
    draw_label();
  }

 private:
  std::vector<std::string> texts_;
  std::vector<Fl_Menu_Item> items_;
  bool open_ = false;

  void buildItems(const std::vector<WSCmenuItem>& items) {
    menu(nullptr);
    texts_.clear();
    items_.clear();
    texts_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].separator) {
        if (!items_.empty()) items_.back().flags |= FL_MENU_DIVIDER;
        continue;
      }
      texts_.push_back(mnemonicLabel(toUtf8(items[i].label), items[i].key));
      Fl_Menu_Item it{};
      it.user_data_ = reinterpret_cast<void*>(static_cast<fl_intptr_t>(i));
      items_.push_back(it);
    }
    for (size_t i = 0; i < items_.size(); ++i) items_[i].text = texts_[i].c_str();
    items_.push_back(Fl_Menu_Item{});
    menu(items_.data());
  }
  void open() {
    if (items_.size() < 2 || !model_) return;
    open_ = true;
    redraw();
    const Fl_Menu_Item* chosen = items_.front().pulldown(x(), y(), w(), h(), nullptr, this);
    open_ = false;
    redraw();
    if (chosen && model_) {
      auto index = static_cast<size_t>(reinterpret_cast<fl_intptr_t>(chosen->user_data()));
      static_cast<WSCpulldownMenu*>(model_)->userChoose(index);
    }
  }
};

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
    if (!self->model_) return;
    if (auto sjis = toSjis(self->value())) {
      self->editing_ = true;
      static_cast<WSCvifield*>(self->model_)->userEdit(sjis->c_str());
      self->editing_ = false;
    }
    if (self->model_) self->showText(true);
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

class LabelView : public Fl_Box, public View {
 public:
  explicit LabelView(WSCbase* m) : Fl_Box(0, 0, 100, 30), View(m) {
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    useUiFont(this);
  }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    if (p.empty() || p == "labelString") copy_label(labelText(utf8(model_, "labelString"), false).c_str());
    if (p.empty() || p == "shadowType") box(num(model_, "shadowType") == -1 ? FL_NO_BOX : FL_THIN_DOWN_BOX);
    redraw();
  }
};

// A push button: a release over it goes to the model.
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

// The radio group: a titled frame with its items side by side (orientation
// 0) or one under the other. Mouse press on an item selects it, a release
// over the group runs the group's release procedures, arrow keys select
// without running any (all through the model).
class RadioView : public Fl_Widget, public View {
 public:
  explicit RadioView(WSCradioGroup* m) : Fl_Widget(0, 0, 100, 30), View(m) { useUiFont(this); }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    if (p.empty() || p == "menuItems") {
      labels_.clear();
      for (const auto& item : static_cast<WSCradioGroup*>(model_)->items())
        labels_.push_back(toUtf8(item.label));
    }
    redraw();
  }
  int handle(int event) override {
    auto* m = static_cast<WSCradioGroup*>(model_);
    if (!m) return 0;
    switch (event) {
      case FL_PUSH: {
        if (Fl::visible_focus()) take_focus();
        int item = itemAt(Fl::event_x(), Fl::event_y());
        if (item > 0) m->userMousePress(static_cast<unsigned long>(item));
        return 1;
      }
      case FL_DRAG:
        return 1;
      case FL_RELEASE:
        if (Fl::event_inside(this)) m->userMouseRelease();
        return 1;
      case FL_FOCUS:
      case FL_UNFOCUS:
        redraw();
        return 1;
      case FL_KEYBOARD: {
        int n = static_cast<int>(labels_.size());
        if (n == 0) return 0;
        int k = Fl::event_key(), step = 0;
        if (k == FL_Left || k == FL_Up) step = -1;
        if (k == FL_Right || k == FL_Down) step = 1;
        if (step == 0) return 0;
        long cur = num(m, "value");
        long next = cur < 1 ? 1 : (cur - 1 + step + n) % n + 1;
        m->userKeySelect(static_cast<unsigned long>(next));
        return 1;
      }
      default:
        return 0;
    }
  }

 protected:
  void draw() override {
    fl_rectf(x(), y(), w(), h(), color());
    drawGroupBox(x(), y(), w(), h(), model_ ? utf8(model_, "titleString") : std::string(), color(),
                 active_r());
    long selected = model_ ? num(model_, "value") : 0;
    fl_font(uiFont(), uiFontSize());
    for (size_t i = 0; i < labels_.size(); ++i) {
      int ix, iy, iw, ih;
      itemRect(static_cast<int>(i), ix, iy, iw, ih);
      const int d = 12;
      int cx = ix + 2, cy = iy + (ih - d) / 2;
      fl_color(active_r() ? FL_WHITE : color());
      fl_pie(cx, cy, d, d, 0, 360);
      fl_color(fl_rgb_color(128, 128, 128));
      fl_arc(cx, cy, d, d, 45, 225);
      fl_color(FL_WHITE);
      fl_arc(cx, cy, d, d, 225, 405);
      fl_color(fl_rgb_color(64, 64, 64));
      fl_arc(cx + 1, cy + 1, d - 2, d - 2, 45, 225);
      if (static_cast<long>(i) + 1 == selected) {
        fl_color(labelColor(this));
        fl_pie(cx + 4, cy + 4, d - 8, d - 8, 0, 360);
      }
      fl_color(labelColor(this));
      int tx = cx + d + 4;
      fl_push_clip(ix, iy, iw, ih);
      fl_draw(labels_[i].c_str(), tx, iy, ix + iw - tx, ih, FL_ALIGN_LEFT, nullptr, 0);
      if (Fl::focus() == this && static_cast<long>(i) + 1 == selected) {
        int tw = static_cast<int>(fl_width(labels_[i].c_str()));
        int fh = fl_height();
        fl_color(FL_BLACK);
        fl_line_style(FL_DOT);
        fl_rect(tx - 2, iy + (ih - fh) / 2 - 1, tw + 4, fh + 2);
        fl_line_style(0);
      }
      fl_pop_clip();
    }
  }

 private:
  std::vector<std::string> labels_;

  void itemRect(int i, int& ix, int& iy, int& iw, int& ih) const {
    int n = std::max(static_cast<int>(labels_.size()), 1);
    int top = lineHeight();  // the title line
    int ax = x() + 8, ay = y() + top, aw = w() - 16, ah = h() - top - 4;
    bool row = !model_ || num(model_, "orientation") == 0;
    if (row) {
      ix = ax + aw * i / n, iw = aw * (i + 1) / n - aw * i / n, iy = ay, ih = ah;
    } else {
      ix = ax, iw = aw, iy = ay + ah * i / n, ih = ah * (i + 1) / n - ah * i / n;
    }
  }
  int itemAt(int ex, int ey) const {
    for (size_t i = 0; i < labels_.size(); ++i) {
      int ix, iy, iw, ih;
      itemRect(static_cast<int>(i), ix, iy, iw, ih);
      if (ex >= ix && ex < ix + iw && ey >= iy && ey < iy + ih) return static_cast<int>(i) + 1;
    }
    return 0;
  }
};

bool stepPage(WSCbase* window, int step) {
  for (WSCbase* child : window->getChildren()) {
    if (auto* tabs = dynamic_cast<TabFormView*>(viewOf(child)); tabs && tabs->visible_r()) {
      tabs->step(step);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- placing

struct Rect {
  int x, y, w, h;
};

// The model's rectangle inside a parent of the given size: x, y, width and
// height, except that an anchored edge keeps its anchor distance to the
// parent's edge (anchored on both sides: the widget stretches).
Rect modelRect(const WSCbase* m, int parent_w, int parent_h) {
  Rect r{static_cast<int>(num(m, "x")), static_cast<int>(num(m, "y")), static_cast<int>(num(m, "width")),
         static_cast<int>(num(m, "height"))};
  auto axis = [m](int& pos, int& size, int parent, const char* lo_flag, const char* hi_flag, const char* lo,
                  const char* hi) {
    bool l = num(m, lo_flag) != 0, h = num(m, hi_flag) != 0;
    int lo_d = static_cast<int>(num(m, lo)), hi_d = static_cast<int>(num(m, hi));
    if (l && h) {
      pos = lo_d;
      size = std::max(parent - lo_d - hi_d, 0);
    } else if (h) {
      pos = parent - hi_d - size;
    } else if (l) {
      pos = lo_d;
    }
  };
  axis(r.x, r.w, parent_w, "anchorLeftFlag", "anchorRightFlag", "anchorLeft", "anchorRight");
  axis(r.y, r.h, parent_h, "anchorTopFlag", "anchorBottomFlag", "anchorTop", "anchorBottom");
  return r;
}

}  // namespace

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

View* viewOf(const WSCbase* model) { return model ? static_cast<View*>(model->device_data) : nullptr; }

bool isWindow(const WSCbase* model) {
  return !model->getParent() || dynamic_cast<const WSCbaseDialog*>(model) != nullptr;
}

View* makeView(WSCbase* model, Fl_Group* parent) {
  View* v = nullptr;
  if (auto* main = dynamic_cast<WSCmainWindow*>(model)) {
    v = new MainWindowView(main);
  } else if (auto* work = dynamic_cast<WSCworkingDialog*>(model)) {
    v = makeWorkingDialog(work);
  } else if (auto* files = dynamic_cast<WSCfileSelect*>(model)) {
    v = makeFileDialog(files);
  } else if (auto* dialog = dynamic_cast<WSCbaseDialog*>(model)) {
    v = new DialogView(dialog);
  } else if (!parent) {
    return nullptr;
  } else if (auto* pull = dynamic_cast<WSCpulldownMenu*>(model)) {
    v = new PulldownView(pull);
  } else if (dynamic_cast<WSCmenuArea*>(model)) {
    v = new MenuAreaView(model);
  } else if (dynamic_cast<WSCindexForm*>(model)) {
    v = new TabFormView(model);
  } else if (dynamic_cast<WSCtform*>(model)) {
    v = new FrameView(model);
  } else if (auto* field = dynamic_cast<WSCvifield*>(model)) {
    v = new FieldView(field);
  } else if (dynamic_cast<WSCvlabel*>(model)) {
    v = new LabelView(model);
  } else if (dynamic_cast<WSCvbtn*>(model)) {
    v = new ButtonView(model);
  } else if (auto* radio = dynamic_cast<WSCradioGroup*>(model)) {
    v = new RadioView(radio);
  } else {
    v = new ModelGroup(model);
  }
  if (parent && !v->window()) {
    v->widget()->hide();
    parent->add(v->widget());
  }
  return v;
}

void place(WSCbase* model) {
  View* v = viewOf(model);
  if (!v || !v->model()) return;
  Fl_Widget* w = v->widget();
  if (v->window()) {
    Rect r{static_cast<int>(num(model, "x")), static_cast<int>(num(model, "y")),
           static_cast<int>(num(model, "width")), static_cast<int>(num(model, "height"))};
    if (r.x != w->x() || r.y != w->y() || r.w != w->w() || r.h != w->h())
      w->resize(r.x, r.y, std::max(r.w, 1), std::max(r.h, 1));
    return;
  }
  Fl_Group* g = w->parent();
  if (!g) return;
  int ox = g->as_window() ? 0 : g->x(), oy = g->as_window() ? 0 : g->y();
  Rect r = modelRect(model, g->w(), g->h());
  if (ox + r.x != w->x() || oy + r.y != w->y() || r.w != w->w() || r.h != w->h()) {
    w->resize(ox + r.x, oy + r.y, r.w, r.h);
    g->redraw();
  }
}

void placeChildren(WSCbase* model) {
  for (WSCbase* child : model->getChildren()) {
    View* v = viewOf(child);
    if (v && !v->window()) place(child);
  }
}

}  // namespace kit::fltk
