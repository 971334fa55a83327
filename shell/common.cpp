// The UI lock and the path steps that several shell procedures share.
// Knows the widget handles and how a settings file is opened; knows no dialog.
#include "shell/handles.h"
#include "shell/shell.h"

namespace shell {

void lock_ui() {
  newmenu_003->setProperty("det", 0);
  newinde_003->setProperty("det", 0);
}

void unlock_ui() {
  newmenu_003->setProperty("det", 1);
  newinde_003->setProperty("det", 1);
}

bool open_settings(platform::TextReader& file, const char* name) { return file.open(name); }

void cut_to_folder(std::string& path) {
  const size_t slash = path.rfind('/');
  path.resize(slash == std::string::npos ? 0 : slash + 1);
}

void add_trailing_slash(std::string& folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
}

}  // namespace shell
