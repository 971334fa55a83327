// trans: reads the conversion fields, forms the output path, takes the UI
// lock and runs the conversion core with the working dialog and the message
// boxes. Knows the widgets through their handles and the core only through
// converter/core.h; knows no FLTK.
#include "shell/trans.h"

#include <cstring>
#include <string>

#include "converter/core.h"
#include "platform/atoi.h"
#include "platform/sjis.h"
#include "shell/handles.h"
#include "shell/shell.h"

namespace {

constexpr size_t kLinetypeBytes = 30;

WSCstring text_of(WSCvifield* field) { return field->getProperty("labelString"); }

// The field of motion code G0<code> in a group of the settings.
WSCvifield* field_of(shell::SettingGroup group, int code) { return shell::setting_field(group, code + 1); }

std::string linetype_of(WSCvifield* field) {
  std::string s = text_of(field).str();
  Delsp(s.data());
  s.resize(std::strlen(s.c_str()));
  return s;
}

// The core's way of telling and asking the user, on the main window.
class WindowHooks final : public conv::Hooks {
 public:
  void message(const char* text) override { shell::tell(text); }
  void started() override {
    newwork_000->setProperty("vis", 1);
    newwork_000->setValue(0);
  }
  bool progress(unsigned short percent) override {
    newwork_000->setValue(percent);
    return static_cast<unsigned char>(newwork_000->getProperty("vis")) != 0;
  }
  void end_ui() override { EndPro(); }
};

}  // namespace

void Delsp(char* text) {
  for (size_t i = 0; i < kLinetypeBytes; ++i) {
    if (text[i] == '\0') return;
    if (text[i] == ' ') {
      text[i] = '\0';
      return;
    }
  }
  text[kLinetypeBytes] = '\0';
}

void EndPro() {
  newwork_000->setProperty("vis", 0);
  shell::unlock_ui();
}

void trans(WSCbase*) {
  shell::lock_ui();

  WSCstring nc_path = text_of(newvifi_004);
  const WSCstring save_folder = text_of(newvifi_007);
  platform::backslash_to_slash(nc_path.str());

  const std::optional<std::string> out = conv::output_path(nc_path.str(), save_folder.str());
  if (!out) {
    shell::tell(shell::kPathTooLong);
    EndPro();
    return;
  }

  // Layers, then colours, then linetypes, each from G00 to G03.
  gset g[4];
  for (int i = 0; i < 4; ++i) g[i].layer = platform::atoi(text_of(field_of(shell::kLayerGroup, i)));
  for (int i = 0; i < 4; ++i) g[i].color = platform::atoi(text_of(field_of(shell::kColourGroup, i)));
  for (int i = 0; i < 4; ++i) g[i].ltype = linetype_of(field_of(shell::kLinetypeGroup, i));

  WindowHooks hooks;
  conv::convert(nc_path, out->c_str(), g, hooks);
}

static WSCfunctionRegister op("trans", (void*)trans);
