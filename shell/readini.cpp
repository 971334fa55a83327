// The settings reader: fills the folder, layer, colour and linetype fields
// from "user.ini", else "default.ini". Knows the fields; knows no dialog.
#include <cstring>
#include <string>

#include "platform/textfile.h"
#include "platform/windows.h"
#include "shell/handles.h"
#include "shell/shell.h"

namespace {

// The field of each key, by group: [group - 1][key - 1]. The folder group's
// key 2 also sets the save folder, before the default DXF folder.
WSCvifield* key_field(int group, char key) {
  if (key < '1' || key > '4') return nullptr;
  const int k = key - '1';
  switch (group) {
    case 1:
      return k == 0 ? newvifi_018 : k == 1 ? newvifi_019 : nullptr;
    case 2: {
      WSCvifield* layer[] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010};
      return layer[k];
    }
    case 3: {
      WSCvifield* colour[] = {newvifi_025, newvifi_026, newvifi_027, newvifi_028};
      return colour[k];
    }
    case 4: {
      WSCvifield* linetype[] = {newvifi_029, newvifi_030, newvifi_031, newvifi_032};
      return linetype[k];
    }
    default:
      return nullptr;
  }
}

}  // namespace

void readini(WSCbase*) {
  platform::TextReader file;
  if (!shell::open_settings(file, "user.ini") && !shell::open_settings(file, "default.ini")) {
    MessageBoxA(nullptr, "設定ファイルが見つかりません。", shell::kCaption, MB_ICONINFORMATION);
    return;
  }

  int group = 0;
  char piece[256];
  // Each fgets piece (at most 254 characters) is a line of its own.
  while (file.gets(piece, 255) > 0) {
    const size_t len = std::strlen(piece);
    switch (piece[0]) {
      case '$':
        if (piece[1] >= '1' && piece[1] <= '4') group = piece[1] - '0';
        break;
      case '#': {
        // The third byte is skipped whatever it is; the value runs from the
        // fourth byte to the end of the piece, less its line break.
        std::string value = len > 3 ? std::string(piece + 3, len - 3) : std::string();
        if (!value.empty() && value.back() == '\n') value.pop_back();
        if (group == 1) shell::add_trailing_slash(value);
        WSCvifield* field = key_field(group, piece[1]);
        if (!field) break;
        if (group == 1 && piece[1] == '2') newvifi_007->setProperty("labelString", value);
        field->setProperty("labelString", value);
        break;
      }
      case '%':
        group = 0;
        break;
      default:
        break;
    }
  }
  file.close();
}

static WSCfunctionRegister op("readini", (void*)readini);
