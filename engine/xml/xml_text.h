#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/export.h"
#include "engine/xml/xml_node.h"

// The element tree as text and files: the writer of the player's layout
// format, the one procedure that reads text files, and the two preparations of
// a text before parsing. Files hold CP949 bytes without byte-order mark or XML
// declaration, for reading and writing alike.

/// The text of `element` and its whole subtree: one tab per nesting level,
/// `name="value" ` per attribute, CR LF line ends, "<a ></a>" for an element
/// without children. Element text (`value`) is never written and nothing is
/// escaped, so a value holding a double quote, a backslash or an entity
/// reference does not read back unchanged. The nesting counter it keeps is per
/// thread, so trees may be written on several threads at once. Empty for null.
SKINPRESS_API std::u16string MakeXmlString(const _tagXMLNode* element);

/// Creates or truncates the file at `path` (names matched without regard to
/// case) and writes MakeXmlString of `element` as CP949. Returns 1, or 0 when
/// the file cannot be opened for writing (for example a missing folder; no
/// file is created then), when writing fails, or for a null element.
SKINPRESS_API std::int32_t WriteXmlFile(std::u16string_view path, const _tagXMLNode* element);

/// Largest text file ReadTextFile reads (256 MiB). The player's layouts are a
/// few kilobytes; a larger file is refused instead of exhausting memory.
inline constexpr std::uintmax_t kMaxTextFileBytes = std::uintmax_t{256} << 20;

/// The whole file at `path` (names matched without regard to case) converted
/// from CP949; no byte-order mark is recognised. Nullopt when it cannot be
/// opened or is not a regular file.
SKINPRESS_API std::optional<std::u16string> ReadTextFile(std::u16string_view path);

/// Removes every CR, LF and tab, quoted values included, and parses the result
/// into `element` with DefaultParseInfo. Used for layouts, the colour scheme,
/// the skin configuration and the project file. Null is ignored.
SKINPRESS_API void ParseLayoutText(std::u16string_view text, _tagXMLNode* element);

/// Removes CR, LF and tab only outside double-quoted stretches (single quotes
/// play no part), and parses the result into `element` with DefaultParseInfo.
/// Used for templates. Null is ignored.
SKINPRESS_API void ParseTemplateText(std::u16string_view text, _tagXMLNode* element);
