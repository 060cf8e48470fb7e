/*
 * Pins down the decimal parser, the decimal formatter and the case-blind comparison of UTF-16
 * text, mostly at the limits of their input.
 */
#include "engine/xml/xml_value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ParseDecimal, ReadsLeadingNumberLikeTheLayoutsDo) {
  struct Case {
    std::u16string_view text;
    std::int32_t value;
  };
  const Case cases[] = {
      {u"42", 42},
      {u"-30", -30},
      {u"+7", 7},
      {u"010", 10},
      {u"  12", 12},  // leading spaces are skipped
      {u"12px", 12},  // trailing text is ignored
      {u"abc", 0},    // no number
      {u"", 0},
      {u"-", 0},
      {u"99999999999", std::numeric_limits<std::int32_t>::max()},  // saturates
      {u"-99999999999", std::numeric_limits<std::int32_t>::min()},
      {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) {
    // Narrowing to char serves the failure message alone; the texts are plain ASCII, so nothing is
    // lost.
    EXPECT_EQ(parseDecimal(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(FormatDecimal, WritesPercentD) {
  EXPECT_EQ(formatDecimal(0), u"0");
  EXPECT_EQ(formatDecimal(-302), u"-302");
  // The minimum has no positive counterpart in 32 bits, so a formatter that negates first would
  // fail here.
  EXPECT_EQ(formatDecimal(std::numeric_limits<std::int32_t>::min()), u"-2147483648");
  EXPECT_EQ(formatDecimal(std::numeric_limits<std::int32_t>::max()), u"2147483647");
}

TEST(EqualsIgnoreCase, FoldsAsciiOnly) {
  EXPECT_TRUE(equalsIgnoreCase(u"PlayList", u"playlist"));
  EXPECT_FALSE(equalsIgnoreCase(u"Frame", u"Frames"));
  // The two cases of one non-ASCII letter must stay different.
  EXPECT_FALSE(equalsIgnoreCase(u"\u00c4", u"\u00e4"));
}

}  // namespace
