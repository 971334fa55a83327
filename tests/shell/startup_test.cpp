// Start-up: the function list, the init handlers, the font and cursor
// tables, the settings read after the window is shown.
#include <algorithm>
#include <map>

#include "tests/shell/support.h"

namespace shell_test {
namespace {

const std::map<std::string, WSCprocFn> kRegistered = {
    {"readini", readini}, {"dodxexit", dodxexit}, {"openf", openf}, {"trans", trans}, {"chinde", chinde},
    {"ver", ver},         {"lice", lice},         {"ohelp", ohelp}, {"pre2", pre2},   {"pre", pre},
    {"defin", defin},     {"defout", defout},     {"wini", wini},
};

TEST(StartUp, FunctionListHoldsExactlyTheThirteenProceduresBeforeWinMain) {
  std::vector<std::string> names = start_up().names_before;
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected;
  for (const auto& [name, fn] : kRegistered) expected.push_back(name);
  EXPECT_EQ(names, expected);
  for (const auto& [name, fn] : kRegistered)
    EXPECT_EQ(WSCfunctionList::lookup(name.c_str()), reinterpret_cast<void*>(fn)) << name;
  EXPECT_EQ(reinterpret_cast<WSCprocFn>(WSCfunctionList::lookup("chinde")), &chinde);
  // Bound under other procedure names, listed under the function's own name.
  EXPECT_EQ(WSCfunctionList::lookup("defo"), nullptr);
  EXPECT_EQ(WSCfunctionList::lookup("do"), nullptr);
}

TEST(StartUp, InitHandlersRunOnceEachAndOnlyInsideTheMainRoutine) {
  const StartUp& s = start_up();
  // Queued during static initialisation, none run before WinMain.
  EXPECT_FALSE(s.initialized_before);
  EXPECT_EQ(s.fonts_before, 0u);
  EXPECT_EQ(s.cursors_before, 0u);
  EXPECT_EQ(s.widgets_before, 0u);
  // Font and cursor tables are loaded before the window definition makes its first widget.
  EXPECT_TRUE(s.first_widget_inside_win_main);
  EXPECT_EQ(s.fonts_at_first_widget, 8u);
  EXPECT_EQ(s.cursors_at_first_widget, 1u);
  // Each ran once: one window of 41 widgets.
  EXPECT_EQ(WSCbase::all().size(), 41u);
  EXPECT_TRUE(WSGIappDev()->initialized());
  EXPECT_TRUE(s.loop_entered);
  EXPECT_EQ(s.win_main_result, 0);
  EXPECT_STREQ(WSGIappDev()->getInstanceName(), "Corvelane.exe");
  EXPECT_EQ(WSGIappLocaleSet()->getDefaultEncoding(), 21);
}

TEST(StartUp, FontsZeroToSevenAndTheArrowCursor) {
  const std::vector<WSCfontSpec>& fonts = WSGIfonts();
  ASSERT_EQ(fonts.size(), 8u);
  const int heights[8] = {13, 15, 17, 19, 22, 24, 26, 34};
  // "ＭＳ ゴシック" in Shift-JIS: full-width M S, a blank, katakana.
  const std::string face = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const WSCfontSpec& f = fonts[i];
    EXPECT_EQ(f.height, heights[i]);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.escapement, 0);
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.italic + f.underline + f.strikeout, 0);
    EXPECT_EQ(f.charset, 128);
    EXPECT_EQ(f.out_precision, 3);
    EXPECT_EQ(f.clip_precision, 2);
    EXPECT_EQ(f.quality, 1);
    EXPECT_EQ(f.pitch, 1);
    EXPECT_EQ(f.face, face);
  }
  ASSERT_EQ(WSGIcursors().size(), 1u);
  EXPECT_EQ(WSGIcursors()[0].number, 0);
  EXPECT_EQ(WSGIcursors()[0].name, "IDC_ARROW");
}

// main() starts in a folder without settings files.
TEST(StartUp, WithoutSettingsFilesTheMessageComesOnceOverTheShownWindow) {
  const StartUp& s = start_up();
  ASSERT_EQ(s.boxes_before_loop, 1u);
  const kit::ShownBox& box = device().boxes.at(0);
  EXPECT_EQ(box.text, "設定ファイルが見つかりません。");
  EXPECT_EQ(box.caption, "Corvelane by Oska");
  EXPECT_EQ(box.flags, 0x40u);
  EXPECT_TRUE(s.window_shown_at_first_box);
}

TEST(StartUp, WithoutSettingsFilesTheFieldsKeepTheWindowDefinitionsTexts) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"newvifi_004", ""},
      {"newvifi_007", ""},
      {"newvifi_001", "1"},
      {"newvifi_008", "2"},
      {"newvifi_009", "3"},
      {"newvifi_010", "4"},
      {"newvifi_018", ""},
      {"newvifi_019", ""},
      {"newvifi_025", "1"},
      {"newvifi_026", "2"},
      {"newvifi_027", "3"},
      {"newvifi_028", "4"},
      {"newvifi_029", "G00                 "},
      {"newvifi_030", "G01                 "},
      {"newvifi_031", "G02                 "},
      {"newvifi_032", "G03                 "},
  };
  EXPECT_EQ(start_up().texts_after, expected);
}

}  // namespace
}  // namespace shell_test
