// Tests of the widget model's core: values, class defaults, det/vis through
// ancestors, unchanged sets, procedures and the function list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "recording_device.h"

namespace {

// Each procedure logs "letter:instance name", so tests see which ran and on which widget; the
// Model fixture clears the log before each test.
std::vector<std::string> g_log;
void log_a(WSCbase* w) { g_log.push_back(std::string("a:") + w->getInstanceName()); }
void log_b(WSCbase* w) { g_log.push_back(std::string("b:") + w->getInstanceName()); }
void log_c(WSCbase* w) { g_log.push_back(std::string("c:") + w->getInstanceName()); }

// The function list holds untyped pointers; this cast lets lookups be compared with a procedure.
void* as_fn(WSCprocFn fn) { return reinterpret_cast<void*>(fn); }

// Registered by a static initialiser, before main, like the system's procedures.
WSCfunctionRegister g_static_registration("kit_test_static", as_fn(&log_c));

class Model : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

// --- values ---

TEST(Variant, NumberAndTextForms) {
  struct Case {
    WSCvariant v;
    std::string text;
    long long number;
  };
  // The cases show that getNumber reads text the way atoi does (leading blanks including tab and
  // newline, an optional sign, digits up to the first other byte) but stops at LLONG_MAX on
  // overflow.
  const Case cases[] = {
      {WSCvariant(42), "42", 42},
      {WSCvariant(-7L), "-7", -7},
      {WSCvariant(static_cast<unsigned char>(255)), "255", 255},
      {WSCvariant("  12abc"), "  12abc", 12},  // atoi: blanks, digits up to the first other byte
      {WSCvariant("-3"), "-3", -3},
      {WSCvariant("+8"), "+8", 8},
      {WSCvariant("\t\n5"), "\t\n5", 5},
      {WSCvariant("x1"), "x1", 0},
      {WSCvariant(""), "", 0},
      {WSCvariant("99999999999999999999999"), "99999999999999999999999", LLONG_MAX},
      {WSCvariant(), "", 0},  // empty: reads as "" and 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.getString().str(), c.text);
    EXPECT_EQ(c.v.getNumber(), c.number) << c.text;
  }
  // Only a default-built variant is empty. Number 3 equals text "3", yet the empty text differs
  // from the empty variant.
  EXPECT_TRUE(WSCvariant().isEmpty());
  EXPECT_FALSE(WSCvariant(0).isEmpty());
  EXPECT_FALSE(WSCvariant("") == WSCvariant());
  EXPECT_TRUE(WSCvariant(3) == WSCvariant("3"));
}

TEST(Variant, CharsCountDoubleByteAsOne) {
  // A double-byte character counts as one char, so "aあbい" is 4 chars in 6 bytes.
  EXPECT_EQ(WSCstring("aあbい").getChars(), 4);
  EXPECT_EQ(WSCstring("aあbい").length(), 6u);
  EXPECT_EQ(std::string(WSCstring("ファイルパスが長すぎます")).size(), 24u);
}

// --- class defaults ---

struct DefaultCase {
  // One default check: how to build the widget, the property read, and the number it must hold.
  const char* what;
  std::function<std::unique_ptr<WSCbase>()> make;
  const char* property;
  long long expected;
};
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.what; }

class Defaults : public ::testing::TestWithParam<DefaultCase> {};

// The default must be present before initialize() and unchanged by it.
TEST_P(Defaults, HoldWithAndWithoutInitialize) {
  const DefaultCase& c = GetParam();
  auto plain = c.make();
  EXPECT_FALSE(plain->getProperty(c.property).isEmpty());
  EXPECT_EQ(plain->getProperty(c.property).getNumber(), c.expected);
  auto initialized = c.make();
  initialized->initialize();
  EXPECT_EQ(initialized->getProperty(c.property).getNumber(), c.expected);
}

// Builds a factory for a T with no parent and the instance name "w".
template <class T>
std::function<std::unique_ptr<WSCbase>()> maker() {
  return [] { return std::make_unique<T>(nullptr, "w"); };
}

