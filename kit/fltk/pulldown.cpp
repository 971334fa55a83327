// The view of a pulldown menu of the menu bar: its title, and its items on a click or Alt+letter.
#include <FL/Fl.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Menu_Item.H>

#include <cctype>
#include <string>
#include <vector>

#include "kit/fltk/view_kinds.h"
#include "kit/fltk/view_parts.h"
#include "kit/fltk/views.h"

namespace kit::fltk {
namespace {

// A pulldown menu of the menu bar: its title, and on a click or Alt plus its
// shortcut letter the items of menuItems, with their mnemonics and
// separators. A chosen item goes to the model by its index in menuItems.
class PulldownView : public Fl_Menu_, public View {
 public:
  explicit PulldownView(WSCpulldownMenu* m) : Fl_Menu_(0, 0, 100, 30), View(m) {
    box(FL_FLAT_BOX);
    down_box(FL_FLAT_BOX);
    set_flag(SHORTCUT_LABEL);
    align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    useUiFont(this);
    textfont(uiFont());
    textsize(uiFontSize());
    clear_visible_focus();
  }
  Fl_Widget* widget() override { return this; }
  void sync(const std::string& p) override {
    if (!model_) return;
    auto* m = static_cast<WSCpulldownMenu*>(model_);
    if (p.empty() || p == "labelString" || p == "shortcut")
      copy_label(mnemonicLabel(utf8(m, "labelString"), propText(m, "shortcut")).c_str());
    if (p.empty() || p == "menuItems") buildItems(m->items());
    redraw();
  }
  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
        open();
        return 1;
      case FL_SHORTCUT: {
        std::string key = model_ ? propText(model_, "shortcut") : std::string();
        int k = Fl::event_key();
        if (key.size() == 1 && (Fl::event_state() & FL_ALT) && k < 128 &&
            std::tolower(k) == std::tolower(static_cast<unsigned char>(key[0]))) {
          open();
          return 1;
        }
        return 0;
      }
      case FL_ENTER:
      case FL_LEAVE:
        return 1;
      default:
        return 0;
    }
  }

 protected:
  void draw() override {
    draw_box(open_ ? FL_THIN_DOWN_BOX : FL_FLAT_BOX, color());
    draw_label();
  }

 private:
  std::vector<std::string> texts_;
  std::vector<Fl_Menu_Item> items_;
  bool open_ = false;

  void buildItems(const std::vector<WSCmenuItem>& items) {
    menu(nullptr);
    texts_.clear();
    items_.clear();
    texts_.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].separator) {
        if (!items_.empty()) items_.back().flags |= FL_MENU_DIVIDER;
        continue;
      }
      texts_.push_back(mnemonicLabel(toUtf8(items[i].label), items[i].key));
      Fl_Menu_Item it{};
      it.user_data_ = reinterpret_cast<void*>(static_cast<fl_intptr_t>(i));
      items_.push_back(it);
    }
    for (size_t i = 0; i < items_.size(); ++i) items_[i].text = texts_[i].c_str();
    items_.push_back(Fl_Menu_Item{});
    menu(items_.data());
  }
  void open() {
    if (items_.size() < 2 || !model_) return;
    open_ = true;
    redraw();
    const Fl_Menu_Item* chosen = items_.front().pulldown(x(), y(), w(), h(), nullptr, this);
    open_ = false;
    redraw();
    if (chosen && model_) {
      auto index = static_cast<size_t>(reinterpret_cast<fl_intptr_t>(chosen->user_data()));
      static_cast<WSCpulldownMenu*>(model_)->userChoose(index);
    }
  }
};

}  // namespace

View* makePulldown(WSCpulldownMenu* model) { return new PulldownView(model); }

}  // namespace kit::fltk
