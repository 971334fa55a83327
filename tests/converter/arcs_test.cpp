// The arc construction: each example of a circular move to the values handed
// to ArcPrint and the ARC written, full circles, the degenerate arcs and the
// R notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/converter/support.h"

namespace {

using convtest::f6;

// One example arc: run_nc's last trace entry must equal record, and the last ARC written by a real
// conversion must equal the lines written_arc builds from the fields after record.
struct ArcCase {
  const char* name;
  const char* nc;      // the last block is the arc
  const char* record;  // what ArcPrint is handed
  // What is written: centre, radius, extrusion (none, "zx", "yz"), angles.
  std::vector<double> center;
  // Positive as written, also where the record keeps a negative R.
  double radius;
  // "zx" stands with the plane 18 cases and "yz" with plane 19; an empty text adds no extrusion
  // lines.
  const char* extrusion;
  // The angles as written, counterclockwise from start to end; for G02 they are the record's pair
  // as it stands, e.g. 90..0 in g17_g02_ijk_exchanged, where the clockwise move from 0 to 90
  // degrees sweeps 270 and so does the counterclockwise one from 90 to 0. Only the negative R
  // cases differ from their record.
  double start_deg, end_deg;
};

// Group codes and values in the order the comparison with last_arc needs: centre, radius, the
// optional extrusion (0, -1, 0) or (1, 0, 0), then the angles; for g18_g02_r this gives the centre
// 4, 3, -5 and the extrusion 0, -1, 0.
std::vector<std::string> written_arc(const ArcCase& c) {
  std::vector<std::string> l = {" 10", f6(c.center[0]), " 20", f6(c.center[1]),
                                " 30", f6(c.center[2]), " 40", f6(c.radius)};
  if (std::string(c.extrusion) == "zx") l.insert(l.end(), {"210", "0.0", "220", "-1.0", "230", "0.0"});
  if (std::string(c.extrusion) == "yz") l.insert(l.end(), {"210", "1.0", "220", "0.0", "230", "0.0"});
  l.insert(l.end(), {" 50", f6(c.start_deg), " 51", f6(c.end_deg)});
  return l;
}

// The lines of the last ARC entity of a DXF text from its " 10" to its end.
std::vector<std::string> last_arc(const std::string& dxf) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // Splits at CR LF only; text after the last CR LF is dropped.
  for (size_t e; (e = dxf.find("\r\n", pos)) != std::string::npos; pos = e + 2)
    lines.push_back(dxf.substr(pos, e - pos));
  size_t at = lines.size();
  // The last "ARC" line wins; with none, at stays lines.size() and the copy below yields nothing.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "ARC") at = i;
  std::vector<std::string> out;
  // at + 7 skips "ARC" and the six lines that, as after CIRCLE in FullCircles, carry the layer,
  // linetype and colour pairs, landing on " 10"; the next "  0" ends the entity.
  for (size_t i = at + 7; i < lines.size() && lines[i] != "  0"; ++i) out.push_back(lines[i]);
  return out;
}

// Each ArcCase runs as its own test, named by its name field.
class Arcs : public testing::TestWithParam<ArcCase> {};

