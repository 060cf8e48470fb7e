#pragma once

// Engine-internal (not exported): reading and writing the attributes of
// user-editable layout entries without ever stepping outside an element.
// Missing children and attributes read as empty / 0; writes never grow an
// element, since attribute counts carry meaning (a fifth position attribute
// hides a control).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/geometry.h"

namespace layout_access {

using i64 = std::int64_t;

constexpr std::int32_t saturate(i64 v) {
  return static_cast<std::int32_t>(
      std::clamp<i64>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// Attribute `index` of an element read as a decimal; 0 when it is missing,
/// as a text without digits reads.
inline std::int32_t intAttribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? parseDecimal(*v) : 0;
}

/// Attribute `index`'s value; empty when it is missing.
inline std::u16string_view textAttribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? std::u16string_view(*v) : std::u16string_view();
}

/// Child 0 of a control or extra-list entry; null without one.
inline const _tagXMLNode* positionEntry(const _tagXMLNode* entry) { return entry ? entry->childAt(0) : nullptr; }
inline _tagXMLNode* positionEntry(_tagXMLNode* entry) { return entry ? entry->childAt(0) : nullptr; }

/// ASCII lower case of one unit; other units stay, as equalsIgnoreCase has it.
constexpr char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

/// equalsIgnoreCase with the lengths compared first, inline: texts of another
/// length never match, so most kind and name tests cost no call. The name is
/// a literal, so its length is known when compiling.
template <std::size_t N>
bool sameNameIgnoringCase(std::u16string_view text, const char16_t (&name)[N]) {
  return text.size() == N - 1 && equalsIgnoreCase(text, std::u16string_view(name, N - 1));
}

/// Whether `text` equals the lower-case ASCII `lower` without regard to case.
template <std::size_t N>
bool equalsLowerAscii(std::u16string_view text, const char16_t (&lower)[N]) {
  if (text.size() != N - 1) return false;
  for (std::size_t k = 0; k + 1 < N; ++k) {
    if (lowerAscii(text[k]) != lower[k]) return false;
  }
  return true;
}

/// Writes a number as "%d" into attribute `index` when the element has it; a
/// damaged entry with fewer attributes is left short rather than grown.
/// Values beyond 32 bits saturate.
inline void setIntAttribute(_tagXMLNode* node, std::size_t index, i64 value) {
  _tagXMLAttribute* a = node ? node->attributeAt(index) : nullptr;
  if (!a) return;
  // Written into the value's own buffer: no temporary string per number.
  const std::int32_t v = saturate(value);
  char16_t text[12];
  char16_t* const end = text + 12;
  char16_t* p = end;
  std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  do {
    *--p = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (v < 0) *--p = u'-';
  a->value.assign(p, static_cast<std::size_t>(end - p));
}

/// Writes a text into attribute `index` when the element has it (never grows it).
inline void setTextAttribute(_tagXMLNode* node, std::size_t index, std::u16string_view text) {
  if (_tagXMLAttribute* a = node ? node->attributeAt(index) : nullptr) a->value.assign(text);
}

/// The control's last attribute when it is named "Color" (any case); null
/// otherwise, also for an element without attributes.
inline _tagXMLAttribute* colourAttribute(_tagXMLNode* control) {
  if (!control || control->attributes.empty()) return nullptr;
  _tagXMLAttribute* last = control->attributes.back().get();
  return sameNameIgnoringCase(last->name, u"Color") ? last : nullptr;
}

/// Blue, green, red of `c` into p[0], p[1], p[2].
inline void putColour(std::uint8_t* p, COLORREF c) {
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
}

}  // namespace layout_access
