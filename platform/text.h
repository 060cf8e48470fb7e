#pragma once

#include <string>
#include <string_view>

// Conversions between the engine's UTF-16 text, the native UTF-8 of paths and
// the legacy 8-bit code page of the player's text files, fixed to CP949
// (Unified Hangul Code) so that the Korean texts survive.

/// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

/// UTF-8 to UTF-16. Invalid byte sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

/// UTF-16 to CP949 bytes. A character that CP949 cannot hold is written as
/// "?"; the text is never truncated.
std::string Utf16ToCp949(std::u16string_view text);

/// CP949 bytes to UTF-16. A byte sequence that is not CP949 becomes U+FFFD;
/// the rest of the text is still converted.
std::u16string Cp949ToUtf16(std::string_view bytes);

/// Compares two 8-bit texts without regard to ASCII case; bytes outside
/// A..Z (UTF-8 sequences included) compare exactly. For the ASCII keywords of
/// the desktop's files, not for the player's CP949 names.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
