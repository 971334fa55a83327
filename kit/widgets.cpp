// The widget classes' own rules: menus, tab pages, field texts, radio group,
// dialogs, the main window's exit. Knows the device only through kit/device.h.
#include "kit/widgets.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "kit/device.h"
#include "platform/sjis.h"

namespace {

// Splits a Shift-JIS text at every sep byte that is not the second byte of a
// double-byte character.
std::vector<std::string> split(const std::string& text, char sep) {
  // Begins with one empty part: an empty text gives one empty part, and "a,,b" gives "a", "", "b".
  // A lead byte takes the next byte with it, so a trail byte equal to sep never splits.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (platform::sjis_lead(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      parts.back() += c;
      parts.back() += text[++i];
    } else if (c == sep) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

long number_of(const WSCbase* w, const char* property) {
  return static_cast<long>(w->getProperty(property).getNumber());
}

}  // namespace

// An empty text gives no items at all, not one empty item. Each comma entry is either "SP" for a
// separator or label:procedure:key:id. For example, "Open:doOpen:O:3,SP" gives Open with id 3,
// then a separator.
std::vector<WSCmenuItem> WSCparseMenuItems(const std::string& items) {
  std::vector<WSCmenuItem> out;
  if (items.empty()) return out;
  for (const std::string& entry : split(items, ',')) {
    WSCmenuItem item;
    if (entry == "SP") {
      item.separator = true;
      out.push_back(item);
      continue;
    }
    std::vector<std::string> fields = split(entry, ':');
    item.label = fields[0];
    if (fields.size() > 1) item.procedure = fields[1];
    if (fields.size() > 2) item.key = fields[2];
    // When the id field is not a number, from_chars leaves item.id as it was.
    if (fields.size() > 3) std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), item.id);
    out.push_back(item);
  }
  return out;
}

// --- main window ---

void WSCmainWindow::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  // By default, hiding the main window ends the process.
  out.emplace_back("exit", static_cast<unsigned char>(1));
}

// Only hiding the main window ends the process, and only while exit is nonzero. Showing it, or
// changing other properties, does nothing here.
void WSCmainWindow::propertyChanged(const std::string& name) {
  // Hidden while it ends the process: nothing more of the program runs.
  if (name == "vis" && !ownVisible() && number_of(this, "exit") != 0) std::exit(0);
}

// Closing a window that is already hidden sets nothing, so it cannot end the process twice.
void WSCmainWindow::userClose() {
  if (isShown()) setVisible(false);
}

// --- menus ---

std::vector<WSCmenuItem> WSCpulldownMenu::items() const {
  return WSCparseMenuItems(getProperty("menuItems").getString().str());
}

// The menu is parsed again on each choice. A choice is ignored while the menu is hidden or
// insensitive, past the last item, or on a separator.
void WSCpulldownMenu::userChoose(size_t index) {
  if (!isShown() || !isSensitive()) return;
  const std::vector<WSCmenuItem> list = items();
  if (index >= list.size() || list[index].separator) return;
  execProcedureByName(list[index].procedure.c_str());
}

// --- tab form ---

long WSCindexForm::tabCount() const {
  return static_cast<long>(WSCparseMenuItems(getProperty("menuItems").getString().str()).size());
}

// The new index is clamped by filterProperty before it is stored.
void WSCindexForm::userSelectTab(long index) {
  if (isShown() && isSensitive()) setProperty("value", index);
}

bool WSCindexForm::showsChild(const WSCbase* child) const {
  // Page numbers are 0-based and userValue is 1-based: page 0 shows the children whose userValue
  // is 1.
  return number_of(child, "userValue") == number_of(this, "value") + 1;
}

void WSCindexForm::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("value", 0L);
}

bool WSCindexForm::filterProperty(const std::string& name, WSCvariant& value) {
  if (name == "value") {
    // The value is held to the tabs that exist. With 3 tabs, 7 becomes 2 and -1 becomes 0; with no
    // tabs it is always 0.
    const long long last = std::max(tabCount() - 1, 0L);
    value = static_cast<long>(std::clamp(value.getNumber(), 0LL, last));
  }
  return true;
}

void WSCindexForm::propertyChanged(const std::string& name) {
  if (name == "menuItems") {
    // Setting the value to itself runs it through filterProperty again under the new tab count.
    setProperty("value", getProperty("value"));  // cut to the new last tab
  } else if (name == "value") {
    const std::vector<WSCbase*> children = getChildren();
    for (WSCbase* child : children)
      if (showsChild(child)) child->setProperty("vis", static_cast<unsigned char>(1));
  }
}

// --- text field ---

void WSCvifield::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("labelString", "");
  out.emplace_back("maxLength", static_cast<unsigned short>(64));
  out.emplace_back("enableFep", static_cast<unsigned char>(1));
  out.emplace_back("interCur", static_cast<unsigned char>(1));
  out.emplace_back("emboss", static_cast<unsigned char>(0));
}

