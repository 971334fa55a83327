// The current device, and the message-box handler that shows every
// MessageBoxA on it. Knows the model only to announce its widgets.
#include "kit/device.h"

#include <cstdio>

#include "kit/base.h"
#include "platform/windows.h"

namespace kit {
namespace {

Device* g_device = nullptr;
unsigned long g_generation = 0;

int show_box(const char* text, const char* caption, unsigned flags) {
  if (Device* d = device()) return d->messageBox(text, caption, flags);
  std::fputs("[", stderr);
  std::fputs(caption, stderr);
  std::fputs("] ", stderr);
  std::fputs(text, stderr);
  std::fputs("\n", stderr);
  return IDOK;
}

}  // namespace

Device* device() { return g_device; }

void setDevice(Device* d) {
  // Before the first device, platform/ writes a box to standard error as
  // show_box does without a device.
  platform::set_message_box_handler(&show_box);
  g_device = d;
  ++g_generation;
  if (d)
    for (WSCbase* w : std::vector<WSCbase*>(WSCbase::all())) w->announce();
}

unsigned long deviceGeneration() { return g_generation; }

}  // namespace kit
