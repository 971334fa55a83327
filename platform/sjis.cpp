// Shift-JIS (CP932) byte strings: iconv conversion to and from UTF-8, the
// backslash rule and character counting. Knows nothing of the kit or of files.
#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// One converter per direction and thread, opened on first use and reset
// before every conversion; a thread never shares its state with another.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of in; nothing when any byte sequence is invalid or incomplete.
  // Both code pages are stateless, so no shift state needs flushing.
  std::optional<std::string> run(std::string_view in, size_t out_per_in) {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * out_per_in + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t done = 0;
    while (src_left > 0) {
      char* dst = out.data() + done;
      size_t dst_left = out.size() - done;
      size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      done = out.size() - dst_left;
      if (r != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) return std::nullopt;  // EILSEQ or EINVAL
      out.resize(out.size() * 2);
    }
    out.resize(done);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> sjis_to_utf8(std::string_view sjis) {
  thread_local Converter conv("UTF-8", "CP932");
  return conv.run(sjis, 3);
}

std::optional<std::string> utf8_to_sjis(std::string_view utf8) {
  thread_local Converter conv("CP932", "UTF-8");
  return conv.run(utf8, 1);
}

void backslash_to_slash(char* sjis) {
  for (unsigned char* p = reinterpret_cast<unsigned char*>(sjis); *p; ++p) {
    if (sjis_lead(*p)) {
      if (!p[1]) return;
      ++p;  // the second byte of a double-byte character stays as it is
    } else if (*p == '\\') {
      *p = '/';
    }
  }
}

void backslash_to_slash(std::string& sjis) {
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (sjis_lead(c))
      ++i;
    else if (c == '\\')
      sjis[i] = '/';
  }
}

size_t sjis_prefix_bytes(std::string_view sjis, size_t max_chars) {
  size_t i = 0;
  for (size_t chars = 0; chars < max_chars && i < sjis.size(); ++chars)
    i += sjis_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
  return i;
}

size_t sjis_chars(std::string_view sjis) {
  size_t chars = 0;
  for (size_t i = 0; i < sjis.size(); ++chars)
    i += sjis_lead(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
  return chars;
}

}  // namespace platform
