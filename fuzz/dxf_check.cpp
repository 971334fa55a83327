// The DXF checker: the head written out from its tables, then a walk over the
// entities line by line. Knows the file's bytes only.
#include "fuzz/dxf_check.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace dxfcheck {
namespace {

// One LTYPE entry of the expected head. The picture is `marks` strokes of `mark` joined by `gap`.
// `count` and `length` are written as they stand, and each element becomes one " 49" pair.
struct Linetype {
  const char* name;
  const char* mark;  // one stroke of the picture
  int marks;
  const char* gap;  // between two strokes
  const char* count;
  const char* length;
  std::vector<const char*> elements;
};

// Builds the exact bytes that must come before the first entity. Each pair is a code line, then a
// value line, both ending in CR LF. The last line is a lone "  0", so the walk's first line after
// the head is an entity type or the trailer.
std::string build_head() {
  std::string h;
  auto pair = [&h](const char* code, const std::string& value) {
    h += std::string(code) + "\r\n" + value + "\r\n";
  };
  pair("  0", "SECTION");
  pair("  2", "HEADER");
  pair("  9", "$ACADVER");
  pair("  1", "AC1006");
  pair("  9", "$EXTMIN");
  for (const char* c : {" 10", " 20", " 30"}) pair(c, "-1.000000E+20");
  pair("  9", "$EXTMAX");
  for (const char* c : {" 10", " 20", " 30"}) pair(c, "1.0000000E+20");
  pair("  0", "ENDSEC");
  pair("  0", "SECTION");
  pair("  2", "TABLES");
  pair("  0", "TABLE");
  pair("  2", "LTYPE");
  // The table count of six matches the six entries of `types`.
  pair(" 70", "     6");
  const Linetype types[] = {
      {"CONTINUOUS", "_", 44, "", "     0", "0.000", {}},
      {"DASHED", "__", 15, " ", "     2", "1.000", {"0.700", "-0.300"}},
      {"HIDDEN", "_", 23, " ", "     2", "0.500", {"0.250", "-0.250"}},
      {"DOT", ".", 47, "", "     2", "0.500", {"0.000", "-0.500"}},
      {"DASHDOT", "__", 10, " . ", "     4", "1.000", {"0.500", "-0.250", "0.000", "-0.250"}},
      {"DIVIDE",
       "__",
       7,
       " . . ",
       "     6",
       "1.250",
       {"0.500", "-0.250", "0.000", "-0.250", "0.000", "-0.250"}},
  };
  for (const Linetype& t : types) {
    std::string picture;
    // DASHED gives 15 strokes "__" with 14 single spaces between them. CONTINUOUS, with an empty
    // gap, gives 44 underscores in a row.
    for (int i = 0; i < t.marks; ++i) picture += std::string(i ? t.gap : "") + t.mark;
    pair("  0", "LTYPE");
    pair("  2", t.name);
    pair(" 70", "    64");
    pair("  3", picture);
    pair(" 72", "    65");
    pair(" 73", t.count);
    pair(" 40", t.length);
    for (const char* e : t.elements) pair(" 49", e);
  }
  pair("  0", "ENDTAB");
  pair("  0", "ENDSEC");
  pair("  0", "SECTION");
  pair("  2", "BLOCKS");
  pair("  0", "ENDSEC");
  pair("  0", "SECTION");
  pair("  2", "ENTITIES");
  // The code line that opens the first entity (or ENDSEC), left without its value so that `run`
  // reads the value as the type.
  h += "  0\r\n";
  return h;
}

// Sixteen bytes hold any int's text, at most eleven characters. The layer and colour lines are
// compared against this text of the gset's ints.
std::string decimal(int v) {
  char buf[16];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// "%f" of a finite double: an optional "-", digits, ".", six digits.
bool fixed6(std::string_view s) {
  // A trace: "-1.500000" gives i = 1 and the digits end at 2. Then 2 + 7 equals the size, s[2] is
  // '.', and six digits follow. "inf", "nan" and "-.500000" fail for want of a leading digit.
  size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  const size_t digits_from = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits_from || i + 7 != s.size() || s[i] != '.') return false;
  for (++i; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Only called on text that fixed6 accepted. If from_chars fails, the result stays 0.
double value_of(std::string_view s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

class Walk {
 public:
  // Splits the bytes into lines at each CR LF. The lines are views into the bytes, so the bytes
  // must outlive the Walk. A tail without CR LF sets error_, which `run` returns first.
  Walk(std::string_view bytes, const gset g[4]) : g_(g) {
    for (size_t pos = 0; pos < bytes.size();) {
      const size_t eol = bytes.find("\r\n", pos);
      if (eol == std::string_view::npos) {
        error_ = "the last line has no CR LF";
        return;
      }
      lines_.push_back(bytes.substr(pos, eol - pos));
      pos = eol + 2;
    }
  }

  std::string run(Ending ending, Shape& shape) {
    if (!error_.empty()) return error_;
    for (size_t i = 0; i < lines_.size(); ++i)
      if (lines_[i].find('\n') != std::string_view::npos) return at(i, "a line feed without its CR");
    // The number of head lines is the number of LFs in the head, since every head line ends in CR
    // LF.
    const std::string& h = head();
    size_t head_lines = 0;
    for (char c : h) head_lines += c == '\n';
    if (lines_.size() < head_lines) return "shorter than the head";
    std::string first;
    for (size_t i = 0; i < head_lines; ++i) first += std::string(lines_[i]) + "\r\n";
    if (first != h) return "the head differs";

    i_ = head_lines;
    for (;;) {
      // Running out of lines is accepted only for an open ending, the file of a stopped
      // conversion.
      if (i_ == lines_.size()) {
        return ending == Ending::open ? "" : "no trailer";
      }
      const std::string_view type = lines_[i_];
      if (type == "LINE") {
        if (std::string e = line_entity(); !e.empty()) return e;
        ++shape.lines;
      } else if (type == "ARC") {
        if (std::string e = arc_entity(); !e.empty()) return e;
        ++shape.arcs;
      } else if (type == "CIRCLE") {
        if (std::string e = circle_entity(); !e.empty()) return e;
        ++shape.circles;
      } else if (type == "ENDSEC") {
        if (ending != Ending::trailer) return at(i_, "a trailer after a stop");
        // The trailer must be exactly the last three lines.
        if (lines_.size() - i_ != 3 || lines_[i_ + 1] != "  0" || lines_[i_ + 2] != "EOF")
          return at(i_, "the trailer is not ENDSEC, 0, EOF at the end");
        return "";
      } else {
        return at(i_, "neither an entity nor the trailer: '" + std::string(type) + "'");
      }
    }
  }

 private:
  std::string at(size_t i, const std::string& what) const {
    return "line " + std::to_string(i + 1) + ": " + what;
  }

  // Consumes one line only on a match. Otherwise i_ stays, so the error points at the line found.
  bool expect(const char* code) {
    if (i_ < lines_.size() && lines_[i_] == code) {
      ++i_;
      return true;
    }
    return false;
  }
  // A code line and its value line; the value is left in value_.
  bool pair(const char* code) {
    // Needs both the code line and a value line after it. On success it moves i_ past both.
    if (i_ + 1 >= lines_.size() || lines_[i_] != code) return false;
    value_ = lines_[i_ + 1];
    i_ += 2;
    return true;
  }

  // Layer, linetype and colour of one of the two gsets allowed here.
  std::string attributes(const gset& a, const gset& b) {
    // The three pairs must come in the order 8, 6, 62. The caller passes G00/G01 for a LINE and
    // G02/G03 for an ARC or CIRCLE. A failed match is reported at the layer's code line.
    const size_t start = i_;
    std::string_view layer, ltype, colour;
    if (!pair("  8")) return at(i_, "no layer");
    layer = value_;
    if (!pair("  6")) return at(i_, "no linetype");
    ltype = value_;
    if (!pair(" 62")) return at(i_, "no colour");
    colour = value_;
    for (const gset* g : {&a, &b}) {
      // Through c_str and strlen, the expected linetype ends at its first NUL.
      const char* name = g->ltype.c_str();
      if (layer == decimal(g->layer) && ltype == std::string_view(name, std::strlen(name)) &&
          colour == decimal(g->color))
        return "";
    }
    return at(start, "attributes of no motion code of this entity");
  }

  std::string number(const char* code, const char* what) {
    if (!pair(code)) return at(i_, std::string("no ") + what);
    // i_ - 1 is the value line, as pair has already moved past it.
    if (!fixed6(value_))
      return at(i_ - 1, std::string(what) + " is not a finite %f text: '" + std::string(value_) + "'");
    return "";
  }

  std::string line_entity() {
    ++i_;
    if (std::string e = attributes(g_[0], g_[1]); !e.empty()) return e;
    const char* codes[] = {" 10", " 20", " 30", " 11", " 21", " 31"};
    for (const char* c : codes)
      if (std::string e = number(c, "a LINE coordinate"); !e.empty()) return e;
    if (!expect("  0")) return at(i_, "a LINE without its closing 0");
    return "";
  }

  // The lines an ARC and a CIRCLE share: attributes, centre, radius and
  // the extrusion, if any.
  std::string circle_lines(const char* centre, const char* radius) {
    ++i_;
    if (std::string e = attributes(g_[2], g_[3]); !e.empty()) return e;
    for (const char* c : {" 10", " 20", " 30"})
      if (std::string e = number(c, centre); !e.empty()) return e;
    if (std::string e = number(" 40", radius); !e.empty()) return e;
    // number has accepted the text, so value_ is non-empty. "-0.000000" also counts as negative
    // here.
    if (value_[0] == '-') return at(i_ - 1, "a negative radius");
    // The extrusion is optional and must be the pairs 210, 220, 230 in that order. It is compared
    // as text, so only "0.0,-1.0,0.0" or "1.0,0.0,0.0" pass, and a "%f" spelling such as
    // "0.000000" would not.
    if (i_ < lines_.size() && lines_[i_] == "210") {
      const size_t start = i_;
      std::string x, y, z;
      if (!pair("210")) return at(i_, "a broken extrusion");
      x = value_;
      if (!pair("220")) return at(i_, "a broken extrusion");
      y = value_;
      if (!pair("230")) return at(i_, "a broken extrusion");
      z = value_;
      const std::string e = x + "," + y + "," + z;
      if (e != "0.0,-1.0,0.0" && e != "1.0,0.0,0.0") return at(start, "the extrusion " + e);
    }
    return "";
  }

  std::string circle_entity() {
    if (std::string e = circle_lines("a CIRCLE centre coordinate", "the CIRCLE radius"); !e.empty()) return e;
    if (!expect("  0")) return at(i_, "a CIRCLE without its closing 0");
    return "";
  }

  std::string arc_entity() {
    if (std::string e = circle_lines("an ARC centre coordinate", "the ARC radius"); !e.empty()) return e;
    // Each angle is first a "%f" text, so it cannot be NaN. It must then lie in 0..360, both ends
    // included.
    for (const char* c : {" 50", " 51"}) {
      if (std::string e = number(c, "an ARC angle"); !e.empty()) return e;
      const double a = value_of(value_);
      if (!(a >= 0 && a <= 360)) return at(i_ - 1, "an angle beyond 0..360: " + std::string(value_));
    }
    if (!expect("  0")) return at(i_, "an ARC without its closing 0");
    return "";
  }

  // Four gsets of the caller, indexed by the motion code 0 to 3.
  const gset* g_;
  std::vector<std::string_view> lines_;
  std::string error_;
  size_t i_ = 0;
  // The value line of the last successful pair, a view into the checked bytes.
  std::string_view value_;
};

}  // namespace

// Built on the first call and kept for the life of the process.
const std::string& head() {
  static const std::string h = build_head();
  return h;
}

// Shape is filled even on an error, with the entities counted before the failure. Pass a null
// shape to skip the counts.
std::string check(std::string_view bytes, Ending ending, const gset g[4], Shape* shape) {
  Shape own;
  Walk walk(bytes, g);
  std::string e = walk.run(ending, own);
  if (shape) *shape = own;
  return e;
}

}  // namespace dxfcheck
