// Tests of the Windows text-mode reader and writer: pieces, positions, CR LF
// on disk, failures, and Shift-JIS paths.
#include "platform/textfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/common/helpers.h"

namespace {

using platform::TextReader;
using platform::TextWriter;
namespace fs = std::filesystem;

constexpr size_t kBuf = TextReader::kBufferSize;

struct Piece {
  std::string text;
  uint64_t tell;  // after the piece
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  os << '"';
  for (unsigned char c : p.text) {
    if (c == '\r')
      os << "\\r";
    else if (c == '\n')
      os << "\\n";
    else if (c < 0x20)
      os << "\\x" << std::hex << int(c) << std::dec;
    else
      os << c;
  }
  return os << "\"@" << p.tell;
}

// The plain definition of a text-mode fgets, one byte at a time: the oracle
// for contents too large to write out as expectations. The piece that starts
// at pos, and the position after it.
Piece reference_piece(const std::string& disk, size_t pos, size_t size) {
  std::string out;
  while (out.size() < size - 1 && pos < disk.size()) {
    const char c = disk[pos];
    if (c == '\r' && pos + 1 < disk.size() && disk[pos + 1] == '\n') {
      out += '\n';
      pos += 2;
      break;
    }
    out += c;
    ++pos;
    if (c == '\n') break;
  }
  return {out, pos};
}

std::vector<Piece> reference_pieces(const std::string& disk, size_t size) {
  std::vector<Piece> pieces;
  for (size_t pos = 0; pos < disk.size(); pos = pieces.back().tell)
    pieces.push_back(reference_piece(disk, pos, size));
  return pieces;
}

class TextFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return tmp_ / name; }

  std::string make(const std::string& name, const std::string& bytes) const {
    test_common::write_file(path(name), bytes);
    return path(name);
  }

  static std::string slurp(const std::string& p) { return test_common::read_file(p); }

  // Every piece of the file read with gets(buf, size), with tell() after it.
  static std::vector<Piece> read_all(const std::string& p, size_t size = 255) {
    TextReader r;
    EXPECT_TRUE(r.open(p.c_str()));
    std::vector<Piece> pieces;
    std::vector<char> buf(size);
    while (size_t n = r.gets(buf.data(), size)) {
      EXPECT_EQ(buf[n], '\0');
      pieces.push_back({std::string(buf.data(), n), r.tell()});
    }
    EXPECT_FALSE(r.error());
    EXPECT_EQ(r.tell(), slurp(p).size());
    return pieces;
  }

  const test_common::TempDir tmp_{"textfile"};
  const std::string dir_ = tmp_.path();
};

