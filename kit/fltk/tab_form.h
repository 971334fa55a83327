// The page keys of a tab form, for the window that holds one.
#pragma once

class WSCbase;

namespace kit::fltk {

// Selects the next (step 1) or previous (-1) page of the first tab form
// inside the window, going round; false when the window has none.
bool stepPage(WSCbase* window, int step);

}  // namespace kit::fltk
