// The kit's value types: character counting of Shift-JIS texts and the
// text/number conversions of a property value. Knows no widget, no locale.
#include "kit/text.h"

#include <charconv>

#include "platform/atoi.h"
#include "platform/sjis.h"

long WSCstring::getChars() const { return static_cast<long>(platform::sjis_chars(s_)); }

WSCstring WSCvariant::getString() const {
  if (is_text_) return WSCstring(text_);
  if (empty_) return WSCstring();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, num_);
  return WSCstring(std::string(buf, r.ptr));
}

// A text reads as atoi reads it.
long long WSCvariant::getNumber() const { return is_text_ ? platform::atoll(text_.c_str()) : num_; }

bool operator==(const WSCvariant& a, const WSCvariant& b) {
  if (a.empty_ || b.empty_) return a.empty_ == b.empty_;
  if (a.is_text_ && b.is_text_) return a.text_ == b.text_;
  if (!a.is_text_ && !b.is_text_) return a.num_ == b.num_;
  return a.getString() == b.getString();
}
