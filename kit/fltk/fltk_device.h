// The real window device: the widget model shown in FLTK 1.3 windows, the user's acts handed back.
// Only kit/fltk knows FLTK.
#pragma once
#include "kit/device.h"

namespace kit {

class FltkDevice : public Device {
 public:
  FltkDevice();

  void created(WSCbase* w) override;
  void changed(WSCbase* w, const char* property) override;
  void destroyed(WSCbase* w) override;
  // A window of our own with the caption, the text, an information icon
  // (flags & 0x40) and OK or Yes/No (flags & 4); served by a nested loop.
  int messageBox(const char* text, const char* caption, unsigned flags) override;
  // Shows the dialog and serves every window until the model hides it.
  bool runDialog(WSCbaseDialog* dialog) override;
  // Repaints the working dialog and handles every pending event.
  void progress(WSCworkingDialog* dialog) override;
  // FLTK's event loop.
  void run() override;
};

}  // namespace kit
