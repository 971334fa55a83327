// File and folder choice (openf, defin, defout) and the save location (pre,
// pre2): start folders, the 255-byte limit, the three modes, the UI lock.
#include "tests/shell/support.h"

namespace shell_test {
namespace {

// Every over-limit case below expects the field to hold this text in place of the path, and the
// over-limit test expects no message box with it.
const std::string kTooLong = "ファイルパスが長すぎます";
// A double-byte character: two bytes towards the limit, one character of a field.
const std::string kWide = "図";

using Action = kit::ScriptDevice::DialogAction;

// A path of exactly n bytes: "D:/", double-byte folder characters, "/x.nc".
std::string path_of_bytes(size_t n, const std::string& tail = "/x.nc") {
  // Two bytes are added at a time, then 'a' fills any odd byte. For n = 255 and a five-byte tail,
  // the first loop stops at 249 bytes because another wide character would leave no room, one 'a'
  // makes 250, and the tail brings 255. For n = 256 the loop reaches 251 and no 'a' is needed.
  std::string p = "D:/";
  while (p.size() + tail.size() + 2 <= n) p += kWide;
  while (p.size() + tail.size() < n) p += 'a';
  return p + tail;
}

// Records the UI lock and the dialog's start folder when a dialog opens.
struct DialogWatch {
  // True when both newmenu_003 and newinde_003 have det 0 at the moment the dialog opens; the
  // tests read this as the UI being locked.
  bool locked = false;
  std::string start_folder;
  // The hook captures this, so each arm replaces the previous watch, and the watch must stay alive
  // until the dialogs it records have opened.
  void arm(kit::ScriptDevice& dev) {
    dev.on_dialog = [this](WSCbaseDialog* d) {
      locked = number_of(newmenu_003, "det") == 0 && number_of(newinde_003, "det") == 0;
      start_folder = static_cast<WSCfileSelect*>(d)->folder().str();
    };
  }
};

class Choice : public ShellTest {};

// --- openf ---

TEST_F(Choice, OpenStartsInTheDefaultNcFolderLessOneSlash) {
  // Each pair is the default NC folder and the expected start folder. Only one trailing slash is
  // dropped, so "D:/data//" starts in "D:/data/" and "/" in the empty folder, while the over-limit
  // text passes through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"D:/data/", "D:/data"}, {"D:/data//", "D:/data/"},
      {"D:/data", "D:/data"},  {"", ""},
      {kTooLong, kTooLong},    {"/", ""},
  };
  for (const auto& [folder, start] : cases) {
    newvifi_018->setProperty("labelString", folder);
    DialogWatch watch;
    watch.arm(dev);
    // No dialog actions are queued here; the loop checks the start folder and the lock, and after
    // it the NC path must still be empty.
    newvbtn_006->userMouseRelease();
    EXPECT_EQ(watch.start_folder, start) << folder;
    EXPECT_TRUE(watch.locked);
    EXPECT_TRUE(ui_unlocked());
  }
  EXPECT_EQ(dev.dialogs_shown, std::vector<std::string>(std::size(cases), "newfile_001"));
  EXPECT_EQ(text_of(newvifi_004), "");
}

TEST_F(Choice, OpenPutsTheChosenPathOrRefusesOneOverTheLimit) {
  struct Case {
    std::string folder, name, field;
  };
  // Each path ends in "/x.nc", so dropping its last five bytes gives the folder the dialog
  // returns, and joining that folder with a slash and "x.nc" rebuilds the 255- or 256-byte path.
  const std::string p255 = path_of_bytes(255), p256 = path_of_bytes(256);
  ASSERT_EQ(p255.size(), 255u);
  ASSERT_EQ(p256.size(), 256u);
  const Case cases[] = {
      {"D:/data", "a.nc", "D:/data/a.nc"},
      {"D:\\data\\sub", "b.ncd", "D:/data/sub/b.ncd"},
      {p255.substr(0, p255.size() - 5), "x.nc", p255},
      {p256.substr(0, p256.size() - 5), "x.nc", kTooLong},
  };
  for (const Case& c : cases) {
    // Result 1 with a folder and file name completes the choice; backslashes in the folder come
    // back as slashes in the field.
    dev.dialog_actions = {Action{1, c.folder, c.name}};
    newpull_004->userChoose(0);  // "変換するファイル(O)"
    EXPECT_EQ(text_of(newvifi_004), c.field) << c.folder;
    EXPECT_TRUE(ui_unlocked());
  }
}

TEST_F(Choice, OpenCancelledOrNotShownLeavesThePath) {
  newvifi_004->setProperty("labelString", "D:/keep.nc");
  for (long result : {0L, -1L, 2L}) {
    dev.dialog_actions = {Action{result, "D:/other", "z.nc"}};
    newvbtn_006->userMouseRelease();
    EXPECT_EQ(text_of(newvifi_004), "D:/keep.nc") << result;
    EXPECT_TRUE(ui_unlocked()) << result;
  }
}

// In mode 1 the chosen file's folder, with a trailing slash, becomes the save folder and det on
// newvifi_007 goes to 0.
TEST_F(Choice, OpenInModeOneMakesTheSaveFolderFollowUnlessThePathIsTheSame) {
  newradi_008->setProperty("value", 1UL);
  dev.dialog_actions = {Action{1, "D:/data", "a.nc"}};
  openf(nullptr);
  EXPECT_EQ(text_of(newvifi_007), "D:/data/");
  EXPECT_EQ(number_of(newvifi_007, "det"), 0);  // each field keeps its own det

  // The same file again: no text change, so pre2 does not run.
  newvifi_007->setProperty("labelString", "unchanged/");
  dev.dialog_actions = {Action{1, "D:/data", "a.nc"}};
  openf(nullptr);
  EXPECT_EQ(text_of(newvifi_007), "unchanged/");
}

// --- defin, defout ---

struct FolderButton {
  const char* name;
  // Each member holds the address of a widget pointer rather than the widget, so the widget is
  // read when the test runs, not when this table is built.
  WSCvbtn* const* button;
  WSCfileSelect* const* dialog;
  WSCvifield* const* field;
};
// The input button opens newfile_002 and fills newvifi_018; the output button opens newfile_003
// and fills newvifi_019.
const FolderButton kFolderButtons[] = {
    {"in", &newvbtn_020, &newfile_002, &newvifi_018},
    {"out", &newvbtn_021, &newfile_003, &newvifi_019},
};

void PrintTo(const FolderButton& b, std::ostream* os) { *os << b.name; }

class FolderChoice : public ShellTest, public ::testing::WithParamInterface<FolderButton> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    newinde_003->setProperty("value", 1);  // the settings page
  }
  void click() { (*GetParam().button)->userMouseRelease(); }
  std::string field() { return text_of(*GetParam().field); }
};

