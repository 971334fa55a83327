// Which kind of view a widget gets, and the link from a model to its view.
#include "kit/fltk/views.h"

#include <FL/Fl_Group.H>

#include "kit/fltk/view_kinds.h"
#include "kit/widgets.h"

namespace kit::fltk {

// The view is kept in the model's device_data; a null model gives no view, and so does a model
// whose device_data was never set.
View* viewOf(const WSCbase* model) { return model ? static_cast<View*>(model->device_data) : nullptr; }

// A widget with no parent is a top-level window, and every dialog is a window of its own even when
// it has a parent.
bool isWindow(const WSCbase* model) {
  return !model->getParent() || dynamic_cast<const WSCbaseDialog*>(model) != nullptr;
}

// The tests run from the most specific class to the most general. The dialog kinds come before
// WSCbaseDialog, so each subclass gets its own view. Anything unmatched falls through to a plain
// model group.
View* makeView(WSCbase* model, Fl_Group* parent) {
  View* v = nullptr;
  if (auto* main = dynamic_cast<WSCmainWindow*>(model)) {
    v = makeMainWindow(main);
  } else if (auto* work = dynamic_cast<WSCworkingDialog*>(model)) {
    v = makeWorkingDialog(work);
  } else if (auto* files = dynamic_cast<WSCfileSelect*>(model)) {
    v = makeFileDialog(files);
  } else if (auto* dialog = dynamic_cast<WSCbaseDialog*>(model)) {
    v = makeDialog(dialog);
  } else if (!parent) {
    return nullptr;
  } else if (auto* pull = dynamic_cast<WSCpulldownMenu*>(model)) {
    v = makePulldown(pull);
  } else if (dynamic_cast<WSCmenuArea*>(model)) {
    v = makeMenuArea(model);
  } else if (dynamic_cast<WSCindexForm*>(model)) {
    v = makeTabForm(model);
  } else if (dynamic_cast<WSCtform*>(model)) {
    v = makeFrame(model);
  } else if (auto* field = dynamic_cast<WSCvifield*>(model)) {
    v = makeField(field);
  } else if (dynamic_cast<WSCvlabel*>(model)) {
    v = makeLabel(model);
  } else if (dynamic_cast<WSCvbtn*>(model)) {
    v = makeButton(model);
  } else if (auto* radio = dynamic_cast<WSCradioGroup*>(model)) {
    v = makeRadioGroup(radio);
  } else {
    v = makeModelGroup(model);
  }
  // Window views stand alone. A widget view starts hidden inside its parent's group, and showing
  // it is left to the device's handling of vis.
  if (parent && !v->window()) {
    v->widget()->hide();
    parent->add(v->widget());
  }
  return v;
}

}  // namespace kit::fltk
