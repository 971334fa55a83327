// The makers of the kinds of view, one kind per file; makeView (views.cpp) picks among them.
#pragma once

class WSCbase;
class WSCbaseDialog;
class WSCfileSelect;
class WSCmainWindow;
class WSCpulldownMenu;
class WSCradioGroup;
class WSCvifield;
class WSCworkingDialog;

namespace kit::fltk {

class View;

// Windows of their own.
View* makeMainWindow(WSCmainWindow* model);
View* makeDialog(WSCbaseDialog* model);
View* makeWorkingDialog(WSCworkingDialog* model);
View* makeFileDialog(WSCfileSelect* model);

// Groups.
View* makeModelGroup(WSCbase* model);
View* makeMenuArea(WSCbase* model);
View* makeFrame(WSCbase* model);
View* makeTabForm(WSCbase* model);

// Controls.
View* makePulldown(WSCpulldownMenu* model);
View* makeField(WSCvifield* model);
View* makeLabel(WSCbase* model);
View* makeButton(WSCbase* model);
View* makeRadioGroup(WSCradioGroup* model);

}  // namespace kit::fltk