TEST_P(FolderChoice, OkStraightAwayGivesTheFirstFolder) {
  dev.dialog_actions = {Action{1, "", ""}};
  DialogWatch watch;
  watch.arm(dev);
  click();
  EXPECT_EQ(dev.dialogs_shown, std::vector<std::string>{(*GetParam().dialog)->getInstanceName()});
  EXPECT_TRUE(watch.locked);
  EXPECT_EQ(field(), "C:");
  EXPECT_TRUE(ui_unlocked());
}

TEST_P(FolderChoice, TheFolderAsTheDialogGivesItWithinTheLimit) {
  // 3 + 126 + 63 double-byte characters × 2 = 255 bytes, right at the limit.
  const std::string f255 = "D:/" + std::string(126, 'a') + [] {
    std::string s;
    for (int i = 0; i < 63; ++i) s += kWide;
    return s;
  }();
  ASSERT_EQ(f255.size(), 255u);
  const std::pair<std::string, std::string> cases[] = {
      {"D:/dxf", "D:/dxf"}, {"D:/dxf/", "D:/dxf/"}, {f255, f255}, {f255 + "b", kTooLong}};
  for (const auto& [chosen, text] : cases) {
    dev.dialog_actions = {Action{1, chosen, ""}};
    click();
    EXPECT_EQ(field(), text) << chosen;
    EXPECT_TRUE(ui_unlocked());
  }
}

TEST_P(FolderChoice, CancelAfterNavigatingKeepsTheFieldAndTheNextOpensThere) {
  (*GetParam().field)->setProperty("labelString", "D:/keep/");
  // det 1 on the save folder lets the last check show that choosing a folder leaves it alone.
  newvifi_007->setProperty("det", 1);
  // The first action cancels after moving to D:/went; the second, result -1, answers the next
  // click.
  dev.dialog_actions = {Action{0, "D:/went", "", true}, Action{-1, "", ""}};
  click();
  EXPECT_EQ(field(), "D:/keep/");
  EXPECT_TRUE(ui_unlocked());
  DialogWatch watch;
  watch.arm(dev);
  click();  // not shown
  // The next dialog starts where the cancelled one was left, not in the field's folder.
  EXPECT_EQ(watch.start_folder, "D:/went");
  EXPECT_EQ(field(), "D:/keep/");
  EXPECT_TRUE(ui_unlocked());
  EXPECT_EQ(number_of(newvifi_007, "det"), 1);
}

INSTANTIATE_TEST_SUITE_P(Choice, FolderChoice, ::testing::ValuesIn(kFolderButtons));

