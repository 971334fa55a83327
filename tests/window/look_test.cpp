// Unit tests of the FLTK device's text, colour and file-list rules (no display
// needed). Source texts are UTF-8; Shift-JIS input is written as bytes.
#include "kit/fltk/look.h"

#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include "kit/fltk/file_dialog.h"

namespace {

using namespace kit::fltk;

struct MnemonicCase {
  const char* label;
  const char* key;
  const char* shown;
};

TEST(Look, MnemonicLetterIsMarkedAndOtherAmpersandsDoubled) {
  const MnemonicCase cases[] = {
      {"ファイル(F)", "F", "ファイル(&F)"},
      {"Corvelaneを終わる(X)", "X", "Corvelaneを終わる(&X)"},  // "(X)", not the "X"-less name
      {"ヘルプ(h)", "H", "ヘルプ(&h)"},
      {"Open", "p", "O&pen"},  // no "(P)": the first such letter
      {"Open", "z", "Open"},
      {"in", "", "in"},
      {"a&b(F)", "F", "a&&b(&F)"},
  };
  for (const auto& c : cases) EXPECT_EQ(mnemonicLabel(c.label, c.key), c.shown) << c.label;
}

TEST(Look, LabelsShowAtSignsAndAmpersandsAsTheyStand) {
  EXPECT_EQ(labelText("@home & co", false), "@@home & co");
  EXPECT_EQ(labelText("@home & co", true), "@@home && co");
}

TEST(Look, ShiftJisIsShownAsUtf8AndABadCharacterAsQuestionMark) {
  EXPECT_EQ(toUtf8("\x83\x74\x83\x40\x83\x43\x83\x8b"), "ファイル");
  EXPECT_EQ(toUtf8("G00 \x95\xcf\x8a\xb7"), "G00 変換");
  EXPECT_EQ(toUtf8("A\x83 B"), "A? B");  // a lead byte without a second byte
  EXPECT_EQ(toUtf8("\x83\x7f\x83\x40"), "?\x7f\xe3\x82\xa1");
  EXPECT_EQ(toUtf8("A\x83"), "A?");  // a lead byte at the very end
  EXPECT_EQ(toSjis("変換"), std::string("\x95\xcf\x8a\xb7"));
  EXPECT_FALSE(toSjis("\xf0\x9f\x98\x80").has_value());  // no Shift-JIS form
}

TEST(Look, KitColours) {
  EXPECT_EQ(kitColor("#4040ff", FL_RED), fl_rgb_color(0x40, 0x40, 0xff));
  EXPECT_EQ(kitColor("DEF10", FL_RED), faceColor());
  EXPECT_EQ(kitColor("#40z0ff", FL_RED), FL_RED);
  EXPECT_EQ(kitColor("", FL_RED), FL_RED);
}

TEST(FileList, MaskSuffixesMatchTheEndOfANameInAnyCase) {
  const auto nc = maskSuffixes("nc,ncd");
  ASSERT_EQ(nc, (std::vector<std::string>{"nc", "ncd"}));
  for (const char* name : {"part.nc", "PART.NC", "part.Ncd", "部品.nc"})
    EXPECT_TRUE(matchesSuffix(name, nc)) << name;
  for (const char* name : {"part.nc1", "part.txt", "partnc", "nc", ".nc"})
    EXPECT_FALSE(matchesSuffix(name, nc)) << name;
  EXPECT_TRUE(maskSuffixes("not all").empty());
  EXPECT_FALSE(matchesSuffix("part.nc", maskSuffixes("not all")));
  EXPECT_EQ(maskSuffixes(" nc , ncd ,"), (std::vector<std::string>{"nc", "ncd"}));
}

}  // namespace
