// Window-test driver: Xvfb, the program under test, X queries and xdotool.
// Knows X and POSIX processes; knows nothing of the program's code.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

// POSIX declares environ but no standard header does, so it is declared here.
extern char** environ;

namespace wintest {
namespace {

using namespace std::chrono_literals;

std::vector<char*> argvOf(const std::vector<std::string>& args) {
  // The pointers point into args, so the result is valid only while args lives unchanged; the
  // trailing null ends the list as exec requires.
  std::vector<char*> out;
  for (const auto& a : args) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The environment with DISPLAY replaced.
std::vector<std::string> environmentWith(const std::string& display) {
  std::vector<std::string> env;
  // Every existing DISPLAY entry is dropped and one for the test display appended, so a child can
  // never reach the desktop's display.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  return env;
}

// A child ended by a signal gives -1, which no normal exit status can equal.
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// In a child before exec: ends it should the test process end without
// cleaning up (a crash, a kill), so that no server or program is left behind.
void dieWithParent(pid_t parent) {
  // The parent may already have died between fork and prctl; then getppid no longer equals it, and
  // the child exits instead of living on.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
}

// A window may vanish between listing it and asking about it: the request
// then fails (and returns nothing) instead of ending the test process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  // The condition is checked at least once, even with a zero timeout, then every 20 ms until it
  // holds or the deadline passes.
  auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

int runTool(const std::vector<std::string>& argv, const std::string& display) {
  auto args = argvOf(argv);
  auto env_strings = environmentWith(display);
  auto env = argvOf(env_strings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes to /dev/null; standard error stays with the test process, where a
  // tool's complaints show up.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int raw = 0;
  // waitpid is retried when a signal interrupts it, so the status read is the child's real one.
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return statusOf(raw);
}

// ---------------------------------------------------------------- Xvfb

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of Xvfb; dup2 clears the flag on the copy at fd 3, the
  // only end Xvfb keeps.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // Xvfb picks a free display itself and writes its number to fd 3 once it
  // accepts connections.
  std::vector<std::string> argv = {"Xvfb", "-displayfd",  "3",         "-screen",
                                   "0",    "1024x768x24", "-nolisten", "tcp"};
  auto args = argvOf(argv);
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    dieWithParent(parent);
    dup2(fds[1], 3);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execvp("Xvfb", args.data());
    _exit(127);
  }
  // With its own write end closed, the parent's read returns 0 once Xvfb dies without writing,
  // which ends the loop.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  std::string number;
  // Bytes are read one at a time up to the newline within 15 seconds; a poll that times out after
  // 100 ms simply tries again. "1\n" gives ":1".
  auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // Without a number name_ stays empty and x_ null, which is how a failed start shows.
  if (number.empty()) return;
  name_ = ":" + number;
  // The handler is installed process-wide before the connection opens, so no X error from a
  // vanished window ends the tests.
  XSetErrorHandler(&ignoreXError);
  x_ = XOpenDisplay(name_.c_str());
}

VirtualDisplay::~VirtualDisplay() {
  if (x_) XCloseDisplay(x_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int raw;
    waitpid(pid_, &raw, 0);
  }
}

// ---------------------------------------------------------------- program

Program::Program(const std::string& path, const std::string& folder, const std::string& display) {
  // The log is truncated on each start; a failed chdir exits with 126 and a failed exec with 127,
  // both visible to waitExit.
  std::string log = folder + "/program.log";
  auto env_strings = environmentWith(display);
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    dieWithParent(parent);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    auto env = argvOf(env_strings);
    char* args[] = {const_cast<char*>(path.c_str()), nullptr};
    execve(path.c_str(), args, env.data());
    _exit(127);
  }
}

Program::~Program() {
  // A program already reaped by running() is not signalled again, since its pid may belong to
  // another process by now.
  if (running()) {
    kill(pid_, SIGKILL);
    int raw;
    waitpid(pid_, &raw, 0);
  }
}

bool Program::running() {
  // A child can be reaped only once, so the first exit status found is cached in status_ and every
  // later call answers from it.
  if (pid_ <= 0 || status_) return false;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r == pid_) {
    status_ = statusOf(raw);
    return false;
  }
  // A waitpid error returns false without a status, so waitExit then gives nothing.
  return r == 0;
}

std::optional<int> Program::waitExit(std::chrono::milliseconds timeout) {
  // The result is empty when the program is still running after the timeout.
  eventually([this] { return !running(); }, timeout);
  return status_;
}

// ---------------------------------------------------------------- screen

std::vector<Window> Screen::windows() const {
  std::vector<Window> out;
  Display* d = display_.x();
  if (!d) return out;
  ::Window root = DefaultRootWindow(d), parent, *children = nullptr;
  unsigned n = 0;
  // Only direct children of the root are listed, so only top-level windows are seen, in the
  // server's stacking order with the bottom first.
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return out;
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    Window w;
    w.id = children[i];
    w.x = a.x, w.y = a.y, w.w = a.width, w.h = a.height;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // The UTF-8 _NET_WM_NAME wins; WM_NAME is read only when that property is missing. 1024 is a
    // count of 32-bit units, so titles up to 4096 bytes fit.
    if (XGetWindowProperty(d, children[i], net_name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      w.title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    } else {
      char* name = nullptr;
      if (XFetchName(d, children[i], &name) && name) {
        w.title = name;
        XFree(name);
      }
    }
    out.push_back(w);
  }
  if (children) XFree(children);
  return out;
}