TEST_P(Arcs, RecordAndEntity) {
  const ArcCase& c = GetParam();
  // The record comes from run_nc's trace; the written entity comes from converting a file below
  // with the gsets test_gsets fills.
  convtest::Run r = convtest::run_nc(c.nc);
  ASSERT_FALSE(r.trace.empty());
  // The last trace entry is the arc because the arc is the program's last block.
  EXPECT_EQ(r.trace.back(), c.record);

  convtest::TempDir dir;
  convtest::write_file(dir / "a.nc", c.nc);
  gset g[4];
  convtest::test_gsets(g);
  convtest::LogHooks hooks;
  // ASSERT stops the case before it reads a DXF that an unfinished conversion may have left
  // incomplete.
  ASSERT_EQ(conv::convert((dir / "a.nc").c_str(), (dir / "a.dxf").c_str(), g, hooks),
            conv::Outcome::finished);
  EXPECT_EQ(last_arc(convtest::read_file(dir / "a.dxf")), written_arc(c));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Arcs,
    testing::Values(ArcCase{"g17_g03_ijk",
                            "G00 X10.\nG03 X0 Y10. I-10.\n",
                            "ARC G03 c(0.000000,0.000000,0.000000) r10.000000 a0.000000..90.000000 p17",
                            {0, 0, 0},
                            10,
                            "",
                            0,
                            90},
                    ArcCase{"g17_g02_ijk_exchanged",
                            "G00 X10.\nG02 X0 Y10. I-10.\n",
                            "ARC G02 c(0.000000,0.000000,0.000000) r10.000000 a90.000000..0.000000 p17",
                            {0, 0, 0},
                            10,
                            "",
                            90,
                            0},
                    ArcCase{"g17_g03_incremental",
                            "G00 X10.\nG91 G03 X-10. Y10. I-10.\n",
                            "ARC G03 c(0.000000,0.000000,0.000000) r10.000000 a0.000000..90.000000 p17",
                            {0, 0, 0},
                            10,
                            "",
                            0,
                            90},
                    ArcCase{"g17_g03_r_short",
                            "G03 X8. R5.\n",
                            "ARC G03 c(4.000000,3.000000,0.000000) r5.000000 a216.869898..323.130102 p17",
                            {4, 3, 0},
                            5,
                            "",
                            216.869898,
                            323.130102},
                    // The long arc: the record keeps R = -5; it is written with radius 5
                    // and the angles 180 - 36.869898 and 180 - 143.130102.
                    ArcCase{"g17_g03_r_long",
                            "G03 X8. R-5.\n",
                            "ARC G03 c(4.000000,-3.000000,0.000000) r-5.000000 a36.869898..143.130102 p17",
                            {4, -3, 0},
                            5,
                            "",
                            143.130102,
                            36.869898},
                    ArcCase{"g17_g02_r_short",
                            "G02 X8. R5.\n",
                            "ARC G02 c(4.000000,-3.000000,0.000000) r5.000000 a36.869898..143.130102 p17",
                            {4, -3, 0},
                            5,
                            "",
                            36.869898,
                            143.130102},
                    ArcCase{"g18_g02_r",
                            "G00 Y5.\nG18 G02 X8. R5.\n",
                            "ARC G02 c(4.000000,3.000000,-5.000000) r5.000000 a216.869898..323.130102 p18",
                            {4, 3, -5},
                            5,
                            "zx",
                            216.869898,
                            323.130102},
                    ArcCase{"g19_g03_r",
                            "G00 X5.\nG19 G03 Y8. R5.\n",
                            "ARC G03 c(4.000000,3.000000,5.000000) r5.000000 a216.869898..323.130102 p19",
                            {4, 3, 5},
                            5,
                            "yz",
                            216.869898,
                            323.130102},
                    ArcCase{"r_below_half_chord",
                            "G03 X8. R3.\n",
                            "ARC G03 c(4.000000,0.000000,0.000000) r3.000000 a180.000000..0.000000 p17",
                            {4, 0, 0},
                            3,
                            "",
                            180,
                            0},
                    // Deg(acos(-1)) lies a hair above 180, so 180 minus it is brought up
                    // to 360: the same sweep as 180..0.
                    ArcCase{"negative_r_below_half_chord",
                            "G03 X8. R-3.\n",
                            "ARC G03 c(4.000000,0.000000,0.000000) r-3.000000 a0.000000..180.000000 p17",
                            {4, 0, 0},
                            3,
                            "",
                            180,
                            360},
                    ArcCase{"chord_of_twice_r_is_a_half_circle",
                            "G02 X10. R5.\n",
                            "ARC G02 c(5.000000,0.000000,0.000000) r5.000000 a0.000000..180.000000 p17",
                            {5, 0, 0},
                            5,
                            "",
                            0,
                            180},
                    ArcCase{"r_of_a_half",
                            "G02 X1. R.5\n",
                            "ARC G02 c(0.500000,0.000000,0.000000) r0.500000 a0.000000..180.000000 p17",
                            {0.5, 0, 0},
                            0.5,
                            "",
                            0,
                            180},
                    // Equal angles by rounding (the centre's y is the start's): the R form
                    // names no full circle, so this stays an ARC.
                    ArcCase{"r_form_with_equal_angles",
                            "G00 Y999999999999999.\nG91 G03 Y.125 R5.\n",
                            "ARC G03 c(-4.999609,999999999999999.000000,0.000000) r5.000000 "
                            "a0.716216..0.716216 p17",
                            {-4.999609, 999999999999999.0, 0},
                            5,
                            "",
                            0.716216,
                            0.716216},
                    ArcCase{"offsets_in_thousandths",
                            "G03 X-5. I-2500\n",
                            "ARC G03 c(-2.500000,0.000000,0.000000) r2.500000 a0.000000..180.000000 p17",
                            {-2.5, 0, 0},
                            2.5,
                            "",
                            0,
                            180},
                    ArcCase{"g17_with_k_lies_at_its_height",
                            "G00 X10. Z2.\nG03 X0 Y10. I-10. K3.\n",
                            "ARC G03 c(0.000000,0.000000,5.000000) r10.000000 a0.000000..90.000000 p17",
                            {0, 0, 5},
                            10,
                            "",
                            0,
                            90},
                    ArcCase{"helix_drawn_at_the_centre_height",
                            "G00 X10.\nG02 X0 Y-10. Z5. I-10.\n",
                            "ARC G02 c(0.000000,0.000000,0.000000) r10.000000 a270.000000..0.000000 p17",
                            {0, 0, 0},
                            10,
                            "",
                            270,
                            0},
                    ArcCase{"end_off_the_circle",
                            "G00 X10.\nG03 X30. Y-5. I-10.\n",
                            "ARC G03 c(0.000000,0.000000,0.000000) r10.000000 a0.000000..360.000000 p17",
                            {0, 0, 0},
                            10,
                            "",
                            0,
                            360},
                    ArcCase{"g18_g03_ijk",
                            "G00 X10. Y7.\nG18 G03 X0 Z10. I-10.\n",
                            "ARC G03 c(0.000000,0.000000,-7.000000) r10.000000 a90.000000..0.000000 p18",
                            {0, 0, -7},
                            10,
                            "zx",
                            90,
                            0},
                    // The centre's third coordinate in plane 18 is -y: a negative zero here.
                    ArcCase{"g18_negative_zero",
                            "G18 G02 X10. R5.\n",
                            "ARC G02 c(5.000000,0.000000,-0.000000) r5.000000 a180.000000..0.000000 p18",
                            {5, 0, -0.0},
                            5,
                            "zx",
                            180,
                            0},
                    ArcCase{"g19_g02_ijk",
                            "G00 Y10.\nG19 G02 Y0 Z10. J-10.\n",
                            "ARC G02 c(0.000000,0.000000,0.000000) r10.000000 a90.000000..0.000000 p19",
                            {0, 0, 0},
                            10,
                            "yz",
                            90,
                            0}),
    [](const testing::TestParamInfo<ArcCase>& i) { return std::string(i.param.name); });

