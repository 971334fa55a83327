// Checks that a written DXF is whole for its conversion's outcome (head, whole
// entities of finite numbers, trailer). Knows the file's bytes only.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "converter/core.h"

namespace dxfcheck {

enum class Ending {
  trailer,  // a finished conversion: "ENDSEC", "  0", "EOF" after the entities
  open,     // a conversion stopped on a faulty block: the lone "  0", no trailer
};

struct Shape {
  size_t lines = 0;    // LINE entities
  size_t arcs = 0;     // ARC entities
  size_t circles = 0;  // CIRCLE entities
};

// An empty text when bytes is such a file (CR LF line ends; LINE entities
// with the attributes of g[0] or g[1], ARC and CIRCLE entities with those of
// g[2] or g[3]; every coordinate, radius and angle a "%f" text of a finite number;
// every radius positive and every angle within 0..360), else what is wrong
// and where. shape, when given, receives the entity counts.
std::string check(std::string_view bytes, Ending ending, const gset g[4], Shape* shape = nullptr);

// The 167 lines of the head, each with its CR LF.
const std::string& head();

}  // namespace dxfcheck
