// Fuzz target of the settings files: "user.ini"/"default.ini" bytes and field
// texts through the reader and the writer on the script device. Knows no FLTK.
//
// Input: parts split by "\0|":
//   0  "user.ini" bytes ("\x7f" alone: no such file)
//   1  "default.ini" bytes (likewise)
//   2-7  texts typed into the default NC folder, the default DXF folder and
//        the four layer fields before writing (cut at a NUL; absent: the
//        texts the reader left)
//   8  decimal: the files may grow to this many bytes (never less than the
//      input: a disk that fills up while user.ini is written)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ini_model.h"
#include "fuzz/work_dir.h"
#include "kit/kit.h"
#include "kit/script/script_device.h"
#include "platform/windows.h"
#include "shell/handles.h"
#include "shell/shell.h"

namespace {

std::string g_dir;     // the program's working folder while a run lasts
std::string g_caller;  // libFuzzer's own, where it finds its corpus
kit::ScriptDevice* g_device = nullptr;

const char* const kNoFile = "設定ファイルが見つかりません。";
const char* const kQuestion = "書き換えてよろしいですか？";
const char* const kWritten = "書き換えました。";
const char* const kCannotWrite = "user.iniに書き込めません。";

[[noreturn]] void fail(const std::string& what, const std::string& detail = "") {
  std::fprintf(stderr, "settings_fuzz: %s\n%s\n", what.c_str(), detail.c_str());
  if (!g_caller.empty()) (void)!chdir(g_caller.c_str());  // so that the crash input lands there
  std::abort();
}

std::optional<std::string> read_file(const char* name) {
  std::ifstream f(name, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void write_file(const char* name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f.flush()) fail("cannot write a settings file");
}

std::vector<std::string> split_parts(std::string_view in) {
  std::vector<std::string> parts;
  for (;;) {
    const size_t sep = in.find(std::string_view("\0|", 2));
    parts.emplace_back(in.substr(0, sep));
    if (sep == std::string_view::npos) return parts;
    in.remove_prefix(sep + 2);
  }
}

std::string text_of(WSCvifield* f) { return f->getProperty("labelString").getString().str(); }

std::string boxes_seen() {
  std::string s;
  for (const kit::ShownBox& b : g_device->boxes) s += b.text + " | ";
  return s;
}

void expect_boxes(const std::vector<const char*>& texts, const std::string& when) {
  bool same = g_device->boxes.size() == texts.size();
  for (size_t i = 0; same && i < texts.size(); ++i) {
    const kit::ShownBox& b = g_device->boxes[i];
    same = b.text == texts[i] && b.caption == "Corvelane by Oska" && (b.flags & 0x40u);
  }
  if (!same) fail("unexpected message boxes " + when, boxes_seen());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_caller = std::filesystem::current_path().string();
  g_dir = fuzzwork::make_dir();
  if (chdir(g_dir.c_str()) != 0) fail("no working folder");
  // The program's start-up; its event loop returns at once on this device.
  WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
  g_device = dynamic_cast<kit::ScriptDevice*>(kit::device());
  if (!g_device || !newvifi_001) fail("the start-up built no window on the script device");
  if (chdir(g_caller.c_str()) != 0) fail("cannot return to the starting folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (chdir(g_dir.c_str()) != 0) fail("cannot enter the working folder");
  const std::vector<std::string> parts =
      split_parts(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& e : std::filesystem::directory_iterator(g_dir)) std::filesystem::remove_all(e.path());
  auto file_part = [&parts](size_t i) -> std::optional<std::string> {
    if (i >= parts.size() || parts[i] == "\x7f") return std::nullopt;
    return parts[i];
  };
  const std::optional<std::string> user_ini = file_part(0), default_ini = file_part(1);
  if (user_ini) write_file("user.ini", *user_ini);
  if (default_ini) write_file("default.ini", *default_ini);

  WSCvifield* const saved[6] = {newvifi_018, newvifi_019, newvifi_001, newvifi_008, newvifi_009, newvifi_010};
  for (WSCvifield* f : {newvifi_007, newvifi_018, newvifi_019}) f->setProperty("labelString", "D:/reset/");
  WSCvifield* const numbered[] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010,
                                  newvifi_025, newvifi_026, newvifi_027, newvifi_028};
  for (WSCvifield* f : numbered) f->setProperty("labelString", "0");
  for (WSCvifield* f : {newvifi_029, newvifi_030, newvifi_031, newvifi_032})
    f->setProperty("labelString", "CONTINUOUS");
  g_device->boxes.clear();
  g_device->box_answers.clear();

  // The reader: a message only when neither file is there.
  readini(nullptr);
  if (user_ini || default_ini)
    expect_boxes({}, "from the reader");
  else
    expect_boxes({kNoFile}, "from the reader without files");

  for (size_t i = 0; i < 6 && 2 + i < parts.size(); ++i)
    saved[i]->setProperty("labelString", std::string(parts[2 + i].c_str()));
  const std::string nc_folder = text_of(newvifi_018), dxf_folder = text_of(newvifi_019);
  const std::string layer[4] = {text_of(newvifi_001), text_of(newvifi_008), text_of(newvifi_009),
                                text_of(newvifi_010)};

  rlim_t limit = 0;
  if (parts.size() > 8) {
    unsigned long long v = 0;
    std::from_chars(parts[8].data(), parts[8].data() + parts[8].size(), v);
    // Never below the input: libFuzzer must be able to save it.
    if (v) limit = std::max<rlim_t>(static_cast<rlim_t>(v), size);
  }

  // The writer, answered Yes.
  g_device->boxes.clear();
  g_device->box_answers = {IDYES};
  rlimit old{};
  if (limit) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit small{limit, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  wini(nullptr);
  if (limit) setrlimit(RLIMIT_FSIZE, &old);

  if (newmenu_003->getProperty("det").getNumber() != 1 || newinde_003->getProperty("det").getNumber() != 1)
    fail("the UI lock is still on after writing");
  const std::optional<std::string> after = read_file("user.ini");
  if (!default_ini) {
    expect_boxes({kNoFile}, "from the writer without a template");
    if (after != user_ini) fail("user.ini changed without a template");
  } else {
    const std::string expected = inimodel::user_ini(*default_ini, nc_folder, dxf_folder, layer);
    if (limit && expected.size() > limit) {
      expect_boxes({kQuestion, kCannotWrite}, "on a full disk");
      if (after != user_ini) fail("the old user.ini was lost on a full disk");
    } else {
      expect_boxes({kQuestion, kWritten}, "after writing");
      if (after != expected)
        fail("user.ini is not the template with the field texts", after.value_or("<none>"));
      for (size_t i = 0; i < after->size(); ++i)
        if ((*after)[i] == '\n' && (i == 0 || (*after)[i - 1] != '\r')) fail("a line feed without its CR");
    }
  }
  for (const auto& e : std::filesystem::directory_iterator(g_dir)) {
    const std::string name = e.path().filename().string();
    if (name != "user.ini" && name != "default.ini") fail("a stray file", name);
  }
  if (chdir(g_caller.c_str()) != 0) fail("cannot return to the starting folder");
  return 0;
}