// A full circle of the IJK form (its end on the start's ray) is a CIRCLE:
// the ARC's centre, radius and extrusion without the angles. The block
// counts as any other.
struct CircleCase {
  const char* name;
  const char* nc;      // the last block is the circle
  const char* record;  // what the arc step hands on
  // The lines after the colour pair: centre, radius and, for planes 18 and 19, the extrusion;
  // there are no 50/51 angle pairs.
  std::vector<std::string> entity;
};

class FullCircles : public testing::TestWithParam<CircleCase> {};

TEST_P(FullCircles, RecordAndEntity) {
  const CircleCase& c = GetParam();
  convtest::Run r = convtest::run_nc(c.nc);
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back(), c.record);
  // Both the G00 block and the circle block are counted.
  EXPECT_EQ(r.st.blocks, 2u);

  convtest::TempDir dir;
  convtest::write_file(dir / "c.nc", c.nc);
  gset g[4];
  convtest::test_gsets(g);
  convtest::LogHooks hooks;
  ASSERT_EQ(conv::convert((dir / "c.nc").c_str(), (dir / "c.dxf").c_str(), g, hooks),
            conv::Outcome::finished);
  const std::string dxf = convtest::read_file(dir / "c.dxf");
  // rfind at 0 is a prefix test; the G02 or G03 choice sets the expected layer, linetype and
  // colour.
  const bool g02 = std::string(c.record).rfind("CIRCLE G02", 0) == 0;
  std::vector<std::string> want = {
      "CIRCLE", "  8", g02 ? "12" : "13", "  6", g02 ? "HIDDEN" : "DASHDOT", " 62", g02 ? "3" : "4"};
  want.insert(want.end(), c.entity.begin(), c.entity.end());
  // The circle must be the last entity, right before the ENDSEC and EOF trailer.
  want.insert(want.end(), {"  0", "ENDSEC", "  0", "EOF"});
  const std::string tail = convtest::crlf(want);
  ASSERT_GE(dxf.size(), tail.size());
  EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
  // No ARC anywhere: the full circle is not also written as an arc.
  EXPECT_EQ(dxf.find("ARC\r\n"), std::string::npos);
}

const std::vector<std::string> kNoExtrusion;

