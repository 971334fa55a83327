// Application start-up: init handlers, encoding, font and cursor tables, the
// main routine. Which device is made is the linked device library's choice.
#include "kit/app.h"

#include <algorithm>
#include <cstring>

#include "kit/base.h"
#include "kit/device.h"
#include "platform/atoi.h"

namespace {

std::vector<WSCfontSpec>& font_table() {
  static auto* table = new std::vector<WSCfontSpec>;
  return *table;
}

std::vector<WSCcursorSpec>& cursor_table() {
  static auto* table = new std::vector<WSCcursorSpec>;
  return *table;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "13,0,0,0,400,0,0,0,128,3,2,1,1,face": thirteen integers, then the face
// (everything after the thirteenth comma, blanks included).
WSCfontSpec parse_font(const char* entry) {
  WSCfontSpec font;
  int* const fields[13] = {&font.height,  &font.width,         &font.escapement,     &font.orientation,
                           &font.weight,  &font.italic,        &font.underline,      &font.strikeout,
                           &font.charset, &font.out_precision, &font.clip_precision, &font.quality,
                           &font.pitch};
  const char* p = entry;
  const char* end = entry + std::strlen(entry);
  for (int i = 0; i < 13; ++i) {
    const char* comma = std::find(p, end, ',');
    *fields[i] = platform::atoi(p);
    if (comma == end) return font;
    p = comma + 1;
  }
  font.face.assign(p, end);
  return font;
}

// "0   IDC_ARROW": a number, white space, a name.
WSCcursorSpec parse_cursor(const char* entry) {
  WSCcursorSpec cursor;
  const char* p = entry;
  const char* end = entry + std::strlen(entry);
  while (p < end && is_space(*p)) ++p;
  cursor.number = platform::atoi(p);
  if (p < end && (*p == '-' || *p == '+')) ++p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  while (p < end && is_space(*p)) ++p;
  while (end > p && is_space(end[-1])) --end;
  cursor.name.assign(p, end);
  return cursor;
}

}  // namespace

void WSDappDev::setInitHandler(WSCinitHandler handler) {
  if (!handler) return;
  if (initialized_)
    handler();
  else
    queue_.push_back(handler);
}

void WSDappDev::runInitHandlers() {
  initialized_ = true;
  const std::vector<WSCinitHandler> queue = std::move(queue_);
  queue_.clear();
  for (WSCinitHandler handler : queue) handler();
}

WSDappDev* WSGIappDev() {
  static auto* dev = new WSDappDev;
  return dev;
}

// The device layer is the device library linked into the program (kit_fltk or
// kit_script); _win_main makes its device. Nothing is left to install here.
void WSGFdeviceInitialize() {}

WSClocaleSet* WSGIappLocaleSet() {
  static auto* locale = new WSClocaleSet;
  return locale;
}

void WSGFloadFontData(char** table) {
  std::vector<WSCfontSpec>& fonts = font_table();
  fonts.clear();
  for (char** entry = table; entry && *entry; ++entry) fonts.push_back(parse_font(*entry));
}

void WSGFloadMouseCursorData(char** table) {
  std::vector<WSCcursorSpec>& cursors = cursor_table();
  cursors.clear();
  for (char** entry = table; entry && *entry; ++entry) cursors.push_back(parse_cursor(*entry));
}

const std::vector<WSCfontSpec>& WSGIfonts() { return font_table(); }
const std::vector<WSCcursorSpec>& WSGIcursors() { return cursor_table(); }

int _win_main(void*, void*, char*, int) {
  // The device comes from the linked device library, unless a test has set one.
  if (!kit::device()) {
    kit::Device* d = kit::makeDefaultDevice();
    if (d && kit::device() != d) kit::setDevice(d);
  }
  WSGIappDev()->runInitHandlers();
  // The initialisation pass: every object created so far, in creation order.
  const std::vector<WSCbase*> created = WSCbase::all();
  for (WSCbase* w : created)
    if (std::find(WSCbase::all().begin(), WSCbase::all().end(), w) != WSCbase::all().end())
      w->execProcedure(WSEV_INITIALIZE);
  if (kit::Device* d = kit::device()) d->run();
  return 0;
}
