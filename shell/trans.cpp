// trans: reads the conversion fields, forms the output path, takes the UI
// lock and runs the conversion core with the working dialog and the message
// boxes. Knows the widgets through their handles and the core only through
// converter/core.h; knows no FLTK.
#include "shell/trans.h"

#include <climits>
#include <cstring>
#include <string>

#include "converter/core.h"
#include "platform/sjis.h"
#include "platform/windows.h"
#include "shell/handles.h"

namespace {

const char* const kCaption = "Corvelane by Oska";
const char* const kMsgPathTooLong = "ファイルパスが長すぎます";
constexpr size_t kLinetypeBytes = 30;

void message(const char* text) { MessageBoxA(nullptr, text, kCaption, MB_ICONINFORMATION); }

WSCstring text_of(WSCvifield* field) { return field->getProperty("labelString"); }

// atoi without the process locale: blanks skipped, an optional sign, the
// digits up to the first other byte; no number gives 0; beyond the int
// range the nearest limit.
int to_int(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  long long v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(v);
}

WSCstring linetype_of(WSCvifield* field) {
  std::string s = text_of(field).str();
  Delsp(s.data());
  s.resize(std::strlen(s.c_str()));
  return WSCstring(std::move(s));
}

// The core's way of telling and asking the user, on the main window.
class WindowHooks final : public conv::Hooks {
 public:
  void message(const char* text) override { ::message(text); }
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
  newmenu_003->setProperty("det", 1);
  newinde_003->setProperty("det", 1);
}

void trans(WSCbase*) {
  newmenu_003->setProperty("det", 0);
  newinde_003->setProperty("det", 0);

  WSCstring nc_path = text_of(newvifi_004);
  const WSCstring save_folder = text_of(newvifi_007);
  platform::backslash_to_slash(nc_path.str());

  const std::optional<std::string> out = conv::output_path(nc_path.str(), save_folder.str());
  if (!out) {
    message(kMsgPathTooLong);
    EndPro();
    return;
  }

  // Layers, then colours, then linetypes, each from G00 to G03.
  WSCvifield* const layers[4] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010};
  WSCvifield* const colours[4] = {newvifi_025, newvifi_026, newvifi_027, newvifi_028};
  WSCvifield* const linetypes[4] = {newvifi_029, newvifi_030, newvifi_031, newvifi_032};
  gset g[4];
  for (int i = 0; i < 4; ++i) g[i].layer = to_int(text_of(layers[i]));
  for (int i = 0; i < 4; ++i) g[i].color = to_int(text_of(colours[i]));
  for (int i = 0; i < 4; ++i) g[i].ltype = linetype_of(linetypes[i]);

  WindowHooks hooks;
  conv::convert(nc_path, out->c_str(), g, hooks);
}

static WSCfunctionRegister op("trans", (void*)trans);