// In g17_g02_end_on_the_start_ray the end (25, 0) is 25 from the centre, not 10, but lies on the
// ray through the start (10, 0), so it is still a full circle; its centre keeps the start height
// 1.5. In g19_g03, J-4 K3 from (3, 10, 0) put the centre at (3, 6, 3), with radius hypot(4, 3) =
// 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullCircles,
    testing::Values(CircleCase{"g17_g03",
                               "G00 X10.\nG03 I-10.\n",
                               "CIRCLE G03 c(0.000000,0.000000,0.000000) r10.000000 p17",
                               {" 10", "0.000000", " 20", "0.000000", " 30", "0.000000", " 40", "10.000000"}},
                    CircleCase{"g17_g02_end_on_the_start_ray",
                               "G00 X10. Z1.5\nG02 X25. I-10. J0\n",
                               "CIRCLE G02 c(0.000000,0.000000,1.500000) r10.000000 p17",
                               {" 10", "0.000000", " 20", "0.000000", " 30", "1.500000", " 40", "10.000000"}},
                    // The centre (0, 7, 2) in the object coordinates of (0, -1, 0): (x, z, -y).
                    CircleCase{"g18_g02",
                               "G00 X10. Y7. Z2.\nG18 G02 I-10.\n",
                               "CIRCLE G02 c(0.000000,2.000000,-7.000000) r10.000000 p18",
                               {" 10", "0.000000", " 20", "2.000000", " 30", "-7.000000", " 40", "10.000000",
                                "210", "0.0", "220", "-1.0", "230", "0.0"}},
                    // The centre (3, 6, 3) in the object coordinates of (1, 0, 0): (y, z, x).
                    CircleCase{"g19_g03",
                               "G00 X3. Y10.\nG19 G03 J-4. K3.\n",
                               "CIRCLE G03 c(6.000000,3.000000,3.000000) r5.000000 p19",
                               {" 10", "6.000000", " 20", "3.000000", " 30", "3.000000", " 40", "5.000000",
                                "210", "1.0", "220", "0.0", "230", "0.0"}}),
    [](const testing::TestParamInfo<CircleCase>& i) { return std::string(i.param.name); });

TEST(ArcFunctions, Basics) {
  // Cheacoval clamps into -1..1 and lets NaN through.
  EXPECT_EQ(Cheacoval(1.5), 1.0);
  EXPECT_EQ(Cheacoval(-1.0000001), -1.0);
  EXPECT_EQ(Cheacoval(0.25), 0.25);
  EXPECT_TRUE(std::isnan(Cheacoval(std::nan(""))));
  // The divisor is 3.14159265358979, not pi: 180 degrees come out a hair above.
  EXPECT_GT(Deg(3.14159265358979323846), 180.0);
  EXPECT_EQ(Deg(3.14159265358979), 180.0);
  // The offsets from a to b are 3, 4 and 12.
  const point a{1, 2, 3}, b{4, 6, 15};
  // Plane 17 measures x and y: hypot(3, 4) = 5; 18 uses z and x, 19 uses y and z, and any other
  // plane gives 0.
  EXPECT_EQ(ArcRadius(17, a, b), 5.0);
  EXPECT_EQ(ArcRadius(18, a, b), std::hypot(12.0, 3.0));
  EXPECT_EQ(ArcRadius(19, a, b), std::hypot(4.0, 12.0));
  EXPECT_EQ(ArcRadius(20, a, b), 0.0);
  // The values 0, 0, 8, 0, 5, +1 give the centre (4, 3) of g17_g03_r_short.
  const point c = CircleCenter(circlepo{0, 0, 8, 0, 5, +1});
  EXPECT_EQ(c.x, 4.0);
  EXPECT_EQ(c.y, 3.0);
}

// Degenerate arcs draw nothing, but the block is finished and counted: the
// next move starts at its end point.
struct Degenerate {
  const char* name;
  const char* nc;
};

// Each Degenerate case runs as its own test, named by its name field.
class DegenerateArcs : public testing::TestWithParam<Degenerate> {};

TEST_P(DegenerateArcs, NothingDrawnBlockCounted) {
  // The added line shows where the arc block left the position.
  const std::string nc = std::string(GetParam().nc) + "G01 X1. Y1.\n";
  convtest::Run r = convtest::run_nc(nc);
  EXPECT_EQ(r.end, conv::WalkEnd::done);
  // The check runs over every entry, so it also holds for the G00 moves some cases start with.
  for (const std::string& e : r.trace) EXPECT_EQ(e.substr(0, 4), "LINE");
  // One counted block per line, the arc line among them: e.g. 3 for r_zero_chord with the added
  // line.
  EXPECT_EQ(r.st.blocks, static_cast<uint32_t>(std::count(nc.begin(), nc.end(), '\n')));
  // The arc block's end point (x 5) is where the last line starts.
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back().substr(0, 19), "LINE G01 (5.000000,");
}

