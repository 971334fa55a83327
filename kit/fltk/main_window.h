// The main window as the owner of the other windows: they are tied to it, the keyboard falls back to it.
#pragma once

class Fl_Window;

namespace kit::fltk {

// The main window when it is shown, else null.
Fl_Window* shownMainWindow();
// Gives the keyboard focus back after a box or a dialog: to that window when
// it is still one of ours and shown, else to the main window.
void giveFocusBack(unsigned long window);
// Ties a shown window to the main window (transient for it: kept above it
// and with it by a window manager), without making it modal.
void tieToMainWindow(Fl_Window* window);

}  // namespace kit::fltk
