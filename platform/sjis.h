// Shift-JIS (code page 932) byte strings: conversion to and from UTF-8 and
// the system's one backslash-to-slash rule. Knows nothing of the kit.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True for a Shift-JIS lead byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool sjis_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Converts a CP932 byte string to UTF-8; nothing when it is not valid CP932.
std::optional<std::string> sjis_to_utf8(std::string_view sjis);
// Converts UTF-8 to CP932; nothing when a character has no CP932 form.
std::optional<std::string> utf8_to_sjis(std::string_view utf8);

// Every "\" becomes "/", byte by byte, except the second byte of a
// double-byte character, which is never changed.
void backslash_to_slash(char* sjis);
void backslash_to_slash(std::string& sjis);

// Number of characters, a double-byte character counting one (a lead byte at
// the very end counts as one character).
size_t sjis_chars(std::string_view sjis);
// Byte length of the first max_chars characters.
size_t sjis_prefix_bytes(std::string_view sjis, size_t max_chars);

}  // namespace platform