// r_zero_chord repeats the start X5 as its end; in the G18 case Y7 changes only y, which the ZX
// plane does not see, so the chord is zero there too; ijk_zero_radius has only K, which plane 17
// ignores.
INSTANTIATE_TEST_SUITE_P(Cases, DegenerateArcs,
                         testing::Values(Degenerate{"neither_ijk_nor_r", "G02 X5.\n"},
                                         Degenerate{"r_zero", "G03 X5. R0\n"},
                                         Degenerate{"r_negative_zero", "G02 X5. R-0.\n"},
                                         Degenerate{"ijk_zero_radius", "G03 X5. K1.\n"},
                                         Degenerate{"ijk_zero_offsets", "G03 X5. I0 J0\n"},
                                         Degenerate{"r_zero_chord", "G00 X5.\nG02 R5.\n"},
                                         Degenerate{"r_zero_chord_in_g18", "G00 X5. Y3.\nG18 G02 Y7. R5.\n"}),
                         [](const testing::TestParamInfo<Degenerate>& i) {
                           return std::string(i.param.name);
                         });

TEST(ArcState, RadiusKeptFromBlockToBlock) {
  // The second G03 has neither R nor IJK and draws nothing, yet the radius 5 stays.
  convtest::Run r = convtest::run_nc("G03 X8. R5.\nG03 X0\n");
  EXPECT_EQ(r.trace.size(), 1u);
  EXPECT_EQ(r.st.arcrec.radius, 5.0);
  // An IJK arc sets the radius 10, which the following bare G02 keeps.
  r = convtest::run_nc("G00 X10.\nG03 X0 Y10. I-10.\nG02 X5.\n");
  EXPECT_EQ(r.st.arcrec.radius, 10.0);
}

// The notice names the G code of the first R block and comes once per conversion; in the third run
// that block is the degenerate G02 R0, so even an arc that draws nothing sets it, and the later
// G03 R5 adds no second one.
TEST(RNotice, OncePerConversionForTheFirstRArc) {
  struct Run {
    const char* nc;
    const char* notice;
  };
  for (const Run& c : {Run{"G03 X8. R5.\nG02 X0 R5.\nG03 X8. R5.\n", conv::kMsgRNoticeG03},
                       Run{"G02 X8. R5.\nG03 X0 R5.\n", conv::kMsgRNoticeG02},
                       Run{"G00 X10.\nG02 X0 Y10. I-10.\nG02 X5. R0\nG03 X8. R5.\n", conv::kMsgRNoticeG02}}) {
    convtest::LogHooks hooks;
    convtest::run_nc(c.nc, hooks);
    EXPECT_EQ(hooks.log, std::vector<std::string>{std::string("message:") + c.notice}) << c.nc;
  }
  convtest::LogHooks hooks;
  // Arcs in IJK form give no notice.
  convtest::run_nc("G02 X8. I4.\nG03 X0 J1.\n", hooks);
  EXPECT_TRUE(hooks.log.empty());
}

TEST(RNotice, AgainInTheNextConversionBeforeItsArc) {
  convtest::TempDir dir;
  convtest::write_file(dir / "r.nc", "G01 X1.\nG03 X9. R5.\nG03 X1. R5.\n");
  gset g[4];
  convtest::test_gsets(g);
  // Both runs reuse g and the same paths with fresh hooks, so the second notice can only come from
  // state that starts anew with each conversion.
  for (int run = 0; run < 2; ++run) {
    convtest::LogHooks hooks;
    std::string dxf_at_notice;
    // Only the notice's arrival is marked, through a prefix test on the message.
    hooks.on_call = [&](const std::string& s) {
      if (s.rfind("message:G03", 0) == 0) dxf_at_notice = "seen";
    };
    ASSERT_EQ(conv::convert((dir / "r.nc").c_str(), (dir / "r.dxf").c_str(), g, hooks),
              conv::Outcome::finished);
    // The notice comes after "started" and before the final progress, once per run although the
    // file has two G03 R arcs.
    EXPECT_EQ(hooks.log,
              (std::vector<std::string>{"started", std::string("message:") + conv::kMsgRNoticeG03,
                                        "progress:100", "message:変換が終わりました。", "end_ui"}));
    EXPECT_EQ(dxf_at_notice, "seen");
  }
}

}  // namespace
