// The NC block interpreter: NC text in, the trace of LinePrint/ArcPrint calls
// (or the stop message) out, with LF and with CR LF line ends.
#include <gtest/gtest.h>

#include "tests/converter/support.h"

namespace {

using convtest::run_nc;

// One table row: the NC text, the exact trace expected from it, and the stop message if the walk
// should end stopped. The test runs every row twice, once as written and once with CR LF line
// ends.
struct Case {
  const char* name;
  std::string nc;                  // LF line ends; also run with CR LF
  std::vector<std::string> trace;  // expected entities
  // A null stop means the walk must end done. A non-null one must match the message exactly. The
  // trace is still compared, so entities drawn before the stop must appear.
  const char* stop = nullptr;      // expected stop message
};

const std::string P0 = "(0.000000,0.000000,0.000000)";

// Goes through Recorder::pt so the expected text is formatted exactly as the recorder formats the
// trace it records.
std::string pt(double x, double y, double z) { return convtest::Recorder::pt(point{x, y, z}); }
// Builds one expected trace entry. The code is put after "G0", so 0 and 1 give the G00 and G01
// forms used throughout the table.
std::string line(int code, point a, point b) {
  return "LINE G0" + std::to_string(code) + " " + pt(a.x, a.y, a.z) + "-" + pt(b.x, b.y, b.z);
}

// Padding that puts the next word at a chosen byte offset in the 254-character pieces the
// interpreter reads.
std::string blanks(size_t n) { return std::string(n, ' '); }

// The rows pin down the reading rules. A coordinate without a "." is in thousandths, so X1000
// gives 1 and X-500 gives -0.5, but G values are not scaled. Motion is G00 until a G word sets it.
// A stopping row keeps the entities drawn before its stop.
std::vector<Case> cases() {
  using namespace conv;
  // For the piece rows: blanks(250)+"X12.5" fills the first piece with "X12.", giving 12. With 251
  // blanks the piece ends at "X12", which has no point, so it reads as 0.012.
  return {
      {"absolute_moves",
       "G90\nG01 X10.\nY5.\n",
       {line(1, {0, 0, 0}, {10, 0, 0}), line(1, {10, 0, 0}, {10, 5, 0})}},
      {"incremental_moves",
       "G91\nG01 X10.\nY5.\nY5.\n",
       {line(1, {0, 0, 0}, {10, 0, 0}), line(1, {10, 0, 0}, {10, 5, 0}), line(1, {10, 5, 0}, {10, 10, 0})}},
      {"incremental_then_absolute",
       "G91 G01 X1. Y1.\nX1.\nG90 X5.\n",
       {line(1, {0, 0, 0}, {1, 1, 0}), line(1, {1, 1, 0}, {2, 1, 0}), line(1, {2, 1, 0}, {5, 1, 0})}},
      {"thousandths",
       "X1000\nX1.\nX1.000\nX1\nX-500\n",
       {line(0, {0, 0, 0}, {1, 0, 0}), line(0, {1, 0, 0}, {1, 0, 0}), line(0, {1, 0, 0}, {1, 0, 0}),
        line(0, {1, 0, 0}, {0.001, 0, 0}), line(0, {0.001, 0, 0}, {-0.5, 0, 0})}},
      {"number_text_like_atof",
       "X1-2\nY-\nZ.\nX.5Y-.5\n",
       {line(0, {0, 0, 0}, {0.001, 0, 0}), line(0, {0.001, 0, 0}, {0.001, 0, 0}),
        line(0, {0.001, 0, 0}, {0.001, 0, 0}), line(0, {0.001, 0, 0}, {0.5, -0.5, 0})}},
      {"g_values_without_thousandths",
       "G1000 X1.\nG1.5 Y1.\nG2.5\nG1 Z1.\n",
       {line(0, {0, 0, 0}, {1, 0, 0}), line(1, {1, 0, 0}, {1, 1, 0}), line(1, {1, 1, 0}, {1, 1, 1})}},
      {"sixteen_bytes_accepted",
       "X1234567890.12345\nY-000000000000001\n",
       {line(0, {0, 0, 0}, {1234567890.12345, 0, 0}),
        line(0, {1234567890.12345, 0, 0}, {1234567890.12345, -0.001, 0})}},
      {"seventeen_bytes_stop",
       "X1.\nX1234567890.123456\nX2.\n",
       {line(0, {0, 0, 0}, {1, 0, 0})},
       kMsgTooLong},
      {"seventeen_bytes_of_a_dropped_word_stop", "N12345678901234567 X1.\n", {}, kMsgTooLong},
      {"plus_sign_stops", "X+5.\n", {}, kMsgUnreadable},
      {"blank_after_letter_stops", "X 5.\n", {}, kMsgUnreadable},
      {"letter_at_line_end_stops", "G01 X5. Y\n", {}, kMsgUnreadable},
      {"letter_at_file_end_stops", "X1.\nX", {line(0, {0, 0, 0}, {1, 0, 0})}, kMsgUnreadable},
      {"comment_after_words_stops", "G01 X5. (CUT)\n", {}, kMsgUnreadable},
      {"skipped_pieces", "%\n/N10 G00 X5.\n(COMMENT X)\n*A\n\\B\nX1.\n", {line(0, {0, 0, 0}, {1, 0, 0})}},
      {"comment_after_blank_is_scanned", " (X10.)\n", {line(0, {0, 0, 0}, {10, 0, 0})}},
      {"comment_after_blank_stops", " (Hello)\n", {}, kMsgUnreadable},
      {"dropped_words_and_m30", "M03 S1000 T01 F200 N10\nM30\nX1.\n", {line(0, {0, 0, 0}, {1, 0, 0})}},
      {"lower_case_passed_over", "g01 x5.\nG01 x5. X1.\n", {line(1, {0, 0, 0}, {1, 0, 0})}},
      {"g00_with_ijkr_stops", "G00 X5. I1.\n", {}, kMsgG00WithIJKR},
      {"g00_with_r_stops", "X1.\nR1.\n", {line(0, {0, 0, 0}, {1, 0, 0})}, kMsgG00WithIJKR},
      {"g01_with_ijkr_stops", "G01 X5. K1.\n", {}, kMsgG01WithIJKR},
      {"g02_with_ijk_and_r_stops", "G02 X5. I1. R2.\n", {}, kMsgG02WithBoth},
      {"g03_with_ijk_and_r_stops", "G03 J1. R2. X5.\n", {}, kMsgG03WithBoth},
      {"g_word_after_coordinates", "X5. G01\n", {line(1, {0, 0, 0}, {5, 0, 0})}},
      {"g91_alone_draws_nothing", "G91\n", {}},
      {"zero_length_line", "G00 X0 Y0 Z0\n", {line(0, {0, 0, 0}, {0, 0, 0})}},
      {"other_g_values_keep_motion",
       "G01\nG04 X1.\nG28 Y1.\nG92 Z1.\n",
       {line(1, {0, 0, 0}, {1, 0, 0}), line(1, {1, 0, 0}, {1, 1, 0}), line(1, {1, 1, 0}, {1, 1, 1})}},
      {"negative_motion_moves_without_drawing", "G-1 X5.\nG01 Y1.\n", {line(1, {5, 0, 0}, {5, 1, 0})}},
      {"later_word_replaces", "X1. X2. Y3. Y4.\n", {line(0, {0, 0, 0}, {2, 4, 0})}},
      {"empty_and_blank_lines", "\n   \n\t\nX1.\n\n", {line(0, {0, 0, 0}, {1, 0, 0})}},
      {"empty_file", "", {}},
      {"comment_lines_only", "(A)\n(B)\n%\n", {}},
      {"lone_cr_is_passed_over", "X1.\rY2.\n", {line(0, {0, 0, 0}, {1, 2, 0})}},
      {"nul_ends_the_piece", std::string("X1.\0X2.\n", 8), {line(0, {0, 0, 0}, {1, 0, 0})}},
      {"bytes_above_0x7f_passed_over", "\x81\x40X1.\xff\n", {line(0, {0, 0, 0}, {1, 0, 0})}},
      // 0x83 0x58 is a double-byte character whose second byte is "X".
      {"double_byte_trail_letter_starts_a_word",
       "\x83\x58"
       "5.\n",
       {line(0, {0, 0, 0}, {5, 0, 0})}},
      {"double_byte_trail_letter_without_number", "\x83\x58\n", {}, kMsgUnreadable},
      // Pieces: fgets(.., 255, ..) gives at most 254 characters.
      {"line_of_253_is_one_piece", blanks(250) + "X5.\n", {line(0, {0, 0, 0}, {5, 0, 0})}},
      {"line_of_254_has_a_piece_of_its_break",
       blanks(251) + "X5.\nY1.\n",
       {line(0, {0, 0, 0}, {5, 0, 0}), line(0, {5, 0, 0}, {5, 1, 0})}},
      {"word_cut_at_piece_boundary",
       blanks(250) + "X12.5 Y1.\n",
       {line(0, {0, 0, 0}, {12, 0, 0}), line(0, {12, 0, 0}, {12, 1, 0})}},
      {"thousandths_of_a_cut_word", blanks(251) + "X12.5\n", {line(0, {0, 0, 0}, {0.012, 0, 0})}},
      {"letter_as_last_byte_of_a_piece_stops", blanks(253) + "X5.\n", {}, kMsgUnreadable},
      {"long_line_of_three_pieces",
       blanks(10) + "X1." + blanks(250) + "Y2." + blanks(250) + "Z3.\n",
       {line(0, {0, 0, 0}, {1, 0, 0}), line(0, {1, 0, 0}, {1, 2, 0}), line(0, {1, 2, 0}, {1, 2, 3})}},
  };
}

// Puts a CR before each LF and leaves an existing lone CR alone, so "X1.\rY2.\n" becomes
// "X1.\rY2.\r\n".
std::string with_crlf(const std::string& lf) {
  std::string s;
  for (char c : lf) {
    if (c == '\n') s += '\r';
    s += c;
  }
  return s;
}

// The fixture has no state of its own; each instance gets its Case through GetParam.
class Interp : public testing::TestWithParam<Case> {};

TEST_P(Interp, TraceAndStop) {
  const Case& c = GetParam();
  for (const std::string& bytes : {c.nc, with_crlf(c.nc)}) {
    // The sizes are equal only when the text has no LF, as in empty_file. Both runs of such a row
    // are then identical and both are labelled LF.
    SCOPED_TRACE(bytes.size() == c.nc.size() ? "LF" : "CR LF");
    convtest::Run r = run_nc(bytes);
    EXPECT_EQ(r.trace, c.trace);
    if (c.stop) {
      EXPECT_EQ(r.end, conv::WalkEnd::stopped);
      EXPECT_EQ(r.stop, c.stop);
    } else {
      // On an unexpected stop, the stop message is printed to show why.
      EXPECT_EQ(r.end, conv::WalkEnd::done) << r.stop;
    }
  }
}

// The row name becomes the test name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Interp, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// In the last block, G02 and G90 set the motion and distance, and G17.7 sets plane 17. Its
// fraction is dropped, just as G1.5 acts as G01 in the table.
TEST(InterpState, ModalWordsAndCount) {
  convtest::Run r = run_nc("G91 G18 G03\nM05\nG01 X1.\nN1\nY1.\nG90 G19 G02 G17.7\n");
  EXPECT_EQ(r.st.motion, 2);
  EXPECT_EQ(r.st.distance, 0);
  EXPECT_EQ(r.st.plane, 17);
  EXPECT_EQ(r.st.blocks, 2u);  // only blocks with X, Y, Z, I, J, K or R count
  // After the Y1. block both the start point and the centre point stand at the last end point,
  // (1,1,0).
  EXPECT_EQ(convtest::Recorder::pt(r.st.startpo), "(1.000000,1.000000,0.000000)");
  EXPECT_EQ(convtest::Recorder::pt(r.st.centerpo), "(1.000000,1.000000,0.000000)");
}

// A G value beyond the int range acts like a negative motion. X1. moves to (1,0,0) without
// drawing, and only the G01 line from there is traced.
TEST(InterpState, GValueOutsideIntRangeDrawsNothing) {
  convtest::Run r = run_nc("G-999999999999999 X1.\nG01 Y1.\n");
  EXPECT_EQ(r.trace, std::vector<std::string>{line(1, {1, 0, 0}, {1, 1, 0})});
}

TEST(InterpState, StopEndsInTheMiddleOfTheFile) {
  // Nothing after the stop is read: the G01 of the stopping block has
  // already changed the motion, the line after it is never drawn.
  convtest::Run r = run_nc("X1.\nG01 X+1.\nX2.\n");
  EXPECT_EQ(r.trace, std::vector<std::string>{line(0, {0, 0, 0}, {1, 0, 0})});
  // Motion is already 1 from the stopping block. Blocks is still 1, so the block that stopped was
  // not counted.
  EXPECT_EQ(r.st.motion, 1);
  EXPECT_EQ(r.st.blocks, 1u);
}

}  // namespace
