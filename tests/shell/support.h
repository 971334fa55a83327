// What the shell tests share: the start-up main() runs once per binary in a folder
// of its own, the script device, and a fixture that resets the main window.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/script/script_device.h"
#include "shell/handles.h"
#include "shell/shell.h"
#include "tests/common/helpers.h"

namespace shell_test {

// What main() saw before WinMain and while the kit's main routine ran.
struct StartUp {
  std::vector<std::string> names_before;  // the function list before WinMain
  size_t fonts_before = 0, cursors_before = 0, widgets_before = 0;
  bool initialized_before = false;
  // At the first widget's creation, inside the window definition.
  size_t fonts_at_first_widget = 0, cursors_at_first_widget = 0;
  bool first_widget_inside_win_main = false;
  // Every message box shown during start-up, with the main window's state then.
  size_t boxes_before_loop = 0;
  bool window_shown_at_first_box = false;
  bool loop_entered = false;
  int win_main_result = -1;
  // Every field's text when WinMain had returned, by instance name.
  std::vector<std::pair<std::string, std::string>> texts_after;
};
const StartUp& start_up();

// The device of the whole test binary.
kit::ScriptDevice& device();
// The binary's own working folder (absolute, ending without "/").
const std::string& work_dir();

// File helpers (names relative to the working folder); bytes exactly as on disk.
using test_common::exists;
using test_common::read_file;
using test_common::write_file;
// Every entry of the working folder, sorted.
std::vector<std::string> folder_entries();

std::string text_of(WSCbase* w);
long long number_of(WSCbase* w, const char* property);
// The UI lock's state: both the menu bar and the tab form enabled.
bool ui_unlocked();

// Puts the fields, the mode, the page, the sensitivity and the dialogs back
// as the window definition left them, empties the working folder and the
// device's queues and records.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  kit::ScriptDevice& dev = device();
};

}  // namespace shell_test
