// Tests of the widget classes: the field's length, overwrite and value-change
// rules, the tab form's pages, the radio group and the pulldown menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "recording_device.h"

namespace {

std::vector<std::string> g_seen;  // what the procedures saw, in order
int g_depth = 0, g_max_depth = 0;

std::string text_of(const WSCbase* w) { return w->getProperty("labelString").getString().str(); }
unsigned long value_of(const WSCbase* w) { return static_cast<unsigned long>(w->getProperty("value")); }

void record_text(WSCbase* w) { g_seen.push_back(text_of(w)); }
void record_value(WSCbase* w) { g_seen.push_back(std::to_string(value_of(w))); }
void record_name(WSCbase* w) { g_seen.push_back(w->getInstanceName()); }

// Like the save-location procedure: refuses a long text by setting the field
// again from inside its own value-change procedure.
void refuse_long(WSCbase* w) {
  ++g_depth;
  g_max_depth = std::max(g_max_depth, g_depth);
  g_seen.push_back(text_of(w));
  if (text_of(w).size() > 5) w->setProperty("labelString", "long");
  g_seen.push_back("end " + text_of(w));
  --g_depth;
}

class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    g_depth = g_max_depth = 0;
    win.setProperty("exit", 0);
    win.setVisible(true);
  }
  WSCmainWindow win{nullptr, "win"};
};

// --- text field ---

struct FieldCase {
  unsigned short max_length;
  unsigned char inter_cur;
  std::string input, expected;
};
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << "maxLength " << c.max_length << ", interCur " << int(c.inter_cur) << ", " << c.input.size()
      << " bytes in";
}

