// Window tests of the main window: its place, pages, conversions, menus and
// the ways it ends; screenshots go to the build folder (shots/).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "converter/core.h"
#include "program_test.h"

namespace {

using namespace wintest;

// The reference: the same program through the conversion core, with the
// drawing attributes the settings give.
std::string referenceDxf(const fs::path& nc, const fs::path& out) {
  struct Quiet : conv::Hooks {
    void message(const char*) override {}
  } hooks;
  const gset g[4] = {{10, 1, "DASHED"}, {11, 2, "CONTINUOUS"}, {12, 3, "HIDDEN"}, {13, 4, "CENTER"}};
  conv::convert(nc.c_str(), out.c_str(), g, hooks);
  return test_common::read_file(out);
}

// What ezdxf reads back: one "type layer colour linetype" line per entity.
std::string entitiesOf(const fs::path& dxf) {
  std::string command = std::string("/usr/bin/python3 ") + READ_DXF_SCRIPT + " '" + dxf.string() + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

TEST_F(ProgramTest, MainWindowAppearsWithItsTitlePlaceAndSize) {
  EXPECT_EQ(main_.x, 100);
  EXPECT_EQ(main_.y, 100);
  EXPECT_EQ(main_.w, 420);
  EXPECT_EQ(main_.h, 260);
  EXPECT_TRUE(program_->running());
}

TEST_F(ProgramTest, TabsShowTheirPages) {
  // White: the layer field; none: the disabled save folder field (button face).
  auto white = [&] {
    const Area a = kLayerFieldG03;
    return screen_->share(main_, a.x, a.y, a.w, a.h, kWhite);
  };
  // A window not drawn yet has no white either: the NC path field must be drawn too.
  auto file_page = [&] { return white() == 0 && pixel(kPathField) == kWhite; };
  ASSERT_TRUE(eventually(file_page)) << "the file page is not drawn";
  shot("main-window-file-page");
  click(kSettingsTab);
  EXPECT_TRUE(eventually([&] { return white() > 0.7; })) << "no layer field on the settings page";
  shot("main-window-settings-page");
  click(kFileTab);
  EXPECT_TRUE(eventually(file_page)) << "the file page did not come back";
}

TEST_F(ProgramTest, AnchoredWidgetsFollowTheWindowEdges) {
  // The path field keeps 20 pixels to the tab form's right edge, which keeps
  // 20 to the window's: at width 620 it ends at 580.
  screen_->resize(main_, 620, 360);
  auto grown = screen_->waitFor(kTitle);
  ASSERT_TRUE(eventually([&] {
    grown = screen_->find(kTitle);
    return grown && grown->w == 620;
  }));
  main_ = *grown;
  EXPECT_TRUE(eventually([&] { return pixel({575, kPathField.y}) == kWhite; }));
  EXPECT_NE(pixel({590, kPathField.y}), kWhite);
  EXPECT_EQ(pixel({30, kPathField.y}), kFace);
}

// The ways a person starts a conversion of part.nc, and the folder (in the
// working folder) the drawing then goes to.
struct StartWay {
  const char* name;
  std::function<void(ProgramTest&)> start;
  const char* out = "";
};

void PrintTo(const StartWay& way, std::ostream* os) { *os << way.name; }

class ConversionTest : public ProgramTest, public testing::WithParamInterface<StartWay> {
 public:
  void typePathAnd(bool by_menu) {
    click(kPathField);
    screen_->type((folder_ / "part.nc").string());
    if (by_menu)
      choose(kFileMenu, 1, 3);  // "変換を実行(R)"
    else
      click(kConvertButton);
  }
  void chooseInDialogAndConvert() {
    click(kOpenButton);  // the file dialog opens in the default NC folder
    auto dialog = waitWindow(kFileDialog);
    ASSERT_TRUE(dialog);
    shot("file-dialog", *dialog);
    screen_->type("part.nc");
    screen_->key("Return");
    ASSERT_TRUE(screen_->waitGone(kFileDialog));
    click(kConvertButton);
  }
  // "選択する" opens the folder dialog in the working folder (its start
  // folder "C:" is none here): into "out" with the keys, then OK.
  void chooseSaveFolderAndConvert() {
    click(kChooseFolderItem);
    auto dialog = waitWindow(kSaveFolderDialog);
    ASSERT_TRUE(dialog);
    shot("folder-dialog", *dialog);
    screen_->key("Down Down Return");  // "../", "out/", into it
    screen_->key("Return");            // OK
    ASSERT_TRUE(screen_->waitGone(kSaveFolderDialog));
    typePathAnd(false);
  }
};

TEST_P(ConversionTest, WritesTheDrawingAndReportsIt) {
  GetParam().start(*this);
  if (HasFatalFailure()) return;
  answerBox("Return");
  fs::path dxf = folder_ / GetParam().out / "part.dxf";
  ASSERT_TRUE(fs::exists(dxf)) << "no DXF written";
  EXPECT_EQ(test_common::read_file(dxf), referenceDxf(folder_ / "part.nc", folder_ / "reference.dxf"));
  EXPECT_EQ(entitiesOf(dxf),
            "LINE 10 1 DASHED\n"  // G00 Z5.
            "LINE 11 2 CONTINUOUS\n"
            "LINE 11 2 CONTINUOUS\n"
            "LINE 11 2 CONTINUOUS\n"
            "ARC 12 3 HIDDEN\n"
            "LINE 10 1 DASHED\n");
  EXPECT_TRUE(program_->running());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ConversionTest,
    testing::Values(
        StartWay{"TypedPathAndButton",
                 [](ProgramTest& t) { static_cast<ConversionTest&>(t).typePathAnd(false); }},
        StartWay{"TypedPathAndFileMenu",
                 [](ProgramTest& t) { static_cast<ConversionTest&>(t).typePathAnd(true); }},
        StartWay{"FileDialogAndButton",
                 [](ProgramTest& t) { static_cast<ConversionTest&>(t).chooseInDialogAndConvert(); }},
        StartWay{"SaveFolderFromFolderDialog",
                 [](ProgramTest& t) { static_cast<ConversionTest&>(t).chooseSaveFolderAndConvert(); },
                 "out"}),
    [](const testing::TestParamInfo<StartWay>& info) { return std::string(info.param.name); });

// Whatever is open, closing the main window ends the process with status 0.
struct OpenThing {
  const char* name;
  std::function<void(ProgramTest&)> open;
};

void PrintTo(const OpenThing& thing, std::ostream* os) { *os << thing.name; }

class CloseTest : public ProgramTest, public testing::WithParamInterface<OpenThing> {
 public:
  void openBox() {
    click(kConvertButton);  // no NC path: "NCファイルが見つかりません。"
    ASSERT_TRUE(screen_->waitFor(kBoxCaption));
  }
  void openFolderDialog() {
    click(kChooseFolderItem);
    ASSERT_TRUE(screen_->waitFor(kSaveFolderDialog));
  }
};

TEST_P(CloseTest, ClosingTheMainWindowEndsTheProcessWithStatus0) {
  GetParam().open(*this);
  if (HasFatalFailure()) return;
  screen_->close(main_);
  auto status = program_->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    While, CloseTest,
    testing::Values(OpenThing{"Idle", [](ProgramTest&) {}},
                    OpenThing{"MessageBoxOpen", [](ProgramTest& t) { static_cast<CloseTest&>(t).openBox(); }},
                    OpenThing{"FolderDialogOpen",
                              [](ProgramTest& t) { static_cast<CloseTest&>(t).openFolderDialog(); }}),
    [](const testing::TestParamInfo<OpenThing>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, ExitItemOfTheFileMenuEndsTheProcessWithStatus0) {
  choose(kFileMenu, 2, 3);  // "Corvelaneを終わる(X)", after the separator
  auto status = program_->waitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 0);
}

// Each Help item shows its own box (the last one after a separator), and
// Enter closes it.
struct HelpItem {
  int index;
  const char* caption;
  const char* shot;
};

void PrintTo(const HelpItem& item, std::ostream* os) { *os << item.shot; }

class HelpTest : public ProgramTest, public testing::WithParamInterface<HelpItem> {};

TEST_P(HelpTest, ItemShowsItsBoxAndEnterClosesIt) {
  choose(kHelpMenu, GetParam().index, 3);
  answerBox("Return", GetParam().caption, GetParam().shot);
  EXPECT_TRUE(program_->running());
}

TEST_F(ProgramTest, AltLetterOpensAMenuAndAnItemsLetterChoosesIt) {
  ASSERT_TRUE(screen_->waitFocus(main_)) << "the main window did not take the keyboard";
  auto before = screen_->windows();
  screen_->key("alt+h");
  ASSERT_TRUE(screen_->waitNew(before)) << "Alt+H did not open the Help menu";
  screen_->key("v");  // "バージョン(V)"
  answerBox("Return", "バージョン情報");
}

INSTANTIATE_TEST_SUITE_P(Items, HelpTest,
                         testing::Values(HelpItem{0, "CLへプル", "usage-box"},
                                         HelpItem{1, "バージョン情報", "version-box"},
                                         HelpItem{2, "ライセンス", "license-box"}),
                         [](const testing::TestParamInfo<HelpItem>& info) {
                           std::string name = info.param.shot;
                           name.erase(name.find('-'), 1);
                           return name;
                         });

}  // namespace
