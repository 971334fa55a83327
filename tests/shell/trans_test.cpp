// trans through the script device: the fields to the DXF file, the UI lock
// on every way out, the working dialog, cancel and each message box.
#include "shell/trans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/script/script_device.h"
#include "shell/handles.h"
#include "tests/common/helpers.h"

namespace {

using test_common::TempDir;

// The widgets trans touches, made once for the whole test program as the
// main window definition makes them.
class Widgets : public testing::Environment {
 public:
  // This builds the widget tree that trans uses: the main window, the menu area, and an index form
  // holding the two path fields and a page with the twelve numbered fields, then the working
  // dialog. It assigns the global handles and makes the window visible.
  void SetUp() override {
    newwin000 = make<WSCmainWindow>(nullptr, "newwin000");
    newmenu_003 = make<WSCmenuArea>(newwin000, "newmenu_003");
    newinde_003 = make<WSCindexForm>(newwin000, "newinde_003");
    newvifi_004 = field(newinde_003, "newvifi_004");
    newvifi_007 = field(newinde_003, "newvifi_007");
    WSCtform* page = make<WSCtform>(newinde_003, "newtfor_000");
    // Each pair holds the address of a global handle, so the loop assigns every handle in place.
    for (auto [h, name] : {std::pair{&newvifi_001, "newvifi_001"},
                           {&newvifi_008, "newvifi_008"},
                           {&newvifi_009, "newvifi_009"},
                           {&newvifi_010, "newvifi_010"},
                           {&newvifi_025, "newvifi_025"},
                           {&newvifi_026, "newvifi_026"},
                           {&newvifi_027, "newvifi_027"},
                           {&newvifi_028, "newvifi_028"},
                           {&newvifi_029, "newvifi_029"},
                           {&newvifi_030, "newvifi_030"},
                           {&newvifi_031, "newvifi_031"},
                           {&newvifi_032, "newvifi_032"}})
      *h = field(page, name);
    newwork_000 = make<WSCworkingDialog>(newwin000, "newwork_000");
    newwin000->setProperty("vis", 1);
  }

 private:
  // Widgets are constructed and initialised but never deleted, so every handle stays valid for the
  // whole program.
  template <typename W>
  static W* make(WSCbase* parent, const char* name) {
    W* w = new W(parent, name);
    w->initialize();
    return w;
  }
  static WSCvifield* field(WSCbase* parent, const char* name) {
    WSCvifield* f = make<WSCvifield>(parent, name);
    f->setProperty("maxLength", 400);
    return f;
  }
};
// Registration happens during static initialisation, so the environment's SetUp runs once before
// any test; the pointer is kept only to force that.
const auto* const kWidgets = testing::AddGlobalTestEnvironment(new Widgets);

// The script device, also logging the UI lock, the working dialog and the
// boxes in one sequence.
class Device : public kit::ScriptDevice {
 public:
  // A single ordered list lets the tests check the relative order of the lock, the dialog's
  // visibility, progress and boxes.
  std::vector<std::string> log;
  // Only "det" on the two lock widgets and "vis" on the working dialog are logged, in the form
  // "newmenu_003.det=0".
  void changed(WSCbase* w, const char* property) override {
    const std::string p = property;
    if ((w == newmenu_003 || w == newinde_003) && p == "det")
      log.push_back(std::string(w->getInstanceName()) + ".det=" + std::to_string(int(w->getProperty("det"))));
    if (w == newwork_000 && p == "vis")
      log.push_back("work.vis=" + std::to_string(int(w->getProperty("vis"))));
  }
  // The box is logged, then passed to the base class, so it still lands in boxes and gets its
  // scripted answer.
  int messageBox(const char* text, const char* caption, unsigned flags) override {
    log.push_back(std::string("box:") + text);
    return ScriptDevice::messageBox(text, caption, flags);
  }
  void progress(WSCworkingDialog* d) override {
    log.push_back("progress:" + std::to_string(d->getValue()));
    ScriptDevice::progress(d);
  }
};

// The lock disables the menu area first, then the index form.
const std::vector<std::string> kLock = {"newmenu_003.det=0", "newinde_003.det=0"};
// At the end, the working dialog is hidden before the lock is released in the same order it was
// taken.
const std::vector<std::string> kEndPro = {"work.vis=0", "newmenu_003.det=1", "newinde_003.det=1"};
// EndPro before the working dialog was shown: hiding it changes nothing.
const std::vector<std::string> kEndProHidden = {"newmenu_003.det=1", "newinde_003.det=1"};

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Trans : public testing::Test {
 protected:
  // Each test starts unlocked with the dialog hidden, layers "1" to "4" twice, the four line types
  // "CONTINUOUS", and paths into its own temp folder.
  Trans() {
    newmenu_003->setProperty("det", 1);
    newinde_003->setProperty("det", 1);
    newwork_000->setProperty("vis", 0);
    const char* layers[4] = {"1", "2", "3", "4"};
    WSCvifield* const fields[12] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010,
                                    newvifi_025, newvifi_026, newvifi_027, newvifi_028,
                                    newvifi_029, newvifi_030, newvifi_031, newvifi_032};
    // For i < 8 the text is layers[i % 4], so i = 6 gives "3"; indices 8 to 11 get "CONTINUOUS".
    for (int i = 0; i < 12; ++i) fields[i]->setProperty("labelString", i < 8 ? layers[i % 4] : "CONTINUOUS");
    set_paths(dir / "in.nc", dir.path() + "/");
  }
  static void set_paths(const std::string& nc, const std::string& folder) {
    newvifi_004->setProperty("labelString", nc.c_str());
    newvifi_007->setProperty("labelString", folder.c_str());
  }
  // The log is cleared so that it holds only this call's entries.
  void run() {
    dev.log.clear();
    trans(nullptr);
  }
  TempDir dir{"trans"};
  // dxf is declared after dir, so member initialisation order lets it be built from the folder
  // path.
  std::string dxf = dir / "in.dxf";
  Device dev;
};

