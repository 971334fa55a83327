// Window tests' fixture: the real program in a working folder of its own on a
// display of its own, and the places and acts a person uses. Knows no program internals.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/helpers.h"
#include "x_session.h"

namespace wintest {

namespace fs = std::filesystem;

inline constexpr const char* kTitle = "Corvelane Ver.1.32";
inline constexpr const char* kBoxCaption = "Corvelane by Oska";
inline constexpr const char* kFileDialog = "データファイルを選択";
inline constexpr const char* kSaveFolderDialog = "保存場所";
inline constexpr const char* kNcFolderDialog = "NCデータのフォルダ";
inline constexpr const char* kWorkingDialog = "進行状況";

// Places in the main window, from its definition: the tab form stands at
// (20, 35), the menu bar at (0, 0); a point is the middle of the widget.
struct Spot {
  int x, y;
};
inline constexpr Spot kFileMenu{40, 12};
inline constexpr Spot kHelpMenu{160 + 40, 12};
inline constexpr Spot kOpenButton{20 + 20 + 50, 35 + 35 + 15};
inline constexpr Spot kConvertButton{20 + 250 + 50, 35 + 35 + 15};
inline constexpr Spot kPathField{20 + 20 + 170, 35 + 70 + 15};
inline constexpr Spot kChooseFolderItem{20 + 14 + 313 / 2, 35 + 110 + 30};  // radio item "選択する"
inline constexpr Spot kFileTab{20 + 2 + 30, 35 + 10};
inline constexpr Spot kSettingsTab{20 + 2 + 100, 35 + 10};
// Settings page: "in" in the default folder frame at (120, 30); "書き込み".
inline constexpr Spot kInButton{20 + 120 + 10 + 15, 35 + 30 + 20 + 15};
inline constexpr Spot kWriteButton{20 + 265 + 50, 35 + 165 + 15};
// The G03 layer field of the settings page, which lies over the save folder
// field of the file page.
struct Area {
  int x, y, w, h;
};
inline constexpr Area kLayerFieldG03{20 + 10 + 40 + 4, 35 + 30 + 125 + 4, 50 - 8, 30 - 8};

inline constexpr unsigned long kWhite = 0xFFFFFF;
inline constexpr unsigned long kFace = 0xD4D0C8;  // the system button face, DEF10

// A small program: lines, an arc, back to the start.
inline constexpr const char* kProgram =
    "%\r\nO1000\r\nG90 G00 X0 Y0 Z5.\r\nG01 Z-1. F100\r\nX10.\r\nY10.\r\n"
    "G02 X0 Y10. I-5. J0\r\nG00 X0 Y0\r\nM30\r\n%\r\n";

// The program runs in folder_ (root_/w, so that a dialog can go up one folder
// without leaving the test's own files). folder_ holds default.ini (both
// default folders are folder_ itself), part.nc and an empty folder out/.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void click(Spot s) { screen_->click(main_, s.x, s.y); }
  void key(const std::string& keys) { screen_->key(keys); }
  // Opens a pulldown with a click and clicks its item (0-based, of count).
  void choose(Spot menu, int item, int count);
  // Waits for a window of ours other than the main window (a dialog, a box, the
  // working dialog; not_id: not that one) and checks that it has the keyboard
  // (unless it is the working dialog behind a box) and that it is tied to the
  // main window.
  std::optional<Window> waitWindow(const std::string& title, unsigned long not_id = 0, bool keyboard = true);
  // Waits for a message box and answers it with a key; keeps a screenshot
  // of it when named.
  void answerBox(const std::string& key, const std::string& caption = kBoxCaption,
                 const std::string& shot_name = "");
  // The page the tab form shows, told by the G03 layer field (white) over the
  // disabled save folder field (button face).
  bool settingsPageShown();
  bool filePageShown();
  void shot(const std::string& name) { shot(name, main_); }
  void shot(const std::string& name, const Window& w);
  unsigned long pixel(Spot s) { return screen_->pixel(main_, s.x, s.y); }

  std::unique_ptr<test_common::TempDir> tmp_;
  fs::path root_;
  fs::path folder_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Program> program_;
  Window main_;
};

// A message box's text as it is drawn: the band above its buttons.
struct BoxText {
  int ink_width = 0;                  // from the first to the last dark column
  std::vector<unsigned long> pixels;  // the whole band
};
BoxText boxText(const Screen& screen, const Window& box);

}  // namespace wintest
