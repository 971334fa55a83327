// The look of the real window: font, colours, frames, and the Shift-JIS/UTF-8 boundary.
// Knows FLTK; knows nothing of the widget model but the font table.
#pragma once
#include <FL/Enumerations.H>

#include <optional>
#include <string>
#include <string_view>

namespace kit::fltk {

// Registers the Japanese gothic face and the system colours (once).
void setupLook();
// The face and pixel size of the kit's default font (font 0 of the table).
Fl_Font uiFont();
Fl_Fontsize uiFontSize();

// Shift-JIS to UTF-8 for display; a character that is not Shift-JIS shows as "?".
std::string toUtf8(std::string_view sjis);
// UTF-8 to Shift-JIS; nothing when a character has no Shift-JIS form.
std::optional<std::string> toSjis(std::string_view utf8);
// A UTF-8 text made safe for an FLTK label: "@" is doubled (no symbols) and,
// where the widget reads "&" as its mnemonic mark, "&" too.
std::string labelText(std::string_view utf8, bool mnemonic_marks);
// Marks the mnemonic letter of a label: "ファイル(F)" with key "F" gives
// "ファイル(&F)"; other "&" are doubled. No key: the label, "&" doubled.
std::string mnemonicLabel(std::string_view utf8, std::string_view key);

// A kit colour: "DEF<n>" (8 3D highlight, 9 3D shadow, 10 button face) or
// "#rrggbb"; anything else gives the fallback.
Fl_Color kitColor(std::string_view spec, Fl_Color fallback);
Fl_Color faceColor();

// A titled frame as Windows draws a group box: an etched rectangle whose top
// edge runs through the middle of the title. An empty title gives the
// rectangle alone.
void drawGroupBox(int x, int y, int w, int h, const std::string& utf8_title, Fl_Color bg, bool active);
// Height of one line of text in the ui font.
int lineHeight();

}  // namespace kit::fltk