class FieldText : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldText, CutToMaxLengthCharactersAndPaddedInOverwriteMode) {
  const FieldCase& c = GetParam();
  WSCvifield f(nullptr, "f");
  f.initialize();
  f.setPropertyV("interCur", c.inter_cur);
  f.setPropertyV("maxLength", c.max_length);
  f.setPropertyV("labelString", c.input.c_str());
  EXPECT_EQ(text_of(&f), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, FieldText,
    ::testing::Values(FieldCase{3, 1, "12345", "123"}, FieldCase{3, 1, "12", "12"},
                      FieldCase{3, 1, "あいうえ", "あいう"},  // 6 bytes: one character each
                      FieldCase{3, 1, "aあbい", "aあb"},
                      FieldCase{256, 1, std::string(300, 'x'), std::string(256, 'x')},
                      FieldCase{5, 0, "ab", "ab   "},     // overwrite: blanks to 5
                      FieldCase{4, 0, "あい", "あい  "},  // 2 characters + 2 blanks
                      FieldCase{3, 0, "あいうえ", "あいう"}, FieldCase{3, 0, "", "   "}));

TEST(FieldRules, DefinitionOrderEndsWithTheRightText) {
  // The window definition sets labelString before maxLength.
  WSCvifield linetype(nullptr, "linetype");
  linetype.initialize();
  linetype.setPropertyV("interCur", static_cast<unsigned char>(0));
  linetype.setPropertyV("labelString", "G00                 ");
  EXPECT_EQ(text_of(&linetype).size(), 64u);  // padded to the default 64 meanwhile
  linetype.setPropertyV("maxLength", static_cast<unsigned short>(20));
  EXPECT_EQ(text_of(&linetype), "G00" + std::string(17, ' '));
  linetype.setProperty("labelString", "DASHED");
  EXPECT_EQ(text_of(&linetype), "DASHED" + std::string(14, ' '));
  linetype.setProperty("labelString", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(text_of(&linetype), "ABCDEFGHIJKLMNOPQRST");

  WSCvifield layer(nullptr, "layer");
  layer.initialize();
  layer.setPropertyV("labelString", "12345");
  layer.setPropertyV("maxLength", static_cast<unsigned short>(3));
  EXPECT_EQ(text_of(&layer), "123");
  layer.setProperty("interCur", 0);  // overwrite from now on: padded at once
  layer.setProperty("labelString", "7");
  EXPECT_EQ(text_of(&layer), "7  ");
}

TEST_F(Widgets, ValueChangeRunsNestedInsideSetProperty) {
  WSCvifield f(&win, "path");
  f.setProperty("vis", 1);
  f.addProcedureV("pre2", "pre2", &refuse_long, WSEV_VALUE_CH);
  f.setProperty("labelString", "abcdefgh");
  // The outer run saw the long text, set "long", and the nested run ended
  // before the outer one went on, all before setProperty returned.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"abcdefgh", "long", "end long", "end long"}));
  EXPECT_EQ(g_max_depth, 2);
  EXPECT_EQ(text_of(&f), "long");
}

TEST_F(Widgets, ValueChangeNotRunForAnUnchangedText) {
  WSCvifield f(&win, "f");
  f.setProperty("maxLength", 3);
  f.setProperty("labelString", "123");
  f.addProcedureV("p", "p", &record_text, WSEV_VALUE_CH);
  f.setProperty("labelString", "123");
  f.setProperty("labelString", "1234");  // "123" after the cut
  f.setProperty("maxLength", 5);         // nothing to cut or pad
  EXPECT_TRUE(g_seen.empty());
  f.setProperty("labelString", "");
  f.setProperty("labelString", "");
  EXPECT_EQ(g_seen, std::vector<std::string>{""});
}

TEST_F(Widgets, UserEditRunsProceduresOnlyWhenShownAndSensitive) {
  WSCtform form(&win, "form");
  form.setProperty("vis", 1);
  WSCvifield f(&form, "f");
  f.addProcedureV("p", "p", &record_text, WSEV_VALUE_CH);
  f.userEdit("hidden");
  f.setProperty("vis", 1);
  form.setProperty("det", 0);
  f.userEdit("locked");
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(text_of(&f), "");
  form.setProperty("det", 1);
  f.setProperty("maxLength", 4);
  f.userEdit("D:\\da");
  f.userEdit("D:\\d");  // the same text after the cut: nothing
  EXPECT_EQ(g_seen, std::vector<std::string>{"D:\\d"});
}

// --- tab form ---

TEST_F(Widgets, TabValueIsCutToTheTabs) {
  WSCindexForm tabs(&win, "tabs");
  tabs.setPropertyV("menuItems", "ファイル,Corvelaneの設定");
  EXPECT_EQ(tabs.tabCount(), 2);
  const struct { long set, expected; } cases[] = {{1, 1}, {0, 0}, {2, 1}, {99, 1}, {-1, 0}};
  for (const auto& c : cases) {
    tabs.setProperty("value", c.set);
    EXPECT_EQ(tabs.getProperty("value").getNumber(), c.expected) << c.set;
  }
}

TEST_F(Widgets, TabFormShowsTheSelectedPageOnly) {
  RecordingDevice dev;
  WSCindexForm tabs(&win, "tabs");
  tabs.setPropertyV("menuItems", "ファイル,Corvelaneの設定");
  tabs.setPropertyV("vis", 1);
  WSCvifield file_child(&tabs, "file");
  file_child.setPropertyV("userValue", 1);
  file_child.setPropertyV("vis", 1);
  WSCtform settings_child(&tabs, "settings");
  settings_child.setPropertyV("userValue", 2);  // no vis: hidden until its page is selected
  WSCvbtn inside(&settings_child, "inside");
  inside.setPropertyV("vis", 1);

  EXPECT_TRUE(file_child.isShown());
  EXPECT_FALSE(settings_child.isShown());
  EXPECT_FALSE(inside.isShown());

  tabs.setProperty("value", 2);  // as the settings command does: cut to 1
  EXPECT_FALSE(file_child.isShown());
  EXPECT_TRUE(file_child.ownVisible());
  EXPECT_TRUE(settings_child.isShown());
  EXPECT_TRUE(inside.isShown());

  dev.changes.clear();
  tabs.setProperty("value", 2);  // already on the last page: nothing changes
  EXPECT_TRUE(dev.changes.empty());

  tabs.userSelectTab(0);
  EXPECT_TRUE(file_child.isShown());
  EXPECT_FALSE(settings_child.isShown());

  tabs.setProperty("det", 0);
  tabs.userSelectTab(1);  // locked: the user cannot change the page
  EXPECT_EQ(tabs.getProperty("value").getNumber(), 0);
}

// --- radio group ---

TEST_F(Widgets, RadioPressSelectsReleaseRunsKeyboardRunsNothing) {
  WSCradioGroup radio(&win, "radio");
  radio.initialize();
  radio.setPropertyV("menuItems", "NCと同じ,選択する,初期設定");
  radio.setPropertyV("value", 3UL);
  radio.setPropertyV("vis", 1);
  radio.addProcedureV("pre", "pre", &record_value, WSEV_MOUSE_RELEASE);
  ASSERT_EQ(radio.items().size(), 3u);
  EXPECT_EQ(radio.items()[1].label, "選択する");

  radio.userMousePress(2);
  EXPECT_TRUE(g_seen.empty());  // nothing runs on the press
  radio.userMouseRelease();
  radio.userMousePress(2);  // the selected item again: stays selected, runs again
  radio.userMouseRelease();
  radio.userKeySelect(1);
  EXPECT_EQ(value_of(&radio), 1u);
  radio.userMousePress(0);  // no such items
  radio.userMousePress(4);
  EXPECT_EQ(value_of(&radio), 1u);
  radio.setProperty("det", 0);
  radio.userMousePress(3);
  radio.userMouseRelease();
  EXPECT_EQ(value_of(&radio), 1u);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"2", "2"}));
}

