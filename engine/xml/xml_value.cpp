#include "engine/xml/xml_value.h"

#include <cstddef>
#include <limits>

namespace {

// Value of one text unit as StrhexToInt counts it: decimal digits by their
// code, every other unit as if it were a lowercase hex letter.
constexpr std::uint32_t hexUnitValue(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') ? static_cast<std::uint32_t>(unit) - 48u
                                        : static_cast<std::uint32_t>(unit) - 87u;  // wraps for units below 'W'
}

char16_t hexDigit(unsigned v) { return static_cast<char16_t>(v < 10 ? u'0' + v : u'a' + (v - 10)); }

}  // namespace

std::int32_t parseDecimal(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Accumulate in 64 bits and stop growing once past the 32-bit range.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Testing before multiplying caps magnitude at 21474836489, well within 64 bits. Further
    // digits are skipped over: "99999999999" stops growing at 9999999999, which then saturates.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - u'0');
  }
  if (negative) {
    magnitude = -magnitude;
    return magnitude < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                                : static_cast<std::int32_t>(magnitude);
  }
  return magnitude > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<std::int32_t>(magnitude);
}

std::u16string formatDecimal(std::int32_t value) {
  // Built by hand: there is no char16_t form of std::to_chars.
  char16_t buffer[12];
  std::size_t n = 0;
  std::int64_t v = value;
  const bool negative = v < 0;
  // Widened to 64 bits first, since -2147483648 has no positive 32-bit counterpart.
  if (negative) v = -v;
  // Runs at least once, so 0 yields "0". Digits arrive lowest first (120 as 0, 2, 1) and are
  // reversed when copied out.
  do {
    buffer[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::u16string out;
  out.reserve(n + 1);
  if (negative) out.push_back(u'-');
  while (n > 0) out.push_back(buffer[--n]);
  return out;
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Equal lengths also keep b[i] in range in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::uint32_t StrhexValue(std::u16string_view text) {
  std::uint32_t sum = 0;
  const std::size_t n = text.size();
  for (std::size_t k = 0; k < n; ++k) {
    // 16^k; from the ninth unit on it is 0 modulo 2^32.
    const std::uint32_t weight = k < 8 ? std::uint32_t{1} << (4 * k) : 0u;
    sum += hexUnitValue(text[n - 1 - k]) * weight;
  }
  return sum;
}

std::u16string ColorToHex(COLORREF colour) {
  const unsigned channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  std::u16string text;
  text.reserve(6);
  for (unsigned c : channels) {
    text.push_back(hexDigit(c >> 4));
    text.push_back(hexDigit(c & 0xF));
  }
  return text;
}

COLORREF HexToColor(std::u16string_view text) {
  auto pair = [&](std::size_t at) { return at < text.size() ? text.substr(at, 2) : std::u16string_view{}; };
  // Blue is the last two units of a full text; a text shorter than six units
  // has no blue pair beyond what stands from position 4 on.
  const std::u16string_view blue = text.size() >= 6 ? text.substr(text.size() - 2) : pair(4);
  return RGB(static_cast<std::uint8_t>(StrhexValue(pair(0))), static_cast<std::uint8_t>(StrhexValue(pair(2))),
             static_cast<std::uint8_t>(StrhexValue(blue)));
}
