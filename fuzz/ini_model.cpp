// The settings writer's expected output (see ini_model.h). Knows bytes only.
#include "fuzz/ini_model.h"

namespace inimodel {

std::vector<std::string> pieces(const std::string& disk) {
  std::string text;
  for (size_t i = 0; i < disk.size(); ++i) {
    if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') continue;
    text.push_back(disk[i]);
  }
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    cur.push_back(c);
    if (c == '\n' || cur.size() == 254) {
      out.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

namespace {

// Text-mode output of a C string: up to its NUL, "\n" as CR LF.
void put_text(std::string& out, const std::string& text) {
  for (char c : text) {
    if (c == '\0') return;
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
}

// A piece as it stands, NUL bytes included.
void put_piece(std::string& out, const std::string& piece) {
  for (char c : piece) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
}

}  // namespace

std::string user_ini(const std::string& tmpl, const std::string& nc_folder, const std::string& dxf_folder,
                     const std::string layer[4]) {
  std::string out;
  int group = 0;
  auto key = [&out](char k, const std::string& text) {
    out += std::string{'#', k, '='};
    put_text(out, text);
    out += "\r\n";
  };
  for (const std::string& p : pieces(tmpl)) {
    const char first = p[0];
    const char second = p.size() > 1 ? p[1] : '\0';
    if (first == '$' && (second == '1' || second == '2')) {
      group = second - '0';
      out += std::string{'$', second} + "\r\n";
    } else if (first == '#' && group == 1) {
      if (second == '1') key('1', nc_folder);
      if (second == '2') key('2', dxf_folder);
    } else if (first == '#' && group == 2) {
      if (second >= '1' && second <= '4') key(second, layer[second - '1']);
    } else {
      if (first != '#') group = 0;  // a key line outside "$1" and "$2" keeps the group
      put_piece(out, p);
    }
  }
  return out;
}

}  // namespace inimodel
