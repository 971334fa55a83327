// Whole conversions through "変換" against bad input and failing disks: message,
// UI lock, and the drawing complete, open after a stop, or gone. Knows no FLTK.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "fuzz/dxf_check.h"
#include "platform/sjis.h"
#include "tests/robustness/child.h"
#include "tests/shell/support.h"

namespace robust {
namespace {

using shell_test::read_file;
using shell_test::ShellTest;
using shell_test::write_file;
namespace fs = std::filesystem;

const std::string kFinished = "変換が終わりました。";
const std::string kCancelled = "変換を中止しました。";
const std::string kNcNotFound = "NCファイルが見つかりません。";
const std::string kNoFolder = "保存先フォルダがありません。";
const std::string kReadFailed = "NCファイルを読み込めませんでした。";
const std::string kWriteFailed = "DXFファイルを書き込めませんでした。";
const std::string kUnreadable = "このNCデータは読み込みません。";
const std::string kPathTooLong = "ファイルパスが長すぎます";

// What the drawing must be afterwards.
enum class Dxf { none, complete, open };

// The names in a folder, sorted ("<missing>" when it is not a folder).
std::vector<std::string> names_in(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {"<missing>"};
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every path below a folder, with its kind and size, sorted.
std::vector<std::string> tree(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(e.path(), folder).string();
    out.push_back(e.is_directory() ? rel + "/" : rel + " " + std::to_string(e.file_size()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A name on disk (UTF-8) from a Shift-JIS text of this file.
std::string on_disk(const char* sjis) { return platform::sjis_to_utf8(sjis).value_or("<not Shift-JIS>"); }

template <size_t N>
std::string bytes(const char (&s)[N]) {
  return std::string(s, N - 1);
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

class Conversion : public ShellTest {
 protected:
  // The attributes trans forms from the fields as the fixture leaves them.
  Conversion() : g{{1, 1, "G00"}, {2, 2, "G01"}, {3, 3, "G02"}, {4, 4, "G03"}} {}

  std::string dir() const { return shell_test::work_dir(); }

  // The NC file path and the save folder as the user has them in the
  // fields (Shift-JIS bytes).
  void set_paths(const std::string& nc, const std::string& folder) {
    newvifi_004->setProperty("labelString", nc);
    newvifi_007->setProperty("labelString", folder);
  }

  // Releases the mouse over "変換" and records whether the lock was on at
  // every message box.
  void press_convert() {
    locked_at_boxes = true;
    std::function<void(const kit::ShownBox&)> watch = [this, &watch](const kit::ShownBox&) {
      locked_at_boxes = locked_at_boxes && shell_test::number_of(newmenu_003, "det") == 0 &&
                        shell_test::number_of(newinde_003, "det") == 0;
      dev.on_box = watch;
    };
    dev.on_box = watch;
    newvbtn_022->userMouseRelease();
    dev.on_box = nullptr;
  }

  std::vector<std::string> box_texts() const {
    std::vector<std::string> t;
    for (const kit::ShownBox& b : dev.boxes) t.push_back(b.text);
    return t;
  }

  // The closing message, shown under the UI lock, which has ended since.
  void expect_message(const std::string& message) {
    const std::vector<std::string> texts = box_texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), message);
    for (const kit::ShownBox& b : dev.boxes) {
      EXPECT_EQ(b.caption, "Corvelane by Oska");
      EXPECT_EQ(b.flags, 0x40u);
    }
    EXPECT_TRUE(locked_at_boxes);
    EXPECT_TRUE(shell_test::ui_unlocked());
    EXPECT_EQ(shell_test::number_of(newwork_000, "vis"), 0);
  }

  // The message, the lock and the drawing at dxf_path (a UTF-8 path).
  void expect_way(const std::string& message, const std::string& dxf_path, Dxf dxf,
                  dxfcheck::Shape* shape = nullptr) {
    expect_message(message);
    struct stat st;
    const bool exists = ::stat(dxf_path.c_str(), &st) == 0;
    if (dxf == Dxf::none) {
      EXPECT_FALSE(exists) << dxf_path;
      return;
    }
    ASSERT_TRUE(exists && S_ISREG(st.st_mode)) << dxf_path;
    const dxfcheck::Ending ending = dxf == Dxf::complete ? dxfcheck::Ending::trailer : dxfcheck::Ending::open;
    EXPECT_EQ(dxfcheck::check(read_file(dxf_path), ending, g, shape), "");
  }

  gset g[4];
  bool locked_at_boxes = true;
};

// ---------------------------------------------------------------- files and folders

// Each case makes its files under the working folder and gives the fields.
struct PathCase {
  const char* name;
  std::function<void(const std::string& dir)> make;  // files and folders on disk
  std::string nc, folder;                            // the fields, behind the working folder
  std::string message;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class Paths : public Conversion, public testing::WithParamInterface<PathCase> {};

void nc_file(const std::string& d) { write_file(d + "/in.nc", "G01 X1.\r\n"); }

// 83 kanji: 166 bytes in Shift-JIS, 249 on disk (UTF-8), where one name
// holds at most 255 bytes.
const std::string k83Kanji = [] {
  std::string s;
  for (int i = 0; i < 83; ++i) s += "漢";
  return s;
}();

const PathCase kPathCases[] = {
    // The drawing of job1.nc is there; the NC path names the folder job1,
    // whose drawing would have the same name.
    {"nc_path_is_a_folder",
     [](const std::string& d) {
       fs::create_directories(d + "/job1"), fs::create_directory(d + "/out");
       write_file(d + "/job1.nc", "G01 X1.\r\n"), write_file(d + "/out/job1.dxf", "the earlier drawing");
     },
     "/job1", "/out/", kNcNotFound},
    {"drawing_name_too_long_on_disk",
     [](const std::string& d) {
       fs::create_directory(d + "/out"),
           write_file(d + "/" + on_disk((k83Kanji + ".txt").c_str()), "G01 X1.\r\n");
     },
     "/" + k83Kanji + ".txt", "/out/", kPathTooLong},
    {"nc_file_vanished", [](const std::string& d) { fs::create_directory(d + "/out"); }, "/gone.nc", "/out/",
     kNcNotFound},
    {"save_folder_missing", nc_file, "/in.nc", "/none/", kNoFolder},
    {"save_folder_is_a_file", [](const std::string& d) { nc_file(d), write_file(d + "/file", "x"); },
     "/in.nc", "/file/", kNoFolder},
    {"drawing_name_taken_by_a_folder",
     [](const std::string& d) { nc_file(d), fs::create_directories(d + "/out/in.dxf"); }, "/in.nc", "/out/",
     kNoFolder},
    {"nc_path_not_shift_jis", [](const std::string& d) { fs::create_directory(d + "/out"); }, "/\x81 .nc",
     "/out/", kNcNotFound},
    {"save_folder_not_shift_jis", nc_file, "/in.nc", "/\x81/", kNoFolder},
};

TEST_P(Paths, EndWithTheirMessageAndTouchNoFile) {
  const PathCase& c = GetParam();
  c.make(dir());
  const std::vector<std::string> before = tree(dir());
  set_paths(dir() + c.nc, dir() + c.folder);
  press_convert();
  EXPECT_EQ(box_texts(), std::vector<std::string>{c.message});
  expect_message(c.message);
  EXPECT_EQ(tree(dir()), before);
}

INSTANTIATE_TEST_SUITE_P(Robustness, Paths, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that opens but whose every read fails (EIO).
TEST_F(Conversion, NcFileThatCannotBeRead) {
  fs::create_directory(dir() + "/out");
  set_paths("/proc/self/mem", dir() + "/out/");
  press_convert();
  EXPECT_EQ(box_texts(), std::vector<std::string>{kReadFailed});
  expect_way(kReadFailed, dir() + "/out/mem.dxf", Dxf::none);
  EXPECT_TRUE(names_in(dir() + "/out").empty());
}

// A folder where nothing can be created, even by root.
TEST_F(Conversion, SaveFolderThatCannotBeWritten) {
  write_file("in.nc", "G01 X1.\r\n");
  set_paths(dir() + "/in.nc", "/proc/");
  press_convert();
  expect_way(kNoFolder, "/proc/in.dxf", Dxf::none);
}

// The output path holds 255 bytes; one more is refused before any file is touched.
TEST_F(Conversion, OutputPathOf255BytesAndOneMore) {
  write_file("in.nc", "G01 X1.\r\n");
  const size_t room = 255 - dir().size() - std::string("/").size() - std::string("/in.dxf").size();
  for (size_t extra : {0u, 1u}) {
    SCOPED_TRACE(extra);
    const std::string folder = dir() + "/" + std::string(room + extra, 'f');
    fs::create_directory(folder);
    dev.boxes.clear();
    set_paths(dir() + "/in.nc", folder);
    press_convert();
    ASSERT_EQ((folder + "/in.dxf").size(), 255 + extra);
    if (extra == 0) {
      expect_way(kFinished, folder + "/in.dxf", Dxf::complete);
    } else {
      EXPECT_EQ(box_texts(), std::vector<std::string>{kPathTooLong});
      expect_way(kPathTooLong, folder + "/in.dxf", Dxf::none);
      EXPECT_TRUE(names_in(folder).empty());
    }
  }
}

// Japanese names, typed Windows-style: the second byte of "表" is 0x5C and
// must not become "/". The files on disk have UTF-8 names.
TEST_F(Conversion, ShiftJisPathsWithBackslashes) {
  fs::create_directory(dir() + "/" + on_disk("図面"));
  write_file(dir() + "/" + on_disk("表.nc"), "G01 X1.\r\n");
  const std::string nc = dir() + "\\表.nc", folder = dir() + "/図面/";
  ASSERT_NE(nc.find("\x95\x5c"), std::string::npos);  // "表"
  set_paths(nc, folder);
  press_convert();
  dxfcheck::Shape shape;
  expect_way(kFinished, dir() + "/" + on_disk("図面/表.dxf"), Dxf::complete, &shape);
  EXPECT_EQ(shape.lines, 1u);
  EXPECT_EQ(shell_test::text_of(newvifi_004), nc);  // the field keeps its text
}

// The drawing's name is a link to the NC file itself (a symbolic and a hard
// link): creating the drawing must not empty the NC program it is reading.
TEST_F(Conversion, DrawingNameThatIsALinkToTheNcFile) {
  const std::string program = "G01 X1. Y1.\r\nG01 X2.\r\n";
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    fs::remove("in.dxf");
    write_file("in.nc", program);
    if (symbolic)
      fs::create_symlink(dir() + "/in.nc", dir() + "/in.dxf");
    else
      fs::create_hard_link(dir() + "/in.nc", dir() + "/in.dxf");
    dev.boxes.clear();
    set_paths(dir() + "/in.nc", dir() + "/");
    press_convert();
    ASSERT_EQ(dev.boxes.size(), 1u);
    EXPECT_TRUE(shell_test::ui_unlocked());
    EXPECT_TRUE(read_file("in.nc") == program) << "the NC program was overwritten";
  }
}

// The NC file is removed, or cut to nothing, while the conversion runs (at
// its second progress update): a removed file is read to its end through the
// open descriptor; of a cut one, what was read so far is the program, whose
// last line may end in the middle of a word.
TEST_F(Conversion, NcFileThatVanishesWhileConverting) {
  const size_t blocks = 300000;  // some 4 MB, more than one read of the reader
  fs::create_directory("out");
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut to nothing" : "removed");
    std::string nc;
    for (size_t i = 0; i < blocks; ++i) nc += i % 2 ? "G01 X1. Y1.\r\n" : "G01 X0 Y0\r\n";
    write_file("in.nc", nc);
    dev.boxes.clear();
    const std::string path = dir() + "/in.nc";
    dev.on_progress = [&path, cut, updates = 0](WSCworkingDialog*) mutable {
      if (++updates != 2) return;
      if (cut)
        fs::resize_file(path, 0);
      else
        fs::remove(path);
    };
    set_paths(path, dir() + "/out/");
    press_convert();
    dev.on_progress = nullptr;
    dxfcheck::Shape shape;
    if (!cut) {
      expect_way(kFinished, dir() + "/out/in.dxf", Dxf::complete, &shape);
      EXPECT_EQ(shape.lines, blocks);
      continue;
    }
    ASSERT_FALSE(dev.boxes.empty());
    const bool stopped = dev.boxes.back().text == kUnreadable;
    expect_way(stopped ? kUnreadable : kFinished, dir() + "/out/in.dxf", stopped ? Dxf::open : Dxf::complete,
               &shape);
    EXPECT_GE(shape.lines, 2000u);
    EXPECT_LT(shape.lines, blocks);
  }
}

// The drawing's file leaves its path while the conversion runs (at its
// second progress update): every write still succeeds, on a file nobody
// finds there. The end is a failed write; a file that took the name since
// is not touched.
struct GoneCase {
  const char* name;
  std::function<void(const std::string& dir)> act;
  std::vector<std::string> after;  // tree() of the working folder at the end
  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class DrawingGone : public Conversion, public testing::WithParamInterface<GoneCase> {};

TEST_P(DrawingGone, IsAFailedWrite) {
  const GoneCase& c = GetParam();
  fs::create_directory("out");
  write_file("in.nc", repeat("G01 X1. Y1.\r\nG01 X0 Y0\r\n", 5000));
  dev.on_progress = [&c, d = dir(), updates = 0](WSCworkingDialog*) mutable {
    if (++updates == 2) c.act(d);
  };
  set_paths(dir() + "/in.nc", dir() + "/out/");
  press_convert();
  dev.on_progress = nullptr;
  EXPECT_EQ(box_texts(), std::vector<std::string>{kWriteFailed});
  expect_message(kWriteFailed);
  std::vector<std::string> after = tree(dir());
  for (std::string& e : after)  // the renamed drawing's size depends on where it was cut
    if (e.rfind("moved/in.dxf ", 0) == 0) e = "moved/in.dxf";
  EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Robustness, DrawingGone,
                         testing::Values(GoneCase{"save_folder_removed",
                                                  [](const std::string& d) { fs::remove_all(d + "/out"); },
                                                  {"in.nc 120000"}},
                                         GoneCase{"save_folder_renamed",
                                                  [](const std::string& d) {
                                                    fs::rename(d + "/out", d + "/moved");
                                                  },
                                                  {"in.nc 120000", "moved/", "moved/in.dxf"}},
                                         GoneCase{"drawing_replaced",
                                                  [](const std::string& d) {
                                                    fs::rename(d + "/out/in.dxf", d + "/gone.dxf");
                                                    fs::remove(d + "/gone.dxf");
                                                    write_file(d + "/out/in.dxf", "another");
                                                  },
                                                  {"in.nc 120000", "out/", "out/in.dxf 7"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- NC text

struct TextCase {
  const char* name;
  std::function<std::string()> nc;  // bytes as on disk
  std::string message;
  Dxf dxf;
  size_t lines, arcs;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

// "G01 X" and a number behind each byte from 0x80 to 0xFF: a byte that is no
// letter is passed over, the word behind it is read.
std::string high_bytes() {
  std::string s;
  for (int b = 0x80; b <= 0xFF; ++b)
    s += "G01 " + std::string(1, static_cast<char>(b)) + "X" + std::to_string(b) + ".\r\n";
  return s;
}

std::string every_byte() {
  std::string s = "G01 X1.\r\n";
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// 10 MB on one line. Every piece of 254 characters holds an X word and no
// piece ends in a letter, so every piece is a LINE: ceil((10 MiB + 1) / 254).
const size_t kTenMb = size_t{10} << 20;

const TextCase kTextCases[] = {
    {"nul_bytes_end_the_piece", [] { return bytes("G01 X1.\0Y2.\r\nX3.\0\0\r\n\0X4.\r\n"); }, kFinished,
     Dxf::complete, 2, 0},
    {"bytes_0x80_to_0xff_passed_over", high_bytes, kFinished, Dxf::complete, 128, 0},
    {"every_byte_value_stops_at_AB", every_byte, kUnreadable, Dxf::open, 1, 0},
    {"only_line_breaks", [] { return repeat("\r\n", 100000) + repeat("\n", 1000) + "\r"; }, kFinished,
     Dxf::complete, 0, 0},
    {"empty_file", [] { return std::string(); }, kFinished, Dxf::complete, 0, 0},
    {"no_line_break", [] { return std::string("G01 X10. Y5. G03 X0 Y15. R-10."); }, kFinished, Dxf::complete,
     0, 1},
    {"carriage_returns_alone_are_no_line_break", [] { return std::string("G01 X1.\rY2.\rZ3.\r"); }, kFinished,
     Dxf::complete, 1, 0},
    {"a_line_of_10_mb", [] { return repeat("G01 X1. ", kTenMb / 8) + "\n"; }, kFinished, Dxf::complete,
     (kTenMb + 1 + 253) / 254, 0},
    {"10_mb_without_a_line_break_then_a_stop", [] { return repeat("1234567890", kTenMb / 10) + "X"; },
     kUnreadable, Dxf::open, 0, 0},
    {"arcs_without_a_centre_draw_nothing",
     [] { return std::string("G17 G03 X10. R0\nG03 X10. R5.\nG02 K1.\nG03 X0 Y0\nG02 X5. I0 J0\n"); },
     kFinished, Dxf::complete, 0, 0},
};

class Text : public Conversion, public testing::WithParamInterface<TextCase> {};

TEST_P(Text, MessageAndWholeDrawing) {
  const TextCase& c = GetParam();
  write_file("in.nc", c.nc());
  fs::create_directory("out");
  set_paths(dir() + "/in.nc", dir() + "/out/");
  press_convert();
  dxfcheck::Shape shape;
  expect_way(c.message, dir() + "/out/in.dxf", c.dxf, &shape);
  EXPECT_EQ(shape.lines, c.lines);
  EXPECT_EQ(shape.arcs, c.arcs);
  // Beside the closing message, only the R notice may have been shown.
  for (size_t i = 0; i + 1 < dev.boxes.size(); ++i)
    EXPECT_EQ(dev.boxes[i].text.rfind("G0", 0), 0u) << dev.boxes[i].text;
}

INSTANTIATE_TEST_SUITE_P(Robustness, Text, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a disk that fills up

// 3000 counted blocks of lines and arcs: the drawing is some 250 kB.
std::string busy_program() { return repeat("G01 X1. Y1.\r\nG02 X0 Y0 R-1.\r\nG03 X1. Y1. I1.\r\n", 1000); }

class FullDisk : public Conversion {
 protected:
  void SetUp() override {
    Conversion::SetUp();
    fs::create_directory("out");
    set_paths(dir() + "/in.nc", dir() + "/out/");
  }
  ChildReport convert_with_limit(rlim_t limit) {
    return run_in_child([] { newvbtn_022->userMouseRelease(); }, limit, 60);
  }
  void expect_write_failed(const ChildReport& r) {
    ASSERT_TRUE(r.ended);
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes.back(), kWriteFailed);
    EXPECT_TRUE(r.unlocked);
    EXPECT_TRUE(r.locked_at_every_box);
    EXPECT_EQ(names_in(dir() + "/out"), std::vector<std::string>{});
  }
};

// The limit in the head, among the entities, one byte short of the trailer's
// end: each is told and leaves nothing; the whole size is enough.
TEST_F(FullDisk, FinishedConversionFailsAtEveryPointAndSucceedsWithRoom) {
  write_file("in.nc", busy_program());
  press_convert();
  ASSERT_EQ(box_texts().back(), kFinished);
  const std::string whole = read_file("out/in.dxf");
  fs::remove("out/in.dxf");

  for (rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{whole.size() / 2}, rlim_t{whole.size() - 1}}) {
    SCOPED_TRACE(limit);
    expect_write_failed(convert_with_limit(limit));
  }
  const ChildReport r = convert_with_limit(whole.size());
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{"G02にR指定があります。\nRが正なら円弧が小さくなるように作図し"
                                               "ます。\nRが負なら円弧が大きくなるように作図します。",
                                               kFinished}));
  EXPECT_EQ(read_file("out/in.dxf"), whole);
}

// A faulty block after the disk filled up: the drawing is cut in the middle
// of an entity, so it must not stay behind as if it were the drawing up to
// the faulty block; the failed write is told.
TEST_F(FullDisk, FaultyBlockAfterTheDiskFilledUp) {
  write_file("in.nc", busy_program() + "G00 X1. R1.\r\n");
  expect_write_failed(convert_with_limit(20000));
}

// A stop on a faulty block, then the drawing's close fails (EIO, as network
// file systems report delayed write errors): a failed write like any other
// after a stop.
TEST_F(FullDisk, FailedCloseAfterAStop) {
  write_file("in.nc", repeat("G01 X1. Y1.\r\nG01 X0 Y0\r\n", 1500) + "G00 X1. R1.\r\n");
  const std::string stop = "G00にIJKRが含まれています。", dxf = dir() + "/out/in.dxf";
  const ChildReport r = run_in_child([] { newvbtn_022->userMouseRelease(); }, std::nullopt, 60,
                                     [&](const std::string& box) {
                                       if (box == stop && !fail_close_with_eio(descriptor_of(dxf))) _exit(3);
                                     });
  expect_write_failed(r);
  EXPECT_EQ(r.boxes, (std::vector<std::string>{stop, kWriteFailed}));
}

// Cancelled while the disk is full: the cancel is told, the file removed.
TEST_F(FullDisk, CancelWhileTheDiskIsFull) {
  write_file("in.nc", busy_program());
  dev.cancel_at_update = 1;
  const ChildReport r = convert_with_limit(5000);
  ASSERT_TRUE(r.ended);
  ASSERT_FALSE(r.boxes.empty());
  EXPECT_EQ(r.boxes.back(), kCancelled);
  EXPECT_TRUE(r.unlocked);
  EXPECT_EQ(names_in(dir() + "/out"), std::vector<std::string>{});
}

// ---------------------------------------------------------------- files that never end

// A named pipe without a writer and an endless device: picking one must not
// hang the program; the conversion ends with a message and no drawing.
TEST_F(Conversion, FilesThatNeverEndDoNotHang) {
  fs::create_directory("out");
  ASSERT_EQ(mkfifo("pipe.nc", 0600), 0);
  for (const std::string& nc : {dir() + "/pipe.nc", std::string("/dev/zero")}) {
    SCOPED_TRACE(nc);
    set_paths(nc, dir() + "/out/");
    const ChildReport r = run_in_child([] { newvbtn_022->userMouseRelease(); }, std::nullopt, 5);
    ASSERT_TRUE(r.ended) << "the conversion did not end within 5 seconds";
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_TRUE(r.boxes[0] == kReadFailed || r.boxes[0] == kNcNotFound) << r.boxes[0];
    EXPECT_TRUE(r.unlocked);
    EXPECT_EQ(names_in(dir() + "/out"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace robust