bool WSCvifield::filterProperty(const std::string& name, WSCvariant& value) {
  // Only labelString is reshaped; every other property passes through unchanged.
  if (name != "labelString") return true;
  std::string text = value.getString().str();
  const long long max_chars = std::max(getProperty("maxLength").getNumber(), 0LL);
  // The text is cut to whole characters, never splitting a double-byte one. A negative maxLength
  // counts as 0 and empties the text.
  text.resize(platform::sjis_prefix_bytes(text, static_cast<size_t>(max_chars)));
  // When interCur is 0 the text is padded with spaces to exactly maxLength characters. For
  // example, maxLength 5 turns "abc" into "abc" plus two spaces.
  if (getProperty("interCur").getNumber() == 0) {
    const size_t chars = platform::sjis_chars(text);
    if (chars < static_cast<size_t>(max_chars)) text.append(static_cast<size_t>(max_chars) - chars, ' ');
  }
  value = WSCvariant(text);
  return true;
}

void WSCvifield::propertyChanged(const std::string& name) {
  if (name == "labelString")
    execProcedure(WSEV_VALUE_CH);
  else if (name == "maxLength" || name == "interCur")
    setProperty("labelString", getProperty("labelString"));  // cut or pad again under the new rule
}

void WSCvifield::userEdit(const char* text) {
  if (isShown() && isSensitive()) setProperty("labelString", text ? text : "");
}

// --- label ---

void WSCvlabel::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("shadowType", static_cast<signed char>(3));
}

// --- radio group ---

void WSCradioGroup::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("value", 0UL);
}

std::vector<WSCmenuItem> WSCradioGroup::items() const {
  return WSCparseMenuItems(getProperty("menuItems").getString().str());
}

void WSCradioGroup::userMousePress(unsigned long item) {
  if (!isShown() || !isSensitive()) return;
  // Items are 1-based. With 3 items only 1 to 3 are taken; 0 and anything past the last item are
  // ignored.
  if (item >= 1 && item <= items().size()) setProperty("value", item);
}

// Key selection follows the same rules as a mouse press.
void WSCradioGroup::userKeySelect(unsigned long item) { userMousePress(item); }

// --- dialogs ---

bool WSCbaseDialog::isShown() const { return ownVisible(); }

long WSCbaseDialog::popup() {
  result_ = 0;
  kit::Device* d = kit::device();
  // Gives -1 with no device, or when popup is called again while this dialog is already waiting.
  if (!d || waiting_) return -1;
  waiting_ = true;
  setProperty("vis", static_cast<unsigned char>(1));
  // The device runs the dialog's wait. userClose during that wait sets result_ and hides the
  // dialog.
  const bool shown = d->runDialog(this);
  waiting_ = false;
  // Either the dialog could not be shown, or the wait ended with the dialog still open. Both leave
  // it hidden; only the first gives -1.
  if (!shown) {
    setProperty("vis", static_cast<unsigned char>(0));
    result_ = -1;
    return -1;
  }
  setProperty("vis", static_cast<unsigned char>(0));  // no-op unless the device returned early
  return result_;
}

void WSCbaseDialog::userClose(long result) {
  if (!isShown()) return;
  // The result is stored before hiding, so popup reads it once the wait returns.
  result_ = result;
  setVisible(false);
}

void WSCfileSelect::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("dirName", "");
  out.emplace_back("selectDir", static_cast<unsigned char>(0));
}

bool WSCfileSelect::filterProperty(const std::string& name, WSCvariant& value) {
  if (name == "dirName") {
    std::string folder = value.getString().str();
    // Folders are always stored with forward slashes, whichever form they were given in.
    platform::backslash_to_slash(folder);
    value = WSCvariant(folder);
  }
  return true;
}

bool WSCfileSelect::selectsFolder() const { return getProperty("selectDir").getNumber() != 0; }

WSCstring WSCfileSelect::folder() const { return getProperty("dirName").getString(); }

void WSCfileSelect::userNavigate(const char* folder) {
  if (isShown() && folder) setProperty("dirName", folder);
}

void WSCfileSelect::userConfirm(const char* folder, const char* file_name) {
  if (!isShown()) return;
  // The folder is stored first, even when the OK is then refused for lack of a name.
  if (folder) setProperty("dirName", folder);
  const std::string name = file_name ? file_name : "";
  // In file mode an empty name keeps the dialog open. In folder mode an empty name is accepted.
  if (!selectsFolder() && name.empty()) return;  // OK needs a file name
  file_name_ = name;
  userClose(1);
}

char* WSCfileSelect::getFileName() {
  std::string dir = folder().str();
  platform::backslash_to_slash(dir);
  if (selectsFolder()) {
    const size_t first = dir.find_first_not_of(" \t");
    const size_t last = dir.find_last_not_of(" \t");
    // Folder mode gives the folder with leading and trailing spaces and tabs trimmed. An all-blank
    // folder gives "".
    result_text_ = first == std::string::npos ? std::string() : dir.substr(first, last - first + 1);
  } else {
    std::string name = file_name_;
    platform::backslash_to_slash(name);
    // File mode joins folder and name with "/". For example, "C:/data" and "a\b.txt" give
    // "C:/data/a/b.txt"; an empty folder gives the name alone.
    result_text_ = dir.empty() ? name : dir + "/" + name;
  }
  // The returned text lives in this object and is replaced by the next call.
  return result_text_.data();
}

void WSCworkingDialog::classDefaults(Defaults& out) const {
  WSCbase::classDefaults(out);
  out.emplace_back("value", static_cast<unsigned short>(0));
}

void WSCworkingDialog::setValue(unsigned short value) {
  value_ = value;
  storeAndNotify("value", value);
  // The value is stored and notified every time. The device hears of it only while the dialog is
  // shown.
  if (kit::Device* d = kit::device(); d && isShown()) d->progress(this);
}
