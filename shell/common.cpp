// What several shell procedures share: the UI lock, the message box of the
// settings and the conversion, the table of which field holds which setting,
// the path steps and the default folder choice. Knows the widget handles and
// how a settings file is opened.
#include "platform/windows.h"
#include "shell/handles.h"
#include "shell/shell.h"

namespace shell {

namespace {

// [group - 1][key - 1]: the handle of each setting's field (its address: the
// window definition fills the handles later).
WSCvifield** const kSettingFields[4][4] = {
    {&newvifi_018, &newvifi_019, nullptr, nullptr},
    {&newvifi_001, &newvifi_008, &newvifi_009, &newvifi_010},
    {&newvifi_025, &newvifi_026, &newvifi_027, &newvifi_028},
    {&newvifi_029, &newvifi_030, &newvifi_031, &newvifi_032},
};

}  // namespace

void lock_ui() {
  newmenu_003->setProperty("det", 0);
  newinde_003->setProperty("det", 0);
}

void unlock_ui() {
  newmenu_003->setProperty("det", 1);
  newinde_003->setProperty("det", 1);
}

void tell(const char* text) { MessageBoxA(nullptr, text, kCaption, MB_ICONINFORMATION); }

WSCvifield* setting_field(int group, int key) {
  if (group < 1 || group > 4 || key < 1 || key > 4) return nullptr;
  WSCvifield** const handle = kSettingFields[group - 1][key - 1];
  return handle ? *handle : nullptr;
}

void cut_to_folder(std::string& path) {
  const size_t slash = path.rfind('/');
  path.resize(slash == std::string::npos ? 0 : slash + 1);
}

void add_trailing_slash(std::string& folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
}

void put_path(WSCvifield* field, std::string_view path) {
  field->setProperty("labelString", path.size() > kMaxPath ? std::string(kPathTooLong) : std::string(path));
}

void choose_default_folder(WSCfileSelect* dialog, WSCvifield* field) {
  lock_ui();
  if (dialog->popup() == 1) put_path(field, dialog->getFileName());
  unlock_ui();
}

}  // namespace shell
