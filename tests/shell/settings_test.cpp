// The settings reader and writer: file bytes to field texts, template and fields
// to "user.ini" bytes, every message and answer, and the writes that fail.
#include <filesystem>
#include <optional>

#include "platform/windows.h"
#include "tests/shell/support.h"

namespace shell_test {
namespace {

// A complete settings file: group $1 holds two folders, groups $2, $3 and $4 four values each, and
// a % line closes it.
const std::string kFull =
    "$1\r\n#1=D:/nc\r\n#2=D:/dxf/\r\n$2\r\n#1=11\r\n#2=12\r\n#3=13\r\n#4=14\r\n"
    "$3\r\n#1=1\r\n#2=7\r\n#3=3\r\n#4=5\r\n$4\r\n#1=DASHED\r\n#2=CONTINUOUS\r\n#3=HIDDEN\r\n#4=CENTER\r\n%"
    "\r\n";

// Linetype fields are 20 characters wide, so their expected texts are padded with spaces to 20.
std::string pad20(const std::string& s) { return s + std::string(20 - s.size(), ' '); }

using Expect = std::vector<std::pair<WSCvifield* const*, std::string>>;

struct ReadCase {
  const char* name;
  // nullopt means the file is not written at all; an empty string writes an empty file.
  std::optional<std::string> user_ini, default_ini;
  Expect expect;  // every other field keeps its reset text
};

// Removes every CR, so CR LF line ends become LF.
std::string lf_only(std::string s) {
  std::erase(s, '\r');
  return s;
}

// Key 2 of group 1 fills both newvifi_007 and newvifi_019, and a folder gains a slash only when it
// lacks one, so "D:/nc" becomes "D:/nc/".
const Expect kFullFields = {
    {&newvifi_018, "D:/nc/"},
    {&newvifi_007, "D:/dxf/"},
    {&newvifi_019, "D:/dxf/"},
    {&newvifi_001, "11"},
    {&newvifi_008, "12"},
    {&newvifi_009, "13"},
    {&newvifi_010, "14"},
    {&newvifi_025, "1"},
    {&newvifi_026, "7"},
    {&newvifi_027, "3"},
    {&newvifi_028, "5"},
    {&newvifi_029, pad20("DASHED")},
    {&newvifi_030, pad20("CONTINUOUS")},
    {&newvifi_031, pad20("HIDDEN")},
    {&newvifi_032, pad20("CENTER")},
};

// In "#25" the third byte is skipped, so key 2 gets the empty value, and "#3" gives the empty
// value too; a slash is appended even after a trailing backslash. With 254-character pieces, "#1="
// plus 251 characters fills one piece exactly, so what follows on that line, "#2=zz" or "tail", is
// read as a line of its own, and ";" plus 253 characters leaves only its line break as the next
// piece.
const ReadCase kReadCases[] = {
    {"user.ini, CR LF", kFull, std::nullopt, kFullFields},
    {"user.ini, LF", lf_only(kFull), std::nullopt, kFullFields},
    {"default.ini when there is no user.ini", std::nullopt, kFull, kFullFields},
    {"an empty user.ini: default.ini is not read", "", kFull, {}},
    {"user.ini without a colour group keeps the colours", "$2\r\n#1=9\r\n", kFull, {{&newvifi_001, "9"}}},
    {"the last line without a line break gives its whole value",
     "$4\r\n#1=DASHED",
     std::nullopt,
     {{&newvifi_029, pad20("DASHED")}}},
    {"folders: a slash appended, kept, appended after a backslash, alone for an empty value",
     "$1\r\n#1=D:\\nc\\\r\n#2=\r\n",
     std::nullopt,
     {{&newvifi_018, "D:\\nc\\/"}, {&newvifi_007, "/"}, {&newvifi_019, "/"}}},
    {"the third byte is skipped whatever it is",
     "$2\r\n#1:5\r\n#25\r\n#3\r\n",
     std::nullopt,
     {{&newvifi_001, "5"}, {&newvifi_008, ""}, {&newvifi_009, ""}}},
    {"keys a group lacks, before the first group and after the end are ignored",
     "#1=8\r\n$1\r\n#3=x\r\n$2\r\n#5=9\r\n%\r\n#2=7\r\n",
     std::nullopt,
     {}},
    {"a group line with another second byte keeps the group",
     "$2\r\n$9\r\n#1=6\r\n$\r\n#2=7\r\n",
     std::nullopt,
     {{&newvifi_001, "6"}, {&newvifi_008, "7"}}},
    {"other lines keep the group", "$2\r\n; comment\r\n\r\n#1=6\r\n", std::nullopt, {{&newvifi_001, "6"}}},
    {"the last of repeated key lines wins",
     "$2\r\n#1=5\r\n#1=6\r\n$2\r\n#1=7\r\n",
     std::nullopt,
     {{&newvifi_001, "7"}}},
    {"texts are cut to the field: 3 characters, 20 for a linetype",
     "$2\r\n#1=12345\r\n$4\r\n#2=ABCDEFGHIJKLMNOPQRSTUVWXY\r\n",
     std::nullopt,
     {{&newvifi_001, "123"}, {&newvifi_030, "ABCDEFGHIJKLMNOPQRST"}}},
    {"no blanks trimmed, CR alone kept",
     "$2\r\n#1= 7 \r\n$4\r\n#1=a\rb\r\n",
     std::nullopt,
     {{&newvifi_001, " 7 "}, {&newvifi_029, pad20("a\rb")}}},
    {"Shift-JIS values pass unchanged", "$1\r\n#1=D:/図面/\r\n", std::nullopt, {{&newvifi_018, "D:/図面/"}}},
    // A long line arrives in pieces of 254 characters, each handled as a line.
    {"a 251-character folder, the most one piece carries, gets its slash",
     "$1\r\n#1=" + std::string(251, 'a') + "\r\n",
     std::nullopt,
     {{&newvifi_018, std::string(251, 'a') + "/"}}},
    {"the rest of a long key line is a line of its own",
     "$1\r\n#1=" + std::string(251, 'a') + "#2=zz\r\n" + "#1=" + std::string(251, 'b') + "tail\r\n",
     std::nullopt,
     {{&newvifi_018, std::string(251, 'b') + "/"}, {&newvifi_007, "zz/"}, {&newvifi_019, "zz/"}}},
    {"a line of 254 characters leaves a piece of only its line break",
     "$2\r\n;" + std::string(253, 'c') + "\r\n#1=6\r\n",
     std::nullopt,
     {{&newvifi_001, "6"}}},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Reader : public ShellTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reader, FieldsFromTheSettingsFile) {
  const ReadCase& c = GetParam();
  // Only the files a case names are written, so the reader meets each mix of present and absent
  // files.
  if (c.user_ini) write_file("user.ini", *c.user_ini);
  if (c.default_ini) write_file("default.ini", *c.default_ini);

  // The reset texts of every field the reader can set.
  std::vector<std::pair<WSCvifield*, std::string>> fields;
  // Records the reset text of each field the reader can set, then overrides those the case names,
  // so any field not named must keep its reset text.
  for (WSCvifield* f : {newvifi_007, newvifi_018, newvifi_019, newvifi_001, newvifi_008, newvifi_009,
                        newvifi_010, newvifi_025, newvifi_026, newvifi_027, newvifi_028, newvifi_029,
                        newvifi_030, newvifi_031, newvifi_032})
    fields.emplace_back(f, text_of(f));
  for (auto& [field, text] : fields)
    for (const auto& [handle, want] : c.expect)
      if (*handle == field) text = want;

  readini(nullptr);

  // Each mismatch is reported with the field's instance name.
  for (const auto& [field, text] : fields) EXPECT_EQ(text_of(field), text) << field->getInstanceName();
  EXPECT_TRUE(dev.boxes.empty());
  // After reading, the NC path is empty and newradi_008 has value 3.
  EXPECT_EQ(text_of(newvifi_004), "");
  EXPECT_EQ(number_of(newradi_008, "value"), 3);
}

INSTANTIATE_TEST_SUITE_P(Settings, Reader, ::testing::ValuesIn(kReadCases));

TEST_F(ShellTest, ReaderWithoutEitherFileTellsAndChangesNothing) {
  newvifi_018->setProperty("labelString", "D:/keep/");
  readini(nullptr);
  // With neither file, exactly one box is shown with flag value 0x40, and the fields keep their
  // texts, newvifi_001 its "1".
  ASSERT_EQ(dev.boxes.size(), 1u);
  EXPECT_EQ(dev.boxes[0].text, "設定ファイルが見つかりません。");
  EXPECT_EQ(dev.boxes[0].caption, "Corvelane by Oska");
  EXPECT_EQ(dev.boxes[0].flags, 0x40u);
  EXPECT_EQ(text_of(newvifi_018), "D:/keep/");
  EXPECT_EQ(text_of(newvifi_001), "1");
}

TEST_F(ShellTest, ReaderFromTheButtonSetsTheSaveFolderInEveryMode) {
  write_file("user.ini", "$1\r\n#2=D:/out\r\n");
  newinde_003->setProperty("value", 1);
  // Reading sets the save folder from key 2 of group 1 in mode 1 and in mode 2 alike.
  for (unsigned long mode : {1UL, 2UL}) {
    newradi_008->setProperty("value", mode);
    newvifi_007->setProperty("labelString", "elsewhere/");
    newvbtn_023->userMouseRelease();
    EXPECT_EQ(text_of(newvifi_007), "D:/out/") << mode;
  }
  EXPECT_TRUE(ui_unlocked());
}

TEST_F(ShellTest, TheShippedDefaultIniSetsEveryField) {
  // The shipped default file is copied into the working folder before reading.
  std::filesystem::copy_file(CORVELANE_DEFAULT_INI, "default.ini");
  const std::string bytes = read_file("default.ini");
  // Only the first line break is checked: its LF must follow a CR directly.
  EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << "CR LF line ends";
  readini(nullptr);
  // The shipped file gives CONTINUOUS for the last three linetypes.
  const std::pair<WSCvifield*, std::string> expected[] = {
      {newvifi_018, "./"},
      {newvifi_019, "./"},
      {newvifi_007, "./"},
      {newvifi_001, "1"},
      {newvifi_008, "2"},
      {newvifi_009, "3"},
      {newvifi_010, "4"},
      {newvifi_025, "1"},
      {newvifi_026, "7"},
      {newvifi_027, "3"},
      {newvifi_028, "5"},
      {newvifi_029, pad20("DASHED")},
      {newvifi_030, pad20("CONTINUOUS")},
      {newvifi_031, pad20("CONTINUOUS")},
      {newvifi_032, pad20("CONTINUOUS")},
  };
  for (const auto& [field, text] : expected) EXPECT_EQ(text_of(field), text) << field->getInstanceName();
  EXPECT_TRUE(dev.boxes.empty());
}

// --- writer ---

void set_saved_fields(const std::string& nc, const std::string& dxf) {
  // Sets the two default folder fields and the four layer fields to 10 through 13, the values
  // kWritten expects.
  newvifi_018->setProperty("labelString", nc);
  newvifi_019->setProperty("labelString", dxf);
  const char* layers[] = {"10", "11", "12", "13"};
  WSCvifield* fields[] = {newvifi_001, newvifi_008, newvifi_009, newvifi_010};
  for (int i = 0; i < 4; ++i) fields[i]->setProperty("labelString", layers[i]);
}

struct WriteCase {
  const char* name;
  std::string tmpl;
  std::string nc, dxf;  // the default folder fields
  std::string user_ini;
};

// Groups 3 and 4 and the end line, which the writer copies unchanged in the cases that use this
// text.
const std::string kColoursAndTypes =
    "$3\r\n#1=1\r\n#2=7\r\n#3=3\r\n#4=5\r\n$4\r\n#1=DASHED\r\n#2=CONTINUOUS\r\n#3=CONTINUOUS\r\n#4="
    "CONTINUOUS\r\n%\r\n";
const std::string kTemplate =
    "$1\r\n#1=./\r\n#2=./\r\n$2\r\n#1=1\r\n#2=2\r\n#3=3\r\n#4=4\r\n" + kColoursAndTypes;
// Folders are written exactly as the fields hold them: "D:\dxf" gets no slash here, unlike when
// reading.
const std::string kWritten =
    "$1\r\n#1=D:/nc/\r\n#2=D:\\dxf\r\n$2\r\n#1=10\r\n#2=11\r\n#3=12\r\n#4=13\r\n" + kColoursAndTypes;

// "$1 folders" is written as "$1". A blank line ends a group, so a "#1=1" below it is copied as it
// stands. In the last case "#1=" plus 260 characters splits after 254: the first piece becomes
// "#1=10", and the 9 left over are copied as their own line, which ends the group, so "#2=2"
// stays.
const WriteCase kWriteCases[] = {
    {"the shipped layout", kTemplate, "D:/nc/", "D:\\dxf", kWritten},
    {"LF line ends become CR LF", lf_only(kTemplate), "D:/nc/", "D:\\dxf", kWritten},
    {"texts unchanged, an empty folder gives an empty value", kTemplate, "", "D:/図面",
     "$1\r\n#1=\r\n#2=D:/図面\r\n$2\r\n#1=10\r\n#2=11\r\n#3=12\r\n#4=13\r\n" + kColoursAndTypes},
    {"a group line loses what follows its number", "$1 folders\r\n#1=x\r\n$2;layers\r\n#4=x\r\n", "N/", "X/",
     "$1\r\n#1=N/\r\n$2\r\n#4=13\r\n"},
    {"a key line below another line is copied", "$2\r\n\r\n#1=1\r\n", "N/", "X/", "$2\r\n\r\n#1=1\r\n"},
    {"keys a group lacks are dropped", "$1\r\n#3=x\r\n#2=y\r\n$2\r\n#5=z\r\n#0=z\r\n", "N/", "X/",
     "$1\r\n#2=X/\r\n$2\r\n"},
    {"any separator becomes an equals sign", "$2\r\n#1:1\r\n", "N/", "X/", "$2\r\n#1=10\r\n"},
    {"without groups 1 and 2 the template is copied", "; note\r\n#1=5\r\n$3\r\n#1=1\r\n%\r\n", "N/", "X/",
     "; note\r\n#1=5\r\n$3\r\n#1=1\r\n%\r\n"},
    {"key lines after other groups or the end line are copied", "$2\r\n$9\r\n#1=1\r\n$1\r\n%\r\n#2=2\r\n",
     "N/", "X/", "$2\r\n$9\r\n#1=1\r\n$1\r\n%\r\n#2=2\r\n"},
    {"a last line without a line break stays without", "$2\r\n#1=1\r\n%", "N/", "X/", "$2\r\n#1=10\r\n%"},
    {"a long comment line is copied whole", ";" + std::string(600, 'c') + "\r\n$1\r\n#1=a\r\n", "N/", "X/",
     ";" + std::string(600, 'c') + "\r\n$1\r\n#1=N/\r\n"},
    // The rest of a long key line is a piece of its own: copied, and it ends the group.
    {"the rest of a long key line", "$2\r\n#1=" + std::string(260, 'k') + "\r\n#2=2\r\n", "N/", "X/",
     "$2\r\n#1=10\r\n" + std::string(9, 'k') + "\r\n#2=2\r\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class Writer : public ShellTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Writer, UserIniFromTheTemplateAndTheFields) {
  const WriteCase& c = GetParam();
  write_file("default.ini", c.tmpl);
  write_file("user.ini", "old settings\r\n");
  set_saved_fields(c.nc, c.dxf);
  // The one queued answer says yes to the confirmation question.
  dev.box_answers = {IDYES};

  wini(nullptr);

  EXPECT_EQ(read_file("user.ini"), c.user_ini);
  // default.ini must stay byte for byte as it was. Two boxes must be shown, the question and then
  // the result, and only the two ini files may remain.
  EXPECT_EQ(read_file("default.ini"), c.tmpl);
  ASSERT_EQ(dev.boxes.size(), 2u);
  EXPECT_EQ(dev.boxes[1].text, "書き換えました。");
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"default.ini", "user.ini"}));
  EXPECT_TRUE(ui_unlocked());
}

