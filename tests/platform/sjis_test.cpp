// Tests of the Shift-JIS helpers: conversion with iconv, the backslash rule
// and character counting.
#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::backslash_to_slash;
using platform::sjis_chars;
using platform::sjis_prefix_bytes;
using platform::sjis_to_utf8;
using platform::utf8_to_sjis;

std::string u8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// This file is compiled to Shift-JIS: "表" below is the two bytes 0x95 0x5C.
TEST(Sjis, ConvertsBothWays) {
  const struct {
    std::string sjis;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"G01 X1.5", "G01 X1.5"},
      {"表示", u8(u8"表示")},
      {"\x95\x5C", u8(u8"表")},
      {"ファイルパスが長すぎます", u8(u8"ファイルパスが長すぎます")},
      {"\\", "\\"},  // 0x5C is the backslash, not the yen sign
      {"~", "~"},
      {"\xB1\xB2", u8(u8"ｱｲ")},  // half-width katakana
      {"①", u8(u8"①")},          // an NEC special character of code page 932
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sjis_to_utf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(utf8_to_sjis(c.utf8), c.sjis) << c.utf8;
  }
  EXPECT_EQ(sjis_to_utf8("ファイルパスが長すぎます")->size(), 36u);
  EXPECT_EQ(std::string("ファイルパスが長すぎます").size(), 24u);
}

TEST(Sjis, InvalidTextGivesNothing) {
  for (const char* bad : {"\x81", "abc\x95", "\x81\x20", "\xA0", "\x80", "a\xFD"})
    EXPECT_FALSE(sjis_to_utf8(bad)) << bad;
  for (const std::string& bad :
       {std::string("\xC3"), std::string("\xFF"), u8(u8"é"), u8(u8"😀"), std::string("ok\xE8\xA1")})
    EXPECT_FALSE(utf8_to_sjis(bad));
}

TEST(Sjis, ConvertsOnManyThreadsAtOnce) {
  const std::string sjis = "D:/データ/表示.nc";
  const std::string utf8 = u8(u8"D:/データ/表示.nc");
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        wrong[t] += sjis_to_utf8(sjis) != utf8;
        wrong[t] += utf8_to_sjis(utf8) != sjis;
        wrong[t] += sjis_to_utf8("\x81").has_value();
      }
    });
  for (auto& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(Sjis, BackslashBecomesSlashOutsideDoubleByteCharacters) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"D:\\nc\\a.nc", "D:/nc/a.nc"},
      {"\\\\", "//"},
      {"表\\", "表/"},                         // 0x95 0x5C 0x5C: only the third byte changes
      {"D:\\表示\\ソフト", "D:/表示/ソフト"},  // ソ is 0x83 0x5C
      {"\xB1\\", "\xB1/"},                     // a half-width katakana is a single byte
      {"\x95", "\x95"},                        // a lead byte at the end
      {"a\x81\\\\", "a\x81\\/"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    backslash_to_slash(s);
    EXPECT_EQ(s, c.out) << c.in;
    std::vector<char> z(c.in.begin(), c.in.end());
    z.push_back('\0');
    backslash_to_slash(z.data());
    EXPECT_STREQ(z.data(), c.out.c_str()) << c.in;
  }
  char stops[] = "a\\\0b\\";
  backslash_to_slash(stops);
  EXPECT_EQ(std::string(stops, 5), std::string("a/\0b\\", 5));
}

TEST(Sjis, CountsCharacters) {
  const struct {
    std::string text;
    size_t chars;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"表示", 2}, {"a表b", 3}, {"\xB1\xB2", 2}, {"\x95", 1}, {"a\x95", 2}, {"表\\", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis_chars(c.text), c.chars) << c.text;

  const struct {
    std::string text;
    size_t max_chars, bytes;
  } prefixes[] = {
      {"a表示", 0, 0}, {"a表示", 1, 1}, {"a表示", 2, 3}, {"a表示", 3, 5},
      {"a表示", 9, 5}, {"表", 1, 2},    {"a\x95", 2, 2}, {"", 3, 0},
  };
  for (const auto& p : prefixes)
    EXPECT_EQ(sjis_prefix_bytes(p.text, p.max_chars), p.bytes) << p.text << " " << p.max_chars;
}

}  // namespace
