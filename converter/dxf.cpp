// The DXF writer: group codes and the fixed head as tables, rendered by one
// small writer of code/value lines. Knows no NC text and no window.
#include "converter/dxf.h"

#include <cstring>
#include <string_view>

#include "converter/numbers.h"
#include "platform/textfile.h"

namespace conv {
namespace {

// The group codes this drawing uses.
enum Group : int {
  kRecord = 0,         // record type (entity, section keyword)
  kText = 1,           // a header variable's text
  kName = 2,           // section, table or linetype name
  kDescription = 3,    // linetype picture
  kLinetype = 6,       // entity linetype name
  kLayer = 8,          // entity layer
  kVariable = 9,       // header variable name
  kX = 10, kEndX = 11,
  kY = 20, kEndY = 21,
  kZ = 30, kEndZ = 31,
  kLength = 40,        // linetype pattern length; arc radius
  kElement = 49,       // one linetype element
  kStartAngle = 50,
  kEndAngle = 51,
  kColour = 62,
  kFlags = 70,
  kAlignment = 72,
  kElementCount = 73,
  kExtrusionX = 210, kExtrusionY = 220, kExtrusionZ = 230,
};

constexpr std::string_view kEol = "\r\n";

// A group code line as it goes on disk: the code right-aligned in three
// columns, then CR LF.
struct CodeLine {
  char s[5];
};
constexpr CodeLine code_line(int code) {
  CodeLine l{{' ', ' ', ' ', '\r', '\n'}};
  for (int i = 2; i >= 0; --i) {
    l.s[i] = static_cast<char>('0' + code % 10);
    code /= 10;
    if (code == 0) break;
  }
  return l;
}
template <int C>
constexpr CodeLine kCode = code_line(C);

template <int C>
inline char* put_code(char* p) {
  std::memcpy(p, kCode<C>.s, sizeof kCode<C>.s);
  return p + sizeof kCode<C>.s;
}
inline char* put_text(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}
// One real value pair: the code line and the value in "%f" form.
template <int C>
inline char* put_real(char* p, double v) {
  p = put_code<C>(p);
  p = format_f6(v, p);
  return put_text(p, kEol);
}

// Builds fixed text, once: pairs of a code line and a value line.
class PairText {
 public:
  void pair(int code, std::string_view value) {
    code_only(code);
    s_.append(value);
    s_.append(kEol);
  }
  // The six-column integer form of the head: "%6d".
  void pair6(int code, int value) {
    char digits[12];
    char* end = format_int(value, digits);
    std::string_view v(digits, static_cast<size_t>(end - digits));
    code_only(code);
    if (v.size() < 6) s_.append(6 - v.size(), ' ');
    s_.append(v);
    s_.append(kEol);
  }
  void code_only(int code) { s_.append(code_line(code).s, sizeof(CodeLine::s)); }
  std::string& str() { return s_; }