INSTANTIATE_TEST_SUITE_P(Settings, Writer, ::testing::ValuesIn(kWriteCases));

// Each way through the writer: its boxes, the file, the lock.
struct WriterPath {
  const char* name;
  bool has_template;
  std::optional<std::string> user_ini;  // nullopt: none; "<dir>": a folder of that name
  // The queued answer to the confirmation question, IDYES or IDNO.
  int answer;
  // The expected boxes in order, each as its text and flag value.
  std::vector<std::pair<std::string, unsigned>> boxes;
  std::optional<std::string> user_ini_after;  // nullopt: absent; "<dir>": still the folder
};

// The question shown before any write, with flag value 0x44.
const std::pair<std::string, unsigned> kQuestion{"書き換えてよろしいですか？", 0x44u};

const WriterPath kWriterPaths[] = {
    {"no template", false, "old\r\n", IDYES, {{"設定ファイルが見つかりません。", 0x40u}}, "old\r\n"},
    {"no template, no user.ini",
     false,
     std::nullopt,
     IDYES,
     {{"設定ファイルが見つかりません。", 0x40u}},
     std::nullopt},
    {"answered No", true, "old\r\n", IDNO, {kQuestion, {"書き換えませんでした。", 0x40u}}, "old\r\n"},
    {"answered Yes, no user.ini yet",
     true,
     std::nullopt,
     IDYES,
     {kQuestion, {"書き換えました。", 0x40u}},
     "$2\r\n#1=10\r\n"},
    {"answered Yes over an old user.ini",
     true,
     "old\r\n",
     IDYES,
     {kQuestion, {"書き換えました。", 0x40u}},
     "$2\r\n#1=10\r\n"},
    {"user.ini cannot be opened for writing",
     true,
     "<dir>",
     IDYES,
     {kQuestion, {"user.iniに書き込めません。", 0x40u}},
     "<dir>"},
};