TEST_F(TextFileTest, PiecesAndPositions) {
  const std::string a253(253, 'a'), a254(254, 'a'), a255(255, 'a');
  const struct {
    const char* name;
    std::string disk;
    std::vector<Piece> pieces;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "G01\r\nX1\r\n", {{"G01\n", 5}, {"X1\n", 9}}},
      {"LF lines", "G01\nX1\n", {{"G01\n", 4}, {"X1\n", 7}}},
      {"mixed breaks", "a\r\nb\nc\r\n", {{"a\n", 3}, {"b\n", 5}, {"c\n", 8}}},
      {"empty lines", "\r\n\n\r\n", {{"\n", 2}, {"\n", 3}, {"\n", 5}}},
      {"no final break", "X1\r\nY2", {{"X1\n", 4}, {"Y2", 6}}},
      {"lone CR stays", "a\rb\r\n", {{"a\rb\n", 5}}},
      {"CR CR LF", "\r\r\n", {{"\r\n", 3}}},
      {"CR at the end", "ab\r", {{"ab\r", 3}}},
      {"LF CR", "a\n\rb", {{"a\n", 2}, {"\rb", 4}}},
      {"NUL bytes", std::string("a\0b\r\n\0", 6), {{std::string("a\0b\n", 4), 5}, {std::string("\0", 1), 6}}},
      {"253 characters", a253 + "\r\n", {{a253 + "\n", 255}}},
      {"254 characters", a254 + "\r\n", {{a254, 254}, {"\n", 256}}},
      {"255 characters", a255 + "\r\n", {{a254, 254}, {"a\n", 257}}},
      {"254 characters, LF", a254 + "\n", {{a254, 254}, {"\n", 255}}},
      {"CR LF as the 254th", a253 + "\r\nx", {{a253 + "\n", 255}, {"x", 256}}},
      {"lone CR as the 254th", a253 + "\rx\r\n", {{a253 + "\r", 254}, {"x\n", 257}}},
      {"CR CR LF after 253", a253 + "\r\r\n", {{a253 + "\r", 254}, {"\n", 256}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = make("case", c.disk);
    EXPECT_EQ(read_all(p), c.pieces);
  }
}

TEST_F(TextFileTest, SmallSizesKeepThePieceRule) {
  const std::string p = make("small", "abc\r\nd\r\r\n");
  EXPECT_EQ(read_all(p, 2),
            (std::vector<Piece>{{"a", 1}, {"b", 2}, {"c", 3}, {"\n", 5}, {"d", 6}, {"\r", 7}, {"\n", 9}}));
  EXPECT_EQ(read_all(p, 4), (std::vector<Piece>{{"abc", 3}, {"\n", 5}, {"d\r\n", 9}}));
}

// A CR as the last byte of a read must look at the first byte of the next.
TEST_F(TextFileTest, CarriageReturnAtTheBufferEnd) {
  const std::string fill(kBuf - 1, 'x');
  const struct {
    const char* name;
    std::string disk;
  } cases[] = {
      {"CR LF across the boundary", fill + "\r\nnext\r\n"},
      {"lone CR before the boundary", fill + "\rnext\r\n"},
      {"CR CR across the boundary", fill + "\r\r\n"},
      {"CR as the very last byte", fill + "\r"},
      {"LF as the first byte after", std::string(kBuf, 'x') + "\n"},
      {"CR LF on a later boundary", std::string(2 * kBuf - 1, 'y') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = make("edge", c.disk);
    const std::vector<Piece> expected = reference_pieces(c.disk, 255);
    EXPECT_EQ(read_all(p), expected);
  }
  // Written out for the first case: the piece that holds the boundary.
  const std::vector<Piece> pieces = read_all(make("edge", fill + "\r\nnext\r\n"));
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_EQ(pieces[pieces.size() - 2].text, std::string((kBuf - 1) % 254, 'x') + "\n");
  EXPECT_EQ(pieces[pieces.size() - 2].tell, kBuf + 1);
  EXPECT_EQ(pieces.back(), (Piece{"next\n", kBuf + 7}));
}

// Random contents full of CR and LF across several buffers, read with
// random sizes, against the plain definition.
TEST_F(TextFileTest, RandomContentsLikeTheDefinition) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 3; ++round) {
    std::string disk(2 * kBuf + rng() % kBuf, '\0');
    for (char& c : disk) c = "a\r\n\0bc"[rng() % (round == 0 ? 6 : 3)];
    const std::string p = make("random", disk);
    TextReader r;
    ASSERT_TRUE(r.open(p.c_str()));
    size_t pos = 0;
    std::vector<char> buf(300);
    for (int failures = 0; failures < 3;) {
      const size_t size = 2 + rng() % 298;
      const std::string got(buf.data(), r.gets(buf.data(), size));
      if (pos == disk.size()) {
        EXPECT_EQ(got, "");
        break;
      }
      const Piece want = reference_piece(disk, pos, size);
      if (!(Piece{got, r.tell()} == want)) {
        ADD_FAILURE() << "at " << pos << " size " << size << ": got " << Piece{got, r.tell()} << ", want "
                      << want;
        ++failures;
      }
      pos = want.tell;
    }
    EXPECT_FALSE(r.error());
  }
}

