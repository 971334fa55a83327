// The settings writer: writes "user.ini" anew from the template "default.ini"
// with the current folder and layer fields. Knows the fields; knows no dialog.
#include "platform/textfile.h"
#include "platform/windows.h"
#include "shell/handles.h"
#include "shell/replace_file.h"
#include "shell/shell.h"

namespace {

void tell(const char* text) { MessageBoxA(nullptr, text, shell::kCaption, MB_ICONINFORMATION); }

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
  if (!shell::open_settings(tmpl, "default.ini")) {
    tell("設定ファイルが見つかりません。");
    shell::unlock_ui();
    return;
  }

  if (MessageBoxA(nullptr, "書き換えてよろしいですか？", shell::kCaption, MB_YESNO | MB_ICONINFORMATION) !=
      IDYES) {
    tell("書き換えませんでした。");
    tmpl.close();
    shell::unlock_ui();
    return;
  }

  shell::ReplacementFile user("user.ini");
  if (!user.open()) {
    tmpl.close();
    tell("user.iniに書き込めません。");
    shell::unlock_ui();
    return;
  }
  platform::TextWriter& out = user.out();

  const WSCstring layer[4] = {
      newvifi_001->getProperty("labelString"),
      newvifi_008->getProperty("labelString"),
      newvifi_009->getProperty("labelString"),
      newvifi_010->getProperty("labelString"),
  };
  const WSCstring nc_folder = newvifi_018->getProperty("labelString");
  const WSCstring dxf_folder = newvifi_019->getProperty("labelString");

  // The template, piece by piece: key lines right below "$1" or "$2" take
  // the fields' texts; every other piece is copied as it stands.
  int group = 0;
  char piece[256];
  size_t n;
  while ((n = tmpl.gets(piece, 255)) > 0) {
    if (piece[0] == '$' && piece[1] == '1') {
      group = 1;
      out.put("$1\n");
    } else if (piece[0] == '$' && piece[1] == '2') {
      group = 2;
      out.put("$2\n");
    } else if (piece[0] == '#' && group == 1) {
      if (piece[1] == '1') put_key(out, '1', nc_folder);
      if (piece[1] == '2') put_key(out, '2', dxf_folder);
    } else if (piece[0] == '#' && group == 2) {
      if (piece[1] >= '1' && piece[1] <= '4') put_key(out, piece[1], layer[piece[1] - '1']);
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
  tell(written ? "書き換えました。" : "user.iniに書き込めません。");
  shell::unlock_ui();
}

static WSCfunctionRegister op("wini", (void*)wini);