void PrintTo(const WriterPath& c, std::ostream* os) { *os << c.name; }

class WriterWays : public ShellTest, public ::testing::WithParamInterface<WriterPath> {};

TEST_P(WriterWays, MessagesFileAndLock) {
  const WriterPath& c = GetParam();
  if (c.has_template) write_file("default.ini", "$2\r\n#1=1\r\n");
  // A folder named user.ini makes opening it for writing fail while it stays in place.
  if (c.user_ini == "<dir>")
    std::filesystem::create_directory("user.ini");
  else if (c.user_ini)
    write_file("user.ini", *c.user_ini);
  set_saved_fields("N/", "X/");
  dev.box_answers = {c.answer};
  bool locked_at_every_box = true;
  // Stays true only if both det values are 0 each time a box is shown; on each call the handler
  // installs itself again from its captured copy.
  std::function<void(const kit::ShownBox&)> watch = [&](const kit::ShownBox&) {
    locked_at_every_box =
        locked_at_every_box && number_of(newmenu_003, "det") == 0 && number_of(newinde_003, "det") == 0;
    dev.on_box = watch;
  };
  dev.on_box = watch;

  wini(nullptr);
  // The handler captures locals by reference, so it is removed before they go out of scope.
  dev.on_box = nullptr;

  ASSERT_EQ(dev.boxes.size(), c.boxes.size());
  for (size_t i = 0; i < c.boxes.size(); ++i) {
    EXPECT_EQ(dev.boxes[i].text, c.boxes[i].first);
    EXPECT_EQ(dev.boxes[i].caption, "Corvelane by Oska");
    EXPECT_EQ(dev.boxes[i].flags, c.boxes[i].second);
  }
  EXPECT_TRUE(locked_at_every_box);
  EXPECT_TRUE(ui_unlocked());
  // "<dir>" expects the folder untouched, and nullopt expects no user.ini at all.
  if (c.user_ini_after == "<dir>")
    EXPECT_TRUE(std::filesystem::is_directory("user.ini"));
  else if (c.user_ini_after)
    EXPECT_EQ(read_file("user.ini"), *c.user_ini_after);
  else
    EXPECT_FALSE(exists("user.ini"));
  // No temporary file is left behind.
  for (const std::string& name : folder_entries())
    EXPECT_TRUE(name == "user.ini" || name == "default.ini") << name;
}

