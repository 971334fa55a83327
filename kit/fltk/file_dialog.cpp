// The file and folder dialog window: folders and matching files; moves, OK and Cancel go to the model.
// Decides no result; knows no procedure.
#include "kit/fltk/file_dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "kit/fltk/look.h"
#include "kit/fltk/top_window.h"
#include "kit/fltk/view_kinds.h"
#include "kit/fltk/views.h"
#include "kit/widgets.h"

namespace kit::fltk {
namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::vector<std::string> maskSuffixes(const std::string& mask) {
  std::vector<std::string> out;
  if (mask == "not all") return out;
  size_t start = 0;
  while (start <= mask.size()) {
    size_t end = mask.find(',', start);
    if (end == std::string::npos) end = mask.size();
    std::string s = mask.substr(start, end - start);
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    if (!s.empty()) out.push_back(lowerAscii(s));
    start = end + 1;
  }
  return out;
}

bool matchesSuffix(const std::string& name, const std::vector<std::string>& suffixes) {
  std::string lower = lowerAscii(name);
  for (const auto& s : suffixes) {
    std::string tail = "." + s;
    if (lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  }
  return false;
}

namespace {

namespace fs = std::filesystem;

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

struct Entry {
  std::string name;  // UTF-8, as on disk
  bool folder;
};

// The list of the dialog. Enter and a double-click act on a line before the
// browser sees them, so that acting (which may rebuild the list) comes last.
// With no line selected, Down or Up selects the first line ("../" too);
// Home and End select the first and the last; Backspace goes up.
class EntryList : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  std::function<void(int line)> act;  // 0: no line selected
  std::function<void()> up;

  int handle(int event) override {
    if (event == FL_KEYBOARD && !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
      const int key = Fl::event_key();
      if (key == FL_Enter || key == FL_KP_Enter) {
        act(value());
        return 1;
      }
      if (key == FL_BackSpace) {
        up();
        return 1;
      }
      const bool first = key == FL_Home || ((key == FL_Down || key == FL_Up) && value() == 0);
      if ((first || key == FL_End) && size() > 0) {
        const int line = first ? 1 : size();
        select_only(item_at(line), when());
        make_visible(line);
        return 1;
      }
    }
    if (event == FL_PUSH && Fl::event_clicks() > 0) {
      if (void* item = find_item(Fl::event_y())) {
        Fl::event_clicks(0);
        act(lineno(item));
        return 1;
      }
    }
    return Fl_Hold_Browser::handle(event);
  }
};

class FileDialogView : public TopWindow, public View {
 public:
  explicit FileDialogView(WSCfileSelect* m) : TopWindow(0, 0, 370, 360), View(m) {
    folder_box_ = new Fl_Output(0, 0, 10, 10);
    folder_box_->clear_visible_focus();
    list_ = new EntryList(0, 0, 10, 10);
    list_->format_char(0);
    list_->when(FL_WHEN_CHANGED);
    list_->callback(&FileDialogView::picked, this);
    list_->act = [this](int line) { actOn(line); };
    list_->up = [this] { goUp(); };
    name_label_ = new Fl_Box(0, 0, 10, 10, "ファイル名:");
    name_label_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    name_ = new Fl_Input(0, 0, 10, 10);
    ok_ = new Fl_Button(0, 0, 10, 10, "OK");
    ok_->callback(&FileDialogView::okPressed, this);
    cancel_ = new Fl_Button(0, 0, 10, 10, "キャンセル");
    cancel_->callback(&FileDialogView::cancelled, this);
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(folder_box_), static_cast<Fl_Widget*>(list_),
                         static_cast<Fl_Widget*>(name_label_), static_cast<Fl_Widget*>(name_),
                         static_cast<Fl_Widget*>(ok_), static_cast<Fl_Widget*>(cancel_)}) {
      w->labelfont(uiFont());
      w->labelsize(uiFontSize());
    }
    folder_box_->textfont(uiFont());
    folder_box_->textsize(uiFontSize());
    list_->textfont(uiFont());
    list_->textsize(uiFontSize());
    name_->textfont(uiFont());
    name_->textsize(uiFontSize());
    end();
    Fl_Group::current(nullptr);
    callback(&FileDialogView::cancelled, this);  // Esc and the close box
  }
  Fl_Widget* widget() override { return this; }
  Fl_Window* window() override { return this; }

