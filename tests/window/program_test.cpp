// Window tests' fixture: starts Xvfb and the program in a fresh working folder,
// and gives the tests a person's acts. Knows no program internals.
#include "program_test.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wintest {
namespace {

// Settings of the working folder: both default folders are the folder itself,
// and each motion code has its own layer, colour and linetype.
std::string settingsFor(const std::string& folder) {
  // The sections hold, in order, the two default folders, then the layers, colours and linetypes
  // of the four motion codes, and the values equal the gset table referenceDxf gives the
  // conversion core, so the program's drawing and the reference can be compared byte for byte.
  std::string text = "$1\n#1=" + folder + "/\n#2=" + folder +
                     "/\n$2\n#1=10\n#2=11\n#3=12\n#4=13\n$3\n#1=1\n#2=2\n#3=3\n#4=4\n"
                     "$4\n#1=DASHED\n#2=CONTINUOUS\n#3=HIDDEN\n#4=CENTER\n%\n";
  std::string crlf;
  // Every "\n" becomes "\r\n" (for example "%\n" turns into "%\r\n"), so the file has the same CR
  // LF line ends as kProgram.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

std::string programPath() {
  // The environment variable wins only when it is set and not empty; otherwise the path compiled
  // into the tests is used.
  const char* over = std::getenv("CORVELANE_PROGRAM");
  return over && *over ? over : CORVELANE_PROGRAM;
}

bool dark(unsigned long rgb) {
  // All three 8-bit channels must be below 0x60: 0x505050 counts as dark, 0x605050 does not,
  // because its red is 0x60.
  return (rgb >> 16 & 0xFF) < 0x60 && (rgb >> 8 & 0xFF) < 0x60 && (rgb & 0xFF) < 0x60;
}

}  // namespace

// The folder and its files are written before the program starts in it, and the display exists
// before Screen and Program, which use its connection and its name.
void ProgramTest::SetUp() {
  tmp_ = std::make_unique<test_common::TempDir>("window");
  root_ = tmp_->path();
  folder_ = root_ / "w";
  fs::create_directories(folder_ / "out");
  test_common::write_file(folder_ / "default.ini", settingsFor(folder_.string()));
  test_common::write_file(folder_ / "part.nc", kProgram);
  display_ = std::make_unique<VirtualDisplay>();
  ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
  screen_ = std::make_unique<Screen>(*display_);
  program_ = std::make_unique<Program>(programPath(), folder_.string(), display_->name());
  auto main = screen_->waitFor(kTitle);
  // program.log holds the program's standard output and error, so a start that never shows the
  // window leaves its reason in the failure message.
  ASSERT_TRUE(main) << "no main window; program log:\n" << test_common::read_file(folder_ / "program.log");
  main_ = *main;
}

void ProgramTest::TearDown() {
  // The program is killed before the display goes, and the display last, which also stops Xvfb; a
  // failed test keeps its temporary folder for a look afterwards.
  program_.reset();
  screen_.reset();
  display_.reset();
  if (HasFailure()) tmp_->keep();
  tmp_.reset();
}

void ProgramTest::choose(Spot menu, int item, int count) {
  auto before = screen_->windows();
  click(menu);
  // The popup is taken to be the first window that did not exist before the click.
  auto popup = screen_->waitNew(before);
  ASSERT_TRUE(popup) << "the menu did not open";
  // The click lands in the middle of the item's band, with items of equal height: item 1 of 3 in a
  // 90-pixel popup gives 90 * 3 / 6 = 45.
  screen_->click(*popup, popup->w / 2, popup->h * (2 * item + 1) / (2 * count));
}

std::optional<Window> ProgramTest::waitWindow(const std::string& title, unsigned long not_id, bool keyboard) {
  std::optional<Window> found;
  eventually([&] {
    for (const auto& w : screen_->windows())
      if (w.title == title && w.id != not_id && w.id != main_.id) return (found = w).has_value();
    return false;
  });
  // A timeout is a non-fatal failure and returns nothing, so callers still ASSERT on the result
  // before they use it.
  if (!found) {
    ADD_FAILURE() << "no window " << title;
    return found;
  }
  if (keyboard) {
    EXPECT_TRUE(screen_->waitFocus(*found)) << title << " did not take the keyboard";
  }
  EXPECT_EQ(screen_->transientFor(*found), main_.id) << title << " is not tied to the main window";
  return found;
}

void ProgramTest::answerBox(const std::string& key, const std::string& caption,
                            const std::string& shot_name) {
  auto box = waitWindow(caption);
  ASSERT_TRUE(box);
  if (!shot_name.empty()) shot(shot_name, *box);
  screen_->key(key);
  ASSERT_TRUE(screen_->waitGone(caption)) << "the box stayed after " << key;
}

bool ProgramTest::settingsPageShown() {
  const Area a = kLayerFieldG03;
  // Settings page means more than 70 % white in the field; the file page needs exactly none, as
  // the disabled field there is button face.
  return eventually([&] { return screen_->share(main_, a.x, a.y, a.w, a.h, kWhite) > 0.7; });
}

bool ProgramTest::filePageShown() {
  const Area a = kLayerFieldG03;
  return eventually([&] { return screen_->share(main_, a.x, a.y, a.w, a.h, kWhite) == 0; });
}

void ProgramTest::shot(const std::string& name, const Window& w) {
  fs::create_directories(WINDOW_SHOTS_DIR);
  EXPECT_TRUE(screen_->screenshot(w, std::string(WINDOW_SHOTS_DIR) + "/" + name + ".png"));
}

BoxText boxText(const Screen& screen, const Window& box) {
  // The buttons stand 14 pixels above the bottom edge and are 28 high.
  const int band = box.h - 14 - 28 - 4;
  BoxText out;
  out.pixels = screen.pixels(box, 0, 0, box.w, band);
  int first = -1, last = -1;
  // Columns are scanned left to right and each stops at its first dark pixel; an empty capture
  // skips every column and gives width 0.
  for (int x = 0; x < box.w; ++x)
    for (int y = 0; y < band && !out.pixels.empty(); ++y)
      if (dark(out.pixels[static_cast<size_t>(y * box.w + x)])) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  // With dark columns first at 30 and last at 129, the width is 100.
  out.ink_width = first < 0 ? 0 : last - first + 1;
  return out;
}

}  // namespace wintest
