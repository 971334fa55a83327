// The message box of the real device: a window of our own, not modal.
// Knows FLTK; knows nothing of the widget model.
#pragma once

namespace kit::fltk {

// Shows the Shift-JIS text under the Shift-JIS caption with OK (or Yes and
// No when flags & 4) and an information icon when flags & 0x40, serves every
// window until it is answered, and returns IDOK, IDYES or IDNO. Enter takes
// the button that has the keyboard (OK or Yes at first; Tab moves it), Y and
// N take Yes and No; Esc and the close box take OK, or No in a Yes/No box.
int runMessageBox(const char* text, const char* caption, unsigned flags);

}  // namespace kit::fltk
