// The conversion through conv::convert: the output path, every way out in
// its order, progress and cancel, failed reads and writes, and the goldens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"
#include "tests/converter/support.h"

namespace {

using convtest::LogHooks;
using convtest::TempDir;

// ---------------------------------------------------------------- output path

struct PathCase {
  std::string nc;      // "\" already turned into "/"
  std::string folder;  // the save folder as the field holds it
  std::string out;     // empty: too long
};

class OutputPath : public testing::TestWithParam<PathCase> {};

TEST_P(OutputPath, Formed) {
  const PathCase& c = GetParam();
  const std::optional<std::string> out = conv::output_path(c.nc, c.folder);
  if (!c.out.empty()) {
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, c.out);
  } else {
    EXPECT_FALSE(out.has_value()) << *out;
  }
}

const std::string k250(250, 'a');
const std::string kFolder249 = "/" + std::string(248, 'f');  // 249 bytes, no "/" at its end
const std::string kFolder250 = "/" + std::string(249, 'f');
// 83 kanji: 166 bytes here, 249 in the name on disk (UTF-8).
const std::string k83Kanji = [] {
  std::string s;
  for (int i = 0; i < 83; ++i) s += "漢";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputPath,
    testing::Values(PathCase{"D:/cnc/part1.nc", "D:/dxf/", "D:/dxf/part1.dxf"},
                    PathCase{"D:/cnc/part1.nc", "D:/dxf", "D:/dxf/part1.dxf"},
                    PathCase{"D:/cnc/part1.ncd", "D:/dxf", "D:/dxf/part1.dxf"},
                    PathCase{"D:/cnc/part1.NC", "D:/dxf", "D:/dxf/part1.NC.dxf"},
                    PathCase{"D:/cnc/part1.txt", "D:/dxf", "D:/dxf/part1.txt.dxf"},
                    PathCase{"D:/cnc/part1", "D:/dxf", "D:/dxf/part1.dxf"},
                    PathCase{"D:/cnc/part1.nc1", "D:/dxf", "D:/dxf/part1.nc1.dxf"},
                    PathCase{"D:/cnc/part1.nc", "D:\\dxf\\", "D:\\dxf\\/part1.dxf"},
                    PathCase{"D:/cnc/part1.nc", "", "/part1.dxf"},
                    // A path without "/": "/" and the whole path are the file name.
                    PathCase{"part1.nc", "D:/dxf/", "D:/dxf/part1.dxf"},
                    PathCase{"part1.nc", "D:/dxf", "D:/dxf/part1.dxf"},
                    PathCase{"part1.ncd", "", "/part1.dxf"}, PathCase{"", "D:/dxf/", "D:/dxf/.dxf"},
                    // The extension rule looks at the end of the whole path.
                    PathCase{"D:/cnc/", "D:/x.nc", "D:/x.nc/.dxf"},
                    // 255 bytes fit; 256 do not.
                    PathCase{"D:/cnc/a.ncd", kFolder249, kFolder249 + "/a.dxf"},
                    PathCase{"D:/cnc/a", kFolder249, kFolder249 + "/a.dxf"},
                    PathCase{"D:/cnc/a.ncd", kFolder250, ""}, PathCase{"D:/cnc/a", kFolder250, ""},
                    PathCase{"D:/" + k250, "D:", ""},
                    // One name on disk holds 255 bytes; one more does not fit.
                    PathCase{"D:/cnc/" + k83Kanji + "ab", "D:/", "D:/" + k83Kanji + "ab.dxf"},
                    PathCase{"D:/cnc/" + k83Kanji + "abc", "D:/", ""}));

// ---------------------------------------------------------------- ways out

const std::string kFinished = "message:変換が終わりました。";

class Convert : public testing::Test {
 protected:
  Convert() { convtest::test_gsets(g); }
  conv::Outcome run(const std::string& nc_bytes, LogHooks& hooks) {
    convtest::write_file(nc, nc_bytes);
    return conv::convert(nc.c_str(), dxf.c_str(), g, hooks);
  }
  TempDir dir;
  std::string nc = dir / "in.nc", dxf = dir / "out.dxf";
  gset g[4];
};

TEST_F(Convert, NcNotFound) {
  LogHooks hooks;
  EXPECT_EQ(conv::convert((dir / "missing.nc").c_str(), dxf.c_str(), g, hooks), conv::Outcome::nc_not_opened);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"message:NCファイルが見つかりません。", "end_ui"}));
  EXPECT_FALSE(convtest::exists(dxf));
  EXPECT_EQ(conv::convert("", dxf.c_str(), g, hooks), conv::Outcome::nc_not_opened);
}

TEST_F(Convert, SaveFolderMissing) {
  convtest::write_file(nc, "X1.\n");
  LogHooks hooks;
  const std::string out = dir / "nofolder/out.dxf";
  EXPECT_EQ(conv::convert(nc.c_str(), out.c_str(), g, hooks), conv::Outcome::dxf_not_created);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"message:保存先フォルダがありません。", "end_ui"}));
  EXPECT_FALSE(convtest::exists(out));
}

