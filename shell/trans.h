// The conversion command and its companions: the event procedure that wires
// the conversion core to the main window. Knows the widgets and the core's
// entry (converter/core.h), not FLTK.
#pragma once

class WSCbase;

// The conversion command; the argument is ignored.
void trans(WSCbase*);
// Hides the working dialog and ends the UI lock.
void EndPro();
// Cuts a linetype name at its first blank among its first 30 bytes, or after
// its 30th byte.
void Delsp(char* text);
