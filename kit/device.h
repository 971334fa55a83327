// The device: how the model shows widgets and waits for the user. Two
// implementations: kit/fltk (a real window) and kit/script (tests).
#pragma once

class WSCbase;
class WSCbaseDialog;
class WSCworkingDialog;

namespace kit {

class Device {
 public:
  virtual ~Device() = default;
  // A widget was created / one of its properties changed (redraw it). A
  // change of "vis", "det" or a tab form's "value" may change the effective
  // state (WSCbase::isShown, isSensitive) of the whole subtree.
  virtual void created(WSCbase*) {}
  virtual void changed(WSCbase*, const char* /*property*/) {}
  // A widget is being destroyed (its destructor runs; the derived part is gone).
  virtual void destroyed(WSCbase*) {}
  // A message box; waits until it is closed, serving every window; returns
  // IDOK, IDYES or IDNO.
  virtual int messageBox(const char* text, const char* caption, unsigned flags) = 0;
  // Shows a dialog (already vis 1) and returns once it is hidden; false when
  // it cannot be shown.
  virtual bool runDialog(WSCbaseDialog*) = 0;
  // The working dialog's value changed while it is shown: repaint it and
  // handle every pending event before returning.
  virtual void progress(WSCworkingDialog*) = 0;
  // The event loop; returns only when the device has no more to do.
  virtual void run() = 0;
};

// The current device (null before one is set: then the model draws nothing
// and a dialog cannot be shown).
Device* device();
void setDevice(Device*);
// Counts the calls of setDevice: a widget is announced once per generation.
unsigned long deviceGeneration();
// The device _win_main makes when none is set: the one device library linked
// in (kit_fltk or kit_script) defines it.
Device* makeDefaultDevice();

}  // namespace kit
