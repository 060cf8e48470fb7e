#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/export.h"
#include "platform/geometry.h"

// Attribute values as the layouts hold them: decimal integers, colour texts
// (six lowercase hex digits, red first) and names that are compared with or
// without regard to case, depending on the operation.

/// Reads a decimal integer the way the layouts are read: leading spaces and
/// tabs are skipped, then an optional sign and the leading digits; text that
/// holds no number reads as 0. Values beyond the 32-bit range saturate, so a
/// damaged file cannot produce an overflow later on.
SKINPRESS_API std::int32_t parseDecimal(std::u16string_view text);

/// The "%d" text of a number.
SKINPRESS_API std::u16string formatDecimal(std::int32_t value);

/// ASCII lower case of one unit; every other unit stays as it is.
constexpr char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

/// Compares two names without regard to ASCII case (the names of the player's
/// files are ASCII; other units compare exactly).
SKINPRESS_API bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

/// The value of a hex text read from its last unit, as the player's hex
/// reader counts it: digits count code - 48, every other unit code - 87
/// (right for lowercase a-f only). Wraps in 32 bits; units beyond the eighth
/// from the end add nothing. Behind CImageControl::StrhexToInt and HexToColor.
std::uint32_t StrhexValue(std::u16string_view text);

/// The colour text of a colour ("%02x%02x%02x" of red, green, blue).
SKINPRESS_API std::u16string ColorToHex(COLORREF colour);
/// The colour of a colour text "rrggbb": each pair read as StrhexValue reads
/// it and kept to its low byte, as the platform's RGB does; missing pairs of a
/// shorter text read as 0.
SKINPRESS_API COLORREF HexToColor(std::u16string_view text);
