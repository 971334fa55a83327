// The settings files against junk, huge lines, odd files and a full disk, through
// their buttons: no crash, no hang, no settings lost. Knows no FLTK.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "fuzz/ini_model.h"
#include "platform/windows.h"
#include "tests/robustness/child.h"
#include "tests/shell/support.h"

namespace robust {
namespace {

using shell_test::folder_entries;
using shell_test::read_file;
using shell_test::text_of;
using shell_test::write_file;
namespace fs = std::filesystem;

const std::string kNoFile = "設定ファイルが見つかりません。";
const std::string kQuestion = "書き換えてよろしいですか？";
const std::string kWritten = "書き換えました。";
const std::string kCannotWrite = "user.iniに書き込めません。";

const std::vector<std::string> kBothFiles = {"default.ini", "user.ini"};

class Settings : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    newinde_003->setProperty("value", 1);  // the settings page with both buttons
  }
  void press_read() { newvbtn_023->userMouseRelease(); }
  void press_write() {
    dev.box_answers = {IDYES};
    newvbtn_000->userMouseRelease();
  }
  std::vector<std::string> box_texts() const {
    std::vector<std::string> t;
    for (const kit::ShownBox& b : dev.boxes) t.push_back(b.text);
    return t;
  }
  // What the writer must make of the template with the fields as they are.
  static std::string expected_from(const std::string& tmpl) {
    const std::string layer[4] = {text_of(newvifi_001), text_of(newvifi_008), text_of(newvifi_009),
                                  text_of(newvifi_010)};
    return inimodel::user_ini(tmpl, text_of(newvifi_018), text_of(newvifi_019), layer);
  }
  static bool crlf_only(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    return true;
  }
};

// Bytes of every value, line breaks, group and key marks among them.
std::string junk(size_t n, uint32_t seed) {
  std::string s;
  const char marks[] = {'\n', '\r', '$', '#', '%', '1', '2', '\0'};
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t r = seed >> 16;
    s.push_back(r % 4 == 0 ? marks[(r >> 2) % sizeof marks] : static_cast<char>(r >> 4));
  }
  return s;
}

TEST_F(Settings, JunkIsReadWithoutMessageAndWrittenPieceByPiece) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::string user = junk(64 * 1024, seed), tmpl = junk(64 * 1024, seed + 100);
    write_file("user.ini", user);
    write_file("default.ini", tmpl);
    dev.boxes.clear();
    press_read();
    EXPECT_TRUE(dev.boxes.empty());
    EXPECT_TRUE(shell_test::ui_unlocked());

    const std::string expected = expected_from(tmpl);
    dev.boxes.clear();
    press_write();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{kQuestion, kWritten}));
    const std::string written = read_file("user.ini");
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(crlf_only(written));
    EXPECT_EQ(folder_entries(), kBothFiles);
    EXPECT_TRUE(shell_test::ui_unlocked());

    dev.boxes.clear();
    press_read();  // what was written reads back without a word
    EXPECT_TRUE(dev.boxes.empty());
  }
}

TEST_F(Settings, BinaryValuesGoIntoTheFieldsWithinTheirLimits) {
  const char head[] = "$1\r\n#1=\x83\x5c\r\n$2\r\n#1=\x81\r\n#2=\0\x31\x32\r\n$4\r\n#1=";
  write_file("user.ini", std::string(head, sizeof head - 1) + std::string(30, '\xff') + "\r\n");
  press_read();
  EXPECT_TRUE(dev.boxes.empty());
  EXPECT_EQ(text_of(newvifi_018), "\x83\x5c/");  // "ソ": its second byte is a backslash
  EXPECT_EQ(text_of(newvifi_001), "\x81");       // a lead byte alone
  EXPECT_EQ(text_of(newvifi_008), "");           // the value ends at its NUL
  EXPECT_EQ(text_of(newvifi_029), std::string(20, '\xff'));

  write_file("default.ini", "$1\r\n#1=\r\n$2\r\n#1=\r\n#2=\r\n");
  press_write();
  EXPECT_EQ(read_file("user.ini"), "$1\r\n#1=\x83\x5c/\r\n$2\r\n#1=\x81\r\n#2=\r\n");
}

// Lines of 10 MB: a key line gives its first piece, the rest is read as
// lines of their own; the writer replaces a long key line's first piece and
// copies the rest, and copies a long comment line whole.
TEST_F(Settings, LinesOfTenMegabytes) {
  const size_t ten_mb = size_t{10} << 20;
  write_file("user.ini", "$1\r\n#1=" + std::string(ten_mb, 'a') + "\r\n#2=D:/x\r\n$2\r\n#1=7\r\n");
  press_read();
  EXPECT_TRUE(dev.boxes.empty());
  EXPECT_EQ(text_of(newvifi_018), std::string(251, 'a') + "/");
  EXPECT_EQ(text_of(newvifi_019), "D:/x/");
  EXPECT_EQ(text_of(newvifi_007), "D:/x/");
  EXPECT_EQ(text_of(newvifi_001), "7");

  const std::string tmpl =
      "$1\r\n#1=" + std::string(300, 'b') + "\r\n;" + std::string(ten_mb, 'c') + "\n$2\r\n#1=1\r\n";
  write_file("default.ini", tmpl);
  const std::string expected = expected_from(tmpl);
  press_write();
  EXPECT_EQ(box_texts(), (std::vector<std::string>{kQuestion, kWritten}));
  const std::string written = read_file("user.ini");
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected);
  EXPECT_NE(written.find(";" + std::string(ten_mb, 'c') + "\r\n$2\r\n#1=7\r\n"), std::string::npos);
}

