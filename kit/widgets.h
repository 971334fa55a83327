// The widget classes the system uses, on top of WSCbase. Each keeps its
// class defaults and rules here; drawing belongs to the device.
#pragma once
#include <string>
#include <vector>

#include "kit/base.h"

// One entry of a menuItems list: "label:procedure:key:id", or "SP".
struct WSCmenuItem {
  std::string label;      // Shift-JIS
  std::string procedure;  // procedure name run when chosen
  std::string key;        // mnemonic letter
  long id = 0;
  bool separator = false;
};
// Parses "a:b:c:1,SP,..." (a pulldown) or "x,y,z" (tabs, radio items: label only).
std::vector<WSCmenuItem> WSCparseMenuItems(const std::string& items);

// Main window: hiding or closing it ends the process with status 0 while its
// exit property is 1 (the default).
class WSCmainWindow : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCmainWindow"; }
  void userClose();  // the close box
 protected:
  void propertyChanged(const std::string& name) override;
  void classDefaults(Defaults& out) const override;
};

class WSCmenuArea : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCmenuArea"; }
};

class WSCpulldownMenu : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCpulldownMenu"; }
  std::vector<WSCmenuItem> items() const;
  // Runs the procedures named by the item (0-based index into items(),
  // separators included); ignored for a separator or while insensitive.
  void userChoose(size_t index);
};

// Tab form: value is the selected tab counted from 0, cut to the last tab;
// a direct child is shown only while its userValue equals value + 1.
class WSCindexForm : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCindexForm"; }
  long tabCount() const;
  void userSelectTab(long index);
  // Shows the children of the selected page only.
  bool showsChild(const WSCbase* child) const override;

 protected:
  bool filterProperty(const std::string& name, WSCvariant& value) override;
  // Selecting a page sets vis 1 on its children (they start hidden).
  void propertyChanged(const std::string& name) override;
  void classDefaults(Defaults& out) const override;
};

class WSCtform : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCtform"; }
};

// Text field: labelString cut to maxLength characters (a double-byte
// character counting one), padded with blanks to maxLength in overwrite mode
// (interCur 0); a changed text runs the WSEV_VALUE_CH procedures at once.
class WSCvifield : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCvifield"; }
  // The user's edit: the whole new text (Shift-JIS); runs WSEV_VALUE_CH
  // after the edit when the text changed.
  void userEdit(const char* text);

 protected:
  bool filterProperty(const std::string& name, WSCvariant& value) override;
  void propertyChanged(const std::string& name) override;
  void classDefaults(Defaults& out) const override;
};

class WSCvlabel : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCvlabel"; }

 protected:
  void classDefaults(Defaults& out) const override;
};

class WSCvbtn : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCvbtn"; }
};

// Radio group: value is the selected item counted from 1 (0: none). A mouse
// press selects; a release over the group runs its WSEV_MOUSE_RELEASE
// procedures, which read the new value; a keyboard selection runs none.
class WSCradioGroup : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCradioGroup"; }
  std::vector<WSCmenuItem> items() const;
  void userMousePress(unsigned long item);  // 1-based
  void userKeySelect(unsigned long item);   // 1-based, runs nothing
 protected:
  void classDefaults(Defaults& out) const override;
};

// Dialogs: popup() shows the dialog and returns when it is hidden again,
// serving every window meanwhile. 1 OK, 2 No, 0 closed otherwise, -1 not shown.
class WSCbaseDialog : public WSCbase {
 public:
  using WSCbase::WSCbase;
  const char* getClassName() const override { return "WSCbaseDialog"; }
  long popup();
  // The user closes the dialog with this result (hides it).
  void userClose(long result);
  // A dialog is a window of its own: shown while its own vis is 1.
  bool isShown() const override;

 protected:
  long result_ = 0;

 private:
  bool waiting_ = false;  // inside popup()
};

// File and folder dialog (selectDir 1). Keeps the folder it showed between
// uses; dirName turns "\" into "/".
class WSCfileSelect : public WSCbaseDialog {
 public:
  using WSCbaseDialog::WSCbaseDialog;
  const char* getClassName() const override { return "WSCfileSelect"; }
  // After OK: file dialog: folder, "/", file name ("\" turned into "/"; an
  // empty folder gives the name alone). Folder dialog: the folder, trimmed of
  // blanks. The text is the kit's and is overwritten by the next call.
  char* getFileName();
  // The folder the dialog shows (the dirName property).
  WSCstring folder() const;
  // The user confirms: the folder shown (null: unchanged) and (file dialog)
  // the chosen name; a file dialog without a name stays open.
  void userConfirm(const char* folder, const char* file_name);
  // The user navigated to another folder (kept also after Cancel).
  void userNavigate(const char* folder);
  bool selectsFolder() const;

 protected:
  bool filterProperty(const std::string& name, WSCvariant& value) override;
  void classDefaults(Defaults& out) const override;

 private:
  std::string file_name_;
  std::string result_text_;
};

// Working dialog: a progress meter. setValue shows the value and, while the
// dialog is shown, lets the device repaint and handle pending events; its
// Cancel, Esc and close box hide it.
class WSCworkingDialog : public WSCbaseDialog {
 public:
  using WSCbaseDialog::WSCbaseDialog;
  const char* getClassName() const override { return "WSCworkingDialog"; }
  void setValue(unsigned short value);
  unsigned short getValue() const { return value_; }
  void userCancel() { setVisible(false); }

 protected:
  void classDefaults(Defaults& out) const override;

 private:
  unsigned short value_ = 0;
};
