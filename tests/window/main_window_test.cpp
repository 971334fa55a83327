// Window tests: the real program on a display of its own, driven as a person
// would; screenshots go to the build folder (shots/). Knows no program internals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "converter/core.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using wintest::Window;

constexpr const char* kTitle = "Corvelane Ver.1.32";
constexpr const char* kBoxCaption = "Corvelane by Oska";

// Places in the main window, from its definition: the tab form stands at
// (20, 35), the menu bar at (0, 0); a point is the middle of the widget.
struct Spot {
  int x, y;
};
constexpr Spot kFileMenu{40, 12};
constexpr Spot kHelpMenu{160 + 40, 12};
constexpr Spot kOpenButton{20 + 20 + 50, 35 + 35 + 15};
constexpr Spot kConvertButton{20 + 250 + 50, 35 + 35 + 15};
constexpr Spot kPathField{20 + 20 + 170, 35 + 70 + 15};
constexpr Spot kChooseFolderItem{20 + 14 + 313 / 2, 35 + 110 + 30};  // radio item "選択する"
constexpr Spot kFileTab{20 + 2 + 30, 35 + 10};
constexpr Spot kSettingsTab{20 + 2 + 100, 35 + 10};
// The G03 layer field of the settings page, which lies over the save folder
// field of the file page.
struct Area {
  int x, y, w, h;
};
constexpr Area kLayerFieldG03{20 + 10 + 40 + 4, 35 + 30 + 125 + 4, 50 - 8, 30 - 8};

constexpr unsigned long kWhite = 0xFFFFFF;
constexpr unsigned long kFace = 0xD4D0C8;  // the system button face, DEF10

// Settings of the working folder: the DXF goes beside the NC program, and
// each motion code has its own layer, colour and linetype.
std::string settingsFor(const std::string& folder) {
  std::string text = "$1\n#1=" + folder + "/\n#2=" + folder +
                     "/\n$2\n#1=10\n#2=11\n#3=12\n#4=13\n$3\n#1=1\n#2=2\n#3=3\n#4=4\n"
                     "$4\n#1=DASHED\n#2=CONTINUOUS\n#3=HIDDEN\n#4=CENTER\n%\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

constexpr const char* kProgram =
    "%\r\nO1000\r\nG90 G00 X0 Y0 Z5.\r\nG01 Z-1. F100\r\nX10.\r\nY10.\r\n"
    "G02 X0 Y10. I-5. J0\r\nG00 X0 Y0\r\nM30\r\n%\r\n";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string programPath() {
  const char* over = std::getenv("CORVELANE_PROGRAM");
  return over && *over ? over : CORVELANE_PROGRAM;
}

// The reference: the same program through the conversion core, with the
// drawing attributes the settings give.
std::string referenceDxf(const fs::path& nc, const fs::path& out) {
  struct Quiet : conv::Hooks {
    void message(const char*) override {}
  } hooks;
  const gset g[4] = {{10, 1, "DASHED"}, {11, 2, "CONTINUOUS"}, {12, 3, "HIDDEN"}, {13, 4, "CENTER"}};
  conv::convert(nc.c_str(), out.c_str(), g, hooks);
  return readFile(out);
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

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/corvelane-window-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
    std::ofstream(folder_ / "default.ini", std::ios::binary) << settingsFor(folder_.string());
    std::ofstream(folder_ / "part.nc", std::ios::binary) << kProgram;
    fs::create_directory(folder_ / "out");
    display_ = std::make_unique<wintest::VirtualDisplay>();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
    screen_ = std::make_unique<wintest::Screen>(*display_);
    program_ = std::make_unique<wintest::Program>(programPath(), folder_.string(), display_->name());
    auto main = screen_->waitFor(kTitle);
    ASSERT_TRUE(main) << "no main window; program log:\n" << readFile(folder_ / "program.log");
    main_ = *main;
  }
  void TearDown() override {
    program_.reset();
    screen_.reset();
    display_.reset();
    if (!HasFailure()) fs::remove_all(folder_);
  }

  void click(Spot s) { screen_->click(main_, s.x, s.y); }
  // Opens a pulldown with a click and clicks its item (0-based, of count).
  void choose(Spot menu, int item, int count) {
    auto before = screen_->windows();
    click(menu);
    auto popup = screen_->waitNew(before);
    ASSERT_TRUE(popup) << "the menu did not open";
    screen_->click(*popup, popup->w / 2, popup->h * (2 * item + 1) / (2 * count));
  }
  // Waits for a message box and answers it with a key; keeps a screenshot
  // of it when named.
  void answerBox(const std::string& key, const std::string& caption = kBoxCaption,
                 const std::string& shot_name = "") {
    auto box = screen_->waitFor(caption);
    ASSERT_TRUE(box) << "no message box " << caption;
    ASSERT_TRUE(screen_->waitFocus(*box)) << "the box did not take the keyboard";
    if (!shot_name.empty()) shot(shot_name, *box);
    screen_->key(key);
    ASSERT_TRUE(screen_->waitGone(caption)) << "the box stayed after " << key;
  }
  void shot(const std::string& name) { shot(name, main_); }
  void shot(const std::string& name, const Window& w) {
    fs::create_directories(WINDOW_SHOTS_DIR);
    EXPECT_TRUE(screen_->screenshot(w, std::string(WINDOW_SHOTS_DIR) + "/" + name + ".png"));
  }
  unsigned long pixel(Spot s) { return screen_->pixel(main_, s.x, s.y); }

  fs::path folder_;
  std::unique_ptr<wintest::VirtualDisplay> display_;
  std::unique_ptr<wintest::Screen> screen_;
  std::unique_ptr<wintest::Program> program_;
  Window main_;
};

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
  ASSERT_TRUE(wintest::eventually([&] { return white() == 0; }));
  shot("main-window-file-page");
  click(kSettingsTab);
  EXPECT_TRUE(wintest::eventually([&] { return white() > 0.7; })) << "no layer field on the settings page";
  shot("main-window-settings-page");
  click(kFileTab);
  EXPECT_TRUE(wintest::eventually([&] { return white() == 0; })) << "the file page did not come back";
}

