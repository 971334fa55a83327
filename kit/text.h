// The kit's value types: WSCstring (a Shift-JIS text) and WSCvariant (a
// property value: a text or a number). Knows no widget and no device.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class WSCstring {
 public:
  WSCstring() = default;
  WSCstring(const char* s) : s_(s ? s : "") {}
  WSCstring(std::string s) : s_(std::move(s)) {}
  WSCstring& operator=(const char* s) {
    s_ = s ? s : "";
    return *this;
  }
  // The text in the default encoding (Shift-JIS), never null; valid until the
  // string changes. Do not write through it: use the methods below.
  operator char*() const { return const_cast<char*>(s_.c_str()); }
  const char* getString() const { return s_.c_str(); }
  // Characters, a double-byte character counting one.
  long getChars() const;
  // Bytes.
  size_t length() const { return s_.size(); }
  bool empty() const { return s_.empty(); }
  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  friend bool operator==(const WSCstring& a, const WSCstring& b) { return a.s_ == b.s_; }
  friend bool operator==(const WSCstring& a, const char* b) { return a.s_ == (b ? b : ""); }

 private:
  std::string s_;
};

// A property value. Texts and whole numbers; a number read as a text gives
// its decimal form, a text read as a number gives what atoi gives.
class WSCvariant {
 public:
  // An empty variant: what a property never set and without a default gives
  // (reads as "" and 0).
  WSCvariant() : empty_(true) {}
  WSCvariant(const char* s) : is_text_(true), text_(s ? s : "") {}
  WSCvariant(const WSCstring& s) : is_text_(true), text_(s.str()) {}
  WSCvariant(const std::string& s) : is_text_(true), text_(s) {}
  WSCvariant(char v) : num_(v) {}
  WSCvariant(signed char v) : num_(v) {}
  WSCvariant(unsigned char v) : num_(v) {}
  WSCvariant(short v) : num_(v) {}
  WSCvariant(unsigned short v) : num_(v) {}
  WSCvariant(int v) : num_(v) {}
  WSCvariant(unsigned int v) : num_(v) {}
  WSCvariant(long v) : num_(v) {}
  WSCvariant(unsigned long v) : num_(static_cast<long long>(v)) {}
  WSCvariant(bool v) : num_(v ? 1 : 0) {}

  bool isText() const { return is_text_; }
  bool isEmpty() const { return empty_; }
  WSCstring getString() const;
  long long getNumber() const;

  operator WSCstring() const { return getString(); }
  operator char() const { return static_cast<char>(getNumber()); }
  operator signed char() const { return static_cast<signed char>(getNumber()); }
  operator unsigned char() const { return static_cast<unsigned char>(getNumber()); }
  operator short() const { return static_cast<short>(getNumber()); }
  operator unsigned short() const { return static_cast<unsigned short>(getNumber()); }
  operator int() const { return static_cast<int>(getNumber()); }
  operator unsigned int() const { return static_cast<unsigned int>(getNumber()); }
  operator long() const { return static_cast<long>(getNumber()); }
  operator unsigned long() const { return static_cast<unsigned long>(getNumber()); }

  friend bool operator==(const WSCvariant& a, const WSCvariant& b);

 private:
  bool empty_ = false;
  bool is_text_ = false;
  long long num_ = 0;
  std::string text_;
};
