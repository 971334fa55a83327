// Tests of the waits that go through the device (dialog results, file dialog
// paths, progress and cancel, message boxes), played by the script device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/script/script_device.h"
#include "platform/windows.h"

namespace {

using Action = kit::ScriptDevice::DialogAction;

// The fixture holds a script device and a main window with exit 0, so that hiding it never ends
// the process. It also holds a file dialog masked to nc and ncd, and a folder dialog with
// selectDir 1; both start in "C:".
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    win.setProperty("exit", 0);
    win.setVisible(true);
    for (WSCfileSelect* d : {&file, &folder}) {
      d->initialize();
      d->setPropertyV("dirName", "C:");
    }
    file.setPropertyV("maskFileName", "nc,ncd");
    folder.setPropertyV("selectDir", static_cast<unsigned char>(1));
  }
  // Members are built in declaration order and destroyed in reverse, so dev exists before every
  // widget and outlives them all.
  kit::ScriptDevice dev;
  WSCmainWindow win{nullptr, "win"};
  WSCfileSelect file{&win, "file"};
  WSCfileSelect folder{&win, "folder"};
};

// With no device set, popup returns -1 and leaves the dialog hidden.
TEST(DialogsWithoutDevice, PopupCannotShow) {
  WSCbaseDialog d(nullptr, "d");
  EXPECT_EQ(d.popup(), -1);
  EXPECT_FALSE(d.ownVisible());
}

TEST_F(Dialogs, PopupResults) {
  const struct {
    bool queued;
    long result, expected;
  } cases[] = {{true, 1, 1}, {true, 2, 2}, {true, 0, 0}, {false, 0, 0}, {true, -1, -1}};
  WSCbaseDialog d(&win, "dialog");
  for (const auto& c : cases) {
    if (c.queued) dev.dialog_actions.push_back(Action{c.result, "", "", false});
    bool shown_inside = false;
    // on_dialog runs while the device waits, so it can check that the dialog shown is d and that
    // it is visible at that moment.
    dev.on_dialog = [&](WSCbaseDialog* shown) { shown_inside = shown == &d && d.isShown(); };
    EXPECT_EQ(d.popup(), c.expected) << c.result;
    EXPECT_EQ(shown_inside, true);  // vis 1 while the device waits
    EXPECT_FALSE(d.ownVisible());   // hidden again afterwards, whatever the result
  }
  // All five popups, the unqueued one included, record the dialog's name.
  EXPECT_EQ(dev.dialogs_shown, std::vector<std::string>(5, "dialog"));
}

TEST_F(Dialogs, ResultStartsFromZeroAndAPopupInsideItsOwnWaitIsRefused) {
  WSCbaseDialog d(&win, "dialog");
  dev.dialog_actions.push_back(Action{1, "", "", false});
  EXPECT_EQ(d.popup(), 1);
  long nested = 0;
  // The nested popup runs inside the outer wait on the same dialog and gets -1. The outer one
  // answers 0 because nothing is queued; the earlier result of 1 is not kept.
  dev.on_dialog = [&](WSCbaseDialog*) { nested = d.popup(); };
  EXPECT_EQ(d.popup(), 0);  // no action queued: Cancel, not the last OK
  EXPECT_EQ(nested, -1);
}

// One getFileName case: the dialog kind, the folder and name the device reports, and the path
// expected back.
struct PathCase {
  const char* what;
  bool select_dir;
  std::string folder, name, expected;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }

class FileNames : public Dialogs, public ::testing::WithParamInterface<PathCase> {};

TEST_P(FileNames, GetFileNameForms) {
  const PathCase& c = GetParam();
  WSCfileSelect& dialog = c.select_dir ? folder : file;
  // The start folder is changed first, so the expected paths show that the device's folder is the
  // one used.
  dialog.setProperty("dirName", "C:/elsewhere");
  dev.dialog_actions.push_back(Action{1, c.folder, c.name, false});
  ASSERT_EQ(dialog.popup(), 1);
  EXPECT_EQ(std::string(dialog.getFileName()), c.expected);
}