TEST_F(ProgramTest, AnchoredWidgetsFollowTheWindowEdges) {
  // The path field keeps 20 pixels to the tab form's right edge, which keeps
  // 20 to the window's: at width 620 it ends at 580.
  screen_->resize(main_, 620, 360);
  auto grown = screen_->waitFor(kTitle);
  ASSERT_TRUE(wintest::eventually([&] {
    grown = screen_->find(kTitle);
    return grown && grown->w == 620;
  }));
  main_ = *grown;
  EXPECT_TRUE(wintest::eventually([&] { return pixel({575, kPathField.y}) == kWhite; }));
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
    auto dialog = screen_->waitFor("データファイルを選択");
    ASSERT_TRUE(dialog) << "no file dialog";
    ASSERT_TRUE(screen_->waitFocus(*dialog)) << "the dialog did not take the keyboard";
    screen_->type("part.nc");
    screen_->key("Return");
    ASSERT_TRUE(screen_->waitGone("データファイルを選択"));
    click(kConvertButton);
  }
  // "選択する" opens the folder dialog in the working folder (its start
  // folder "C:" is none here): into "out" with the keys, then OK.
  void chooseSaveFolderAndConvert() {
    click(kChooseFolderItem);
    auto dialog = screen_->waitFor("保存場所");
    ASSERT_TRUE(dialog) << "no folder dialog";
    ASSERT_TRUE(screen_->waitFocus(*dialog)) << "the dialog did not take the keyboard";
    screen_->key("Down");
    screen_->key("Down");
    screen_->key("Return");  // "out/"
    screen_->key("Return");  // OK
    ASSERT_TRUE(screen_->waitGone("保存場所"));
    typePathAnd(false);
  }
};

TEST_P(ConversionTest, WritesTheDrawingAndReportsIt) {
  GetParam().start(*this);
  if (HasFatalFailure()) return;
  answerBox("Return");
  fs::path dxf = folder_ / GetParam().out / "part.dxf";
  ASSERT_TRUE(fs::exists(dxf)) << "no DXF written";
  EXPECT_EQ(readFile(dxf), referenceDxf(folder_ / "part.nc", folder_ / "reference.dxf"));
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
    ASSERT_TRUE(screen_->waitFor("保存場所"));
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
