// The menu commands: the three Help boxes, the settings page, the exit
// command, and a conversion started from the window.
#include <filesystem>

#include "platform/sjis.h"
#include "tests/shell/support.h"

namespace shell_test {
namespace {

// Returns s repeated n times; an n of zero or less gives the empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}
const std::string kIdeoSpace = "\x81\x40";  // U+3000 in Shift-JIS

class Menu : public ShellTest {};

TEST_F(Menu, VersionBoxIsExactlyItsNinetyOneBytes) {
  newpull_006->userChoose(1);  // "バージョン(V)"
  ASSERT_EQ(dev.boxes.size(), 1u);
  // 10 kIdeoSpace (20 bytes) + the 9-byte name + 2 kIdeoSpace (4) + two line breaks (2) + 14
  // kIdeoSpace (28) + the 8-byte version + 10 kIdeoSpace (20) = 91 bytes.
  const std::string text = repeat(kIdeoSpace, 10) + "Corvelane" + repeat(kIdeoSpace, 2) + "\n\n" +
                           repeat(kIdeoSpace, 14) + "ver.1.32" + repeat(kIdeoSpace, 10);
  ASSERT_EQ(text.size(), 91u);
  EXPECT_EQ(dev.boxes[0].text, text);
  EXPECT_EQ(dev.boxes[0].caption, "バージョン情報");
  EXPECT_EQ(dev.boxes[0].flags, 0u);
}

TEST_F(Menu, UsageBoxSendsTheUserToTheReadme) {
  newpull_006->userChoose(0);  // "使い方(U)"
  ASSERT_EQ(dev.boxes.size(), 1u);
  // "CL", hiragana "へ" (0x82 0xD6), katakana "プル".
  EXPECT_EQ(dev.boxes[0].caption, "CL\x82\xd6\x83\x76\x83\x8b");
  EXPECT_EQ(dev.boxes[0].text, repeat(kIdeoSpace, 3) + "申し訳ありません" + repeat("\x81\x45", 3) + "\n\n" +
                                   repeat(kIdeoSpace, 3) + "readmeファイルを参考にして下さい。" +
                                   repeat(kIdeoSpace, 3));
  EXPECT_EQ(dev.boxes[0].flags, 0u);
}

TEST_F(Menu, LicenceBoxStatesTheTermsBetweenTwoRules) {
  newpull_006->userChoose(3);  // "ライセンス(L)", after the separator
  ASSERT_EQ(dev.boxes.size(), 1u);
  const kit::ShownBox& box = dev.boxes[0];
  EXPECT_EQ(box.caption, "ライセンス");
  EXPECT_EQ(box.flags, 0u);
  const std::string& t = box.text;
  ASSERT_TRUE(platform::sjis_to_utf8(t).has_value()) << "valid Shift-JIS";
  // There must be at least two line breaks so that the first and last lines are separate, and both
  // must be the same rule of 24 "─".
  const size_t first_break = t.find('\n'), last_break = t.rfind('\n');
  ASSERT_NE(first_break, last_break);
  const std::string top = t.substr(0, first_break), bottom = t.substr(last_break + 1);
  EXPECT_EQ(top, bottom);
  EXPECT_EQ(top, repeat("─", 24));
  // Each term only has to appear somewhere in the text; their order is not checked.
  for (const char* term : {"MIT", "無償", "複製", "変更", "再配布", "著作権表示", "許諾表示", "無保証",
                           "Copyright (c) 2026 The Corvelane developers"})
    EXPECT_NE(t.find(term), std::string::npos) << platform::sjis_to_utf8(term).value_or("?");
}

TEST_F(Menu, SettingsCommandShowsTheSettingsPageFromEitherPage) {
  // From either page the command switches newinde_003 to page 1, which shows the settings widgets
  // and hides the NC path field.
  for (long page : {0L, 1L}) {
    newinde_003->setProperty("value", page);
    newpull_005->userChoose(0);  // "Corvelaneの設定(S)"
    EXPECT_EQ(number_of(newinde_003, "value"), 1) << page;
    EXPECT_TRUE(newvbtn_000->isShown());
    EXPECT_TRUE(newvifi_018->isShown());
    EXPECT_FALSE(newvifi_004->isShown());
  }
  // The file page's tab brings the file page back.
  newinde_003->userSelectTab(0);
  EXPECT_TRUE(newvifi_004->isShown());
  EXPECT_TRUE(dev.boxes.empty());
}

TEST_F(Menu, ExitEndsTheProcessWithStatusZeroAndSavesNothing) {
  write_file("default.ini", "$2\r\n#1=1\r\n");
  write_file("user.ini", "$2\r\n#1=5\r\n");
  // EXPECT_EXIT runs the block in a child process, so the checks after it see only what the child
  // left on disk: the edited fields are not saved and no file is added.
  EXPECT_EXIT(
      {
        newvifi_001->setProperty("labelString", "99");
        newvifi_018->setProperty("labelString", "D:/edited/");
        newpull_004->userChoose(3);  // "Corvelaneを終わる(X)", after the separator
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file("user.ini"), "$2\r\n#1=5\r\n");
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"default.ini", "user.ini"}));
}

TEST_F(Menu, ClosingTheMainWindowEndsTheProcessWithStatusZero) {
  write_file("user.ini", "$2\r\n#1=5\r\n");
  // Closing the window also exits with status 0 and leaves user.ini as it was.
  EXPECT_EXIT(newwin000->userClose(), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file("user.ini"), "$2\r\n#1=5\r\n");
}

// A conversion started from the window: the converter reads the fields the
// shell filled and reports in a box.
class Conversion : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A short NC program of straight moves only, with no arc.
    write_file("part.nc", "G00 X0 Y0\r\nG01 X10. Y0\r\nG01 X10. Y10.\r\nM30\r\n");
    newradi_008->setProperty("value", 1UL);
    newvifi_004->setProperty("labelString", work_dir() + "/part.nc");  // pre2 fills the save folder
    ASSERT_EQ(text_of(newvifi_007), work_dir() + "/");
  }
  // The conversion must report in exactly one box and write part.dxf with LINE but no ARC line. It
  // must also release the lock and hide newwork_000.
  void check() {
    ASSERT_EQ(dev.boxes.size(), 1u);
    EXPECT_EQ(dev.boxes[0].text, "変換が終わりました。");
    EXPECT_EQ(dev.boxes[0].caption, "Corvelane by Oska");
    const std::string dxf = read_file("part.dxf");
    EXPECT_NE(dxf.find("LINE"), std::string::npos);
    EXPECT_EQ(dxf.find("ARC\r\n"), std::string::npos);
    EXPECT_TRUE(ui_unlocked());
    EXPECT_FALSE(newwork_000->isShown());
  }
};

TEST_F(Conversion, FromTheConvertButton) {
  // Both tests share the setup and the checks and differ only in how the conversion starts.
  newvbtn_022->userMouseRelease();  // "変換"
  check();
}

TEST_F(Conversion, FromTheFileMenu) {
  newpull_004->userChoose(1);  // "変換を実行(R)"
  check();
}

}  // namespace
}  // namespace shell_test
