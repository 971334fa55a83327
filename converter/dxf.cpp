// The DXF text: group codes and the fixed head as tables, written as code/value lines; the
// Formatter's entities. Knows no NC text, no modal state and no window.
#include "converter/dxf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "converter/numbers.h"
#include "platform/textfile.h"

namespace conv {
namespace {

// The group codes this drawing uses.
enum Group : int {
  kRecord = 0,       // record type (entity, section keyword)
  kText = 1,         // a header variable's text
  kName = 2,         // section, table or linetype name
  kDescription = 3,  // linetype picture
  kLinetype = 6,     // entity linetype name
  kLayer = 8,        // entity layer
  kVariable = 9,     // header variable name
  kX = 10,
  kEndX = 11,
  kY = 20,
  kEndY = 21,
  kZ = 30,
  kEndZ = 31,
  kLength = 40,   // linetype pattern length; arc or circle radius
  kElement = 49,  // one linetype element
  kStartAngle = 50,
  kEndAngle = 51,
  kColour = 62,
  kFlags = 70,
  kAlignment = 72,
  kElementCount = 73,
  kExtrusionX = 210,
  kExtrusionY = 220,
  kExtrusionZ = 230,
};

constexpr std::string_view kEol = "\r\n";

// A text that outgrows its given room starts its own with this much.
constexpr size_t kFirstCapacity = 64 * 1024;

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
    {kRecord, "SECTION"},   {kName, "HEADER"},     {kVariable, "$ACADVER"}, {kText, "AC1006"},
    {kVariable, "$EXTMIN"}, {kX, "-1.000000E+20"}, {kY, "-1.000000E+20"},   {kZ, "-1.000000E+20"},
    {kVariable, "$EXTMAX"}, {kX, "1.0000000E+20"}, {kY, "1.0000000E+20"},   {kZ, "1.0000000E+20"},
    {kRecord, "ENDSEC"},    {kRecord, "SECTION"},  {kName, "TABLES"},       {kRecord, "TABLE"},
    {kName, "LTYPE"},
};

// Pairs 77-83: the end of the table, the empty BLOCKS section and the
// opening of the ENTITIES section.
constexpr HeadPair kHeadClosing[] = {
    {kRecord, "ENDTAB"}, {kRecord, "ENDSEC"},  {kRecord, "SECTION"}, {kName, "BLOCKS"},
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

const std::string& head_text() {
  static const std::string s = build_head();
  return s;
}
const std::string& trailer_text() {
  static const std::string s = build_trailer();
  return s;
}
// The extrusion of planes 18 (0,-1,0) and 19 (1,0,0) as it goes on disk;
// plane 17 keeps the default (0,0,1) and writes none. Fixed texts, built at
// compile time (a process that ends formats its last entities while static
// objects are being destroyed).
template <int X, int Y, int Z, size_t N1, size_t N2, size_t N3>
constexpr auto extrusion_lines(const char (&x)[N1], const char (&y)[N2], const char (&z)[N3]) {
  std::array<char, 3 * sizeof(CodeLine::s) + (N1 - 1) + (N2 - 1) + (N3 - 1) + 6> t{};
  size_t n = 0;
  auto line = [&](const CodeLine& code, const char* value, size_t len) {
    for (char c : code.s) t[n++] = c;
    for (size_t i = 0; i < len; ++i) t[n++] = value[i];
    t[n++] = '\r';
    t[n++] = '\n';
  };
  line(kCode<X>, x, N1 - 1);
  line(kCode<Y>, y, N2 - 1);
  line(kCode<Z>, z, N3 - 1);
  return t;
}
// A plane's extrusion lines in 32 bytes, of which size count: one fixed
// copy writes them.
struct Extrusion {
  std::array<char, 32> bytes;
  size_t size;
};
template <size_t N>
constexpr Extrusion padded(const std::array<char, N>& lines) {
  static_assert(N <= 32);
  Extrusion e{{}, N};
  for (size_t i = 0; i < N; ++i) e.bytes[i] = lines[i];
  return e;
}
constexpr Extrusion kExtrusionZx =
    padded(extrusion_lines<kExtrusionX, kExtrusionY, kExtrusionZ>("0.0", "-1.0", "0.0"));
constexpr Extrusion kExtrusionYz =
    padded(extrusion_lines<kExtrusionX, kExtrusionY, kExtrusionZ>("1.0", "0.0", "0.0"));
constexpr Extrusion kNoExtrusion{{}, 0};

inline char* put_extrusion(char* p, int plane) {
  const Extrusion& e = plane == 18 ? kExtrusionZx : plane == 19 ? kExtrusionYz : kNoExtrusion;
  std::memcpy(p, e.bytes.data(), e.bytes.size());  // the room holds them
  return p + e.size;
}

// The attribute lines of one gset as they go on disk: "  8", layer, "  6",
// linetype name (cut at a NUL; "\n" in it becomes CR LF), " 62", colour.
std::string render_attrs(const gset& g) {
  PairText t;
  char digits[12];
  t.pair(kLayer, std::string_view(digits, static_cast<size_t>(format_int(g.layer, digits) - digits)));
  t.code_only(kLinetype);
  // "%s" of the name into a text-mode stream: up to a NUL, "\n" as CR LF.
  const char* name = g.ltype.c_str();
  for (const char* c = name; *c; ++c) {
    if (*c == '\n') t.str().push_back('\r');
    t.str().push_back(*c);
  }
  t.str().append(kEol);
  t.pair(kColour, std::string_view(digits, static_cast<size_t>(format_int(g.color, digits) - digits)));
  return std::move(t.str());
}

std::string make_head(const char* type, const std::string& attrs) {
  std::string s = type;
  s.append(kEol).append(attrs).append(kCode<kX>.s, sizeof(CodeLine::s));
  return s;
}

constexpr uint64_t kSign = WordText::kNone;

constexpr F6Text kNoText{};
constexpr WordText kNoWord{kSign, &kNoText};

// The text of a double with the bits `bits`: its sign, then t (the room
// holds a whole copy of t).
inline char* put_word(char* p, uint64_t bits, const F6Text& t) {
  *p = '-';
  p += bits >> 63;
  std::memcpy(p, &t, sizeof t);
  return p + t.size;
}

// v in "%f" form and CR LF: the kept text when v is the kept value, a
// word's text when v is that word's value up to the sign; else formatted
// and kept (when it fits).
inline char* put_value(char* p, ValueText& kept, double v, const WordText& first, const WordText& second) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  if (bits == kept.bits) {
    std::memcpy(p, kept.text, sizeof kept.text);  // the room holds a whole copy
    p += kept.size;
  } else if ((bits & ~kSign) == first.magnitude) {
    p = put_word(p, bits, *first.text);
  } else if ((bits & ~kSign) == second.magnitude) {
    p = put_word(p, bits, *second.text);
  } else {
    char* const end = format_f6(v, p);
    const size_t size = static_cast<size_t>(end - p);
    if (size <= sizeof kept.text) {
      std::memcpy(kept.text, p, sizeof kept.text);
      kept.bits = bits;
      kept.size = size;
    }
    p = end;
  }
  return put_text(p, kEol);
}

template <int C>
inline char* put_kept(char* p, ValueText& kept, double v, const WordText& first, const WordText& second) {
  return put_value(put_code<C>(p), kept, v, first, second);
}

// v in "%f" form and CR LF: the word's text when v is its value up to the
// sign, else formatted.
template <int C>
inline char* put_real_or_word(char* p, double v, const WordText& word) {
  p = put_code<C>(p);
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  p = (bits & ~kSign) == word.magnitude ? put_word(p, bits, *word.text) : format_f6(v, p);
  return put_text(p, kEol);
}

EntityHead entity_head(const gset& g) {
  const std::string attrs = render_attrs(g);
  return EntityHead{HeadText(make_head("LINE", attrs)), HeadText(make_head("ARC", attrs)),
                    HeadText(make_head("CIRCLE", attrs))};
}

// The head at p, which has room for head.size() + kEntityRoom bytes.
inline char* put_head(char* p, const HeadText& head) {
  if (head.size() <= HeadText::kShort) {
    std::memcpy(p, head.data(), HeadText::kShort);
  } else {
    std::memcpy(p, head.data(), head.size());
  }
  return p + head.size();
}

// One LINE, ARC or CIRCLE entity at p, which has room for head.size() +
// kEntityRoom bytes; returns the end. The start point is mostly the last
// LINE's end, or the values of the words before; the end point the values
// of the words now, or the start's where a word is missing.
char* put_line(char* p, const HeadText& head, point start, point end, LineValues& last, const WordTexts& w) {
  p = put_head(p, head);  // up to the first " 10"
  p = put_value(p, last.axis[0], start.x, w.before[0], w.now[0]);
  p = put_kept<kY>(p, last.axis[1], start.y, w.before[1], w.now[1]);
  p = put_kept<kZ>(p, last.axis[2], start.z, w.before[2], w.now[2]);
  p = put_kept<kEndX>(p, last.axis[0], end.x, w.now[0], w.before[0]);
  p = put_kept<kEndY>(p, last.axis[1], end.y, w.now[1], w.before[1]);
  p = put_kept<kEndZ>(p, last.axis[2], end.z, w.now[2], w.before[2]);
  return put_code<kRecord>(p);
}

// The axis (x 0, y 1, z 2) whose start coordinate is the third coordinate
// of a centre in the plane's object coordinates: 18 puts -y there, 19 x.
inline int third_axis(int plane) { return plane == 18 ? 1 : plane == 19 ? 0 : 2; }

char* put_arc(char* p, const HeadText& head, point center, arc a, int plane, LineValues& last,
              const WordTexts& w) {
  if (a.radius < 0) {
    // The same arc with a positive radius: the point at angle t on the
    // negative radius lies at 180 + t, and the sweep start..end keeps its sense.
    a.radius = -a.radius;
    a.start_deg = 180.0 - a.start_deg;
    if (a.start_deg < 0) a.start_deg += 360.0;
    a.end_deg = 180.0 - a.end_deg;
    if (a.end_deg < 0) a.end_deg += 360.0;
  }
  p = put_head(p, head);  // up to the first " 10"
  p = put_text(format_f6(center.x, p), kEol);
  p = put_real<kY>(p, center.y);
  const int axis = third_axis(plane);
  p = put_kept<kZ>(p, last.axis[axis], center.z, w.before[axis], w.now[axis]);
  p = put_real_or_word<kLength>(p, a.radius, w.now[3]);  // the R form's radius is the R word's
  p = put_extrusion(p, plane);
  p = put_real<kStartAngle>(p, a.start_deg);
  p = put_real<kEndAngle>(p, a.end_deg);
  return put_code<kRecord>(p);
}

char* put_circle(char* p, const HeadText& head, point center, double radius, int plane, LineValues& last,
                 const WordTexts& w) {
  p = put_head(p, head);  // up to the first " 10"
  p = put_text(format_f6(center.x, p), kEol);
  p = put_real<kY>(p, center.y);
  const int axis = third_axis(plane);
  p = put_kept<kZ>(p, last.axis[axis], center.z, w.before[axis], w.now[axis]);
  p = put_real<kLength>(p, radius);
  p = put_extrusion(p, plane);
  return put_code<kRecord>(p);
}

}  // namespace

