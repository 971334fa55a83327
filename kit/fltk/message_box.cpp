// The message box window, served by a nested FLTK loop so every other window works on.
// Knows FLTK; knows nothing of the widget model.
#include "kit/fltk/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "kit/fltk/look.h"
#include "kit/fltk/main_window.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/x11.h"

namespace kit::fltk {
namespace {

constexpr unsigned kYesNo = 0x4, kIconInformation = 0x40;
constexpr int kOk = 1, kYes = 6, kNo = 7;

// The text, drawn as it stands: line breaks kept, no "@" symbols.
class TextArea : public Fl_Widget {
 public:
  TextArea(int x, int y, int w, int h, std::string text) : Fl_Widget(x, y, w, h), text_(std::move(text)) {}

 protected:
  void draw() override {
    fl_font(uiFont(), uiFontSize());
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE, nullptr, 0);
  }

 private:
  std::string text_;
};

// Windows' information icon: a blue disc with a white "i".
class InfoIcon : public Fl_Widget {
 public:
  InfoIcon(int x, int y) : Fl_Widget(x, y, 32, 32) {}

 protected:
  void draw() override {
    fl_color(fl_rgb_color(128, 128, 128));
    fl_pie(x() + 2, y() + 2, 30, 30, 0, 360);
    fl_color(fl_rgb_color(0, 0, 255));
    fl_pie(x(), y(), 30, 30, 0, 360);
    fl_color(FL_WHITE);
    fl_pie(x() + 12, y() + 5, 6, 6, 0, 360);
    fl_rectf(x() + 12, y() + 13, 6, 12);
  }
};

class BoxWindow : public TopWindow {
 public:
  BoxWindow(int w, int h, int close_result) : TopWindow(0, 0, w, h), close_result_(close_result) {
    callback(&BoxWindow::closed);
  }
  int result = 0;
  void answer(int r) {
    result = r;
    hide();
  }

 private:
  int close_result_;
  static void closed(Fl_Widget* w, void*) {
    auto* self = static_cast<BoxWindow*>(w);
    self->answer(self->close_result_);
  }
};

// A button of the box: Enter presses the button that has the keyboard, and
// the default button when none has it.
class BoxButton : public Fl_Button {
 public:
  BoxButton(int x, int y, int w, int h, const char* label, bool is_default)
      : Fl_Button(x, y, w, h, label), default_(is_default) {}
  int handle(int event) override {
    bool enter = Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter;
    if (enter && ((event == FL_KEYBOARD && Fl::focus() == this) || (event == FL_SHORTCUT && default_))) {
      do_callback();
      return 1;
    }
    return Fl_Button::handle(event);
  }

 private:
  bool default_;
};

void answered(Fl_Widget* button, void* result) {
  static_cast<BoxWindow*>(button->window())->answer(static_cast<int>(reinterpret_cast<fl_intptr_t>(result)));
}

}  // namespace

int runMessageBox(const char* text, const char* caption, unsigned flags) {
  std::string body = toUtf8(text);
  bool yes_no = (flags & kYesNo) != 0, icon = (flags & kIconInformation) != 0;

  // Size the box to its text, as Windows does.
  fl_font(uiFont(), uiFontSize());
  int tw = 0, th = 0;
  fl_measure(body.c_str(), tw, th, 0);
  th = std::max(th, fl_height());
  const int margin = 14, icon_w = icon ? 32 + 14 : 0, bw = 88, bh = 28, gap = 8;
  int buttons_w = yes_no ? 2 * bw + gap : bw;
  int content_h = std::max(th, icon ? 32 : 0);
  int w = std::max({margin + icon_w + tw + 2 * margin, buttons_w + 2 * margin, 160});
  int h = margin + content_h + margin + bh + margin;

  Fl_Group::current(nullptr);
  auto* box = new BoxWindow(w, h, yes_no ? kNo : kOk);
  box->begin();
  if (icon) new InfoIcon(margin, margin);
  int text_y = margin + (icon ? std::max(0, (32 - th) / 2) : 0);
  new TextArea(margin + icon_w, text_y, tw + margin, th, body);
  int bx = (w - buttons_w) / 2, by = h - margin - bh;
  auto make = [&](bool is_default, const char* label, int result) {
    auto* b = new BoxButton(bx, by, bw, bh, label, is_default);
    b->labelfont(uiFont());
    b->labelsize(uiFontSize());
    b->callback(answered, reinterpret_cast<void*>(static_cast<fl_intptr_t>(result)));
    bx += bw + gap;
    return b;
  };
  Fl_Button* first = yes_no ? make(true, "はい(&Y)", kYes) : make(true, "OK", kOk);
  if (yes_no) make(false, "いいえ(&N)", kNo);
  box->end();
  Fl_Group::current(nullptr);

  unsigned long had_focus = focusedWindow();
  box->copy_label(toUtf8(caption).c_str());  // a window title: no symbols
  box->position((Fl::w() - w) / 2, (Fl::h() - h) / 2);
  box->show();
  giveFocus(box);
  first->take_focus();
  while (box->shown()) Fl::wait();
  int result = box->result;
  bool had_keyboard = box->hadKeyboard();
  Fl::delete_widget(box);
  if (had_keyboard) giveFocusBack(had_focus);
  return result;
}

}  // namespace kit::fltk
