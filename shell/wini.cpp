// The settings writer: writes "user.ini" anew from the template "default.ini"
// with the current folder and layer fields. Knows the fields; knows no dialog.
#include "platform/textfile.h"
#include "platform/windows.h"
#include "shell/handles.h"
#include "shell/replace_file.h"
#include "shell/shell.h"

namespace {

// Writes a replaced key line: "#<key>=<text>".
void put_key(platform::TextWriter& out, char key, const WSCstring& text) {
  const char head[] = {'#', key, '=', '\0'};
  out.put(head);
  out.put(text);
  out.put("\n");
}

}  // namespace

void wini(WSCbase*) {
  shell::lock_ui();

  platform::TextReader tmpl;
  if (!tmpl.open("default.ini")) {
    shell::tell(shell::kNoSettingsFile);
    shell::unlock_ui();
    return;
  }

  if (MessageBoxA(nullptr, "書き換えてよろしいですか？", shell::kCaption, MB_YESNO | MB_ICONINFORMATION) !=
      IDYES) {
    shell::tell("書き換えませんでした。");
    tmpl.close();
    shell::unlock_ui();
    return;
  }

  shell::ReplacementFile user("user.ini");
  if (!user.open()) {
    tmpl.close();
    shell::tell("user.iniに書き込めません。");
    shell::unlock_ui();
    return;
  }
  platform::TextWriter& out = user.out();

  // Only the folder and layer groups are written from the fields; their texts
  // as they stand now, [group - 1][key - 1].
  WSCstring text[2][4];
  for (int group : {shell::kFolderGroup, shell::kLayerGroup})
    for (int key = 1; key <= 4; ++key)
      if (WSCvifield* field = shell::setting_field(group, key))
        text[group - 1][key - 1] = field->getProperty("labelString");

  // The template, piece by piece: key lines right below "$1" or "$2" take
  // the fields' texts (a key the group lacks is dropped); every other piece
  // is copied as it stands.
  int group = 0;
  char piece[256];
  size_t n;
  while ((n = tmpl.gets(piece, 255)) > 0) {
    if (piece[0] == '$' && (piece[1] == '1' || piece[1] == '2')) {
      group = piece[1] - '0';
      out.put(group == shell::kFolderGroup ? "$1\n" : "$2\n");
    } else if (piece[0] == '#' && group != 0) {
      const int key = piece[1] - '0';
      if (shell::setting_field(group, key)) put_key(out, piece[1], text[group - 1][key - 1]);
    } else if (piece[0] == '#') {
      out.put(piece, n);
    } else {
      group = 0;
      out.put(piece, n);
    }
  }
  // A template that could not be read to its end gives no "user.ini" either.
  const bool template_read = !tmpl.error();
  tmpl.close();

  bool written = false;
  if (template_read) {
    written = user.commit();
  } else {
    user.abandon();
  }
  shell::tell(written ? "書き換えました。" : "user.iniに書き込めません。");
  shell::unlock_ui();
}

static WSCfunctionRegister op("wini", (void*)wini);