TEST_F(Trans, RegisteredUnderItsName) {
  EXPECT_EQ(WSCfunctionList::lookup("trans"), reinterpret_cast<void*>(&trans));
}

// Layer, colour and line type for G00 come from newvifi_001, 025 and 029, and so on for G01 to
// G03. "  5" gives 5, "7abc" gives 7, "x" gives 0, and "" gives colour 0. "99999999999" becomes
// 2147483647, and line types are cut at their first blank.
TEST_F(Trans, FieldsToTheDxfFile) {
  // The NC path with "\" separators; the field keeps them.
  std::string nc_field = dir / "in.nc";
  std::replace(nc_field.begin(), nc_field.end(), '/', '\\');
  // The folder is given here without a trailing "/", whereas the fixture default has one.
  set_paths(nc_field, dir.path());
  newvifi_001->setProperty("labelString", "  5");
  newvifi_008->setProperty("labelString", "-2");
  newvifi_009->setProperty("labelString", "7abc");
  newvifi_010->setProperty("labelString", "x");
  newvifi_025->setProperty("labelString", "+12");
  newvifi_026->setProperty("labelString", "");
  newvifi_027->setProperty("labelString", "99999999999");
  newvifi_028->setProperty("labelString", "256");
  newvifi_029->setProperty("labelString", "DASHED              ");
  newvifi_030->setProperty("labelString", "G00                 ");
  newvifi_031->setProperty("labelString", "");
  newvifi_032->setProperty("labelString", "HIDDEN X");
  // The final G03 block carries an R word, which causes the first of the two boxes checked below.
  test_common::write_file(dir / "in.nc", "G00 X1.\r\nG01 Y1.\r\nG02 X2. Y0 I1.\r\nG03 X3. R.5\r\n");
  run();
  EXPECT_EQ(std::string(newvifi_004->getProperty("labelString").getString()), nc_field);
  const std::string bytes = test_common::read_file(dxf);
  // This matches an entity type directly followed by group 8 (layer), 6 (line type) and 62
  // (colour), each value on its own CRLF line.
  auto has = [&](const char* type, const char* attrs) {
    return bytes.find(std::string(type) + "\r\n" + attrs) != std::string::npos;
  };
  EXPECT_TRUE(has("LINE", "  8\r\n5\r\n  6\r\nDASHED\r\n 62\r\n12\r\n"));
  EXPECT_TRUE(has("LINE", "  8\r\n-2\r\n  6\r\nG00\r\n 62\r\n0\r\n"));
  EXPECT_TRUE(has("ARC", "  8\r\n7\r\n  6\r\n\r\n 62\r\n2147483647\r\n"));
  EXPECT_TRUE(has("ARC", "  8\r\n0\r\n  6\r\nHIDDEN\r\n 62\r\n256\r\n"));
  EXPECT_TRUE(bytes.ends_with("  0\r\nEOF\r\n"));
  ASSERT_EQ(dev.boxes.size(), 2u);
  EXPECT_EQ(dev.boxes[0].text,
            "G03にR指定があります。\nRが正なら円弧が小さくなるように作図します。\nRが負なら円弧が大きくなるよ"
            "うに作図します。");
  EXPECT_EQ(dev.boxes[1].text, "変換が終わりました。");
  for (const kit::ShownBox& b : dev.boxes) {
    EXPECT_EQ(b.caption, "Corvelane by Oska");
    EXPECT_EQ(b.flags, 0x40u);
  }
}