  void sync(const std::string& p) override {
    if (!model_) return;
    auto* m = static_cast<WSCfileSelect*>(model_);
    if (p.empty() || p == "titleString")
      copy_label(
          toUtf8(m->getProperty("titleString").getString().str()).c_str());  // a window title: no symbols
    if (p.empty() || p == "selectDir") layout();
    // Shown anew: the model's folder, its listing and an empty name.
    if (p.empty() || (p == "dirName" && !shown())) {
      name_->value("");
      showFolder(startFolder(), false);
    }
  }
  // The keys go to the name of a file, or to the list of folders.
  void justShown() override { Fl::focus(picksFolder() ? static_cast<Fl_Widget*>(list_) : name_); }
  void resize(int x, int y, int w, int h) override {
    TopWindow::resize(x, y, w, h);
    layout();
  }
  int handle(int event) override {
    // Enter anywhere but in the list (which has its own Enter) is OK.
    if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      confirm();
      return 1;
    }
    return TopWindow::handle(event);
  }

 protected:
  // Alt+Up goes up one folder wherever the keyboard is in the dialog.
  int keyFirst() override {
    if (Fl::event_key() != FL_Up || !Fl::event_state(FL_ALT) || Fl::event_state(FL_CTRL | FL_META)) return 0;
    goUp();
    return 1;
  }

 private:
  Fl_Output* folder_box_;
  EntryList* list_;
  Fl_Box* name_label_;
  Fl_Input* name_;
  Fl_Button* ok_;
  Fl_Button* cancel_;
  fs::path folder_;             // the folder shown, absolute
  std::vector<Entry> entries_;  // line i + 1 of the list

  bool picksFolder() const { return model_ && static_cast<WSCfileSelect*>(model_)->selectsFolder(); }

  void layout() {
    const int m = 10, bh = 28, row = lineHeight() + 10;
    bool files = !picksFolder();
    folder_box_->resize(m, m, w() - 2 * m, row);
    int buttons_y = h() - m - bh;
    int name_y = buttons_y - 10 - row;
    int list_top = m + row + 6, list_bottom = files ? name_y - 8 : buttons_y - 10;
    list_->resize(m, list_top, w() - 2 * m, std::max(list_bottom - list_top, 20));
    name_label_->resize(m, name_y, 80, row);
    name_->resize(m + 80, name_y, w() - 2 * m - 80, row);
    if (files) {
      name_label_->show();
      name_->show();
    } else {
      name_label_->hide();
      name_->hide();
    }
    cancel_->resize(w() - m - 100, buttons_y, 100, bh);
    ok_->resize(cancel_->x() - 8 - 100, buttons_y, 100, bh);
  }

  // The model's folder when it is one on disk, else the working directory.
  fs::path startFolder() const {
    std::string dir = toUtf8(static_cast<WSCfileSelect*>(model_)->folder().str());
    std::error_code ec;
    fs::path p = dir.empty() ? fs::path() : fs::path(dir);
    if (p.empty() || !isFolder(p)) p = fs::current_path(ec);
    return p;
  }

  // A folder of the dialog always has a Shift-JIS form (the model's paths are
  // Shift-JIS); one without falls back to the nearest parent that has one.
  static fs::path normal(fs::path p) {
    std::error_code ec;
    p = fs::absolute(p, ec).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    p = s;
    while (!toSjis(p.string()) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
    return p;
  }

  void showFolder(const fs::path& folder, bool navigated) {
    folder_ = normal(folder);
    folder_box_->value(folder_.string().c_str());
    entries_.clear();
    std::vector<Entry> folders, files;
    auto suffixes =
        picksFolder()
            ? std::vector<std::string>{}
            : maskSuffixes(
                  static_cast<WSCfileSelect*>(model_)->getProperty("maskFileName").getString().str());
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.' || !toSjis(name)) continue;
      if (isFolder(it->path()))
        folders.push_back({name, true});
      else if (matchesSuffix(name, suffixes))
        files.push_back({name, false});
    }
    auto by_name = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    if (folder_.has_parent_path() && folder_.parent_path() != folder_) entries_.push_back({"..", true});
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    list_->clear();
    for (const auto& e : entries_) list_->add(e.folder ? (e.name + "/").c_str() : e.name.c_str());
    if (navigated && model_) {
      if (auto sjis = toSjis(folder_.string()))
        static_cast<WSCfileSelect*>(model_)->userNavigate(sjis->c_str());
    }
  }

  const Entry* entryAt(int line) const {
    return line >= 1 && line <= static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(line - 1)]
                                                                  : nullptr;
  }

  void goUp() {
    if (folder_.has_parent_path() && folder_.parent_path() != folder_)
      showFolder(folder_.parent_path(), true);
  }

  // Enter or a double-click: into a folder, or OK with a file; on no line, OK.
  void actOn(int line) {
    const Entry* e = entryAt(line);
    if (!e) {
      confirm();
    } else if (e->folder) {
      showFolder(e->name == ".." ? folder_.parent_path() : folder_ / e->name, true);
    } else {
      name_->value(e->name.c_str());
      confirm();
    }
  }

  // OK: a folder dialog confirms the folder shown; a file dialog the name
  // typed or picked (a name of a folder there enters it instead). A name
  // that starts with "/" is a whole path: its folder and its file name.
  void confirm() {
    auto* m = static_cast<WSCfileSelect*>(model_);
    if (!m) return;
    auto folder = toSjis(folder_.string());
    if (!folder) return;
    if (picksFolder()) {
      m->userConfirm(folder->c_str(), "");
    } else {
      std::string name = name_->value();
      if (name.empty()) return;
      const fs::path typed = folder_ / name;  // the name alone when it starts with "/"
      if (isFolder(typed)) {
        name_->value("");
        showFolder(typed, true);
        return;
      }
      if (name[0] == '/') {
        folder = toSjis(typed.parent_path().string());
        name = typed.filename().string();
      }
      auto sjis = toSjis(name);
      if (!folder || !sjis) return;
      m->userConfirm(folder->c_str(), sjis->c_str());
    }
    if (model_ && m->isShown()) m->userClose(1);
  }

  // A single click on a file puts its name into the name field.
  static void picked(Fl_Widget*, void* self) {
    auto* view = static_cast<FileDialogView*>(self);
    const Entry* e = view->entryAt(view->list_->value());
    if (e && !e->folder) view->name_->value(e->name.c_str());
  }
  static void okPressed(Fl_Widget*, void* self) { static_cast<FileDialogView*>(self)->confirm(); }
  static void cancelled(Fl_Widget*, void* self) {
    auto* view = static_cast<FileDialogView*>(self);
    if (view->model_) static_cast<WSCfileSelect*>(view->model_)->userClose(0);
  }
};

}  // namespace

View* makeFileDialog(WSCfileSelect* model) { return new FileDialogView(model); }

}  // namespace kit::fltk