std::optional<Window> Screen::find(const std::string& title) const {
  for (const auto& w : windows())
    if (w.title == title) return w;
  return std::nullopt;
}

std::optional<Window> Screen::waitFor(const std::string& title, std::chrono::milliseconds timeout) const {
  std::optional<Window> found;
  eventually([&] { return (found = find(title)).has_value(); }, timeout);
  return found;
}

bool Screen::waitGone(const std::string& title, std::chrono::milliseconds timeout) const {
  return eventually([&] { return !find(title); }, timeout);
}

std::optional<Window> Screen::waitNew(const std::vector<Window>& before,
                                      std::chrono::milliseconds timeout) const {
  std::optional<Window> found;
  eventually(
      [&] {
        for (const auto& w : windows()) {
          bool known = false;
          // Windows are told apart by id alone, so one that only moved or was renamed still counts
          // as known.
          for (const auto& b : before) known = known || b.id == w.id;
          if (!known) return (found = w).has_value();
        }
        return false;
      },
      timeout);
  return found;
}

bool Screen::waitFocus(const Window& w, std::chrono::milliseconds timeout) const {
  return eventually(
      [&] {
        ::Window focus = 0;
        int revert;
        XGetInputFocus(display_.x(), &focus, &revert);
        return focus == w.id;
      },
      timeout);
}

unsigned long Screen::transientFor(const Window& w) const {
  ::Window owner = 0;
  // A window without the hint gives 0, which never equals the main window's id.
  return XGetTransientForHint(display_.x(), w.id, &owner) ? owner : 0;
}

unsigned long Screen::pixel(const Window& w, int x, int y) const {
  Display* d = display_.x();
  XImage* image = XGetImage(d, w.id, x, y, 1, 1, AllPlanes, ZPixmap);
  // ~0 is returned for a failed capture, which no 24-bit colour such as kWhite can equal.
  if (!image) return ~0ul;
  unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFul;
  XDestroyImage(image);
  return p;
}

double Screen::share(const Window& w, int x, int y, int width, int height, unsigned long rgb) const {
  XImage* image = XGetImage(display_.x(), w.id, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return 0;
  long hits = 0;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) hits += (XGetPixel(image, i, j) & 0xFFFFFFul) == rgb;
  XDestroyImage(image);
  // A 42 by 22 field has 924 pixels, so 700 white ones give about 0.76.
  return static_cast<double>(hits) / (static_cast<double>(width) * height);
}

std::vector<unsigned long> Screen::pixels(const Window& w, int x, int y, int width, int height) const {
  std::vector<unsigned long> out;
  XImage* image = XGetImage(display_.x(), w.id, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(XGetPixel(image, i, j) & 0xFFFFFFul);
  XDestroyImage(image);
  return out;
}

void Screen::xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  runTool(argv, display_.name());
}

std::vector<std::string> Screen::moveTo(const Window& w, int x, int y) const {
  // "mousemove --sync" waits for the pointer to move, which it never does
  // when it stands there already.
  ::Window root, child;
  int rx = -1, ry = -1, wx, wy;
  unsigned mask;
  XQueryPointer(display_.x(), DefaultRootWindow(display_.x()), &root, &child, &rx, &ry, &wx, &wy, &mask);
  // Returning no motion avoids a --sync wait that would never end when the pointer is already on
  // the spot.
  if (rx == w.x + x && ry == w.y + y) return {};
  return {"mousemove", "--sync", std::to_string(w.x + x), std::to_string(w.y + y)};
}

void Screen::click(const Window& w, int x, int y) const {
  auto args = moveTo(w, x, y);
  args.insert(args.end(), {"click", "1"});
  xdotool(args);
}

void Screen::doubleClick(const Window& w, int x, int y) const {
  auto args = moveTo(w, x, y);
  args.insert(args.end(), {"click", "--repeat", "2", "--delay", "60", "1"});
  xdotool(args);
}

void Screen::type(const std::string& text) const { xdotool({"type", "--delay", "15", text}); }

void Screen::key(const std::string& keys) const {
  std::vector<std::string> args = {"key"};
  size_t start = 0;
  while (start < keys.size()) {
    // Keys are split on spaces and empty pieces skipped: "Down Down Return" becomes three key
    // names for one xdotool call.
    size_t end = keys.find(' ', start);
    if (end == std::string::npos) end = keys.size();
    if (end > start) args.push_back(keys.substr(start, end - start));
    start = end + 1;
  }
  xdotool(args);
}

void Screen::resize(const Window& w, int width, int height) const {
  // Resizing goes through xdotool with the window id; callers then find the window again to read
  // its new size.
  xdotool({"windowsize", std::to_string(w.id), std::to_string(width), std::to_string(height)});
}

void Screen::focus(const Window& w) const {
  XSetInputFocus(display_.x(), w.id, RevertToPointerRoot, CurrentTime);
  XFlush(display_.x());
}

void Screen::close(const Window& w) const {
  Display* d = display_.x();
  // The same WM_DELETE_WINDOW client message a window manager sends for a close button, so the
  // program runs its own close handling.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w.id;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w.id, False, NoEventMask, &e);
  XFlush(d);
}

bool Screen::screenshot(const Window& w, const std::string& path) const {
  // ImageMagick's import writes the picture; only an exit status of 0 counts as success.
  return runTool({"import", "-window", std::to_string(w.id), path}, display_.name()) == 0;
}

}  // namespace wintest