 private:
  std::string s_;
};

struct HeadPair {
  int code;
  const char* value;
};

// Pairs 1-18: the HEADER section and the opening of the LTYPE table (whose
// entry count follows as a six-column integer).
constexpr HeadPair kHeadOpening[] = {
    {kRecord, "SECTION"},        {kName, "HEADER"},
    {kVariable, "$ACADVER"},     {kText, "AC1006"},
    {kVariable, "$EXTMIN"},      {kX, "-1.000000E+20"},
    {kY, "-1.000000E+20"},       {kZ, "-1.000000E+20"},
    {kVariable, "$EXTMAX"},      {kX, "1.0000000E+20"},
    {kY, "1.0000000E+20"},       {kZ, "1.0000000E+20"},
    {kRecord, "ENDSEC"},         {kRecord, "SECTION"},
    {kName, "TABLES"},           {kRecord, "TABLE"},
    {kName, "LTYPE"},
};

// Pairs 77-83: the end of the table, the empty BLOCKS section and the
// opening of the ENTITIES section.
constexpr HeadPair kHeadClosing[] = {
    {kRecord, "ENDTAB"}, {kRecord, "ENDSEC"}, {kRecord, "SECTION"}, {kName, "BLOCKS"},
    {kRecord, "ENDSEC"}, {kRecord, "SECTION"}, {kName, "ENTITIES"},
};

struct Ltype {
  const char* name;
  std::string_view mark;  // one stroke of the picture
  int marks;              // how many strokes
  std::string_view gap;   // between two strokes
  const char* length;     // total pattern length
  const char* elements[6];
  int count;
};

constexpr Ltype kLtypes[] = {
    {"CONTINUOUS", "_", 44, "", "0.000", {}, 0},
    {"DASHED", "__", 15, " ", "1.000", {"0.700", "-0.300"}, 2},
    {"HIDDEN", "_", 23, " ", "0.500", {"0.250", "-0.250"}, 2},
    {"DOT", ".", 47, "", "0.500", {"0.000", "-0.500"}, 2},
    {"DASHDOT", "__", 10, " . ", "1.000", {"0.500", "-0.250", "0.000", "-0.250"}, 4},
    {"DIVIDE", "__", 7, " . . ", "1.250", {"0.500", "-0.250", "0.000", "-0.250", "0.000", "-0.250"}, 6},
};
constexpr int kLtypeFlags = 64;
constexpr int kAlignA = 65;

std::string build_head() {
  PairText t;
  for (const HeadPair& p : kHeadOpening) t.pair(p.code, p.value);
  t.pair6(kFlags, static_cast<int>(std::size(kLtypes)));
  for (const Ltype& l : kLtypes) {
    std::string picture;
    for (int i = 0; i < l.marks; ++i) {
      if (i > 0) picture.append(l.gap);
      picture.append(l.mark);
    }
    t.pair(kRecord, "LTYPE");
    t.pair(kName, l.name);
    t.pair6(kFlags, kLtypeFlags);
    t.pair(kDescription, picture);
    t.pair6(kAlignment, kAlignA);
    t.pair6(kElementCount, l.count);
    t.pair(kLength, l.length);
    for (int i = 0; i < l.count; ++i) t.pair(kElement, l.elements[i]);
  }
  for (const HeadPair& p : kHeadClosing) t.pair(p.code, p.value);
  t.code_only(kRecord);
  return std::move(t.str());
}

std::string build_trailer() {
  PairText t;
  t.str().append("ENDSEC").append(kEol);  // the value of the pending "  0"
  t.pair(kRecord, "EOF");
  return std::move(t.str());
}

std::string build_extrusion(const char* x, const char* y, const char* z) {
  PairText t;
  t.pair(kExtrusionX, x);
  t.pair(kExtrusionY, y);
  t.pair(kExtrusionZ, z);
  return std::move(t.str());
}

const std::string& head_text() {
  static const std::string s = build_head();
  return s;
}
const std::string& trailer_text() {
  static const std::string s = build_trailer();
  return s;
}
// The extrusion of planes 18 (0,-1,0) and 19 (1,0,0); plane 17 keeps the
// default (0,0,1) and writes none.
const std::string& extrusion_text(int plane) {
  static const std::string none, zx = build_extrusion("0.0", "-1.0", "0.0"),
                                 yz = build_extrusion("1.0", "0.0", "0.0");
  return plane == 18 ? zx : plane == 19 ? yz : none;
}

// Room for one entity's numbers: six pairs of a code line, a "%f" value
// (at most 317 bytes for the largest double) and CR LF, plus the type and
// the closing "  0".
constexpr size_t kNumbersRoom = 6 * (5 + 330 + 2) + 64;

}  // namespace

std::string render_attrs(const gset& g) {
  PairText t;
  char digits[12];
  t.pair(kLayer, std::string_view(digits, static_cast<size_t>(format_int(g.layer, digits) - digits)));
  t.code_only(kLinetype);
  // "%s" of the name into a text-mode stream: up to a NUL, "\n" as CR LF.
  const char* name = g.ltype;
  for (const char* c = name; *c; ++c) {
    if (*c == '\n') t.str().push_back('\r');
    t.str().push_back(*c);
  }
  t.str().append(kEol);
  t.pair(kColour, std::string_view(digits, static_cast<size_t>(format_int(g.color, digits) - digits)));
  return std::move(t.str());
}

DxfWriter::DxfWriter(platform::TextWriter& out, const gset* g, size_t n) : out_(out) {
  for (size_t i = 0; i < n && i < kMaxSets; ++i) {
    sets_[i] = &g[i];
    attrs_[i] = render_attrs(g[i]);
  }
  n_sets_ = n < kMaxSets ? n : kMaxSets;
}

const std::string* DxfWriter::attrs_of(const gset& g) const {
  for (size_t i = 0; i < n_sets_; ++i)
    if (sets_[i] == &g) return &attrs_[i];
  return nullptr;
}

void DxfWriter::HeadPrint() {
  const std::string& h = head_text();
  out_.put_raw(h.data(), h.size());
}

void DxfWriter::Trailer() {
  const std::string& t = trailer_text();
  out_.put_raw(t.data(), t.size());
}

void DxfWriter::LinePrint(point start, point end, const gset& g) {
  std::string own;
  const std::string* attrs = attrs_of(g);
  if (!attrs) attrs = &(own = render_attrs(g));
  char* const begin = out_.reserve(attrs->size() + kNumbersRoom);
  char* p = put_text(begin, "LINE\r\n");
  p = put_text(p, *attrs);
  p = put_real<kX>(p, start.x);
  p = put_real<kY>(p, start.y);
  p = put_real<kZ>(p, start.z);
  p = put_real<kEndX>(p, end.x);
  p = put_real<kEndY>(p, end.y);
  p = put_real<kEndZ>(p, end.z);
  p = put_code<kRecord>(p);
  out_.commit(p);
}

void DxfWriter::ArcPrint(const gset& g, point center, arc a, int plane) {
  if (a.radius < 0) {
    // The same arc with a positive radius: the point at angle t on the
    // negative radius lies at 180 + t, and the sweep start..end keeps its sense.
    a.radius = -a.radius;
    a.start_deg = 180.0 - a.start_deg;
    if (a.start_deg < 0) a.start_deg += 360.0;
    a.end_deg = 180.0 - a.end_deg;
    if (a.end_deg < 0) a.end_deg += 360.0;
  }
  std::string own;
  const std::string* attrs = attrs_of(g);
  if (!attrs) attrs = &(own = render_attrs(g));
  const std::string& extrusion = extrusion_text(plane);
  char* const begin = out_.reserve(attrs->size() + extrusion.size() + kNumbersRoom);
  char* p = put_text(begin, "ARC\r\n");
  p = put_text(p, *attrs);
  p = put_real<kX>(p, center.x);
  p = put_real<kY>(p, center.y);
  p = put_real<kZ>(p, center.z);
  p = put_real<kLength>(p, a.radius);
  p = put_text(p, extrusion);
  p = put_real<kStartAngle>(p, a.start_deg);
  p = put_real<kEndAngle>(p, a.end_deg);
  p = put_code<kRecord>(p);
  out_.commit(p);
}

}  // namespace conv
