// The kit's value types: character counting of Shift-JIS texts and the
// text/number conversions of a property value. Knows no widget, no locale.
#include "kit/text.h"

#include <charconv>
#include <climits>

#include "platform/sjis.h"

long WSCstring::getChars() const { return static_cast<long>(platform::sjis_chars(s_)); }

WSCstring WSCvariant::getString() const {
  if (is_text_) return WSCstring(text_);
  if (empty_) return WSCstring();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, num_);
  return WSCstring(std::string(buf, r.ptr));
}

// What atoi reads: leading white space, an optional sign, the digits up to
// the first other byte; no number gives 0. Saturates instead of overflowing.
long long WSCvariant::getNumber() const {
  if (!is_text_) return num_;
  const char* p = text_.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

bool operator==(const WSCvariant& a, const WSCvariant& b) {
  if (a.empty_ || b.empty_) return a.empty_ == b.empty_;
  if (a.is_text_ && b.is_text_) return a.text_ == b.text_;
  if (!a.is_text_ && !b.is_text_) return a.num_ == b.num_;
  return a.getString() == b.getString();
}