INSTANTIATE_TEST_SUITE_P(
    Kit, Defaults,
    ::testing::Values(DefaultCase{"base vis", maker<WSCvbtn>(), "vis", 0},
                      DefaultCase{"base det", maker<WSCvbtn>(), "det", 1},
                      DefaultCase{"base width", maker<WSCtform>(), "width", 100},
                      DefaultCase{"base height", maker<WSCtform>(), "height", 30},
                      DefaultCase{"field maxLength", maker<WSCvifield>(), "maxLength", 64},
                      DefaultCase{"field enableFep", maker<WSCvifield>(), "enableFep", 1},
                      DefaultCase{"field interCur", maker<WSCvifield>(), "interCur", 1},
                      DefaultCase{"field emboss", maker<WSCvifield>(), "emboss", 0},
                      DefaultCase{"label shadowType", maker<WSCvlabel>(), "shadowType", 3},
                      DefaultCase{"radio value", maker<WSCradioGroup>(), "value", 0},
                      DefaultCase{"tab value", maker<WSCindexForm>(), "value", 0},
                      DefaultCase{"main exit", maker<WSCmainWindow>(), "exit", 1}),
    [](const auto& info) {
      // Parameter names must not hold blanks, so "base vis" becomes "base_vis".
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(DefaultsMisc, InitializeKeepsSetValuesAndUnsetIsEmpty) {
  WSCvifield f(nullptr, "f");
  // An unset labelString reads as an empty string, while a property the class lacks reads as an
  // empty variant.
  EXPECT_TRUE(f.getProperty("labelString").getString().empty());
  EXPECT_TRUE(f.getProperty("noSuchProperty").isEmpty());
  EXPECT_FALSE(f.hasProperty("noSuchProperty"));
  WSCvbtn b(nullptr, "b");
  EXPECT_TRUE(b.getProperty("maxLength").isEmpty());  // a field's default only
  // A value set before initialize() survives it: maxLength stays 3, not the field's 64.
  f.setProperty("maxLength", static_cast<unsigned short>(3));
  f.initialize();
  EXPECT_EQ(f.getProperty("maxLength").getNumber(), 3);
}

// --- det and vis ---

TEST(DetVis, SensitiveOnlyWhileEveryAncestorIs) {
  // isSensitive needs det 1 on the widget and on every ancestor. Each widget's own det property
  // keeps its value whatever its parents hold.
  WSCmainWindow win(nullptr, "win");
  WSCtform form(&win, "form");
  WSCvifield field(&form, "field");
  EXPECT_TRUE(field.isSensitive());
  form.setProperty("det", 0);
  EXPECT_FALSE(field.isSensitive());
  EXPECT_EQ(field.getProperty("det").getNumber(), 1);  // own flag untouched
  field.setProperty("det", 0);
  form.setProperty("det", 1);
  EXPECT_FALSE(field.isSensitive());  // its own 0 stays
  field.setProperty("det", 1);
  EXPECT_TRUE(field.isSensitive());
  win.setProperty("det", 0);
  EXPECT_FALSE(field.isSensitive());
  EXPECT_TRUE(win.getProperty("det").getNumber() == 0 && !win.isSensitive());
}

TEST(DetVis, ShownOnlyWhileEveryAncestorIsAndDeviceToldInsideTheCall) {
  RecordingDevice dev;
  WSCmainWindow win(nullptr, "win");
  win.setProperty("exit", 0);
  WSCtform form(&win, "form");
  WSCvbtn button(&form, "button");
  // The button's own vis is 1, but it is not shown until both the window and the form are.
  button.setProperty("vis", 1);
  EXPECT_FALSE(button.isShown());
  win.setVisible(true);
  EXPECT_FALSE(button.isShown());
  form.setProperty("vis", 1);
  EXPECT_TRUE(button.isShown());
  dev.changes.clear();
  form.setProperty("vis", 0);
  ASSERT_EQ(dev.changes.size(), 1u);  // told at once, before setProperty returned
  EXPECT_EQ(dev.changes[0].first, &form);
  EXPECT_EQ(dev.changes[0].second, "vis");
  EXPECT_FALSE(button.isShown());
  EXPECT_TRUE(button.ownVisible());
}

// Setting a property to the value it already reads as (a default, or "" for one never set) sends
// no change to the device; the repeated "開く" likewise counts once.
TEST(DetVis, SettingTheValueAPropertyHasDoesNothing) {
  RecordingDevice dev;
  WSCvbtn b(nullptr, "b");
  b.initialize();
  b.setProperty("det", 1);           // the default
  b.setProperty("vis", 0);           // the default
  b.setProperty("labelString", "");  // never set: reads as ""
  EXPECT_TRUE(dev.changes.empty());
  b.setProperty("labelString", "開く");
  b.setProperty("labelString", "開く");
  EXPECT_EQ(dev.count(&b, "labelString"), 1u);
}

// The device is told even of widgets made before it, and destroying a widget removes it from find
// by name.
TEST(DetVis, DeviceHearsOfEveryWidgetOnce) {
  auto early = std::make_unique<WSCvbtn>(nullptr, "early");  // before any device
  RecordingDevice dev;
  EXPECT_EQ(dev.created_widgets, std::vector<const WSCbase*>{early.get()});
  auto late = std::make_unique<WSCvbtn>(nullptr, "late");
  late->initialize();
  late->setProperty("vis", 1);
  EXPECT_EQ(dev.created_widgets.size(), 2u);
  const WSCbase* gone = late.get();
  late.reset();
  EXPECT_EQ(dev.destroyed_widgets, std::vector<const WSCbase*>{gone});
  EXPECT_EQ(WSCbase::find("late"), nullptr);
  EXPECT_EQ(WSCbase::find("early"), early.get());
}

// Destroying the parent detaches the child rather than destroying it; with no parent, the child's
// own vis decides isShown.
TEST(DetVis, DestroyingAParentLeavesTheChildWithoutOne) {
  auto parent = std::make_unique<WSCtform>(nullptr, "parent");
  WSCvbtn child(parent.get(), "child");
  parent.reset();
  EXPECT_EQ(child.getParent(), nullptr);
  child.setProperty("vis", 1);
  EXPECT_TRUE(child.isShown());
}

// --- the main window ---

TEST(MainWindowDeathTest, HidingOrClosingEndsTheProcessWithStatusZero) {
  // A main window with the default exit 1 ends the process with status 0 when hidden or closed by
  // the user. std::exit(3) would fail the check if it were reached.
  EXPECT_EXIT(
      {
        WSCmainWindow win(nullptr, "win");
        win.initialize();
        win.setVisible(true);
        win.setVisible(false);
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        WSCmainWindow win(nullptr, "win");
        win.setVisible(true);  // without initialize(): exit still defaults to 1
        win.userClose();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// With exit 0, a user close only hides the window.
TEST(MainWindow, ExitZeroOnlyHides) {
  WSCmainWindow win(nullptr, "win");
  win.setProperty("exit", 0);
  win.setVisible(true);
  win.userClose();
  EXPECT_FALSE(win.isShown());
}

// --- procedures and the function list ---

TEST_F(Model, ExecProcedureRunsByTriggerInBindingOrder) {
  // execProcedure runs only the bindings for that trigger, in the order they were bound.
  // execProcedureByName finds a binding by procedure name whatever its trigger, and returns false
  // when there is none.
  WSCvbtn b(nullptr, "btn");
  b.addProcedureV("second", "b", &log_b, WSEV_MOUSE_RELEASE);
  b.addProcedureV("init", "a", &log_a, WSEV_INITIALIZE);
  b.addProcedureV("third", "c", &log_c, WSEV_MOUSE_RELEASE);
  b.addProcedureV("menu", "a", &log_a, WSEV_NONE);
  b.execProcedure(WSEV_MOUSE_RELEASE);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:btn", "c:btn"}));
  g_log.clear();
  EXPECT_TRUE(b.execProcedureByName("menu"));
  EXPECT_FALSE(b.execProcedureByName("nothing"));
  EXPECT_EQ(g_log, std::vector<std::string>{"a:btn"});
}

// userMouseRelease runs procedures only while the button is shown and sensitive through all its
// ancestors, so the first two calls run nothing.
TEST_F(Model, MouseReleaseOnlyWhileShownAndSensitive) {
  WSCmainWindow win(nullptr, "win");
  win.setProperty("exit", 0);
  WSCvbtn b(&win, "btn");
  b.addProcedureV("p", "a", &log_a, WSEV_MOUSE_RELEASE);
  b.setProperty("vis", 1);
  b.userMouseRelease();  // window hidden
  win.setVisible(true);
  win.setProperty("det", 0);
  b.userMouseRelease();  // window insensitive
  EXPECT_TRUE(g_log.empty());
  win.setProperty("det", 1);
  b.userMouseRelease();
  EXPECT_EQ(g_log, std::vector<std::string>{"a:btn"});
}

TEST_F(Model, GetProcPrefersTheBindingsPointerThenTheList) {
  WSCfunctionRegister reg("kit_test_alpha", as_fn(&log_a));
  // getProc uses the pointer given to the binding when it is non-null, and otherwise looks up the
  // function name (the second argument) in the list; an unknown name gives null.
  EXPECT_EQ(WSCprocedure("p", "kit_test_alpha", nullptr, 3).getProc(), &log_a);
  EXPECT_EQ(WSCprocedure("p", "kit_test_alpha", &log_b, 3).getProc(), &log_b);
  EXPECT_EQ(WSCprocedure("p", "kit_test_missing", nullptr, 3).getProc(), nullptr);
  // The list is keyed by function name, not by procedure name.
  EXPECT_EQ(WSCprocedure("kit_test_alpha", "other", nullptr, 3).getProc(), nullptr);

  WSCvbtn b(nullptr, "btn");
  b.addProcedureV("p", "kit_test_alpha", nullptr, WSEV_MOUSE_RELEASE);
  b.addProcedureV("q", "kit_test_missing", nullptr, WSEV_MOUSE_RELEASE);  // skipped, no crash
  b.execProcedure(WSEV_MOUSE_RELEASE);
  EXPECT_EQ(g_log, std::vector<std::string>{"a:btn"});
}

// g_static_registration shows that a registration made before main is visible. A second
// registration of a name replaces the pointer without adding a second name entry. Dropping the
// earlier registration keeps the later pointer, and dropping the last one removes the name.
TEST(FunctionList, RegisterReplaceUnregister) {
  EXPECT_EQ(WSCfunctionList::lookup("kit_test_static"), as_fn(&log_c));
  EXPECT_EQ(WSCfunctionList::lookup("kit_test_beta"), nullptr);
  {
    auto first = std::make_unique<WSCfunctionRegister>("kit_test_beta", as_fn(&log_a));
    EXPECT_EQ(WSCfunctionList::lookup("kit_test_beta"), as_fn(&log_a));
    auto second = std::make_unique<WSCfunctionRegister>("kit_test_beta", as_fn(&log_b));
    EXPECT_EQ(WSCfunctionList::lookup("kit_test_beta"), as_fn(&log_b));
    auto names = WSCfunctionList::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "kit_test_beta"), 1);
    first.reset();  // the entry is the second registration's now
    EXPECT_EQ(WSCfunctionList::lookup("kit_test_beta"), as_fn(&log_b));
    second.reset();
    EXPECT_EQ(WSCfunctionList::lookup("kit_test_beta"), nullptr);
  }
  auto names = WSCfunctionList::names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "kit_test_beta"), 0);
}

}  // namespace
