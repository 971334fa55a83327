// The view of a radio group: a titled frame of items, selected by mouse or arrow keys through the model.
#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

// The radio group: a titled frame with its items side by side (orientation
// 0) or one under the other. Mouse press on an item selects it, a release
// over the group runs the group's release procedures, arrow keys select
// without running any (all through the model).
class RadioView : public Fl_Widget, public View {
 public:
  explicit RadioView(WSCradioGroup* m) : Fl_Widget(0, 0, 100, 30), View(m) { useUiFont(this); }
  Fl_Widget* widget() override { return this; }
  // An empty property name rebuilds everything; the item labels are kept as UTF-8 copies of the
  // model's Shift-JIS texts.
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
      // Items are numbered from 1; itemAt gives 0 on the title line or the margins, so a press
      // there only takes the keyboard.
      case FL_PUSH: {
        if (Fl::visible_focus()) take_focus();
        int item = itemAt(Fl::event_x(), Fl::event_y());
        if (item > 0) m->userMousePress(static_cast<unsigned long>(item));
        return 1;
      }
      case FL_DRAG:
        return 1;
      // A release outside the widget runs no release procedures.
      case FL_RELEASE:
        if (Fl::event_inside(this)) m->userMouseRelease();
        return 1;
      // Redrawn so the dotted focus rectangle appears or goes.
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
        // Any key but an arrow returns 0, so FLTK offers it to other widgets.
        if (step == 0) return 0;
        long cur = num(m, "value");
        // Wraps round the items: with n=3, value 3 and step 1 gives (3-1+1+3)%3+1 = 1; value 1 and
        // step -1 gives (1-1-1+3)%3+1 = 3; with nothing selected (value 0) either arrow gives 1.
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
      // Each item is a sunken circle: a white disc (the face colour when inactive), a grey
      // upper-left arc, a white lower-right arc and a dark inner arc.
      fl_color(active_r() ? FL_WHITE : color());
      fl_pie(cx, cy, d, d, 0, 360);
      fl_color(fl_rgb_color(128, 128, 128));
      fl_arc(cx, cy, d, d, 45, 225);
      fl_color(FL_WHITE);
      fl_arc(cx, cy, d, d, 225, 405);
      fl_color(fl_rgb_color(64, 64, 64));
      fl_arc(cx + 1, cy + 1, d - 2, d - 2, 45, 225);
      // value counts from 1, so item i is selected when i + 1 equals it.
      if (static_cast<long>(i) + 1 == selected) {
        fl_color(labelColor(this));
        fl_pie(cx + 4, cy + 4, d - 8, d - 8, 0, 360);
      }
      fl_color(labelColor(this));
      int tx = cx + d + 4;
      // The clip keeps a long label inside its own cell.
      fl_push_clip(ix, iy, iw, ih);
      fl_draw(labels_[i].c_str(), tx, iy, ix + iw - tx, ih, FL_ALIGN_LEFT, nullptr, 0);
      // The dotted focus rectangle surrounds only the selected item's text.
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

  // The area below the title line, 8 pixels in from each side and 4 above the bottom, is split
  // evenly. Each edge comes from i/n, so the cells fill it exactly: aw=100 and n=3 give edges 0,
  // 33, 66 and 100. n is at least 1 to avoid dividing by zero.
  void itemRect(int i, int& ix, int& iy, int& iw, int& ih) const {
    int n = std::max(static_cast<int>(labels_.size()), 1);
    int top = lineHeight();  // the title line
    int ax = x() + 8, ay = y() + top, aw = w() - 16, ah = h() - top - 4;
    // Orientation 0, or no model, puts the items side by side.
    bool row = !model_ || num(model_, "orientation") == 0;
    if (row) {
      ix = ax + aw * i / n, iw = aw * (i + 1) / n - aw * i / n, iy = ay, ih = ah;
    } else {
      ix = ax, iw = aw, iy = ay + ah * i / n, ih = ah * (i + 1) / n - ah * i / n;
    }
  }
  // Gives the item number from 1, or 0 when the point is in no item.
  int itemAt(int ex, int ey) const {
    for (size_t i = 0; i < labels_.size(); ++i) {
      int ix, iy, iw, ih;
      itemRect(static_cast<int>(i), ix, iy, iw, ih);
      if (ex >= ix && ex < ix + iw && ey >= iy && ey < iy + ih) return static_cast<int>(i) + 1;
    }
    return 0;
  }
};

}  // namespace

View* makeRadioGroup(WSCradioGroup* model) { return new RadioView(model); }

}  // namespace kit::fltk
