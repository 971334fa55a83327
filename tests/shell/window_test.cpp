// The main window definition: the 41 widgets with their classes, parents,
// properties and procedure bindings, and the state it leaves.
#include <string_view>

#include "tests/shell/support.h"

namespace shell_test {
namespace {

// One expected widget, checked against the entry of WSCbase::all() at the same index, so the rows
// of kWidgets must stay in the order the widgets are created.
struct WidgetRow {
  const char* name;
  const char* cls;
  // When set, it is compared with WSCbase::find(parent), so it must name a row whose instance name
  // is unique.
  const char* parent;  // nullptr for the main window
  // "prop=value" entries separated by "|"; a value starting with "'" is a
  // text (up to the next "|"), any other a number.
  std::string props;
};

// These label texts end in trailing spaces, and text values are compared exactly, so removing the
// padding makes newvifi_029 to newvifi_032 fail.
const std::string kG00 = "G00                 ", kG01 = "G01                 ", kG02 = "G02                 ",
                  kG03 = "G03                 ";
// Spliced into a text value, so it must contain no "|": the property parser would split there. The
// second colon-separated field of each item (openf, do, dodxexit) names a procedure bound to
// newpull_004 in the bindings test.
const char* const kFileMenu =
    "変換するファイル(O):openf:O:1,変換を実行(R):do:R:2,SP,Corvelaneを終わる(X):dodxexit:X:3";
// Same form as kFileMenu; ver, lice and ohelp are the procedures bound to newpull_006.
const char* const kHelpMenu = "使い方(U):ohelp:U:1,バージョン(V):ver:V:2,SP,ライセンス(L):lice:L:3";
// Ends with "|", so each row appends its own entries (labelString and x) directly. Its det=0 is
// also checked by number_of in the third test for newvifi_025 and newvifi_028.
const std::string kHidden = "enableFep=0|emboss=1|shadowType=-1|maxLength=3|vis=1|det=0|width=50|";
// Shares x=10 for the four linetype fields; each row adds y, width and a padded label.
const std::string kLinetype = "enableFep=0|interCur=0|emboss=1|shadowType=-1|maxLength=20|vis=1|det=0|x=10|";
// "'not all" is one text value with a space in it, because a text runs up to the next "|".
const std::string kFolderDialog =
    "dirName='C:|maskFileName='not all|selectDir=1|x=100|y=100|width=370|height=360|";
// Numeric flags that newinde_003 appends after its anchorTop..anchorRight distances.
const std::string kAnchors4 = "anchorTopFlag=1|anchorBottomFlag=1|anchorLeftFlag=1|anchorRightFlag=1|";

// Holds 41 rows in creation order, which is the count the first test asserts against
// WSCbase::all().size().
const WidgetRow kWidgets[] = {
    {"newwin000", "WSCmainWindow", nullptr,
     "titleString='Corvelane Ver.1.32|x=100|y=100|width=420|height=260|backColor='DEF10|vis=1"},
    {"newmenu_003", "WSCmenuArea", "newwin000",
     "x=0|y=0|width=420|height=25|topShadowColor='DEF8|bottomShadowColor='DEF9|vis=1|anchorLeftFlag=1|"
     "anchorRightFlag=1"},
    {"newpull_004", "WSCpulldownMenu", "newmenu_003",
     std::string("menuItems='") + kFileMenu +
         "|shortcut='F|labelString='ファイル(F)|vis=1|width=80|height=23"},
    {"newpull_005", "WSCpulldownMenu", "newmenu_003",
     "menuItems='Corvelaneの設定(S):chinde:S:1|shortcut='S|labelString='設定(S)|vis=1|x=80|width=80|height="
     "23"},
    {"newpull_006", "WSCpulldownMenu", "newmenu_003",
     std::string("menuItems='") + kHelpMenu +
         "|shortcut='H|labelString='ヘルプ(H)|vis=1|x=160|width=80|height=23"},
    {"newfile_001", "WSCfileSelect", "newwin000",
     "dirName='C:|maskFileName='nc,ncd|titleString='データファイルを選択|x=100|y=100|width=370|height=360"},
    {"newinde_003", "WSCindexForm", "newwin000",
     "barThickness=20|menuItems='ファイル,Corvelaneの設定|x=20|y=35|width=380|height=205|vis=1|anchorTop=35|"
     "anchorBottom=20|anchorLeft=20|anchorRight=20|" +
         kAnchors4 + "value=0"},
    {"newvifi_004", "WSCvifield", "newinde_003",
     "userValue=1|emboss=1|maxLength=256|vis=1|x=20|y=70|width=340|anchorLeft=20|anchorRight=20|"
     "anchorLeftFlag=1|anchorRightFlag=1|det=1"},
    {"newvbtn_006", "WSCvbtn", "newinde_003", "userValue=1|labelString='開く|vis=1|x=20|y=35"},
    {"newvifi_007", "WSCvifield", "newinde_003",
     "userValue=1|emboss=1|maxLength=256|vis=1|det=0|x=20|y=160|width=340|anchorLeft=20|anchorRight=20|"
     "anchorLeftFlag=1|anchorRightFlag=1"},
    {"newradi_008", "WSCradioGroup", "newinde_003",
     "userValue=1|menuItems='NCと同じ,選択する,初期設定|value=3|titleString='保存場所|orientation=0|x=14|y="
     "110|"
     "width=313|height=45|vis=1"},
    {"newtfor_000", "WSCtform", "newinde_003",
     "userValue=2|titleString='レイヤ設定|x=10|y=30|width=105|height=165|anchorTop=30|anchorBottom=10|"
     "anchorTopFlag=1|anchorBottomFlag=1"},
    {"newvifi_001", "WSCvifield", "newtfor_000",
     "enableFep=0|emboss=1|labelString='1|maxLength=3|vis=1|x=40|y=20|width=50"},
    {"newvifi_008", "WSCvifield", "newtfor_000",
     "enableFep=0|emboss=1|labelString='2|maxLength=3|vis=1|x=40|y=55|width=50"},
    {"newvifi_009", "WSCvifield", "newtfor_000",
     "enableFep=0|emboss=1|labelString='3|maxLength=3|vis=1|x=40|y=90|width=50"},
    {"newvifi_010", "WSCvifield", "newtfor_000",
     "enableFep=0|emboss=1|labelString='4|maxLength=3|vis=1|x=40|y=125|width=50"},
    {"newvlab_000", "WSCvlabel", "newtfor_000", "shadowType=-1|labelString='G00|vis=1|x=10|y=20|width=30"},
    {"newvlab_002", "WSCvlabel", "newtfor_000", "shadowType=-1|labelString='G01|vis=1|x=10|y=55|width=30"},
    {"newvlab_005", "WSCvlabel", "newtfor_000", "shadowType=-1|labelString='G02|vis=1|x=10|y=90|width=30"},
    {"newvlab_007", "WSCvlabel", "newtfor_000", "shadowType=-1|labelString='G03|vis=1|x=10|y=125|width=30"},
    {"newtfor_015", "WSCtform", "newinde_003",
     "userValue=2|titleString='初期フォルダ|x=120|y=30|width=245|height=100|anchorTop=30|anchorLeft=120|"
     "anchorRight=15|anchorTopFlag=1|anchorLeftFlag=1|anchorRightFlag=1"},
    {"newvifi_018", "WSCvifield", "newtfor_015",
     "emboss=1|maxLength=256|vis=1|x=40|y=20|width=190|anchorLeft=40|anchorRight=15|anchorLeftFlag=1|"
     "anchorRightFlag=1"},
    {"newvifi_019", "WSCvifield", "newtfor_015",
     "emboss=1|maxLength=256|vis=1|x=40|y=55|width=190|anchorLeft=40|anchorRight=15|anchorLeftFlag=1|"
     "anchorRightFlag=1"},
    {"newvbtn_020", "WSCvbtn", "newtfor_015", "labelString='in|vis=1|x=10|y=20|width=30"},
    {"newvbtn_021", "WSCvbtn", "newtfor_015", "labelString='out|vis=1|x=10|y=55|width=30"},
    {"newvbtn_022", "WSCvbtn", "newinde_003", "userValue=1|labelString='変換|vis=1|x=250|y=35"},
    {"newvbtn_023", "WSCvbtn", "newinde_003",
     "userValue=2|labelString='読み込み|x=150|y=165|width=100|height=30"},
    {"newtfor_024", "WSCtform", "newinde_003", "userValue=2|x=148|y=145|width=197|height=2|det=0"},
    {"newvifi_025", "WSCvifield", "newtfor_024", kHidden + "labelString='1|x=140|y=20"},
    {"newvifi_026", "WSCvifield", "newtfor_024", kHidden + "labelString='2|x=125|y=52"},
    {"newvifi_027", "WSCvifield", "newtfor_024", kHidden + "labelString='3|x=123|y=90"},
    {"newvifi_028", "WSCvifield", "newtfor_024", kHidden + "labelString='4|x=104|y=123"},
    {"newvifi_029", "WSCvifield", "newtfor_024", kLinetype + "labelString='" + kG00 + "|y=20|width=121"},
    {"newvifi_030", "WSCvifield", "newtfor_024", kLinetype + "labelString='" + kG01 + "|y=55|width=108"},
    {"newvifi_031", "WSCvifield", "newtfor_024", kLinetype + "labelString='" + kG02 + "|y=90|width=103"},
    {"newvifi_032", "WSCvifield", "newtfor_024", kLinetype + "labelString='" + kG03 + "|y=120|width=87"},
    {"newvbtn_000", "WSCvbtn", "newinde_003", "userValue=2|labelString='書き込み|x=265|y=165"},
    {"newfile_009", "WSCfileSelect", "newwin000", kFolderDialog + "titleString='保存場所"},
    {"newfile_002", "WSCfileSelect", "newwin000", kFolderDialog + "titleString='NCデータのフォルダ"},
    {"newfile_003", "WSCfileSelect", "newwin000", kFolderDialog + "titleString='DXF保存先フォルダ"},
    {"newwork_000", "WSCworkingDialog", "newwin000",
     "labelString='変換中...|hatchPattern=7|hatchColor='#4040ff|titleString='進行状況|x=100|y=100|width=400|"
     "height=120|vis=0"},
};

// Maps an instance name to the address of its global handle variable. The test therefore reads
// each variable's value as it stands after the window is built. It returns nullptr for a name not
// listed.
WSCbase* const* handle_of(std::string_view name) {
  // Static, so it is built once on the first call and searched linearly on each lookup. Every row
  // of kWidgets needs an entry here.
  static const std::pair<std::string_view, WSCbase* const*> handles[] = {
      {"newwin000", (WSCbase* const*)&newwin000},     {"newmenu_003", (WSCbase* const*)&newmenu_003},
      {"newpull_004", (WSCbase* const*)&newpull_004}, {"newpull_005", (WSCbase* const*)&newpull_005},
      {"newpull_006", (WSCbase* const*)&newpull_006}, {"newfile_001", (WSCbase* const*)&newfile_001},
      {"newinde_003", (WSCbase* const*)&newinde_003}, {"newvifi_004", (WSCbase* const*)&newvifi_004},
      {"newvbtn_006", (WSCbase* const*)&newvbtn_006}, {"newvifi_007", (WSCbase* const*)&newvifi_007},
      {"newradi_008", (WSCbase* const*)&newradi_008}, {"newtfor_000", (WSCbase* const*)&newtfor_000},
      {"newvifi_001", (WSCbase* const*)&newvifi_001}, {"newvifi_008", (WSCbase* const*)&newvifi_008},
      {"newvifi_009", (WSCbase* const*)&newvifi_009}, {"newvifi_010", (WSCbase* const*)&newvifi_010},
      {"newvlab_000", (WSCbase* const*)&newvlab_000}, {"newvlab_002", (WSCbase* const*)&newvlab_002},
      {"newvlab_005", (WSCbase* const*)&newvlab_005}, {"newvlab_007", (WSCbase* const*)&newvlab_007},
      {"newtfor_015", (WSCbase* const*)&newtfor_015}, {"newvifi_018", (WSCbase* const*)&newvifi_018},
      {"newvifi_019", (WSCbase* const*)&newvifi_019}, {"newvbtn_020", (WSCbase* const*)&newvbtn_020},
      {"newvbtn_021", (WSCbase* const*)&newvbtn_021}, {"newvbtn_022", (WSCbase* const*)&newvbtn_022},
      {"newvbtn_023", (WSCbase* const*)&newvbtn_023}, {"newtfor_024", (WSCbase* const*)&newtfor_024},
      {"newvifi_025", (WSCbase* const*)&newvifi_025}, {"newvifi_026", (WSCbase* const*)&newvifi_026},
      {"newvifi_027", (WSCbase* const*)&newvifi_027}, {"newvifi_028", (WSCbase* const*)&newvifi_028},
      {"newvifi_029", (WSCbase* const*)&newvifi_029}, {"newvifi_030", (WSCbase* const*)&newvifi_030},
      {"newvifi_031", (WSCbase* const*)&newvifi_031}, {"newvifi_032", (WSCbase* const*)&newvifi_032},
      {"newvbtn_000", (WSCbase* const*)&newvbtn_000}, {"newfile_009", (WSCbase* const*)&newfile_009},
      {"newfile_002", (WSCbase* const*)&newfile_002}, {"newfile_003", (WSCbase* const*)&newfile_003},
      {"newwork_000", (WSCbase* const*)&newwork_000},
  };
  // The first matching name wins, so a duplicated name would hide the later handle.
  for (const auto& [n, h] : handles)
    if (n == name) return h;
  return nullptr;
}

// The window as the definition left it: these tests change nothing, so the
// fixture's reset (which only restores these values) is not needed.
TEST(MainWindow, FortyOneWidgetsInOrderWithClassParentHandleAndProperties) {
  // all() is taken in creation order, and the row at index i is expected to be the widget at index
  // i.
  const std::vector<WSCbase*>& all = WSCbase::all();
  // Stops the test on a count mismatch, so all[i] below stays in range.
  ASSERT_EQ(all.size(), std::size(kWidgets));
  for (size_t i = 0; i < std::size(kWidgets); ++i) {
    const WidgetRow& row = kWidgets[i];
    SCOPED_TRACE(row.name);
    WSCbase* w = all[i];
    EXPECT_STREQ(w->getInstanceName(), row.name);
    // The handle is asserted before being dereferenced, so a row missing from handle_of fails
    // instead of crashing.
    WSCbase* const* handle = handle_of(row.name);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(*handle, w) << "global handle";
    EXPECT_STREQ(w->getClassName(), row.cls);
    if (row.parent)
      EXPECT_EQ(w->getParent(), WSCbase::find(row.parent));
    else
      EXPECT_EQ(w->getParent(), nullptr);
    // The "name" property must read back as the instance name too, not just getInstanceName().
    EXPECT_EQ(w->getProperty("name").getString().str(), row.name);

    // Splits props on "|" into "prop=value" entries. For example, "x=0|y=0" gives "x=0" with rest
    // "y=0", then "y=0" with bar at npos and rest empty. A trailing "|" just ends the loop.
    std::string_view rest = row.props;
    while (!rest.empty()) {
      const size_t bar = rest.find('|');
      const std::string_view entry = rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      // Skips the empty entry that two adjacent separators would produce.
      if (entry.empty()) continue;
      // Splits at the first "=", so an "=" inside a text value stays part of that value.
      const size_t eq = entry.find('=');
      const std::string prop(entry.substr(0, eq));
      const std::string_view value = entry.substr(eq + 1);
      const WSCvariant got = w->getProperty(prop.c_str());
      // A leading quote marks a text. For example, "backColor='DEF10" must be a text property
      // reading "DEF10". Anything else, including an empty value, must be non-text.
      if (!value.empty() && value[0] == '\'') {
        EXPECT_TRUE(got.isText()) << prop;
        EXPECT_EQ(got.getString().str(), value.substr(1)) << prop;
      } else {
        EXPECT_FALSE(got.isText()) << prop;
        // Numbers are compared as the decimal text std::to_string makes of getNumber()'s result,
        // so a row's number must be written in exactly that form.
        EXPECT_EQ(std::to_string(got.getNumber()), value) << prop;
      }
    }
  }
}

// One expected procedure binding. trigger is -1 on the pulldown rows and a WSEV_ event elsewhere.
struct Binding {
  const char* proc;
  const char* func_name;
  WSCprocFn fn;
  long trigger;
};

TEST(MainWindow, SixteenBindingsOnTheirWidgetsInOrder) {
  // Each list is in the order getProcedures() returns it. A widget not listed must have no
  // procedures at all, and the proc name can differ from the function name, as in "do" bound to
  // trans.
  const std::pair<const char*, std::vector<Binding>> expected[] = {
      {"newwin000", {{"defo", "readini", readini, WSEV_INITIALIZE}}},
      {"newpull_004",
       {{"dodxexit", "dodxexit", dodxexit, -1}, {"openf", "openf", openf, -1}, {"do", "trans", trans, -1}}},
      {"newpull_005", {{"chinde", "chinde", chinde, -1}}},
      {"newpull_006", {{"ver", "ver", ver, -1}, {"lice", "lice", lice, -1}, {"ohelp", "ohelp", ohelp, -1}}},
      {"newvifi_004", {{"pre2", "pre2", pre2, WSEV_VALUE_CH}}},
      {"newvbtn_006", {{"openf", "openf", openf, WSEV_MOUSE_RELEASE}}},
      {"newradi_008", {{"pre", "pre", pre, WSEV_MOUSE_RELEASE}}},
      {"newvbtn_020", {{"defin", "defin", defin, WSEV_MOUSE_RELEASE}}},
      {"newvbtn_021", {{"defout", "defout", defout, WSEV_MOUSE_RELEASE}}},
      {"newvbtn_022", {{"trans", "trans", trans, WSEV_MOUSE_RELEASE}}},
      {"newvbtn_023", {{"readini", "readini", readini, WSEV_MOUSE_RELEASE}}},
      {"newvbtn_000", {{"wini", "wini", wini, WSEV_MOUSE_RELEASE}}},
  };
  size_t total = 0;
  // Walks every widget, not only the listed ones, so a stray binding on an unlisted widget fails
  // the size check against 0.
  for (WSCbase* w : WSCbase::all()) {
    SCOPED_TRACE(w->getInstanceName());
    const std::vector<Binding>* want = nullptr;
    for (const auto& [name, list] : expected)
      if (std::string_view(name) == w->getInstanceName()) want = &list;
    const std::vector<WSCprocedure>& got = w->getProcedures();
    // When want is null, this asserts zero procedures, so the loop never dereferences a null want.
    // Otherwise it keeps (*want)[i] in range.
    ASSERT_EQ(got.size(), want ? want->size() : 0u);
    for (size_t i = 0; i < got.size(); ++i) {
      const Binding& b = (*want)[i];
      EXPECT_STREQ(got[i].getName(), b.proc);
      EXPECT_STREQ(got[i].getFunctionName(), b.func_name);
      EXPECT_EQ(got[i].getProc(), b.fn);
      EXPECT_EQ(got[i].getTrigger(), b.trigger);
    }
    total += got.size();
  }
  // The listed bindings add up to 1+3+1+3+1+1+1+1+1+1+1+1 = 16. Adding a binding means updating
  // both the table and this count.
  EXPECT_EQ(total, 16u);
}

TEST(MainWindow, ShownOnTheFilePageWithTheSaveFolderAndHolderInsensitive) {
  EXPECT_TRUE(newwin000->isShown());
  // The file page's widgets are shown, so newinde_003 starts on that page.
  for (WSCbase* w : {(WSCbase*)newvifi_004, (WSCbase*)newvbtn_006, (WSCbase*)newvifi_007,
                     (WSCbase*)newradi_008, (WSCbase*)newvbtn_022})
    EXPECT_TRUE(w->isShown()) << w->getInstanceName();
  // Children of the settings page, including both tforms and their fields, are not shown.
  for (WSCbase* w : {(WSCbase*)newtfor_000, (WSCbase*)newtfor_015, (WSCbase*)newvbtn_023,
                     (WSCbase*)newvbtn_000, (WSCbase*)newvifi_001, (WSCbase*)newvifi_018})
    EXPECT_FALSE(w->isShown()) << w->getInstanceName();
  // The four file dialogs and the working dialog, whose row has vis=0, stay hidden until a command
  // opens them.
  for (WSCbase* w : {(WSCbase*)newfile_001, (WSCbase*)newfile_009, (WSCbase*)newfile_002,
                     (WSCbase*)newfile_003, (WSCbase*)newwork_000})
    EXPECT_FALSE(w->isShown()) << w->getInstanceName();
  // newvifi_007, whose row has det=0, starts insensitive, while newvifi_004, whose row has det=1,
  // starts sensitive.
  EXPECT_FALSE(newvifi_007->isSensitive());
  EXPECT_TRUE(newvifi_004->isSensitive());
  EXPECT_TRUE(ui_unlocked());
  // The first and last of each group of four hidden fields under newtfor_024. Their rows give
  // det=0 through kHidden or kLinetype.
  for (WSCvifield* f : {newvifi_025, newvifi_028, newvifi_029, newvifi_032}) {
    EXPECT_FALSE(f->isSensitive()) << f->getInstanceName();
    EXPECT_EQ(number_of(f, "det"), 0) << f->getInstanceName();
  }
  // exit is not among any row's properties, yet the main window must report it as 1.
  EXPECT_EQ(number_of(newwin000, "exit"), 1);
}

}  // namespace
}  // namespace shell_test