// A DXF path that names the NC file itself (here a link to it): creating
// it would empty the program being read.
TEST_F(Convert, DxfPathThatIsTheNcFileIsNotCreated) {
  const std::string program = "G01 X1. Y1.\r\n";
  convtest::write_file(nc, program);
  ASSERT_EQ(symlink(nc.c_str(), dxf.c_str()), 0);
  LogHooks hooks;
  EXPECT_EQ(conv::convert(nc.c_str(), dxf.c_str(), g, hooks), conv::Outcome::dxf_not_created);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"message:保存先フォルダがありません。", "end_ui"}));
  EXPECT_EQ(convtest::read_file(nc), program);
}

TEST_F(Convert, FinishedFileIsCompleteWhenTheMessageShows) {
  LogHooks hooks;
  std::string at_message;
  hooks.on_call = [&](const std::string& s) {
    if (s == kFinished) at_message = convtest::read_file(dxf);
  };
  convtest::write_file(dxf, std::string(100000, 'x'));  // overwritten without a question
  EXPECT_EQ(run("G01 X1.\n", hooks), conv::Outcome::finished);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"started", "progress:100", kFinished, "end_ui"}));
  const std::string bytes = convtest::read_file(dxf);
  EXPECT_EQ(at_message, bytes);
  EXPECT_TRUE(bytes.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 167 + 20 + 3);
}

TEST_F(Convert, LfAndCrLfInputGiveTheSameFile) {
  LogHooks a, b;
  ASSERT_EQ(run("G01 X1. Y2.\nG03 X3. Y0 R2.\n(X)\nG00 Z1.\n", a), conv::Outcome::finished);
  const std::string lf = convtest::read_file(dxf);
  ASSERT_EQ(run("G01 X1. Y2.\r\nG03 X3. Y0 R2.\r\n(X)\r\nG00 Z1.\r\n", b), conv::Outcome::finished);
  EXPECT_EQ(convtest::read_file(dxf), lf);
  EXPECT_NE(lf.find("ARC\r\n"), std::string::npos);
}

TEST_F(Convert, StopLeavesTheFileWithoutItsTrailer) {
  LogHooks hooks;
  EXPECT_EQ(run("G01 X1.\nG00 X2. R1.\nX3.\n", hooks), conv::Outcome::stopped);
  EXPECT_EQ(hooks.log,
            (std::vector<std::string>{"started", "message:G00にIJKRが含まれています。", "end_ui"}));
  const std::string bytes = convtest::read_file(dxf);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 167 + 20);
  EXPECT_TRUE(bytes.ends_with("\r\n 31\r\n0.000000\r\n  0\r\n"));
}

// n counted blocks "G01 X1." and, after each, a comment line.
std::string counted_blocks(size_t n, const char* eol) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += std::string("G01 X1.") + eol + "(C)" + eol;
  return s;
}

TEST_F(Convert, ProgressAtEvery2000thCountedBlockByOnDiskPosition) {
  for (const char* eol : {"\r\n", "\n"}) {
    LogHooks hooks;
    const std::string bytes = counted_blocks(4500, eol);
    ASSERT_EQ(run(bytes, hooks), conv::Outcome::finished);
    // After the k-th counted block the reader stands after its line (on disk).
    const size_t block = 7 + strlen(eol), pair = block + 3 + strlen(eol);  // "G01 X1." eol "(C)" eol
    const size_t unit = bytes.size() / 100;
    auto at = [&](size_t k) { return "progress:" + std::to_string(((k - 1) * pair + block) / unit); };
    EXPECT_EQ(hooks.log,
              (std::vector<std::string>{"started", at(2000), at(4000), "progress:100", kFinished, "end_ui"}))
        << "eol size " << strlen(eol);
  }
}

// A line of 253 characters and CR LF is one piece of 254 characters: the
// position after it counts the LF. The 2000th counted block is such a line,
// and the file is as long as 100 times that position: the value is 1.
TEST_F(Convert, ProgressPositionAfterAPieceEndingInCrLfAtItsLastCharacter) {
  std::string bytes = counted_blocks(1999, "\r\n") + std::string(250, ' ') + "X5.\r\n";
  const size_t after = bytes.size();
  bytes.append(100 * after - bytes.size(), '\n');
  LogHooks hooks;
  ASSERT_EQ(run(bytes, hooks), conv::Outcome::finished);
  EXPECT_EQ(hooks.log,
            (std::vector<std::string>{"started", "progress:1", "progress:100", kFinished, "end_ui"}));
}

