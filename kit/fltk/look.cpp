// The look of the real window: font, colours, frames, and the Shift-JIS/UTF-8 boundary.
// Knows FLTK and the kit's font table; knows no widget class.
#include "kit/fltk/look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "kit/app.h"
#include "platform/sjis.h"

namespace kit::fltk {
namespace {

// The face the font table names ("ＭＳ ゴシック") does not exist here: a
// gothic face maps to IPAGothic, a mincho face to IPAMincho, which keep its
// metrics. The leading blank tells FLTK's Xft layer "plain style" (a name
// starting with "I" would otherwise be read as italic).
constexpr Fl_Font kGothic = FL_FREE_FONT;
constexpr Fl_Font kMincho = FL_FREE_FONT + 1;
constexpr int kDefaultHeight = 13;

const WSCfontSpec* fontZero() {
  const auto& fonts = WSGIfonts();
  return fonts.empty() ? nullptr : &fonts.front();
}

}  // namespace

void setupLook() {
  static bool done = false;
  if (done) return;
  done = true;
  Fl::set_font(kGothic, " IPAGothic");
  Fl::set_font(kMincho, " IPAMincho");
  // Anything drawn in FLTK's default face is Japanese-capable too.
  Fl::set_font(FL_HELVETICA, " IPAGothic");
  Fl::set_font(FL_HELVETICA_BOLD, "BIPAGothic");
  uchar r, g, b;
  Fl::get_color(faceColor(), r, g, b);
  Fl::background(r, g, b);
  Fl::background2(255, 255, 255);
  Fl::foreground(0, 0, 0);
  Fl::scheme("gtk+");
  Fl::visible_focus(1);
}

Fl_Font uiFont() {
  const WSCfontSpec* f = fontZero();
  if (f) {
    std::string face = toUtf8(f->face);
    if (face.find("明朝") != std::string::npos || face.find("Mincho") != std::string::npos) return kMincho;
  }
  return kGothic;
}

Fl_Fontsize uiFontSize() {
  // A positive height is the cell height, a negative one the character
  // height; the IPA faces' cell is one em, so both give the pixel size.
  const WSCfontSpec* f = fontZero();
  int h = f ? std::abs(f->height) : 0;
  return static_cast<Fl_Fontsize>(h > 0 ? h : kDefaultHeight);
}

int lineHeight() {
  fl_font(uiFont(), uiFontSize());
  return fl_height();
}

std::string toUtf8(std::string_view sjis) {
  if (auto whole = platform::sjis_to_utf8(sjis)) return *whole;
  // Character by character, so that one bad byte spoils only itself.
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    // A lead byte takes the next byte only when that one can be a second byte.
    auto trail = [](unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); };
    size_t n = platform::sjis_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() &&
                       trail(static_cast<unsigned char>(sjis[i + 1]))
                   ? 2
                   : 1;
    auto piece = platform::sjis_to_utf8(sjis.substr(i, n));
    out += piece ? *piece : std::string("?");
    i += n;
  }
  return out;
}

std::optional<std::string> toSjis(std::string_view utf8) { return platform::utf8_to_sjis(utf8); }

std::string labelText(std::string_view utf8, bool mnemonic_marks) {
  std::string out;
  for (char c : utf8) {
    out += c;
    if (c == '@' || (mnemonic_marks && c == '&')) out += c;
  }
  return out;
}

std::string mnemonicLabel(std::string_view utf8, std::string_view key) {
  std::string out = labelText(utf8, true);
  if (key.size() != 1) return out;
  char k = key[0];
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  // "(F)" first, as the system writes its mnemonics; else the first letter k.
  for (size_t i = 0; i + 2 < out.size(); ++i) {
    if (out[i] == '(' && lower(out[i + 1]) == lower(k) && out[i + 2] == ')') {
      out.insert(i + 1, "&");
      return out;
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    if (static_cast<unsigned char>(out[i]) < 0x80 && lower(out[i]) == lower(k)) {
      out.insert(i, "&");
      return out;
    }
  }
  return out;
}

Fl_Color faceColor() { return fl_rgb_color(212, 208, 200); }

Fl_Color kitColor(std::string_view spec, Fl_Color fallback) {
  if (spec == "DEF10") return faceColor();
  if (spec == "DEF8") return fl_rgb_color(255, 255, 255);
  if (spec == "DEF9") return fl_rgb_color(128, 128, 128);
  if (spec.size() == 7 && spec[0] == '#') {
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
      char c = spec[i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return fallback;
      v = v * 16 + static_cast<unsigned>(d);
    }
    return fl_rgb_color(static_cast<uchar>(v >> 16), static_cast<uchar>(v >> 8), static_cast<uchar>(v));
  }
  return fallback;
}

void drawGroupBox(int x, int y, int w, int h, const std::string& utf8_title, Fl_Color bg, bool active) {
  fl_font(uiFont(), uiFontSize());
  int th = utf8_title.empty() ? 0 : fl_height();
  int top = y + th / 2;
  // Etched: a shadow line with a highlight line one pixel inside.
  fl_color(fl_rgb_color(128, 128, 128));
  fl_rect(x, top, std::max(w - 1, 1), std::max(h - th / 2 - 1, 1));
  fl_color(FL_WHITE);
  if (h - th / 2 > 2) {
    fl_xyline(x + 1, top + 1, x + w - 3);
    fl_yxline(x + 1, top + 1, y + h - 3);
  }
  fl_xyline(x, y + h - 1, x + w - 1);
  fl_yxline(x + w - 1, top, y + h - 1);
  if (th == 0) return;
  int tw = static_cast<int>(fl_width(utf8_title.c_str()));
  int tx = x + 8;
  fl_color(bg);
  fl_rectf(tx - 2, y, std::min(tw + 4, std::max(w - 12, 0)), th);
  fl_color(active ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
  fl_push_clip(tx - 2, y, std::max(w - 12, 0), th);
  fl_draw(utf8_title.c_str(), tx, y + fl_height() - fl_descent());
  fl_pop_clip();
}

}  // namespace kit::fltk