// A folder named "user.ini": read from "default.ini"; the write is refused
// and the folder with its content stays.
TEST_F(Settings, UserIniThatIsAFolder) {
  fs::create_directory("user.ini");
  write_file("user.ini/keep", "x");
  write_file("default.ini", "$2\r\n#1=42\r\n");
  press_read();
  EXPECT_TRUE(dev.boxes.empty());
  EXPECT_EQ(text_of(newvifi_001), "42");

  press_write();
  EXPECT_EQ(box_texts(), (std::vector<std::string>{kQuestion, kCannotWrite}));
  EXPECT_EQ(read_file("user.ini/keep"), "x");
  EXPECT_EQ(folder_entries(), kBothFiles);
  EXPECT_TRUE(shell_test::ui_unlocked());

  fs::remove("default.ini");
  dev.boxes.clear();
  press_read();
  EXPECT_EQ(box_texts(), std::vector<std::string>{kNoFile});
  EXPECT_EQ(text_of(newvifi_001), "42");
}

// The disk fills up at every point of the write: the old "user.ini" stays
// whole and the user is told; with room for the whole file it is written.
TEST_F(Settings, FullDiskWhileWritingKeepsTheOldUserIni) {
  std::string tmpl = read_file(std::string(CORVELANE_SOURCE_DIR) + "/default.ini");
  ASSERT_FALSE(tmpl.empty());
  for (int i = 0; i < 300; ++i) tmpl += "; " + std::to_string(i) + "\n";
  write_file("default.ini", tmpl);
  const std::string old = "$1\r\n#1=D:/old/\r\n";
  write_file("user.ini", old);
  newvifi_018->setProperty("labelString", "D:/new/");
  const std::string expected = expected_from(tmpl);

  auto write_with_limit = [](rlim_t limit) {
    return run_in_child(
        [] {
          shell_test::device().box_answers = {IDYES};
          newvbtn_000->userMouseRelease();
        },
        limit, 30);
  };
  for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{expected.size() / 2}, rlim_t{expected.size() - 1}}) {
    SCOPED_TRACE(limit);
    const ChildReport r = write_with_limit(limit);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.boxes, (std::vector<std::string>{kQuestion, kCannotWrite}));
    EXPECT_TRUE(r.unlocked);
    EXPECT_TRUE(r.locked_at_every_box);
    EXPECT_EQ(read_file("user.ini"), old);
    EXPECT_EQ(folder_entries(), kBothFiles);
  }
  const ChildReport r = write_with_limit(expected.size());
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{kQuestion, kWritten}));
  EXPECT_EQ(read_file("user.ini"), expected);
  EXPECT_EQ(folder_entries(), kBothFiles);
}

// A named pipe called "user.ini" must not hang the start-up's reader or the
// buttons: the reader passes it by, the writer refuses it.
TEST_F(Settings, UserIniThatIsANamedPipe) {
  ASSERT_EQ(mkfifo("user.ini", 0600), 0);
  write_file("default.ini", "$2\r\n#1=42\r\n");
  const ChildReport read = run_in_child([] { newvbtn_023->userMouseRelease(); }, std::nullopt, 5);
  EXPECT_TRUE(read.ended) << "reading did not end within 5 seconds";
  EXPECT_TRUE(read.boxes.empty());

  const ChildReport write = run_in_child(
      [] {
        shell_test::device().box_answers = {IDYES};
        newvbtn_000->userMouseRelease();
      },
      std::nullopt, 5);
  ASSERT_TRUE(write.ended) << "writing did not end within 5 seconds";
  EXPECT_EQ(write.boxes, (std::vector<std::string>{kQuestion, kCannotWrite}));
  EXPECT_TRUE(write.unlocked);
  struct stat st;
  EXPECT_TRUE(::lstat("user.ini", &st) == 0 && S_ISFIFO(st.st_mode));
}

// ---------------------------------------------------------------- where user.ini lies

const std::string kTemplate = "$1\r\n#1=\r\n#2=\r\n$2\r\n#1=\r\n%\r\n";
const std::string kOld = "$1\r\n#1=D:/old/\r\n";

// A process id that no process has: a child that has ended and been reaped.
pid_t dead_pid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

