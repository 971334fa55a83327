// Small pieces the views share: reading a model's properties, the ui font, the label colour.
#pragma once
#include <FL/Fl_Widget.H>

#include <string>

#include "kit/fltk/look.h"
#include "kit/widgets.h"

namespace kit::fltk {

inline long num(const WSCbase* m, const char* property) {
  return static_cast<long>(m->getProperty(property).getNumber());
}
inline std::string propText(const WSCbase* m, const char* property) {
  return m->getProperty(property).getString().str();
}
// A text property, converted for display.
inline std::string utf8(const WSCbase* m, const char* property) { return toUtf8(propText(m, property)); }

inline Fl_Color labelColor(const Fl_Widget* w) {
  return w->active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
}

inline void useUiFont(Fl_Widget* w) {
  w->labelfont(uiFont());
  w->labelsize(uiFontSize());
}

}  // namespace kit::fltk
