// What the settings writer must make of a template and the field texts, from
// the settings file's rules alone. Knows bytes only; not the kit, not the shell.
#pragma once
#include <string>
#include <vector>

namespace inimodel {

// The pieces of a text-mode file as fgets(buf, 255, f) reads them: CR LF is
// one "\n"; a piece ends after "\n" or with its 254th character.
std::vector<std::string> pieces(const std::string& disk);

// The bytes of "user.ini" written from the template bytes tmpl: its pieces
// in order, a group line "$1" or "$2" cut to itself, the key lines right
// below it replaced by "#<key>=" and the field text (nc_folder, dxf_folder;
// the layers of G00..G03), everything else copied; every "\n" as CR LF.
std::string user_ini(const std::string& tmpl, const std::string& nc_folder, const std::string& dxf_folder,
                     const std::string layer[4]);

}  // namespace inimodel