// A one-block file gives the full sequence: lock, dialog shown, progress 0 and 100, the finished
// box, then release.
TEST_F(Trans, FinishedSequence) {
  test_common::write_file(dir / "in.nc", "G01 X1.\n");
  run();
  EXPECT_EQ(dev.log,
            join({kLock, {"work.vis=1", "progress:0", "progress:100", "box:変換が終わりました。"}, kEndPro}));
  EXPECT_TRUE(test_common::exists(dxf));
}

struct WayOut {
  const char* name;
  std::string nc_bytes;  // written to in.nc unless empty
  // Each case sets up its own paths for the chosen fault.
  int fault;             // 0 none, 1 nc file unreadable, 2 save folder missing, 3 path too long
  std::vector<std::string> log;
  bool dxf_left;
};

class TransWayOut : public Trans, public testing::WithParamInterface<WayOut> {};

// The lock is taken first and released last on every way out, each box is
// shown while it holds, and the working dialog is hidden at the end.
TEST_P(TransWayOut, LockAndMessages) {
  const WayOut& w = GetParam();
  if (!w.nc_bytes.empty()) test_common::write_file(dir / "in.nc", w.nc_bytes);
  if (w.fault == 1) {  // a file that opens but whose every read fails (EIO)
    set_paths("/proc/self/mem", dir.path());
    // The DXF name is taken from the NC file's stem, so reading "mem" would target mem.dxf in the
    // save folder.
    dxf = dir / "mem.dxf";
  }
  if (w.fault == 2) set_paths(dir / "in.nc", dir / "missing");
  // The folder name alone is 250 characters long.
  if (w.fault == 3) set_paths(dir / "in.nc", dir.path() + "/" + std::string(250, 'f'));
  run();
  EXPECT_EQ(dev.log, w.log);
  EXPECT_EQ(test_common::exists(dxf), w.dxf_left);
  EXPECT_EQ(int(newmenu_003->getProperty("det")), 1);
  EXPECT_EQ(int(newinde_003->getProperty("det")), 1);
  EXPECT_EQ(int(newwork_000->getProperty("vis")), 0);
  for (const kit::ShownBox& b : dev.boxes) {
    EXPECT_EQ(b.caption, "Corvelane by Oska");
    EXPECT_EQ(b.flags, 0x40u);
  }
}