ino_t inode_of(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Temporary files of "user.ini" and others: the first two of writers that
// have ended (g_dead), the third of this running process, the rest no
// temporary files of "user.ini".
std::string g_dead;
std::vector<std::string> leftovers() {
  const std::string live = std::to_string(getpid());
  return {"user.ini.tmp" + g_dead + "_0",
          "user.ini.tmp" + g_dead + "_17",
          "user.ini.tmp" + live + "_0",
          "user.ini.tmp" + g_dead + "_0x",
          "user.ini.tmp_0",
          "other.ini.tmp" + g_dead + "_0"};
}

// "user.ini" as a link, with other names, beside the leftovers of writers
// that were killed, or in a folder the program may not write in.
struct PlaceCase {
  const char* name;
  std::function<void()> make;  // beside default.ini in the working folder
  bool read_only_folder;       // the folder 0555 (as another user when root)
  std::optional<rlim_t> file_limit;
  std::string answer;  // the box after the question
  std::function<void(const std::string& expected)> check;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class UserIniPlaces : public Settings, public testing::WithParamInterface<PlaceCase> {};

TEST_P(UserIniPlaces, WriteGoesWhereItBelongs) {
  const PlaceCase& c = GetParam();
  write_file("default.ini", kTemplate);
  newvifi_018->setProperty("labelString", "D:/new/");
  const std::string expected = expected_from(kTemplate);
  c.make();
  const bool as_root = geteuid() == 0;
  const uid_t nobody = 65534;
  if (c.read_only_folder) {
    if (as_root) {
      ASSERT_EQ(::chown("user.ini", nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(".", 0555), 0);
  }
  const ChildReport r = run_in_child(
      [&] {
        // Root writes anywhere: the program runs as another user then.
        if (c.read_only_folder && as_root &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
          _exit(3);
        shell_test::device().box_answers = {IDYES};
        newvbtn_000->userMouseRelease();
      },
      c.file_limit, 30);
  ::chmod(".", 0700);
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{kQuestion, c.answer}));
  EXPECT_TRUE(r.unlocked);
  EXPECT_TRUE(r.locked_at_every_box);
  c.check(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Robustness, UserIniPlaces,
    testing::Values(
        // Written through the link: its target takes the settings, the link stays.
        PlaceCase{
            "symbolic_link",
            [] {
              fs::create_directory("shared");
              write_file("shared/settings.ini", kOld);
              fs::create_symlink("shared/settings.ini", "user.ini");
            },
            false, std::nullopt, kWritten,
            [](const std::string& expected) {
              EXPECT_TRUE(fs::is_symlink("user.ini"));
              std::error_code ec;
              EXPECT_EQ(fs::read_symlink("user.ini", ec), "shared/settings.ini");
              EXPECT_EQ(read_file("shared/settings.ini"), expected);
              EXPECT_EQ(folder_entries(), (std::vector<std::string>{"default.ini", "shared", "user.ini"}));
              EXPECT_EQ(fs::directory_iterator("shared")->path().filename(), "settings.ini");
            }},
        // Written in place: the other name sees the new settings.
        PlaceCase{
            "hard_link",
            [] {
              write_file("user.ini", kOld);
              fs::create_hard_link("user.ini", "other.ini");
            },
            false, std::nullopt, kWritten,
            [](const std::string& expected) {
              EXPECT_EQ(read_file("user.ini"), expected);
              EXPECT_EQ(read_file("other.ini"), expected);
              EXPECT_EQ(inode_of("user.ini"), inode_of("other.ini"));
              EXPECT_EQ(folder_entries(), (std::vector<std::string>{"default.ini", "other.ini", "user.ini"}));
            }},
        // Leftovers of writers killed before their rename go; a running
        // writer's file and other names stay.
        PlaceCase{"leftovers_of_killed_writers",
                  [] {
                    write_file("user.ini", kOld);
                    g_dead = std::to_string(dead_pid());
                    for (const std::string& name : leftovers()) write_file(name, "left");
                  },
                  false, std::nullopt, kWritten,
                  [](const std::string& expected) {
                    EXPECT_EQ(read_file("user.ini"), expected);
                    std::vector<std::string> kept = leftovers();
                    kept.erase(kept.begin(), kept.begin() + 2);  // the dead writers' files
                    kept.insert(kept.end(), {"default.ini", "user.ini"});
                    std::sort(kept.begin(), kept.end());
                    EXPECT_EQ(folder_entries(), kept);
                  }},
        // No temporary file can be made beside it, but it opens for writing.
        PlaceCase{"read_only_folder", [] { write_file("user.ini", kOld); }, true, std::nullopt, kWritten,
                  [](const std::string& expected) {
                    EXPECT_EQ(read_file("user.ini"), expected);
                    EXPECT_EQ(folder_entries(), kBothFiles);
                  }},
        PlaceCase{"read_only_folder_and_a_full_disk", [] { write_file("user.ini", kOld); }, true, rlim_t{4},
                  kCannotWrite, [](const std::string&) { EXPECT_EQ(folder_entries(), kBothFiles); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robust
