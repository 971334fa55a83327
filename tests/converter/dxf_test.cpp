// The DXF writer: the head, LINE, ARC, CIRCLE and the trailer, byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/converter/support.h"

namespace {

using convtest::crlf;

// The head as a reader sees it, written out line by line.
std::vector<std::string> head_lines() {
  // Each code line comes before its value line, and the last "  0" has no value of its own: it is
  // the code for the name of the first entity. The 70 count under TABLE is 6, one for each LTYPE
  // that follows. Each 73 counts the 49 dashes below it, and each 40 is the sum of their absolute
  // lengths: DASHED 0.7 + 0.3 = 1.000 and DIVIDE 0.5 + 3 × 0.25 = 1.250.
  std::vector<std::string> h = {"  0", "SECTION",
                                "  2", "HEADER",
                                "  9", "$ACADVER",
                                "  1", "AC1006",
                                "  9", "$EXTMIN",
                                " 10", "-1.000000E+20",
                                " 20", "-1.000000E+20",
                                " 30", "-1.000000E+20",
                                "  9", "$EXTMAX",
                                " 10", "1.0000000E+20",
                                " 20", "1.0000000E+20",
                                " 30", "1.0000000E+20",
                                "  0", "ENDSEC",
                                "  0", "SECTION",
                                "  2", "TABLES",
                                "  0", "TABLE",
                                "  2", "LTYPE",
                                " 70", "     6",
                                "  0", "LTYPE",
                                "  2", "CONTINUOUS",
                                " 70", "    64",
                                "  3", "____________________________________________",
                                " 72", "    65",
                                " 73", "     0",
                                " 40", "0.000",
                                "  0", "LTYPE",
                                "  2", "DASHED",
                                " 70", "    64",
                                "  3", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __",
                                " 72", "    65",
                                " 73", "     2",
                                " 40", "1.000",
                                " 49", "0.700",
                                " 49", "-0.300",
                                "  0", "LTYPE",
                                "  2", "HIDDEN",
                                " 70", "    64",
                                "  3", "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
                                " 72", "    65",
                                " 73", "     2",
                                " 40", "0.500",
                                " 49", "0.250",
                                " 49", "-0.250",
                                "  0", "LTYPE",
                                "  2", "DOT",
                                " 70", "    64",
                                "  3", "...............................................",
                                " 72", "    65",
                                " 73", "     2",
                                " 40", "0.500",
                                " 49", "0.000",
                                " 49", "-0.500",
                                "  0", "LTYPE",
                                "  2", "DASHDOT",
                                " 70", "    64",
                                "  3", "__ . __ . __ . __ . __ . __ . __ . __ . __ . __",
                                " 72", "    65",
                                " 73", "     4",
                                " 40", "1.000",
                                " 49", "0.500",
                                " 49", "-0.250",
                                " 49", "0.000",
                                " 49", "-0.250",
                                "  0", "LTYPE",
                                "  2", "DIVIDE",
                                " 70", "    64",
                                "  3", "__ . . __ . . __ . . __ . . __ . . __ . . __",
                                " 72", "    65",
                                " 73", "     6",
                                " 40", "1.250",
                                " 49", "0.500",
                                " 49", "-0.250",
                                " 49", "0.000",
                                " 49", "-0.250",
                                " 49", "0.000",
                                " 49", "-0.250",
                                "  0", "ENDTAB",
                                "  0", "ENDSEC",
                                "  0", "SECTION",
                                "  2", "BLOCKS",
                                "  0", "ENDSEC",
                                "  0", "SECTION",
                                "  2", "ENTITIES",
                                "  0"};
  return h;
}

// Writes through a text writer into a temporary file and gives back the bytes.
template <typename F>
std::string written(F&& body) {
  convtest::TempDir dir;
  const std::string path = dir / "out.dxf";
  {
    // The writer lives in its own block, so it is closed and gone before the file is read at the
    // end.
    platform::TextWriter out;
    // EXPECT rather than ASSERT, so body still runs and the bytes are still returned when opening
    // or closing fails.
    EXPECT_TRUE(out.open(path.c_str()));
    body(out);
    EXPECT_TRUE(out.close());
  }
  return convtest::read_file(path);
}

// The text of the entities that body draws through the formatter of the
// gsets g (G00..G03).
template <typename F>
std::string formatted(const gset g[4], F&& body) {
  // The heads are built once from all four gsets; the formatter appends each entity's text to
  // room.
  const conv::EntityHeads heads(g);
  conv::TextRoom room;
  conv::Formatter f(heads, room);
  body(f);
  // The text is taken from room.text after body has run, not from a pointer kept earlier, because
  // outgrowing the room moves the text elsewhere.
  return std::string(room.text, f.size());
}
// The same with one gset for every motion code; body draws with g.
template <typename F>
std::string formatted(const gset& one, F&& body) {
  // All four motion codes share the same attributes, so the result is the same whichever head the
  // formatter takes for g[0].
  const gset g[4] = {one, one, one, one};
  return formatted(g, [&](conv::Formatter& f) { body(f, g[0]); });
}

TEST(DxfHead, ByteForByte) {
  const std::vector<std::string> h = head_lines();
  // 167 = 83 code and value pairs plus the trailing unpaired "  0".
  ASSERT_EQ(h.size(), 167u);
  std::vector<size_t> pictures;  // the pictures' lengths as drawn
  // Steps over pairs only; the bound i + 1 < size keeps the unpaired last line out.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    if (h[i] == "  3") pictures.push_back(h[i + 1].size());
  // The linetype pictures are checked for their lengths first, so a typo in the long runs of marks
  // fails here rather than as a byte mismatch.
  EXPECT_EQ(pictures, (std::vector<size_t>{44, 44, 45, 47, 47, 44}));
  const std::string bytes = written([](platform::TextWriter& out) { conv::HeadPrint(out); });
  EXPECT_EQ(bytes, crlf(h));
}

TEST(DxfHead, FileWithoutMovesHas170Lines) {
  std::vector<std::string> expect = head_lines();
  // The head's closing "  0" serves as the code for ENDSEC, so the trailer adds three lines: 167 +
  // 3 = 170, a complete file without entities.
  expect.insert(expect.end(), {"ENDSEC", "  0", "EOF"});
  const std::string bytes = written([](platform::TextWriter& out) {
    conv::HeadPrint(out);
    conv::Trailer(out);
  });
  EXPECT_EQ(bytes, crlf(expect));
  EXPECT_EQ(expect.size(), 170u);
}

TEST(DxfEntities, Line) {
  // In a gset, the first value goes out as layer (8), the second as colour (62), and the name as
  // linetype (6).
  const std::string bytes = formatted(gset{1, 7, "DASHED"}, [](conv::Formatter& f, const gset& g) {
    f.LinePrint(point{0, 0, 0}, point{10, 5.5, 0}, g);
  });
  // Start under 10/20/30 and end under 11/21/31, each in "%f" with six decimals; the entity closes
  // with "  0" for whatever comes next.
  EXPECT_EQ(bytes, crlf({"LINE",      "  8",      "1",        "  6",      "DASHED",   " 62",      "7",
                         " 10",       "0.000000", " 20",      "0.000000", " 30",      "0.000000", " 11",
                         "10.000000", " 21",      "5.500000", " 31",      "0.000000", "  0"}));
}

// A value's text is kept for the next LINE while the value stays the same:
// a negative zero is another value than zero, a NaN keeps its own text.
TEST(DxfEntities, LinesOfTheSameAndOfOtherValues) {
  const double nan = std::nan("");
  const std::string bytes = formatted(gset{1, 7, "DASHED"}, [&](conv::Formatter& f, const gset& g) {
    // The end (-0, 0, 2) of the first LINE becomes the start of the second. Its zeros swap signs
    // against the first LINE's start (0, -0), so only texts of the same bits may carry over.
    f.LinePrint(point{0, -0.0, 2}, point{-0.0, 0, 2}, g);
    // A NaN equals nothing, not even itself, yet its text must come out for it; the sign of -nan
    // survives in "%f" as "-nan".
    f.LinePrint(point{-0.0, 0, 2}, point{nan, 0.25, -nan}, g);
  });
  const std::vector<std::string> head = {"LINE", "  8", "1", "  6", "DASHED", " 62", "7"};
  std::vector<std::string> expect = head;
  expect.insert(expect.end(), {" 10", "0.000000", " 20", "-0.000000", " 30", "2.000000", " 11", "-0.000000",
                               " 21", "0.000000", " 31", "2.000000", "  0"});
  expect.insert(expect.end(), head.begin(), head.end());
  expect.insert(expect.end(), {" 10", "-0.000000", " 20", "0.000000", " 30", "2.000000", " 11", "nan", " 21",
                               "0.250000", " 31", "-nan", "  0"});
  EXPECT_EQ(bytes, crlf(expect));
}

// a holds start angle, end angle and radius, in that order. The three strings are the expected
// texts of groups 40, 50 and 51.
struct ArcCase {
  const char* name;
  arc a;
  int plane;
  std::vector<std::string> extrusion;
  const char* radius;
  const char* start;
  const char* end;
};

class DxfArc : public testing::TestWithParam<ArcCase> {};

TEST_P(DxfArc, Bytes) {
  const ArcCase& c = GetParam();
  // Layer 2 and colour -1 show that the attributes go out unchanged; the centre is the same for
  // every case.
  const std::string bytes = formatted(gset{2, -1, "HIDDEN"}, [&](conv::Formatter& f, const gset& g) {
    f.ArcPrint(g, point{4, -3, 0.25}, c.a, c.plane);
  });
  // Order: name, layer, linetype, colour, centre, radius, then the plane's extrusion lines if any,
  // then the two angles.
  std::vector<std::string> expect = {"ARC",      "  8", "2",         "  6", "HIDDEN",   " 62", "-1",    " 10",
                                     "4.000000", " 20", "-3.000000", " 30", "0.250000", " 40", c.radius};
  expect.insert(expect.end(), c.extrusion.begin(), c.extrusion.end());
  expect.insert(expect.end(), {" 50", c.start, " 51", c.end, "  0"});
  EXPECT_EQ(bytes, crlf(expect));
}

const std::vector<std::string> kNone;
// Plane 18 writes the normal (0, -1, 0) and plane 19 writes (1, 0, 0), each with one decimal;
// kNone means 17 and any other plane write no 210/220/230 lines.
const std::vector<std::string> kZx = {"210", "0.0", "220", "-1.0", "230", "0.0"};
const std::vector<std::string> kYz = {"210", "1.0", "220", "0.0", "230", "0.0"};

// Worked: radius -5 with 30 and 120 gives 180 - 30 = 150 and 180 - 120 = 60; radius -2 with 200
// and 350 gives -20 and -170, brought into range as 340 and 190. The angles keep their places as
// 50 and 51. Because -0.0 < 0 is false, a negative zero radius leaves the angles alone and prints
// as "-0.000000".
INSTANTIATE_TEST_SUITE_P(
    Cases, DxfArc,
    testing::Values(
        ArcCase{"positive_radius", {30, 120, 5}, 17, kNone, "5.000000", "30.000000", "120.000000"},
        // A negative radius goes out positive, each angle t as 180 - t in 0..360.
        ArcCase{"negative_radius", {30, 120, -5}, 17, kNone, "5.000000", "150.000000", "60.000000"},
        ArcCase{"negative_radius_wraps", {200, 350, -2}, 17, kNone, "2.000000", "340.000000", "190.000000"},
        ArcCase{"negative_zero_radius_is_not_negative",
                {30, 120, -0.0},
                17,
                kNone,
                "-0.000000",
                "30.000000",
                "120.000000"},
        ArcCase{"plane_18", {216.869898, 323.130102, 5}, 18, kZx, "5.000000", "216.869898", "323.130102"},
        ArcCase{"plane_19", {1, 2, 5}, 19, kYz, "5.000000", "1.000000", "2.000000"},
        ArcCase{"other_plane_no_extrusion", {1, 2, 5}, 20, kNone, "5.000000", "1.000000", "2.000000"}),
    [](const testing::TestParamInfo<ArcCase>& i) { return std::string(i.param.name); });

// A CIRCLE is the ARC's lines without the angles, the extrusion by plane
// included.
TEST(DxfEntities, CircleInEachPlane) {
  // Plane 20 is included so that an unknown plane is shown to take no extrusion, as with 17.
  for (const auto& [plane, extrusion] :
       {std::pair{17, kNone}, std::pair{18, kZx}, std::pair{19, kYz}, std::pair{20, kNone}}) {
    std::vector<std::string> expect = {"CIRCLE",    "  8", "2",        "  6",      "HIDDEN",
                                       " 62",       "-1",  " 10",      "4.000000", " 20",
                                       "-3.000000", " 30", "0.250000", " 40",      "10.500000"};
    expect.insert(expect.end(), extrusion.begin(), extrusion.end());
    // The circle ends with "  0" right after the radius or extrusion lines; there are no 50/51
    // angles.
    expect.push_back("  0");
    EXPECT_EQ(formatted(gset{2, -1, "HIDDEN"},
                        [&](conv::Formatter& f, const gset& g) {
                          f.CirclePrint(g, point{4, -3, 0.25}, 10.5, plane);
                        }),
              crlf(expect))
        << plane;
  }
}

struct AttrCase {
  const char* name;
  gset g;
  // Where a name holds a line feed, one attribute takes two lines here.
  std::vector<std::string> lines;  // the 8, 6, 62 pairs
};

class DxfAttrs : public testing::TestWithParam<AttrCase> {};

// Each entity has the attributes of the gset it is drawn with, among the
// four whose heads were rendered up front.
TEST_P(DxfAttrs, OfTheGsetDrawnWith) {
  const AttrCase& c = GetParam();
  std::vector<std::string> expect = {"LINE"};
  expect.insert(expect.end(), c.lines.begin(), c.lines.end());
  // -0.0000006 rounds to "-0.000001" in six decimals, and 1e7 needs eight digits before the point.
  expect.insert(expect.end(), {" 10", "0.000000", " 20", "0.000000", " 30", "0.000000", " 11",
                               "10000000.000000", " 21", "-0.000001", " 31", "0.000000", "  0"});
  const point a{0, 0, 0}, b{1e7, -0.0000006, 0};
  gset g[4];
  convtest::test_gsets(g);
  // Each of the four slots in turn takes the case's gset while the other three keep test_gsets, so
  // the head rendered for every motion code is tested.
  for (int code = 0; code < 4; ++code) {
    // A fresh copy each time, so the case does not stay in a slot for the next code.
    gset with_case[4] = {g[0], g[1], g[2], g[3]};
    with_case[code] = c.g;
    EXPECT_EQ(formatted(with_case, [&](conv::Formatter& f) { f.LinePrint(a, b, with_case[code]); }),
              crlf(expect))
        << "G0" << code;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DxfAttrs,
    testing::Values(
        AttrCase{"negative_layer", gset{-3, 12, "DOT"}, {"  8", "-3", "  6", "DOT", " 62", "12"}},
        AttrCase{"empty_linetype", gset{12, 0, ""}, {"  8", "12", "  6", "", " 62", "0"}},
        AttrCase{"undeclared_linetype", gset{0, 256, "G00"}, {"  8", "0", "  6", "G00", " 62", "256"}},
        // A line feed inside the name becomes CR LF like every other one.
        AttrCase{"line_feed_in_name", gset{1, 1, "A\nB"}, {"  8", "1", "  6", "A", "B", " 62", "1"}},
        AttrCase{"shift_jis_name",
                 gset{1, 1, "\x83\x5c\x83\x58"},
                 {"  8", "1", "  6", "\x83\x5c\x83\x58", " 62", "1"}}),
    [](const testing::TestParamInfo<AttrCase>& i) { return std::string(i.param.name); });

// Text that outgrows the room it was given goes on in room of its own,
// whole and in order; nothing is written beyond the given room.
TEST(DxfEntities, TextOutgrowsItsGivenRoom) {
  gset g[4];
  convtest::test_gsets(g);
  const conv::EntityHeads heads(g);
  // The guard bytes beyond the capacity are filled with 'S'; any write past the given room would
  // change them.
  constexpr size_t kGiven = 5000, kGuard = 64;
  std::vector<char> given(kGiven + kGuard, 'S');
  conv::TextRoom room;
  room.text = given.data();
  room.capacity = kGiven;
  conv::Formatter f(heads, room);
  std::string expect;
  // 500 entities, every third an ARC in plane 18. The expected text is built entity by entity,
  // each through a fresh formatter with default room, so the one formatter's text must equal their
  // concatenation.
  for (int i = 0; i < 500; ++i) {
    const point a{i * 0.5, 1, 0}, b{i * 0.5 + 1, -2, 0};
    const arc r{10, 20.0 + i, 3};
    if (i % 3 == 2) {
      f.ArcPrint(g[2], a, r, 18);
      expect += formatted(g, [&](conv::Formatter& one) { one.ArcPrint(g[2], a, r, 18); });
    } else {
      f.LinePrint(a, b, g[1]);
      expect += formatted(g, [&](conv::Formatter& one) { one.LinePrint(a, b, g[1]); });
    }
  }
  // A text pointer that no longer points into given shows that the formatter moved to room of its
  // own.
  ASSERT_NE(room.text, given.data());
  EXPECT_GE(room.capacity, f.size());
  EXPECT_EQ(std::string(room.text, f.size()), expect);
  // Only the guard is checked; the given room itself may have been written to before the move.
  EXPECT_EQ(std::string(given.end() - kGuard, given.end()), std::string(kGuard, 'S'));
}

TEST(DxfEntities, NameCutAtNul) {
  // The name holds five bytes with a NUL in the middle; only "AB" must reach the linetype line,
  // and default points are enough because only the attributes are checked.
  const std::string bytes = formatted(gset{1, 1, std::string("AB\0CD", 5)},
                                      [](conv::Formatter& f, const gset& g) { f.LinePrint({}, {}, g); });
  EXPECT_NE(bytes.find("  6\r\nAB\r\n 62\r\n"), std::string::npos) << bytes;
}

}  // namespace
