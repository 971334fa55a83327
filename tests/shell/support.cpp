// main() of every shell test binary: the real start-up, once, in a fresh
// working folder without settings files; then the tests.
#include "tests/shell/support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/windows.h"

namespace shell_test {
namespace {

// Records when the first widget is made (the window definition has begun).
class StartDevice : public kit::ScriptDevice {
 public:
  bool in_win_main = false;
  void created(WSCbase*) override {
    StartUp& s = state();
    if (seen_) return;
    seen_ = true;
    s.fonts_at_first_widget = WSGIfonts().size();
    s.cursors_at_first_widget = WSGIcursors().size();
    s.first_widget_inside_win_main = in_win_main;
  }
  static StartUp& state() {
    static StartUp s;
    return s;
  }

 private:
  bool seen_ = false;
};

StartDevice* g_device = nullptr;
std::string g_dir;

// Runs once per binary: it enters a fresh empty folder, snapshots the function list and tables
// before WinMain, installs the device hooks, calls WinMain, and then collects every field's text.
void run_start_up() {
  // Removed at the end of the process (not of a forked child).
  static const test_common::TempDir dir("shell");
  g_dir = dir.path();
  // Every test depends on this working folder, and ShellTest::SetUp and TearDown assert it, so
  // start-up cannot go on without it.
  if (chdir(g_dir.c_str()) != 0) std::abort();

  // These values are read before WinMain runs, so the tests can show that nothing queued during
  // static initialisation had run yet.
  StartUp& s = StartDevice::state();
  s.names_before = WSCfunctionList::names();
  s.fonts_before = WSGIfonts().size();
  s.cursors_before = WSGIcursors().size();
  s.widgets_before = WSCbase::all().size();
  s.initialized_before = WSGIappDev()->initialized();

  // The device is never deleted and lives for the whole binary; device() dereferences this
  // pointer, so it must be called only after run_start_up.
  g_device = new StartDevice;
  // This runs on every box, so the flag holds the window's state at the last box shown; the
  // start-up test also checks that exactly one box appeared.
  g_device->on_box = [&s](const kit::ShownBox&) {
    s.window_shown_at_first_box = newwin000 && newwin000->isShown();
  };
  // When the device runs its script, this marks that the loop was entered and counts the boxes
  // shown up to then.
  g_device->script = [&s] {
    s.loop_entered = true;
    s.boxes_before_loop = g_device->boxes.size();
  };
  // The flag is raised only around the WinMain call, so created() can tell a widget made by the
  // window definition from one made earlier.
  g_device->in_win_main = true;
  s.win_main_result = WinMain(nullptr, nullptr, const_cast<char*>(""), 1);
  g_device->in_win_main = false;
  // The hook is cleared so that no later test re-runs the start-up script.
  g_device->script = nullptr;
  // The texts are kept in the order WSCbase::all() returns them, and the start-up test compares
  // that whole ordered list.
  for (WSCbase* w : WSCbase::all())
    if (std::string(w->getClassName()) == "WSCvifield")
      s.texts_after.emplace_back(w->getInstanceName(), text_of(w));
}

}  // namespace

const StartUp& start_up() { return StartDevice::state(); }
kit::ScriptDevice& device() { return *g_device; }
const std::string& work_dir() { return g_dir; }

std::vector<std::string> folder_entries() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(g_dir))
    names.push_back(e.path().filename().string());
  // Sorting removes the dependence on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string text_of(WSCbase* w) { return w->getProperty("labelString").getString().str(); }
long long number_of(WSCbase* w, const char* property) { return w->getProperty(property).getNumber(); }
// Both widgets must report "det" equal to 1; a single disabled one counts as locked.
bool ui_unlocked() { return number_of(newmenu_003, "det") == 1 && number_of(newinde_003, "det") == 1; }

void ShellTest::SetUp() {
  ASSERT_EQ(std::filesystem::current_path().string(), g_dir);
  // The assertion above runs first, so this can only empty the binary's own folder.
  for (const auto& e : std::filesystem::directory_iterator(g_dir)) std::filesystem::remove_all(e.path());

  // Mode 3 first, so that resetting the NC file path leaves the save folder alone.
  newradi_008->setProperty("value", 3UL);
  newinde_003->setProperty("value", 0);
  newmenu_003->setProperty("det", 1);
  newinde_003->setProperty("det", 1);
  newvifi_007->setProperty("det", 0);
  for (WSCvifield* f : {newvifi_004, newvifi_007, newvifi_018, newvifi_019})
    f->setProperty("labelString", "");
  WSCvifield* const numbered[] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010,
                                  newvifi_025, newvifi_026, newvifi_027, newvifi_028};
  // i % 4 + 1 gives "1" to "4" twice; for example, i = 5 yields "2" for newvifi_026.
  for (int i = 0; i < 8; ++i) numbered[i]->setProperty("labelString", std::to_string(i % 4 + 1));
  WSCvifield* const linetypes[] = {newvifi_029, newvifi_030, newvifi_031, newvifi_032};
  // This writes "G00" to "G03", for i from 0 to 3.
  for (int i = 0; i < 4; ++i) linetypes[i]->setProperty("labelString", "G0" + std::to_string(i));
  for (WSCfileSelect* d : {newfile_001, newfile_009, newfile_002, newfile_003})
    d->setProperty("dirName", "C:");

  // The records and hooks are cleared so that each test sees only its own boxes, dialogs and
  // progress; cancel_at_update 0 leaves the dialog running.
  dev.boxes.clear();
  dev.box_answers.clear();
  dev.on_box = nullptr;
  dev.dialog_actions.clear();
  dev.dialogs_shown.clear();
  dev.on_dialog = nullptr;
  dev.progress_values.clear();
  dev.cancel_at_update = 0;
  dev.on_progress = nullptr;
}

void ShellTest::TearDown() { ASSERT_EQ(std::filesystem::current_path().string(), g_dir); }

}  // namespace shell_test

// Start-up must follow InitGoogleTest so the list_tests flag is already parsed.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time) needs no start-up.
  if (!::testing::GTEST_FLAG(list_tests)) shell_test::run_start_up();
  return RUN_ALL_TESTS();
}
