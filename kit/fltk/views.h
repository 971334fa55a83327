// The FLTK view of a model's widget (one per widget, in WSCbase::device_data), and its place.
// Views draw what the model holds and report the user's acts; they run no procedure.
#pragma once
#include <string>

class WSCbase;
class Fl_Group;
class Fl_Widget;
class Fl_Window;

namespace kit::fltk {

class View {
 public:
  explicit View(WSCbase* model) : model_(model) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The model, or null once it has been destroyed.
  WSCbase* model() const { return model_; }
  void detach() { model_ = nullptr; }

  virtual Fl_Widget* widget() = 0;
  // Where the views of the model's children go (null: no children shown).
  virtual Fl_Group* childGroup() { return nullptr; }
  // A window of its own (main window, dialogs): null for a widget inside one.
  virtual Fl_Window* window() { return nullptr; }
  // Shows one property of the model again; "" shows them all. Place, vis and
  // det are the device's (place(), below).
  virtual void sync(const std::string& property) = 0;
  // A window of its own has just been shown.
  virtual void justShown() {}
  // The window that had the keyboard before this window was shown.
  unsigned long focus_return = 0;

 protected:
  WSCbase* model_;
};

View* viewOf(const WSCbase* model);

// True for a widget shown as a window of its own.
bool isWindow(const WSCbase* model);

// Makes the view of a widget: a window for a main window or a dialog,
// otherwise a widget added to the parent's group. Null when the widget is
// not a window and there is no group to put it in.
View* makeView(WSCbase* model, Fl_Group* parent);

// Puts a view where its model's x, y, width, height and anchors say: inside
// its parent's group, or on the screen for a window.
void place(WSCbase* model);
// Places the views of every child of the model (after the group resized).
void placeChildren(WSCbase* model);

}  // namespace kit::fltk