TEST_F(TextFileTest, TenMegabyteLine) {
  const size_t len = 10'000'000;
  const std::string p = make("long", std::string(len, 'x') + "\r\nX1\r\n");
  TextReader r;
  ASSERT_TRUE(r.open(p.c_str()));
  EXPECT_EQ(r.size(), len + 6);
  char buf[255];
  size_t pieces = 0, chars = 0;
  size_t n;
  while ((n = r.gets(buf, sizeof buf)) == 254) {
    ++pieces;
    chars += n;
    ASSERT_EQ(r.tell(), chars);
  }
  EXPECT_EQ(pieces, len / 254);
  EXPECT_EQ(std::string(buf, n), std::string(len % 254, 'x') + "\n");
  EXPECT_EQ(r.tell(), len + 2);
  EXPECT_EQ(r.gets(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "X1\n");
  EXPECT_EQ(r.gets(buf, sizeof buf), 0u);
  EXPECT_FALSE(r.error());
}

// A file that opens but whose every read fails (EIO).
TEST_F(TextFileTest, FileWhoseReadFails) {
  TextReader r;
  ASSERT_TRUE(r.open("/proc/self/mem"));
  EXPECT_EQ(r.size(), 0u);
  char buf[255] = "junk";
  EXPECT_EQ(r.gets(buf, sizeof buf), 0u);
  EXPECT_TRUE(r.error());
  EXPECT_STREQ(buf, "");

  // Opening another file starts afresh.
  ASSERT_TRUE(r.open(make("after", "ok\r\n").c_str()));
  EXPECT_FALSE(r.error());
  EXPECT_EQ(r.gets(buf, sizeof buf), 3u);
}

TEST_F(TextFileTest, EndOfFileIsNoError) {
  TextReader r;
  ASSERT_TRUE(r.open(make("one", "x").c_str()));
  char buf[8];
  EXPECT_EQ(r.gets(buf, sizeof buf), 1u);
  EXPECT_EQ(r.gets(buf, sizeof buf), 0u);
  EXPECT_EQ(r.gets(buf, sizeof buf), 0u);
  EXPECT_FALSE(r.error());
  EXPECT_EQ(r.size(), 1u);
}

TEST_F(TextFileTest, PathsThatCannotBeOpened) {
  TextReader r;
  TextWriter w;
  EXPECT_FALSE(r.open(path("missing").c_str()));
  EXPECT_FALSE(r.is_open());
  EXPECT_FALSE(w.open(path("no/such/folder/out.dxf").c_str()));
  EXPECT_FALSE(w.open(dir_.c_str()));  // a folder cannot be written
  // A path that is not valid Shift-JIS: a lead byte without its second byte.
  make("\x81", "");  // whatever name the raw byte makes on disk, it is not reached
  const std::string bad = path("\x81");
  EXPECT_FALSE(r.open(bad.c_str()));
  EXPECT_FALSE(w.open(bad.c_str()));
  EXPECT_FALSE(platform::remove_file(bad.c_str()));
  EXPECT_TRUE(fs::exists(bad));
}

TEST_F(TextFileTest, JapaneseNamesAreConvertedFromShiftJis) {
  // 表 is 0x95 0x5C in Shift-JIS: its second byte is a backslash.
  const std::string utf8_name = reinterpret_cast<const char*>(u8"表示テスト.nc");
  make(utf8_name, "G01\r\n");
  const std::string sjis = path("表示テスト.nc");
  ASSERT_EQ(sjis.substr(dir_.size() + 1, 2), "\x95\x5C");

  TextReader r;
  ASSERT_TRUE(r.open(sjis.c_str()));
  char buf[255];
  EXPECT_EQ(r.gets(buf, sizeof buf), 4u);
  r.close();

  TextWriter w;
  ASSERT_TRUE(w.open(path("出力.dxf").c_str()));
  w.put("0\nEOF\n");
  EXPECT_TRUE(w.close());
  EXPECT_EQ(slurp(path(reinterpret_cast<const char*>(u8"出力.dxf"))), "0\r\nEOF\r\n");

  EXPECT_TRUE(platform::remove_file(sjis.c_str()));
  EXPECT_FALSE(fs::exists(path(utf8_name)));
  EXPECT_FALSE(platform::remove_file(sjis.c_str()));
}

TEST_F(TextFileTest, WriterPutsCrLfAndRawBytes) {
  const std::string p = path("out.dxf");
  TextWriter w;
  ASSERT_TRUE(w.open(p.c_str()));
  w.put("  0\nSECTION\n");
  w.put("no break", 2);
  w.put("\n\n");
  w.put_raw("raw\r\nkept\n", 10);
  char* room = w.reserve(16);
  std::memcpy(room, " 10\r\n1.0\r\n", 10);
  w.commit(room + 10);
  w.put("");
  ASSERT_TRUE(w.close());
  EXPECT_EQ(slurp(p), "  0\r\nSECTION\r\nno\r\n\r\nraw\r\nkept\n 10\r\n1.0\r\n");

  // Opening again empties the file.
  ASSERT_TRUE(w.open(p.c_str()));
  EXPECT_TRUE(w.close());
  EXPECT_EQ(slurp(p), "");
}

TEST_F(TextFileTest, WriterAcrossManyBuffers) {
  const std::string p = path("big.dxf");
  std::string expected;
  TextWriter w;
  ASSERT_TRUE(w.open(p.c_str()));
  std::mt19937 rng(7);
  for (int i = 0; i < 60000; ++i) {
    std::string line(rng() % 90, static_cast<char>('a' + i % 26));
    switch (rng() % 3) {
      case 0:
        w.put((line + "\n").c_str());
        expected += line + "\r\n";
        break;
      case 1:
        w.put_raw(line.data(), line.size());
        expected += line;
        break;
      default: {
        char* room = w.reserve(line.size() + 2);
        std::memcpy(room, line.data(), line.size());
        std::memcpy(room + line.size(), "\r\n", 2);
        w.commit(room + line.size() + 2);
        expected += line + "\r\n";
      }
    }
  }
  const std::string huge(3 * TextWriter::kBufferSize + 5, 'h');  // larger than the buffer at once
  w.put_raw(huge.data(), huge.size());
  char* room = w.reserve(huge.size());
  std::memcpy(room, huge.data(), huge.size());
  w.commit(room + huge.size());
  expected += huge + huge;
  ASSERT_TRUE(w.close());
  EXPECT_TRUE(slurp(p) == expected);
}

// Pipes and devices are no text files: opening one neither waits (a pipe
// without a writer or reader) nor reads forever (/dev/zero). A full disk is
// reported by the file size limit below.
TEST_F(TextFileTest, PipesAndDevicesCannotBeOpened) {
  const std::string fifo = path("pipe.nc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  TextReader r;
  EXPECT_FALSE(r.open(fifo.c_str()));
  EXPECT_FALSE(r.open("/dev/zero"));
  TextWriter w;
  EXPECT_FALSE(w.open(fifo.c_str()));
  EXPECT_FALSE(w.open("/dev/full"));
  w.put("0\nEOF\n");
  EXPECT_FALSE(w.close());
}

// A folder is no text file, as on Windows: it cannot be opened for reading.
TEST_F(TextFileTest, FolderCannotBeOpenedForReading) {
  TextReader r;
  EXPECT_FALSE(r.open(dir_.c_str()));
  EXPECT_FALSE(r.is_open());
  make("plain.nc", "G00\n");
  EXPECT_TRUE(r.open(path("plain.nc").c_str()));
}

TEST_F(TextFileTest, SameFileSeesLinksToTheOpenFile) {
  const std::string nc = path("part.nc");
  make("part.nc", "X1.\n");
  ASSERT_EQ(symlink(nc.c_str(), path("soft.dxf").c_str()), 0);
  ASSERT_EQ(link(nc.c_str(), path("hard.dxf").c_str()), 0);
  make("other.dxf", "X1.\n");
  TextReader r;
  ASSERT_TRUE(r.open(nc.c_str()));
  EXPECT_TRUE(r.same_file(nc.c_str()));
  EXPECT_TRUE(r.same_file(path("soft.dxf").c_str()));
  EXPECT_TRUE(r.same_file(path("hard.dxf").c_str()));
  EXPECT_FALSE(r.same_file(path("other.dxf").c_str()));
  EXPECT_FALSE(r.same_file(path("missing.dxf").c_str()));
}

// In a child with a file size limit and SIGXFSZ ignored, as the program runs:
// the write past the limit fails with EFBIG, and close() says so.
TEST_F(TextFileTest, FileSizeLimitIsReported) {
  const struct {
    const char* name;
    size_t bytes;
    int status;  // 1: close() failed; 2: error() was set before close()
  } cases[] = {
      {"under the limit", 3000, 0},
      {"past the limit, in the last flush", 5000, 1},
      {"past the limit, in a full buffer", 3 * TextWriter::kBufferSize, 1 | 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = path("limited.dxf");
    const test_common::ChildResult child = test_common::run_child(
        [&] {
          TextWriter w;
          if (!w.open(p.c_str())) return std::string("not opened");
          const std::string line = std::string(99, 'x') + "\n";
          for (size_t n = 0; n < c.bytes; n += 101) w.put(line.c_str());
          const bool error_before_close = w.error();
          const bool closed = w.close();
          return std::to_string((closed ? 0 : 1) | (error_before_close ? 2 : 0));
        },
        4096);
    ASSERT_TRUE(child.ended) << "the child was killed";
    EXPECT_EQ(child.output, std::to_string(c.status));
  }
}

TEST_F(TextFileTest, WritingWhileClosedIsAnError) {
  TextWriter w;
  w.put("lost\n");
  EXPECT_TRUE(w.error());
  EXPECT_FALSE(w.close());
}

}  // namespace
