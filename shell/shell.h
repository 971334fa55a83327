// The shell's event procedures, the main window definition and its helpers.
// Knows the kit and the widget handles; knows nothing of FLTK or of the conversion's inside.
#pragma once
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "shell/trans.h"

// Event procedures of the shell, each in a source file of its own name.
void readini(WSCbase*);
void wini(WSCbase*);
void openf(WSCbase*);
void defin(WSCbase*);
void defout(WSCbase*);
void pre(WSCbase*);
void pre2(WSCbase*);
void chinde(WSCbase*);
void ohelp(WSCbase*);
void ver(WSCbase*);
void lice(WSCbase*);
void dodxexit(WSCbase*);

// Builds the 41 widgets of the main window, shows it and returns it.
WSCbase* _create_win_newwin000();

namespace shell {

// Caption of the settings and conversion messages and of the overwrite question.
inline constexpr const char* kCaption = "Corvelane by Oska";
// Put into a path field in place of a path longer than kMaxPath bytes.
inline constexpr const char* kPathTooLong = "ファイルパスが長すぎます";
inline constexpr size_t kMaxPath = 255;
// Neither user.ini nor default.ini can be read (readini), or default.ini
// cannot be read as the template (wini).
inline constexpr const char* kNoSettingsFile = "設定ファイルが見つかりません。";

// The UI lock: det 0 on the menu bar, then on the tab form; det 1 in the same order.
void lock_ui();
void unlock_ui();

// A settings or conversion message: caption kCaption, OK button, information icon.
void tell(const char* text);

// Which field holds which setting. The settings file's groups ("$1" to "$4")
// and what their keys ("#1" to "#4") hold; readini, wini and trans all use
// setting_field.
enum SettingGroup : int {
  kFolderGroup = 1,    // key 1 the default NC folder, key 2 the default DXF folder
  kLayerGroup = 2,     // key k the layer number of G0(k-1)
  kColourGroup = 3,    // key k the colour number of G0(k-1)
  kLinetypeGroup = 4,  // key k the linetype name of G0(k-1)
};
// The field of a group's key, both counted from 1; null where there is none.
WSCvifield* setting_field(int group, int key);

// Puts a path into a field; one longer than kMaxPath bytes is refused, with
// kPathTooLong in its place.
void put_path(WSCvifield* field, std::string_view path);
// A default folder choice: under the UI lock, the folder dialog's folder into
// the field when the user confirms. No start folder is set: the dialog opens
// where it was last left.
void choose_default_folder(WSCfileSelect* dialog, WSCvifield* field);

// Cuts a path right behind its last "/" (kept); no "/" leaves it empty.
void cut_to_folder(std::string& path);
// Appends "/" unless the text ends with one; an empty text becomes "/".
void add_trailing_slash(std::string& folder);

}  // namespace shell
