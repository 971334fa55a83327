// Tests of the kit's start-up (init handlers, _win_main's order, font and
// cursor tables); a binary of its own, as start-up runs once per process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/script/script_device.h"

namespace {

// Every handler and initialize procedure appends here, so the test can compare the order in which
// _win_main ran them.
std::vector<std::string> g_log;
// Set by window_handler and read by the script loop; the test deletes the window and its first
// child at the end.
WSCmainWindow* g_win = nullptr;

void log_init(WSCbase* w) { g_log.push_back(std::string("init ") + w->getInstanceName()); }
void late_handler() { g_log.push_back("late handler"); }
// Records whether kit::device() is already set when the first init handler runs; the expected log
// shows "set".
void first_handler() { g_log.push_back(std::string("first, device ") + (kit::device() ? "set" : "none")); }
void second_handler() { g_log.push_back("second"); }
// Builds the main window with exit 0, so that showing or hiding it never ends the test process. It
// binds initialize procedures on the window and on a child button, shows the window, then installs
// the script that stands for the device's loop.
void window_handler() {
  g_log.push_back("window");
  g_win = new WSCmainWindow(nullptr, "win");
  g_win->initialize();
  g_win->setProperty("exit", 0);
  g_win->addProcedureV("defo", "readini", &log_init, WSEV_INITIALIZE);
  auto* button = new WSCvbtn(g_win, "button");
  button->addProcedureV("b", "b", &log_init, WSEV_INITIALIZE);
  button->addProcedureV("r", "r", &log_init, WSEV_MOUSE_RELEASE);  // not run by the pass
  g_win->setVisible(true);
  // The device's event loop, played by the test.
  static_cast<kit::ScriptDevice*>(kit::device())->script = [] {
    g_log.push_back(std::string("run, window ") + (g_win->isShown() ? "shown" : "hidden"));
  };
}

TEST(WinMain, RunsHandlersThenInitialisationThenTheLoop) {
  WSCvbtn early(nullptr, "early");  // created before the main routine
  early.addProcedureV("e", "e", &log_init, WSEV_INITIALIZE);

  WSGFdeviceInitialize();
  WSGFdeviceInitialize();  // again: nothing more
  // Handlers set before _win_main are only queued (the log stays empty), and they later run in the
  // order they were set.
  WSGIappDev()->setInitHandler(&first_handler);
  WSGIappDev()->setInitHandler(&second_handler);
  WSGIappDev()->setInitHandler(&window_handler);
  WSGIappLocaleSet()->setDefaultEncoding(WS_EN_SJIS);
  WSGIappDev()->setInstanceName("Corvelane.exe");
  EXPECT_TRUE(g_log.empty());  // queued, not run
  EXPECT_FALSE(WSGIappDev()->initialized());

  // The expected log gives _win_main's order: the init handlers as set, then every widget's
  // WSEV_INITIALIZE procedures (the one made before the device first, then win, then button), and
  // last the loop, by which time the window is shown. The mouse-release binding never runs.
  EXPECT_EQ(_win_main(nullptr, nullptr, const_cast<char*>("ignored args"), 1), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first, device set", "second", "window", "init early",
                                             "init win", "init button", "run, window shown"}));
  EXPECT_EQ(std::string(WSGIappDev()->getInstanceName()), "Corvelane.exe");
  EXPECT_EQ(WSGIappLocaleSet()->getDefaultEncoding(), 21);

  g_log.clear();
  WSGIappDev()->runInitHandlers();              // each handler ran once: nothing left
  WSGIappDev()->setInitHandler(&late_handler);  // initialised: called at once
  EXPECT_EQ(g_log, std::vector<std::string>{"late handler"});
  // Child 0 is the button made in window_handler; it is deleted before its window.
  delete g_win->getChildren()[0];
  delete g_win;
}

TEST(Tables, FontAndCursorEntries) {
  const int heights[] = {13, 15, 17, 19, 22, 24, 26, 34};
  std::vector<std::string> entries;
  // Fields are comma-separated: height is the 1st, weight the 5th, charset the 9th, then
  // out_precision, clip_precision, quality and pitch, with the face last.
  for (int h : heights) entries.push_back(std::to_string(h) + ",0,0,0,400,0,0,0,128,3,2,1,1,ＭＳ ゴシック");
  std::vector<char*> table;
  for (auto& e : entries) table.push_back(e.data());
  // Both loaders take an array of C strings that ends with a null pointer.
  table.push_back(nullptr);
  WSGFloadFontData(table.data());
  const auto& fonts = WSGIfonts();
  ASSERT_EQ(fonts.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(fonts[i].height, heights[i]);
    EXPECT_EQ(fonts[i].weight, 400);
    EXPECT_EQ(fonts[i].charset, 128);
    EXPECT_EQ(fonts[i].out_precision, 3);
    EXPECT_EQ(fonts[i].clip_precision, 2);
    EXPECT_EQ(fonts[i].quality, 1);
    EXPECT_EQ(fonts[i].pitch, 1);
    EXPECT_EQ(fonts[i].face, "ＭＳ ゴシック");
    EXPECT_EQ(fonts[i].face.size(), 13u);  // Shift-JIS: 2 x 2, a blank, 4 x 2
  }

  // A cursor entry is a number, blanks, then the name; the loader splits it into number 0 and
  // "IDC_ARROW".
  char cursor[] = "0   IDC_ARROW";
  char* cursors[] = {cursor, nullptr};
  WSGFloadMouseCursorData(cursors);
  ASSERT_EQ(WSGIcursors().size(), 1u);
  EXPECT_EQ(WSGIcursors()[0].number, 0);
  EXPECT_EQ(WSGIcursors()[0].name, "IDC_ARROW");
}

}  // namespace