INSTANTIATE_TEST_SUITE_P(Settings, WriterWays, ::testing::ValuesIn(kWriterPaths));

// A disk that fills half way: the write runs in a child under a small file
// size limit. The old user.ini stays whole and the user is told.
TEST_F(ShellTest, WriterFailingHalfWayKeepsTheOldUserIni) {
  // 200 comment lines of 18 to 20 bytes make about 3900 bytes to write, well over the child's
  // 1024-byte file size limit.
  std::string big_template = "$1\r\n#1=x\r\n";
  for (int i = 0; i < 200; ++i) big_template += "; comment line " + std::to_string(i) + "\r\n";
  write_file("default.ini", big_template);
  const std::string old = "$1\r\n#1=old/\r\n";
  write_file("user.ini", old);
  set_saved_fields("N/", "X/");

  // The child reports its box texts, one per line, and then the lock state as its output for the
  // parent to compare.
  const test_common::ChildResult child = test_common::run_child(
      [this] {
        dev.box_answers = {IDYES};
        wini(nullptr);
        std::string out;
        for (const kit::ShownBox& b : dev.boxes) out += b.text + "\n";
        return out + (ui_unlocked() ? "unlocked" : "locked");
      },
      1024);
  ASSERT_TRUE(child.ended);
  // The child must end normally with status 0 even though the write failed.
  ASSERT_EQ(child.status, 0);

  EXPECT_EQ(child.output, "書き換えてよろしいですか？\nuser.iniに書き込めません。\nunlocked");
  // The old user.ini is whole, and no partial or temporary file is left beside it.
  EXPECT_EQ(read_file("user.ini"), old);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"default.ini", "user.ini"}));
}

TEST_F(ShellTest, WrittenSettingsReadBack) {
  write_file("default.ini", kTemplate);
  set_saved_fields("", "D:/dxf/");
  dev.box_answers = {IDYES};
  newinde_003->setProperty("value", 1);
  // Writes through newvbtn_000 on the settings page, then overwrites the fields with "zz", so the
  // read through newvbtn_023 must restore them from the file.
  newvbtn_000->userMouseRelease();
  ASSERT_EQ(dev.boxes.size(), 2u);

  set_saved_fields("zz", "zz");
  newvbtn_023->userMouseRelease();
  // An empty default NC folder is written as "#1=" and read back as "/".
  EXPECT_EQ(text_of(newvifi_018), "/");
  EXPECT_EQ(text_of(newvifi_019), "D:/dxf/");
  // The save folder follows key 2 of group 1 on reading.
  EXPECT_EQ(text_of(newvifi_007), "D:/dxf/");
  EXPECT_EQ(text_of(newvifi_001), "10");
  EXPECT_EQ(text_of(newvifi_010), "13");
  EXPECT_EQ(text_of(newvifi_029), pad20("DASHED"));
}

}  // namespace
}  // namespace shell_test
