// A device for tests: the test plays the user. It answers message boxes from
// a queue and records every box; it confirms or cancels dialogs as told; it
// can close the working dialog at a chosen progress update. Draws nothing.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kit/device.h"

namespace kit {

struct ShownBox {
  std::string text;     // Shift-JIS bytes
  std::string caption;  // Shift-JIS bytes
  unsigned flags = 0;
};

class ScriptDevice : public Device {
 public:
  ScriptDevice();            // becomes the current device
  ~ScriptDevice() override;  // the current device becomes null again

  // Message boxes: answered from the queue, IDOK when it is empty.
  std::vector<ShownBox> boxes;
  std::deque<int> box_answers;
  // Runs inside a message box wait, before it is answered (the user acting
  // while the box is up); cleared after use.
  std::function<void(const ShownBox&)> on_box;

  // Dialogs: each popup takes the next action; with none queued the dialog
  // is closed with Cancel (result 0).
  struct DialogAction {
    long result = 0;        // 1 OK, 2 No, 0 Cancel/close, -1 cannot be shown
    std::string folder;     // folder shown when closed (empty: unchanged)
    std::string file_name;  // file dialog: chosen name
    bool navigate = false;  // set the folder even when not OK
  };
  std::deque<DialogAction> dialog_actions;
  std::vector<std::string> dialogs_shown;  // instance names, in order
  // Runs inside a dialog's wait, before the action (the user acting while
  // the dialog is up).
  std::function<void(WSCbaseDialog*)> on_dialog;

  // Working dialog: every value given to setValue while it is shown.
  std::vector<unsigned short> progress_values;
  // 1-based number of the progress update at which the user closes the
  // working dialog (0: never).
  size_t cancel_at_update = 0;
  // Runs inside every progress update (the user acting during a conversion).
  std::function<void(WSCworkingDialog*)> on_progress;

  // The event loop: runs this script and returns.
  std::function<void()> script;

  int messageBox(const char* text, const char* caption, unsigned flags) override;
  bool runDialog(WSCbaseDialog*) override;
  void progress(WSCworkingDialog*) override;
  void run() override;
};

}  // namespace kit