// --- pre: a release over the radio group ---

void click_mode(unsigned long mode) {
  // Press then release, because the mode procedure runs on the release; a keyboard selection alone
  // runs nothing.
  newradi_008->userMousePress(mode);
  newradi_008->userMouseRelease();
}

TEST_F(Choice, ModeOneTakesTheFolderOfTheNcFile) {
  // Backslashes become slashes and the text is cut after the last slash, so "part.nc" gives the
  // empty folder and "D:/data/" is kept whole.
  const std::pair<std::string, std::string> cases[] = {
      {"D:/data/part.nc", "D:/data/"},
      {"D:\\data\\part.nc", "D:/data/"},
      {"D:\\data/sub\\part.nc", "D:/data/sub/"},
      {"part.nc", ""},
      {"D:/data/", "D:/data/"},
      {"D:/" + kWide + "\\a.nc", "D:/" + kWide + "/"},
  };
  for (const auto& [path, folder] : cases) {
    newradi_008->setProperty("value", 3UL);  // pre2 leaves the save folder alone
    newvifi_004->setProperty("labelString", path);
    newvifi_007->setProperty("labelString", "before/");
    newvifi_007->setProperty("det", 1);
    click_mode(1);
    EXPECT_EQ(text_of(newvifi_007), folder) << path;
    EXPECT_EQ(number_of(newvifi_007, "det"), 0);
    EXPECT_EQ(text_of(newvifi_004), path);  // the NC path keeps its backslashes
  }
  EXPECT_TRUE(dev.dialogs_shown.empty());
}

TEST_F(Choice, ModeOneWithAnEmptyPathOnlyMakesTheFieldInsensitive) {
  newvifi_019->setProperty("labelString", "D:/dxf/");
  // Mode 3 first copies the default DXF folder in; mode 1 with the empty NC path then keeps that
  // text and only sets det to 0.
  click_mode(3);
  ASSERT_EQ(text_of(newvifi_007), "D:/dxf/");
  click_mode(1);
  EXPECT_EQ(text_of(newvifi_007), "D:/dxf/");
  EXPECT_EQ(number_of(newvifi_007, "det"), 0);
}

TEST_F(Choice, ModeTwoTakesTheChosenFolderWithATrailingSlash) {
  // f254 is "D:/" plus 251 'f', which is 254 bytes. With the slash appended it is 255 and fits,
  // while f254 + "g" would become 256 with its slash and is refused. A folder already ending in a
  // slash gets none added.
  std::string f254 = "D:/";
  while (f254.size() < 254) f254 += 'f';
  const std::pair<std::string, std::string> cases[] = {
      {"D:", "D:/"},      {"D:\\data", "D:/data/"}, {"D:/data/", "D:/data/"},
      {f254, f254 + "/"}, {f254 + "g", kTooLong},   {f254 + "/", f254 + "/"},
  };
  for (const auto& [chosen, folder] : cases) {
    newvifi_007->setProperty("det", 0);
    dev.dialog_actions = {Action{1, chosen, ""}};
    DialogWatch watch;
    watch.arm(dev);
    click_mode(2);
    EXPECT_TRUE(watch.locked);
    EXPECT_EQ(text_of(newvifi_007), folder) << chosen;
    EXPECT_EQ(number_of(newvifi_007, "det"), 1);
    EXPECT_TRUE(ui_unlocked());
  }
  // Clicking "選択する" while it is selected opens the dialog again each time.
  EXPECT_EQ(dev.dialogs_shown, std::vector<std::string>(std::size(cases), "newfile_009"));
}

TEST_F(Choice, ModeTwoWithoutOkKeepsTheTextAndMakesItSensitive) {
  newvifi_007->setProperty("labelString", "D:/keep/");
  for (long result : {0L, -1L}) {
    newvifi_007->setProperty("det", 0);
    dev.dialog_actions = {Action{result, "D:/else", ""}};
    click_mode(2);
    EXPECT_EQ(text_of(newvifi_007), "D:/keep/") << result;
    EXPECT_EQ(number_of(newvifi_007, "det"), 1);
    EXPECT_TRUE(ui_unlocked());
  }
}

TEST_F(Choice, ModeThreeTakesTheDefaultDxfFolder) {
  // One slash is appended unless the folder ends in one, so the empty folder becomes "/". 254
  // bytes plus the slash fit, while 255 would make 256 and are refused.
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\dxf", "D:/dxf/"},
      {"D:/dxf/", "D:/dxf/"},
      {"", "/"},
      {std::string(255, 'd'), kTooLong},
      {std::string(254, 'd'), std::string(254, 'd') + "/"},
  };
  for (const auto& [dxf, folder] : cases) {
    newvifi_019->setProperty("labelString", dxf);
    newvifi_007->setProperty("det", 1);
    click_mode(3);
    EXPECT_EQ(text_of(newvifi_007), folder) << dxf;
    EXPECT_EQ(number_of(newvifi_007, "det"), 0);
  }
}