// The cases give the joining rules. Backslashes become slashes, and a slash is always put between
// folder and name, so "D:/data/" and "a.nc" give "D:/data//a.nc". A folder dialog returns the
// folder alone, with blanks trimmed and any trailing slash kept.
INSTANTIATE_TEST_SUITE_P(Kit, FileNames,
                         ::testing::Values(PathCase{"plain", false, "D:/data", "a.nc", "D:/data/a.nc"},
                                           PathCase{"slash_end", false, "D:/data/", "a.nc", "D:/data//a.nc"},
                                           PathCase{"drive", false, "D:", "a.nc", "D:/a.nc"},
                                           PathCase{"backslashes", false, "D:\\data", "sub\\a.nc",
                                                    "D:/data/sub/a.nc"},
                                           // 表 is 0x95 0x5C: its second byte is no backslash
                                           PathCase{"double_byte", false, "D:\\表", "表.nc", "D:/表/表.nc"},
                                           PathCase{"folder", true, "D:\\data\\x", "", "D:/data/x"},
                                           PathCase{"folder_blanks", true, "  D:/data/  ", "", "D:/data/"},
                                           PathCase{"folder_drive", true, "C:", "", "C:"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Dialogs, EmptyFolderGivesTheNameAlone) {
  // With an empty folder no slash is put in front of the name.
  file.setProperty("dirName", "");
  dev.dialog_actions.push_back(Action{1, "", "a.nc", false});
  ASSERT_EQ(file.popup(), 1);
  EXPECT_EQ(std::string(file.getFileName()), "a.nc");
}

TEST_F(Dialogs, FileDialogNeedsANameForOk) {
  // OK without a name answers 0. The folder dialog then returns its start folder "C:" from SetUp.
  dev.dialog_actions.push_back(Action{1, "D:/data", "", false});
  EXPECT_EQ(file.popup(), 0);
  dev.dialog_actions.push_back(Action{1, "", "", false});
  EXPECT_EQ(folder.popup(), 1);  // a folder dialog confirms at once
  EXPECT_EQ(std::string(folder.getFileName()), "C:");
}

TEST_F(Dialogs, FolderIsKeptBetweenUsesAlsoAfterCancel) {
  // Backslashes are turned into slashes when dirName is stored, so "D:\\nc\\" reads back as
  // "D:/nc/".
  folder.setProperty("dirName", "D:\\nc\\");
  EXPECT_EQ(folder.folder().str(), "D:/nc/");
  // The last Action field marks navigation. A cancelled popup keeps the folder it ends in only
  // when that field is true; the next cancel, with false, leaves "E:/navigated".
  dev.dialog_actions.push_back(Action{0, "E:/navigated", "", true});
  EXPECT_EQ(folder.popup(), 0);
  EXPECT_EQ(folder.folder().str(), "E:/navigated");
  dev.dialog_actions.push_back(Action{0, "F:/not/navigated", "", false});
  EXPECT_EQ(folder.popup(), 0);
  EXPECT_EQ(folder.folder().str(), "E:/navigated");
  dev.dialog_actions.push_back(Action{1, "", "", false});
  EXPECT_EQ(folder.popup(), 1);
  EXPECT_EQ(std::string(folder.getFileName()), "E:/navigated");
}

TEST_F(Dialogs, WorkingDialogClosedAtTheChosenUpdate) {
  WSCworkingDialog work(&win, "work");
  // Without vis, setValue only stores the value and the property; the device hears nothing.
  work.setValue(7);  // hidden: stored, no update
  EXPECT_EQ(work.getValue(), 7);
  EXPECT_EQ(work.getProperty("value").getNumber(), 7);
  EXPECT_TRUE(dev.progress_values.empty());

  // With cancel_at_update 3, the device closes the dialog during the third update. That update
  // sees it hidden already, and vis then reads 0, so the loop stops after the value 40.
  dev.cancel_at_update = 3;
  std::vector<bool> shown_in_update;
  dev.on_progress = [&](WSCworkingDialog* w) { shown_in_update.push_back(w->isShown()); };
  work.setVisible(true);
  // The conversion's loop: update, then read vis back.
  int updates = 0;
  for (unsigned short v : {0, 20, 40, 60, 80}) {
    work.setValue(v);
    ++updates;
    if (work.getProperty("vis").getNumber() == 0) break;
  }
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(dev.progress_values, (std::vector<unsigned short>{0, 20, 40}));
  EXPECT_EQ(shown_in_update, (std::vector<bool>{true, true, false}));
  work.setValue(100);  // hidden now: no further update
  EXPECT_EQ(dev.progress_values.size(), 3u);
}

TEST_F(Dialogs, MessageBoxesAnsweredFromTheQueueAndRecorded) {
  // One answer is queued: the first box gets IDNO and the second, finding the queue empty, gets
  // IDOK.
  dev.box_answers = {IDNO};
  std::vector<std::string> inside;
  dev.on_box = [&](const kit::ShownBox& box) { inside.push_back(box.text); };
  EXPECT_EQ(MessageBoxA(nullptr, "上書きしますか？", "Corvelane by Oska", MB_YESNO | MB_ICONINFORMATION),
            IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "変換が終わりました。", "Corvelane by Oska", MB_ICONINFORMATION), IDOK);
  ASSERT_EQ(dev.boxes.size(), 2u);
  EXPECT_EQ(dev.boxes[0].text, "上書きしますか？");
  EXPECT_EQ(dev.boxes[0].caption, "Corvelane by Oska");
  // 0x44 is MB_YESNO (0x4) combined with MB_ICONINFORMATION (0x40), stored as passed.
  EXPECT_EQ(dev.boxes[0].flags, 0x44u);
  EXPECT_EQ(dev.boxes[1].text, "変換が終わりました。");
  EXPECT_EQ(dev.boxes[1].text.size(), 20u);                         // Shift-JIS bytes
  EXPECT_EQ(inside, std::vector<std::string>{"上書きしますか？"});  // the act runs once
}

// With no device, every box answers IDOK, a yes/no box too.
TEST(MessageBoxWithoutDevice, AnsweredOk) {
  ASSERT_EQ(kit::device(), nullptr);
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDOK);
}

}  // namespace
