// Window-test driver: Xvfb without window manager, the program, what X shows,
// and the user's hands (xdotool). Knows nothing of the program's code.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace wintest {

// Waits until the condition holds; false on timeout.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs a program to its end with DISPLAY set; returns its exit status (-1
// when it could not be run or did not exit normally).
int runTool(const std::vector<std::string>& argv, const std::string& display);

// An Xvfb server on a free display, ended with the object.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool ok() const { return x_ != nullptr; }
  const std::string& name() const { return name_; }
  _XDisplay* x() const { return x_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* x_ = nullptr;
};

// A program started in a working folder, its output in program.log there;
// killed with the object when it is still running.
class Program {
 public:
  Program(const std::string& path, const std::string& folder, const std::string& display);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  bool running();
  // The exit status once it has ended within the timeout (-1: killed by a
  // signal; nothing: still running).
  std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Window {
  unsigned long id = 0;
  std::string title;  // UTF-8
  int x = 0, y = 0, w = 0, h = 0;
};

// What the X server shows, and what a user does there.
class Screen {
 public:
  explicit Screen(const VirtualDisplay& display) : display_(display) {}

  // The shown top-level windows, bottom to top.
  std::vector<Window> windows() const;
  std::optional<Window> find(const std::string& title) const;
  std::optional<Window> waitFor(const std::string& title,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool waitGone(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // A shown window that is none of these (a menu that just opened, say).
  std::optional<Window> waitNew(const std::vector<Window>& before,
                                std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // Whether the window has the keyboard (X's input focus), waiting for it.
  bool waitFocus(const Window& w, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
  // The window this one is transient for (WM_TRANSIENT_FOR), 0 when none.
  unsigned long transientFor(const Window& w) const;
  // The colour of one pixel of a window as 0xRRGGBB.
  unsigned long pixel(const Window& w, int x, int y) const;
  // The share (0..1) of an area's pixels that have this colour.
  double share(const Window& w, int x, int y, int width, int height, unsigned long rgb) const;
  // An area's pixels as 0xRRGGBB, row by row (empty when it cannot be read).
  std::vector<unsigned long> pixels(const Window& w, int x, int y, int width, int height) const;

  // The user's hands (xdotool): positions are inside the given window.
  void click(const Window& w, int x, int y) const;
  void doubleClick(const Window& w, int x, int y) const;
  void type(const std::string& text) const;
  // Presses keys one after another: "ctrl+Tab Return" is two strokes.
  void key(const std::string& keys) const;
  void resize(const Window& w, int width, int height) const;
  // A window manager's act when the user clicks into a window: it gets the
  // keyboard.
  void focus(const Window& w) const;
  // The window manager's close (WM_DELETE_WINDOW), as its close box sends it.
  void close(const Window& w) const;
  // Writes a PNG of the window.
  bool screenshot(const Window& w, const std::string& path) const;

 private:
  const VirtualDisplay& display_;
  void xdotool(const std::vector<std::string>& args) const;
  // xdotool's arguments that move the pointer there (none when it is there).
  std::vector<std::string> moveTo(const Window& w, int x, int y) const;
};

}  // namespace wintest
