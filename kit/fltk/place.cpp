// The placing rules: a view where its model's position, size and anchors say.
#include <FL/Fl_Group.H>

#include <algorithm>

#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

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