// --- pulldown menu ---

TEST(MenuItems, ParsedWithSeparatorsAndIds) {
  const auto items = WSCparseMenuItems(
      "変換するファイル(O):openf:O:1,変換を実行(R):do:R:2,SP,Corvelaneを終わる(X):dodxexit:X:3");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].label, "変換するファイル(O)");
  EXPECT_EQ(items[1].procedure, "do");
  EXPECT_EQ(items[1].key, "R");
  EXPECT_EQ(items[1].id, 2);
  EXPECT_TRUE(items[2].separator);
  EXPECT_EQ(items[3].procedure, "dodxexit");
  EXPECT_EQ(items[3].id, 3);  // the separator took no id
  EXPECT_TRUE(WSCparseMenuItems("").empty());
  const auto labels = WSCparseMenuItems("ファイル,Corvelaneの設定");
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].label, "Corvelaneの設定");
}

TEST_F(Widgets, PulldownRunsTheProceduresNamedByTheItem) {
  WSCmenuArea bar(&win, "bar");
  bar.setPropertyV("vis", 1);
  WSCpulldownMenu file(&bar, "file");
  file.setPropertyV(
      "menuItems", "変換するファイル(O):openf:O:1,変換を実行(R):do:R:2,SP,Corvelaneを終わる(X):dodxexit:X:3");
  file.setPropertyV("vis", 1);
  file.addProcedureV("dodxexit", "dodxexit", &record_name, WSEV_NONE);
  file.addProcedureV("openf", "openf", &record_name, WSEV_NONE);
  file.addProcedureV("do", "trans", &record_text, WSEV_NONE);  // by procedure name, not function name
  file.addProcedureV("trans", "trans", &record_name, WSEV_NONE);
  file.setPropertyV("labelString", "ファイル(F)");

  file.userChoose(1);  // "do"
  EXPECT_EQ(g_seen, std::vector<std::string>{"ファイル(F)"});
  g_seen.clear();
  file.userChoose(2);  // the separator
  file.userChoose(9);  // past the end
  EXPECT_TRUE(g_seen.empty());
  file.userChoose(0);
  EXPECT_EQ(g_seen, std::vector<std::string>{"file"});

  g_seen.clear();
  bar.setProperty("det", 0);  // the UI lock disables the menus
  file.userChoose(0);
  file.userChoose(3);
  EXPECT_TRUE(g_seen.empty());
  bar.setProperty("det", 1);
  file.userChoose(3);
  EXPECT_EQ(g_seen, std::vector<std::string>{"file"});
}

}  // namespace
