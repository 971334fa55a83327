// Test helper: the script device that also records every change the model
// reports, so a test can see what happened inside one setting call.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "kit/base.h"
#include "kit/script/script_device.h"

class RecordingDevice : public kit::ScriptDevice {
 public:
  // Set again once this class is built, so that it hears of earlier widgets.
  RecordingDevice() { kit::setDevice(this); }
  std::vector<std::pair<const WSCbase*, std::string>> changes;
  std::vector<const WSCbase*> created_widgets, destroyed_widgets;
  void created(WSCbase* w) override { created_widgets.push_back(w); }
  void changed(WSCbase* w, const char* property) override { changes.emplace_back(w, property); }
  void destroyed(WSCbase* w) override { destroyed_widgets.push_back(w); }
  size_t count(const WSCbase* w, const std::string& property) const {
    size_t n = 0;
    for (const auto& c : changes) n += c.first == w && c.second == property;
    return n;
  }
};