TEST_F(Choice, AKeyboardSelectionRunsNoProcedureButPre2FollowsTheNewMode) {
  newvifi_007->setProperty("labelString", "D:/dxf/");
  // Selecting by key changes the value without running the mode procedure, so neither the save
  // folder nor its det changes, and choosing mode 2 opens no dialog.
  newradi_008->userKeySelect(1);
  EXPECT_EQ(number_of(newradi_008, "value"), 1);
  EXPECT_EQ(text_of(newvifi_007), "D:/dxf/");
  EXPECT_EQ(number_of(newvifi_007, "det"), 0);
  newradi_008->userKeySelect(2);
  EXPECT_TRUE(dev.dialogs_shown.empty());
  newradi_008->userKeySelect(1);
  newvifi_004->userEdit("D:/nc/a.nc");
  EXPECT_EQ(text_of(newvifi_007), "D:/nc/");
}

// --- pre2: the NC file path changed ---

TEST_F(Choice, TypingInModeOneUpdatesTheSaveFolderAfterEveryKeystroke) {
  click_mode(1);
  std::string typed;
  // The expected folder is worked out the same way each step: "D:" gives the empty folder, "D:\n"
  // gives "D:/".
  for (const char* step : {"D", ":", "\\", "n", "c", "\\", "a"}) {
    typed += step;
    newvifi_004->userEdit(typed.c_str());
    std::string folder = typed;
    for (char& c : folder)
      if (c == '\\') c = '/';
    folder.resize(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
    EXPECT_EQ(text_of(newvifi_007), folder) << typed;
  }
  EXPECT_EQ(number_of(newvifi_007, "det"), 0);
}

TEST_F(Choice, InModesTwoAndThreeThePathLeavesTheSaveFolderAlone) {
  for (unsigned long mode : {2UL, 3UL}) {
    newradi_008->setProperty("value", mode);
    newvifi_007->setProperty("labelString", "D:/stay/");
    newvifi_004->setProperty("labelString", "E:/x/" + std::to_string(mode) + ".nc");
    EXPECT_EQ(text_of(newvifi_007), "D:/stay/") << mode;
  }
}

TEST_F(Choice, APathOverTheLimitIsReplacedAndInModeOneEmptiesTheSaveFolder) {
  const std::string p255 = path_of_bytes(255, "/y.nc"), p256 = path_of_bytes(256, "/y.nc");
  for (unsigned long mode : {1UL, 2UL, 3UL}) {
    SCOPED_TRACE(mode);
    newradi_008->setProperty("value", mode);
    newvifi_004->setProperty("labelString", "");
    newvifi_007->setProperty("labelString", "D:/stay/");
    // Only mode 2 starts with det 1, and the last check shows the refusal leaves det as it was in
    // every mode.
    newvifi_007->setProperty("det", mode == 2 ? 1 : 0);

    newvifi_004->setProperty("labelString", p255);
    EXPECT_EQ(text_of(newvifi_004), p255);
    // p255 minus its five-byte tail "/y.nc" is a 250-byte folder, so with its slash the mode-1
    // save folder is the first 251 bytes.
    EXPECT_EQ(text_of(newvifi_007), mode == 1 ? p255.substr(0, 251) : "D:/stay/");

    newvifi_004->setProperty("labelString", p256);
    EXPECT_EQ(text_of(newvifi_004), kTooLong);
    EXPECT_EQ(text_of(newvifi_007), mode == 1 ? "" : "D:/stay/");
    EXPECT_EQ(number_of(newvifi_007, "det"), mode == 2 ? 1 : 0);
  }
  EXPECT_TRUE(dev.boxes.empty());
}

TEST_F(Choice, OpenChoosingAPathOverTheLimitRunsTheNestedRefusal) {
  newradi_008->setProperty("value", 1UL);
  newvifi_007->setProperty("labelString", "D:/stay/");
  const std::string p256 = path_of_bytes(256);
  // The dialog returns a 251-byte folder and "x.nc", which make 256 bytes once joined. The refusal
  // therefore runs inside openf, and in mode 1 the save folder is emptied.
  dev.dialog_actions = {Action{1, p256.substr(0, p256.size() - 5), "x.nc"}};
  openf(nullptr);
  EXPECT_EQ(text_of(newvifi_004), kTooLong);
  EXPECT_EQ(text_of(newvifi_007), "");
  EXPECT_TRUE(ui_unlocked());
}

}  // namespace
}  // namespace shell_test