// The first three cases stop before the dialog is shown, hence kEndProHidden. In "stop", the
// second block "X+1." halts reading after progress 0 and still leaves a DXF file; in "read_error",
// both progress values appear and no file remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransWayOut,
    testing::Values(
        WayOut{"nc_not_found", "", 0, join({kLock, {"box:NCファイルが見つかりません。"}, kEndProHidden}),
               false},
        WayOut{"save_folder_missing", "X1.\n", 2,
               join({kLock, {"box:保存先フォルダがありません。"}, kEndProHidden}), false},
        WayOut{"path_too_long", "X1.\n", 3, join({kLock, {"box:ファイルパスが長すぎます"}, kEndProHidden}),
               false},
        WayOut{"stop", "X1.\nX+1.\n", 0,
               join({kLock, {"work.vis=1", "progress:0", "box:このNCデータは読み込みません。"}, kEndPro}),
               true},
        WayOut{"read_error", "", 1,
               join({kLock,
                     {"work.vis=1", "progress:0", "progress:100", "box:NCファイルを読み込めませんでした。"},
                     kEndPro}),
               false}),
    [](const testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

TEST_F(Trans, TooLongPathCreatesNothing) {
  test_common::write_file(dir / "in.nc", "X1.\n");
  set_paths(dir / "in.nc", dir.path() + "/" + std::string(250, 'f'));
  run();
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Not even a partial file or folder is created in the temp folder.
  EXPECT_EQ(entries, 1u);  // the NC file alone
}

std::string blocks(size_t n) {
  std::string s;
  // Each block is 9 bytes, so n blocks make a file of 9n bytes.
  for (size_t i = 0; i < n; ++i) s += "G01 X1.\r\n";
  return s;
}

// The file is 40500 bytes and the value updates every 2000 blocks: 18000 / 405 = 44.4 truncates to
// 44, and 36000 / 405 = 88.8 to 88, then 100 at the end.
TEST_F(Trans, ProgressValuesOfTheWorkingDialog) {
  test_common::write_file(dir / "in.nc", blocks(4500));  // 9 bytes a block
  run();
  // 2000 * 9 / (40500 / 100), 4000 * 9 / 405.
  EXPECT_EQ(dev.progress_values, (std::vector<unsigned short>{0, 44, 88, 100}));
}

TEST_F(Trans, CancelAtAChosenUpdate) {
  struct Cancel {
    size_t at_update;
    std::vector<unsigned short> shown;
  };
  // Closing the dialog at its first value (0) is seen at the 2000th block.
  for (const Cancel& c : {Cancel{1, {0}}, Cancel{2, {0, 44}}, Cancel{3, {0, 44, 88}}}) {
    dev.progress_values.clear();
    dev.boxes.clear();
    // Cancelling at the nth update leaves exactly the first n values shown, followed by the cancel
    // box, with no DXF file and the lock released last.
    dev.cancel_at_update = c.at_update;
    test_common::write_file(dir / "in.nc", blocks(4500));
    run();
    EXPECT_EQ(dev.progress_values, c.shown);
    ASSERT_EQ(dev.boxes.size(), 1u);
    EXPECT_EQ(dev.boxes[0].text, "変換を中止しました。");
    EXPECT_FALSE(test_common::exists(dxf));
    EXPECT_EQ(dev.log.back(), "newinde_003.det=1");
  }
}

TEST_F(Trans, DoubleByteBackslashIsKept) {
  // 0x95 0x5C is a double-byte character ("表") whose second byte is "\".
  const std::string sjis_name = "\x95\x5c";
  // The DXF goes to a separate "out" folder, so the result is checked under the NC file's stem
  // there.
  std::filesystem::create_directory(dir / "out");
  test_common::write_file(dir.path() + "/\xe8\xa1\xa8.nc", "X1.\n");  // UTF-8 on disk
  // The NC path uses "\" as separator and the two-byte name, so conversion must not split that
  // name at its second byte.
  set_paths(dir.path() + "\\" + sjis_name + ".nc", dir / "out");
  run();
  ASSERT_EQ(dev.boxes.size(), 1u);
  EXPECT_EQ(dev.boxes[0].text, "変換が終わりました。");
  EXPECT_TRUE(test_common::exists(dir.path() + "/out/\xe8\xa1\xa8.dxf"));
}

struct DelspCase {
  std::string in, out;
};

// Only ' ' counts as a blank, so a tab is kept; anything past byte 30 is dropped even without a
// blank, and a leading blank gives "".
TEST(DelspTest, CutsAtTheFirstBlankOfThe30FirstBytes) {
  const std::string a30(30, 'A');
  for (const DelspCase& c :
       {DelspCase{"DASHED              ", "DASHED"}, DelspCase{"", ""}, DelspCase{"ABC", "ABC"},
        DelspCase{" X", ""}, DelspCase{"A B C", "A"}, DelspCase{"A\tB", "A\tB"},
        DelspCase{"\x81\x40X", "\x81\x40X"}, DelspCase{a30, a30}, DelspCase{a30 + "BCDEF", a30},
        DelspCase{a30 + " ", a30}, DelspCase{std::string(29, 'A') + " B", std::string(29, 'A')}}) {
    std::string s = c.in;
    // Delsp works in place on the buffer; the result is read up to the first NUL, because the
    // string's size does not change.
    Delsp(s.data());
    EXPECT_EQ(std::string(s.c_str()), c.out) << '"' << c.in << '"';
  }
}

}  // namespace
