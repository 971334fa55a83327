// Window tests of the keyboard: pages, Tab order, the file and folder dialogs'
// keys, and where the keyboard goes after a dialog or a box. Knows no program internals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_test.h"

namespace {

using namespace wintest;

// Two page keys from the file page: the first shows the settings page, the
// second the file page again (with two pages, next and previous both wrap).
struct PageKeys {
  const char* name;
  const char* first;
  const char* second;
};

void PrintTo(const PageKeys& keys, std::ostream* os) { *os << keys.name; }

class PageKeyTest : public ProgramTest, public testing::WithParamInterface<PageKeys> {};

TEST_P(PageKeyTest, SwitchPagesFromAField) {
  click(kPathField);  // the keyboard in a field, as a user typing a path has it
  ASSERT_TRUE(filePageShown());
  key(GetParam().first);
  EXPECT_TRUE(settingsPageShown()) << GetParam().first << " did not show the settings page";
  key(GetParam().second);  // now in the first field of the settings page
  EXPECT_TRUE(filePageShown()) << GetParam().second << " did not show the file page";
}

INSTANTIATE_TEST_SUITE_P(Keys, PageKeyTest,
                         testing::Values(PageKeys{"CtrlTabThenCtrlShiftTab", "ctrl+Tab", "ctrl+shift+Tab"},
                                         PageKeys{"CtrlPageDownThenCtrlPageUp", "ctrl+Next", "ctrl+Prior"},
                                         PageKeys{"CtrlShiftTabThenCtrlTab", "ctrl+shift+Tab", "ctrl+Tab"},
                                         PageKeys{"CtrlPageUpThenCtrlPageDown", "ctrl+Prior", "ctrl+Next"}),
                         [](const testing::TestParamInfo<PageKeys>& info) {
                           return std::string(info.param.name);
                         });

// A page key is a click on a tab: while a command holds the window (here the
// question of 書き込み), it changes nothing, even with the keyboard there.
TEST_F(ProgramTest, PageKeysWaitWhileACommandRuns) {
  click(kSettingsTab);
  ASSERT_TRUE(settingsPageShown());
  click(kWriteButton);
  auto question = waitWindow(kBoxCaption);
  ASSERT_TRUE(question);
  shot("yes-no-box", *question);
  screen_->focus(main_);
  ASSERT_TRUE(screen_->waitFocus(main_));
  key("ctrl+Tab");
  screen_->focus(*question);
  ASSERT_TRUE(screen_->waitFocus(*question));
  key("n");
  auto told = waitWindow(kBoxCaption, question->id);
  ASSERT_TRUE(told);
  key("Return");
  ASSERT_TRUE(screen_->waitGone(kBoxCaption));
  // (A locked page shows its fields grey: the page is told afterwards.)
  EXPECT_TRUE(settingsPageShown()) << "the page changed under the lock";
  key("ctrl+Tab");  // once the command is over, it does
  EXPECT_TRUE(filePageShown());
}

// Keys pressed from the NC path field, then Space on the widget they reached:
// the window that button opens tells which one has the keyboard. Order on
// the file page: path, 開く, (save folder, disabled), radio group, 変換; on the
// settings page: the four layer fields, the two default folders, in, out,
// 読み込み, 書き込み.
struct TabWalk {
  const char* name;
  const char* keys;
  const char* opens;  // title of the window Space opens there
};

void PrintTo(const TabWalk& walk, std::ostream* os) { *os << walk.name; }

class TabOrderTest : public ProgramTest, public testing::WithParamInterface<TabWalk> {};

TEST_P(TabOrderTest, TabAndShiftTabGoRoundThePage) {
  click(kPathField);
  key(GetParam().keys);
  key("space");
  EXPECT_TRUE(waitWindow(GetParam().opens)) << "after " << GetParam().keys;
}

INSTANTIATE_TEST_SUITE_P(
    Walks, TabOrderTest,
    testing::Values(
        TabWalk{"TabToOpen", "Tab", kFileDialog},
        TabWalk{"TabWrapsToTheFirstWidget", "Tab Tab Tab Tab Tab", kFileDialog},
        TabWalk{"ShiftTabWrapsToTheLastWidget", "shift+Tab", kBoxCaption},
        // ctrl+Tab puts the keyboard in the first layer field.
        TabWalk{"SettingsPageShiftTabWraps", "ctrl+Tab shift+Tab", kBoxCaption},
        // To the DXF folder field, to the file page and back: the keyboard is in
        // the first layer field again, not where it was left.
        TabWalk{"PageKeyPutsTheKeyboardInTheFirstField",
                "ctrl+Tab Tab Tab Tab Tab Tab ctrl+Tab ctrl+Tab Tab Tab Tab Tab Tab Tab", kNcFolderDialog},
        TabWalk{"SettingsPageTabWraps", "ctrl+Tab shift+Tab Tab Tab Tab Tab Tab Tab Tab", kNcFolderDialog}),
    [](const testing::TestParamInfo<TabWalk>& info) { return std::string(info.param.name); });

// The save-location folder dialog opens in the working folder w (list "../",
// "out/"; out/ is empty, so inside it the list is "../" alone). Where the keys
// leave it, OK confirms, and the conversion writes part.dxf there.
struct FolderKeys {
  const char* name;
  const char* keys;
  const char* folder;  // under the test's root
};

void PrintTo(const FolderKeys& keys, std::ostream* os) { *os << keys.name; }

class FolderDialogKeyTest : public ProgramTest, public testing::WithParamInterface<FolderKeys> {};

TEST_P(FolderDialogKeyTest, KeysChooseTheFolder) {
  click(kChooseFolderItem);
  ASSERT_TRUE(waitWindow(kSaveFolderDialog));
  key(GetParam().keys);
  key("Return");  // OK, with no line selected
  ASSERT_TRUE(screen_->waitGone(kSaveFolderDialog)) << "the dialog stayed";
  click(kPathField);
  screen_->type((folder_ / "part.nc").string());
  click(kConvertButton);
  answerBox("Return");
  EXPECT_TRUE(fs::exists(root_ / GetParam().folder / "part.dxf")) << "not in " << GetParam().folder;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FolderDialogKeyTest,
    testing::Values(FolderKeys{"FirstDownSelectsParent", "Down Return", "."},
                    FolderKeys{"EndSelectsTheLastLine", "End Return", "w/out"},
                    // Down Down Return: into out/, where "../" is the only line.
                    FolderKeys{"DownInAListOfParentOnly", "Down Down Return Down Return", "w"},
                    FolderKeys{"HomeInAListOfParentOnly", "Down Down Return Home Return", "w"},
                    FolderKeys{"BackspaceGoesUp", "BackSpace", "."},
                    FolderKeys{"AltUpGoesUp", "alt+Up", "."}),
    [](const testing::TestParamInfo<FolderKeys>& info) { return std::string(info.param.name); });

// The file dialog opens in w with the keyboard in its name box; part2.nc lies
// in another folder beside w. Either way of naming it converts it.
struct NameWay {
  const char* name;
  const char* keys;  // before typing; may be empty
  const char* typed;
};

void PrintTo(const NameWay& way, std::ostream* os) { *os << way.name; }

class FileDialogNameTest : public ProgramTest, public testing::WithParamInterface<NameWay> {};

TEST_P(FileDialogNameTest, ChoosesAFileOfAnotherFolder) {
  fs::create_directory(root_ / "other");
  test_common::write_file(root_ / "other" / "part2.nc", kProgram);
  click(kOpenButton);
  ASSERT_TRUE(waitWindow(kFileDialog));
  if (*GetParam().keys) key(GetParam().keys);
  std::string typed = GetParam().typed;
  screen_->type(typed.empty() ? (root_ / "other" / "part2.nc").string() : typed);
  key("Return");
  ASSERT_TRUE(screen_->waitGone(kFileDialog)) << "the dialog stayed";
  click(kConvertButton);
  answerBox("Return");
  EXPECT_TRUE(fs::exists(folder_ / "part2.dxf")) << "part2.nc was not converted";
}

INSTANTIATE_TEST_SUITE_P(Ways, FileDialogNameTest,
                         testing::Values(NameWay{"TypedWholePath", "", ""},
                                         NameWay{"AltUpInTheNameBox", "alt+Up", "other/part2.nc"}),
                         [](const testing::TestParamInfo<NameWay>& info) {
                           return std::string(info.param.name);
                         });

// A widget has the keyboard; a window opens (from it or from a menu) and
// closes; Space then presses that widget, and the window it opens tells.
struct Return {
  const char* name;
  bool settings_page;
  Spot start;                      // clicked: the widget itself, or the field before it
  const char* keys;                // from there to the widget (may be empty)
  const char* menu_keys;           // a menu letter and an item letter that open the window, or empty
  const char* title;               // of the window that opens
  std::vector<const char*> close;  // a key for each window of that title in turn
  const char* again;               // the window that Space on the widget opens
};

void PrintTo(const Return& r, std::ostream* os) { *os << r.name; }

class FocusReturnTest : public ProgramTest, public testing::WithParamInterface<Return> {};

TEST_P(FocusReturnTest, TheKeyboardGoesBackToTheWidgetThatHadIt) {
  const Return& r = GetParam();
  if (r.settings_page) click(kSettingsTab);
  click(r.start);
  if (*r.keys) key(r.keys);
  if (*r.menu_keys) {
    std::string keys = r.menu_keys;
    auto before = screen_->windows();
    key(keys.substr(0, keys.find(' ')));
    ASSERT_TRUE(screen_->waitNew(before)) << "the menu did not open";
    key(keys.substr(keys.find(' ') + 1));
  }
  unsigned long last = 0;
  for (const char* k : r.close) {
    auto w = waitWindow(r.title, last);
    ASSERT_TRUE(w);
    last = w->id;
    key(k);
  }
  ASSERT_TRUE(screen_->waitGone(r.title)) << r.title << " stayed open";
  ASSERT_TRUE(screen_->waitFocus(main_));
  key("space");
  EXPECT_TRUE(waitWindow(r.again)) << "Space did not press the widget that had the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Widgets, FocusReturnTest,
                         testing::Values(Return{"InButtonAfterItsFolderDialog",
                                                true,
                                                kInButton,
                                                "",
                                                "",
                                                kNcFolderDialog,
                                                {"Escape"},
                                                kNcFolderDialog},
                                         // The question, answered No, then the message after it.
                                         Return{"WriteButtonAfterItsBoxes",
                                                true,
                                                kWriteButton,
                                                "",
                                                "",
                                                kBoxCaption,
                                                {"n", "Return"},
                                                kBoxCaption},
                                         Return{"OpenButtonAfterAHelpBox",
                                                false,
                                                kPathField,
                                                "Tab",
                                                "alt+h v",
                                                "バージョン情報",
                                                {"Return"},
                                                kFileDialog}),
                         [](const testing::TestParamInfo<Return>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
