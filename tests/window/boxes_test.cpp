// Window tests of the message boxes and the working dialog: the Yes/No
// question of 書き込み, cancelling a conversion, boxes that are not modal.
// Knows no program internals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_test.h"

namespace {

using namespace wintest;

// A box's text once it is drawn: a window that has just appeared may show
// what was on the screen before it for a moment, so the text must hold still.
BoxText readBox(const Screen& screen, const Window& box) {
  BoxText text, before;
  int same = 0;
  eventually([&] {
    text = boxText(screen, box);
    same = text.ink_width > 0 && text.pixels == before.pixels ? same + 1 : 0;
    before = text;
    return same >= 3;
  });
  return text;
}

// Yes/No box: two buttons 88 wide and 8 apart, centred, 14 above the bottom
// edge and 28 high.
Spot yesButton(const Window& box) { return {(box.w - 184) / 2 + 44, box.h - 14 - 14}; }
Spot noButton(const Window& box) { return {(box.w - 184) / 2 + 96 + 44, box.h - 14 - 14}; }

struct Answer {
  const char* name;
  std::function<void(const Screen&, const Window& question)> give;
  bool yes;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

std::function<void(const Screen&, const Window&)> pressing(const char* keys) {
  return [keys](const Screen& screen, const Window&) { screen.key(keys); };
}

class YesNoTest : public ProgramTest, public testing::WithParamInterface<Answer> {};

TEST_P(YesNoTest, TheAnswerDecidesTheMessageAndUserIni) {
  click(kSettingsTab);
  ASSERT_TRUE(settingsPageShown());
  click(kWriteButton);
  auto question = waitWindow(kBoxCaption);
  ASSERT_TRUE(question);
  const BoxText asked = readBox(*screen_, *question);
  GetParam().give(*screen_, *question);
  auto told = waitWindow(kBoxCaption, question->id);
  ASSERT_TRUE(told) << "no message after the answer";
  // Full-width characters are one em each: the question "書き換えてよろしいですか？"
  // has 13, "書き換えました。" 8 and "書き換えませんでした。" 11.
  const double chars = 13.0 * readBox(*screen_, *told).ink_width / asked.ink_width;
  EXPECT_NEAR(chars, GetParam().yes ? 8 : 11, 1.0)
      << "expected " << (GetParam().yes ? "書き換えました。" : "書き換えませんでした。");
  key("Return");
  ASSERT_TRUE(screen_->waitGone(kBoxCaption));
  EXPECT_EQ(fs::exists(folder_ / "user.ini"), GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, YesNoTest,
    testing::Values(
        Answer{"ClickYes",
               [](const Screen& s, const Window& box) { s.click(box, yesButton(box).x, yesButton(box).y); },
               true},
        Answer{"ClickNo",
               [](const Screen& s, const Window& box) { s.click(box, noButton(box).x, noButton(box).y); },
               false},
        Answer{"KeyY", pressing("y"), true}, Answer{"KeyN", pressing("n"), false},
        Answer{"ReturnOnYes", pressing("Return"), true}, Answer{"Escape", pressing("Escape"), false},
        Answer{"TabToNoThenReturn", pressing("Tab Return"), false},
        Answer{"TabToNoThenSpace", pressing("Tab space"), false},
        Answer{"CloseBox", [](const Screen& s, const Window& box) { s.close(box); }, false}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// The working dialog's キャンセル: 100 by 28, centred, 12 above the bottom edge.
struct CancelWay {
  const char* name;
  std::function<void(const Screen&, const Window& working)> cancel;
};

void PrintTo(const CancelWay& way, std::ostream* os) { *os << way.name; }

class CancelTest : public ProgramTest, public testing::WithParamInterface<CancelWay> {
 protected:
  // long.nc: an R arc first, whose notice box holds the conversion while the
  // working dialog is shown, then 6000 counted blocks that draw nothing (G-1);
  // the conversion looks at the working dialog after every 2000th.
  void SetUp() override {
    ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    std::string nc = "%\r\nG90 G00 X0 Y0\r\nG02 X10. Y0 R5.\r\nG-1\r\n";
    for (int i = 0; i < 3000; ++i) nc += "X1.\r\nX2.\r\n";
    test_common::write_file(folder_ / "long.nc", nc + "%\r\n");
    click(kPathField);
    screen_->type((folder_ / "long.nc").string());
  }
};

TEST_P(CancelTest, StopsTheConversionAndLeavesNoDrawing) {
  // Once to its end, for the look of "変換が終わりました。".
  click(kConvertButton);
  auto notice = waitWindow(kBoxCaption);
  ASSERT_TRUE(notice);
  key("Return");
  auto finished = waitWindow(kBoxCaption, notice->id);
  ASSERT_TRUE(finished);
  const BoxText done = readBox(*screen_, *finished);
  key("Return");
  ASSERT_TRUE(screen_->waitGone(kBoxCaption));
  ASSERT_TRUE(fs::exists(folder_ / "long.dxf"));

  // Again, cancelled while the notice holds it.
  click(kConvertButton);
  auto working = waitWindow(kWorkingDialog, 0, false);
  notice = waitWindow(kBoxCaption);
  ASSERT_TRUE(working && notice);
  shot(std::string("working-dialog-") + GetParam().name, *working);
  GetParam().cancel(*screen_, *working);
  ASSERT_TRUE(screen_->waitGone(kWorkingDialog)) << "the working dialog stayed";
  key("Return");
  auto told = waitWindow(kBoxCaption, notice->id);
  ASSERT_TRUE(told);
  // "変換を中止しました。" is as long as "変換が終わりました。" but another text;
  // and at the end the working dialog would still stand behind the box.
  const BoxText text = readBox(*screen_, *told);
  EXPECT_EQ(text.ink_width, done.ink_width);
  EXPECT_NE(text.pixels, done.pixels) << "the conversion ran to its end";
  EXPECT_FALSE(screen_->find(kWorkingDialog));
  key("Return");
  ASSERT_TRUE(screen_->waitGone(kBoxCaption));
  EXPECT_FALSE(fs::exists(folder_ / "long.dxf")) << "a drawing was left";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    testing::Values(CancelWay{"CancelButton",
                              [](const Screen& s, const Window& w) { s.click(w, w.w / 2, w.h - 26); }},
                    CancelWay{"ClosingTheDialog", [](const Screen& s, const Window& w) { s.close(w); }}),
    [](const testing::TestParamInfo<CancelWay>& info) { return std::string(info.param.name); });

// A box is tied to the main window but does not lock it: only the UI lock of a
// command does that.
TEST_F(ProgramTest, AHelpBoxLeavesTheMainWindowWorking) {
  choose(kHelpMenu, 1, 3);
  ASSERT_TRUE(waitWindow("バージョン情報"));
  click(kSettingsTab);
  EXPECT_TRUE(settingsPageShown());
  EXPECT_TRUE(screen_->find("バージョン情報"));
}

}  // namespace