TEST_F(Convert, CancelRemovesTheFileAfterTheMessage) {
  for (size_t cancel_at : {1u, 2u}) {
    LogHooks hooks;
    hooks.cancel_at_progress = cancel_at;
    bool exists_at_message = false, exists_at_end = true;
    hooks.on_call = [&](const std::string& s) {
      if (s == "message:変換を中止しました。") exists_at_message = convtest::exists(dxf);
      if (s == "end_ui") exists_at_end = convtest::exists(dxf);
    };
    EXPECT_EQ(run(counted_blocks(4100, "\r\n"), hooks), conv::Outcome::cancelled);
    ASSERT_EQ(hooks.log.size(), 3 + cancel_at);
    EXPECT_EQ(hooks.log[cancel_at], "progress:" + std::string(cancel_at == 1 ? "48" : "97"));
    EXPECT_EQ(hooks.log[cancel_at + 1], "message:変換を中止しました。");
    EXPECT_EQ(hooks.log.back(), "end_ui");
    EXPECT_TRUE(exists_at_message);
    EXPECT_FALSE(exists_at_end);
    EXPECT_FALSE(convtest::exists(dxf));
  }
}

TEST_F(Convert, ProgramBelow2000CountedBlocksIsNeverAskedToCancel) {
  LogHooks hooks;
  hooks.cancel_at_progress = 1;  // would cancel at the first update
  EXPECT_EQ(run(counted_blocks(1999, "\r\n") + "M30\r\n", hooks), conv::Outcome::finished);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"started", "progress:100", kFinished, "end_ui"}));
}

TEST_F(Convert, ReadErrorIsReportedAndTheFileRemoved) {
  LogHooks hooks;
  bool exists_at_message = true;
  hooks.on_call = [&](const std::string& s) {
    if (s.rfind("message:", 0) == 0) exists_at_message = convtest::exists(dxf);
  };
  // A file that opens but whose every read fails (EIO).
  EXPECT_EQ(conv::convert("/proc/self/mem", dxf.c_str(), g, hooks), conv::Outcome::read_failed);
  EXPECT_EQ(hooks.log, (std::vector<std::string>{"started", "progress:100",
                                                 "message:NCファイルを読み込めませんでした。", "end_ui"}));
  EXPECT_FALSE(exists_at_message);
  EXPECT_FALSE(convtest::exists(dxf));
}

// In a child process whose files may not grow beyond limit bytes (a write
// past it fails with EFBIG): the outcome, then the hook log, a line each.
std::vector<std::string> convert_with_file_limit(const std::string& nc, const std::string& dxf, rlim_t limit,
                                                 int& outcome) {
  const test_common::ChildResult child = test_common::run_child(
      [&] {
        gset g[4];
        convtest::test_gsets(g);
        LogHooks hooks;
        std::string out = std::to_string(static_cast<int>(conv::convert(nc.c_str(), dxf.c_str(), g, hooks)));
        for (const std::string& s : hooks.log) out += "\n" + s;
        return out + "\n";
      },
      limit);
  std::vector<std::string> lines;
  const std::string& text = child.output;
  for (size_t pos = 0, e; (e = text.find('\n', pos)) != std::string::npos; pos = e + 1)
    lines.push_back(text.substr(pos, e - pos));
  outcome = child.status == 0 && !lines.empty() ? std::stoi(lines.front()) : -1;
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

TEST_F(Convert, FailedWriteIsReportedAndTheFileRemoved) {
  struct Limit {
    rlim_t bytes;
    const char* what;
  };
  // Within the head, and past the head but within the entities (the
  // failure then shows only at the last flush or the close).
  for (const Limit l : {Limit{1000, "head"}, Limit{20000, "entities"}}) {
    convtest::write_file(nc, counted_blocks(3000, "\r\n"));
    int outcome = -1;
    const std::vector<std::string> log = convert_with_file_limit(nc, dxf, l.bytes, outcome);
    EXPECT_EQ(outcome, static_cast<int>(conv::Outcome::write_failed)) << l.what;
    ASSERT_GE(log.size(), 3u) << l.what;
    EXPECT_EQ(log.end()[-2], "message:DXFファイルを書き込めませんでした。") << l.what;
    EXPECT_EQ(log.end()[-1], "end_ui");
    EXPECT_FALSE(convtest::exists(dxf)) << l.what;
  }
}

// ---------------------------------------------------------------- goldens

class Golden : public testing::TestWithParam<const char*> {};

TEST_P(Golden, ByteForByte) {
  const std::string folder = std::string(CORVELANE_CASES) + "/" + GetParam();
  TempDir dir;
  gset g[4];
  convtest::test_gsets(g);
  LogHooks hooks;
  conv::convert((folder + "/input.nc").c_str(), (dir / "out.dxf").c_str(), g, hooks);
  const std::string expected = convtest::read_file(folder + "/expected.dxf");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(convtest::read_file(dir / "out.dxf"), expected);
  std::string message = convtest::read_file(folder + "/message.txt");
  message.pop_back();  // its line feed
  const std::optional<std::string> sjis = platform::utf8_to_sjis(message);
  ASSERT_TRUE(sjis.has_value());
  ASSERT_GE(hooks.log.size(), 2u);
  EXPECT_EQ(hooks.log.end()[-2], "message:" + *sjis);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::Values("lines", "arcs", "stopped"));

}  // namespace
