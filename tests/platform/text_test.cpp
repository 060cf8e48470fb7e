#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string bytesOf(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

TEST(Utf8, RoundTripsAndReplacesWhatIsNotUtf8) {
  const std::u16string text = u"skin \uc2a4\ud0a8 \U0001F600 \u00e9";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");  // lone surrogate
  EXPECT_EQ(Utf8ToUtf16("a\xC0\xAF"
                        "b"),
            u"a\uFFFD\uFFFDb");                         // overlong form
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");  // truncated
}

TEST(Cp949, EncodesKoreanAndAscii) {
  struct Case {
    std::u16string_view text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"skin.xml", "skin.xml"},
      {u"\uc2a4\ud0a8", bytesOf({0xBD, 0xBA, 0xC5, 0xB2})},  // "스킨"
      {u"\uac00", bytesOf({0xB0, 0xA1})},
      {u"\uac02", bytesOf({0x81, 0x41})},  // outside EUC-KR: Unified Hangul Code's extension
      {u"\u00b7\u3000", bytesOf({0xA1, 0xA4, 0xA1, 0xA1})},
      // Characters CP949 cannot hold become one "?" each; nothing is dropped.
      {u"caf\u00e9!", "caf?!"},
      {u"a\U0001F600b", "a?b"},  // a surrogate pair is one character
      {u"\u00e9\u00e9\u00e9", "???"},
      {std::u16string_view(u"x\xD800y", 3), "x?y"},  // lone high surrogate
      {std::u16string_view(u"x\xDC00y", 3), "x?y"},  // lone low surrogate
      {std::u16string_view(u"xy\xD800", 3), "xy?"},  // high surrogate at the very end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToCp949(c.text), c.bytes) << Utf16ToUtf8(c.text);
  }
}

TEST(Cp949, DecodesAndReplacesInvalidBytes) {
  struct Case {
    std::string bytes;
    std::u16string_view text;
  };
  const Case cases[] = {
      {bytesOf({0xBD, 0xBA, 0xC5, 0xB2}), u"\uc2a4\ud0a8"},
      {bytesOf({0x81, 0x41, 0xC6, 0x52}), u"\uac02\ud7a3"},
      {"plain <a/>", u"plain <a/>"},
      {bytesOf({'a', 0x80, 'b'}), u"a\uFFFDb"},  // never a lead byte
      {bytesOf({'a', 0xFF, 'b'}), u"a\uFFFDb"},
      {bytesOf({0xB0, 0x20, 'x'}), u"\uFFFD x"},             // invalid trail byte survives as itself
      {bytesOf({'a', 0xB0}), u"a\uFFFD"},                    // truncated at the end
      {bytesOf({0xA2, 0xE8, 'z'}), u"\uFFFDz"},              // well formed but unassigned
      {bytesOf({0xC9, 0xA1, 0xB0, 0xA1}), u"\uFFFD\uac00"},  // user-defined area, then a valid one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp949ToUtf16(c.bytes), c.text);
  }
}

TEST(Cp949, EveryBmpCharacterRoundTripsOrBecomesAQuestionMark) {
  // Each character between two ASCII letters: its bytes must be exactly "?" or
  // read back as the same character, and the neighbours must survive.
  std::size_t held = 0;
  for (char32_t cp = 1; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::u16string text = {u'a', static_cast<char16_t>(cp), u'b'};
    const std::string bytes = Utf16ToCp949(text);
    ASSERT_GE(bytes.size(), 3u) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(bytes.front(), 'a');
    ASSERT_EQ(bytes.back(), 'b');
    const std::string middle = bytes.substr(1, bytes.size() - 2);
    if (middle == "?" && cp != u'?') continue;
    ASSERT_EQ(Cp949ToUtf16(bytes), text) << std::hex << static_cast<unsigned>(cp);
    ++held;
  }
  EXPECT_GT(held, 17000u);  // CP949 holds all 11172 Hangul syllables and KS X 1001
}

TEST(AsciiCase, ComparesOnlyAsciiLettersWithoutCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"*.SKM", "*.skm", true},         // letters of either case
      {"General", "general", true},     //
      {"", "", true},                   //
      {"skm", "skm ", false},           // lengths differ
      {"[", "{", false},                // 32 apart like a letter pair, but no letters
      {"@", "`", false},                // the same just below A
      {"\xC3\x89", "\xC3\xA9", false},  // a UTF-8 letter compares exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsIgnoreAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

}  // namespace
