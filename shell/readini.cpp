// The settings reader: fills the folder, layer, colour and linetype fields
// from "user.ini", else "default.ini". Knows the fields; knows no dialog.
#include <cstring>
#include <string>

#include "platform/textfile.h"
#include "shell/handles.h"
#include "shell/shell.h"

void readini(WSCbase*) {
  platform::TextReader file;
  if (!file.open("user.ini") && !file.open("default.ini")) {
    shell::tell(shell::kNoSettingsFile);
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
        if (group == shell::kFolderGroup) shell::add_trailing_slash(value);
        const int key = piece[1] - '0';
        WSCvifield* field = shell::setting_field(group, key);
        if (!field) break;
        // The default DXF folder is also the save folder, set first.
        if (group == shell::kFolderGroup && key == 2) newvifi_007->setProperty("labelString", value);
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
