// The test device: plays the user from a script and records what the model
// shows. Draws nothing and knows no window system.
#include "kit/script/script_device.h"

#include <utility>

#include "kit/widgets.h"
#include "platform/windows.h"

namespace kit {

ScriptDevice::ScriptDevice() { setDevice(this); }

ScriptDevice::~ScriptDevice() {
  if (device() == this) setDevice(nullptr);
}

int ScriptDevice::messageBox(const char* text, const char* caption, unsigned flags) {
  boxes.push_back(ShownBox{text ? text : "", caption ? caption : "", flags});
  if (on_box) {
    // Taken out first: the user's act may show another box, or set a new act.
    auto act = std::exchange(on_box, nullptr);
    act(boxes.back());
  }
  if (box_answers.empty()) return IDOK;
  const int answer = box_answers.front();
  box_answers.pop_front();
  return answer;
}

bool ScriptDevice::runDialog(WSCbaseDialog* dialog) {
  dialogs_shown.push_back(dialog->getInstanceName());
  if (on_dialog) on_dialog(dialog);
  if (!dialog->isShown()) return true;  // the user's act closed it already
  DialogAction action;
  if (!dialog_actions.empty()) {
    action = std::move(dialog_actions.front());
    dialog_actions.pop_front();
  }
  if (action.result == -1) return false;
  auto* select = dynamic_cast<WSCfileSelect*>(dialog);
  if (select && !action.folder.empty() && action.navigate && action.result != 1)
    select->userNavigate(action.folder.c_str());
  if (select && action.result == 1)
    select->userConfirm(action.folder.empty() ? nullptr : action.folder.c_str(), action.file_name.c_str());
  else
    dialog->userClose(action.result);
  // A file dialog given OK without a name stays open; the user then closes it.
  if (dialog->isShown()) dialog->userClose(0);
  return true;
}

void ScriptDevice::progress(WSCworkingDialog* dialog) {
  progress_values.push_back(dialog->getValue());
  if (cancel_at_update != 0 && progress_values.size() == cancel_at_update) dialog->userCancel();
  if (on_progress) on_progress(dialog);
}

void ScriptDevice::run() {
  if (script) script();
}

// A test binary linked with kit_script gets this device from _win_main.
Device* makeDefaultDevice() {
  static ScriptDevice* device = new ScriptDevice;
  return device;
}

}  // namespace kit