Formatter::Formatter(const EntityHeads& heads, TextRoom& room) : heads_(heads), room_(room) {
  for (WordText& w : words_.now) w = kNoWord;
  for (WordText& w : words_.before) w = kNoWord;
}

LineValues::LineValues() {
  for (ValueText& t : axis) {
    t.bits = 0;  // +0.0
    t.size = static_cast<size_t>(format_f6(0.0, t.text) - t.text);
  }
}

void HeadPrint(platform::TextWriter& out) {
  const std::string& h = head_text();
  out.put_raw(h.data(), h.size());
}

void Trailer(platform::TextWriter& out) {
  const std::string& t = trailer_text();
  out.put_raw(t.data(), t.size());
}

EntityHeads::EntityHeads(const gset g[4]) : sets_(g) {
  for (int i = 0; i < 4; ++i) heads_[i] = entity_head(g[i]);
}

char* Formatter::grow(size_t n) {
  const size_t bigger = std::max({used_ + n, 2 * room_.capacity, kFirstCapacity});
  std::unique_ptr<char[]> t(new char[bigger]);
  if (used_) std::memcpy(t.get(), room_.text, used_);
  room_.own = std::move(t);
  room_.text = room_.own.get();
  room_.capacity = bigger;
  return room_.text + used_;
}

void Formatter::LinePrint(point start, point end, const gset& g) {
  const HeadText& head = heads_.of(g).line;
  char* const p = room(head.size() + kEntityRoom);
  used_ += static_cast<size_t>(put_line(p, head, start, end, last_, words_) - p);
}

void Formatter::ArcPrint(const gset& g, point center, arc a, int plane) {
  const HeadText& head = heads_.of(g).arc;
  char* const p = room(head.size() + kEntityRoom);
  used_ += static_cast<size_t>(put_arc(p, head, center, a, plane, last_, words_) - p);
}

void Formatter::CirclePrint(const gset& g, point center, double radius, int plane) {
  const HeadText& head = heads_.of(g).circle;
  char* const p = room(head.size() + kEntityRoom);
  used_ += static_cast<size_t>(put_circle(p, head, center, radius, plane, last_, words_) - p);
}

}  // namespace conv
