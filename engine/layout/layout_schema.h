#pragma once

// The player's layout schema by position, and the reading and writing of the
// attributes of its entries. Header only, and part of the library's public
// interface: the engine's modules and the wizard read the layouts through it,
// so that every reader agrees on what a missing or damaged value means.
//
//   root
//   +- child 0  bitmap list
//   |    +- child 0  bitmap group      entries: attr 0 name | 1 x | 2 y | 3 width | 4 height
//   +- child 1  control list           entries: attr 0 name | 1 kind; child 0 = position entry
//   |    +- child 0  window entry      its position entry holds the window size
//   +- child 2  extra list (optional)  shaped like the control list
//
//   position entry                     attr 0 left | 1 top | 2 width | 3 height
//
// Layout files are user-editable: every accessor answers null, empty or 0
// when the tree lacks the addressed child or attribute instead of stepping
// outside the element. Writes never grow an element, since attribute counts
// carry meaning (a fifth position attribute hides a control).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/int_math.h"

namespace layout_schema {

// --- Positions ---------------------------------------------------------------

/// The bitmap group (child 0 of child 0); null without one. Only this group of
/// the bitmap list is normalised and loaded.
inline const _tagXMLNode* bitmapGroup(const _tagXMLNode& root) {
  const _tagXMLNode* list = root.childAt(0);
  return list ? list->childAt(0) : nullptr;
}
inline _tagXMLNode* bitmapGroup(_tagXMLNode& root) {
  _tagXMLNode* list = root.childAt(0);
  return list ? list->childAt(0) : nullptr;
}

/// The control list (child 1); null without one.
inline const _tagXMLNode* controlList(const _tagXMLNode& root) { return root.childAt(1); }
inline _tagXMLNode* controlList(_tagXMLNode& root) { return root.childAt(1); }

/// The extra list (child 2); null without one, which is the usual case.
inline const _tagXMLNode* extraList(const _tagXMLNode& root) { return root.childAt(2); }
inline _tagXMLNode* extraList(_tagXMLNode& root) { return root.childAt(2); }

/// The position entry of a control or extra-list entry (its child 0); null
/// for a null entry or one without children.
inline const _tagXMLNode* positionEntry(const _tagXMLNode* entry) { return entry ? entry->childAt(0) : nullptr; }
inline _tagXMLNode* positionEntry(_tagXMLNode* entry) { return entry ? entry->childAt(0) : nullptr; }

/// The position entry of the window entry (child 0 of child 0 of the control
/// list), whose width and height are the window's size; null when any of the
/// three is missing.
inline const _tagXMLNode* windowPosition(const _tagXMLNode& root) {
  const _tagXMLNode* list = controlList(root);
  return positionEntry(list ? list->childAt(0) : nullptr);
}
inline _tagXMLNode* windowPosition(_tagXMLNode& root) {
  _tagXMLNode* list = controlList(root);
  return positionEntry(list ? list->childAt(0) : nullptr);
}

// --- Reading attributes ------------------------------------------------------

/// Attribute `index` read as a decimal (parseDecimal: saturated, leading
/// digits only); 0 when the element is null or lacks the attribute, exactly
/// as a text without digits reads. Use intAttributeIfPresent where a missing
/// attribute must be told from "0".
inline std::int32_t intAttribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? parseDecimal(*v) : 0;
}

/// Attribute `index` read as a decimal; nullopt when the element lacks it.
inline std::optional<std::int32_t> intAttributeIfPresent(const _tagXMLNode& element, std::size_t index) {
  const std::u16string* text = element.attributeValueAt(index);
  if (!text) return std::nullopt;
  return parseDecimal(*text);
}

/// Attribute `index`'s value; empty when the element is null or lacks it. The
/// view points into the element: it dies with the next write to the attribute.
inline std::u16string_view textAttribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? std::u16string_view(*v) : std::u16string_view();
}

/// equalsIgnoreCase with the lengths compared first, inline: texts of another
/// length never match, so most kind and name tests cost no call. The name is
/// a literal, so its length is known when compiling.
template <std::size_t N>
bool sameNameIgnoringCase(std::u16string_view text, const char16_t (&name)[N]) {
  return text.size() == N - 1 && equalsIgnoreCase(text, std::u16string_view(name, N - 1));
}

/// Whether `text` equals `lower` without regard to ASCII case. `lower` must be
/// written in lower case: an upper-case letter in it never matches.
template <std::size_t N>
bool equalsLowerAscii(std::u16string_view text, const char16_t (&lower)[N]) {
  if (text.size() != N - 1) return false;
  for (std::size_t k = 0; k + 1 < N; ++k) {
    if (lowerAscii(text[k]) != lower[k]) return false;
  }
  return true;
}

/// Whether a position entry hides its control: exactly five attributes, the
/// fifth "false" in any case. Any other fifth value, or a sixth attribute,
/// shows it; so does a null entry.
inline bool isHiddenPosition(const _tagXMLNode* position) {
  const std::u16string* fifth = position && position->attributeCount() == 5 ? position->attributeValueAt(4) : nullptr;
  return fifth && sameNameIgnoringCase(*fifth, u"false");
}

/// The control's last attribute when it is named "Color" (any case); null
/// otherwise, also for a null element or one without attributes.
inline _tagXMLAttribute* colourAttribute(_tagXMLNode* control) {
  if (!control || control->attributes.empty()) return nullptr;
  _tagXMLAttribute* last = control->attributes.back().get();
  return sameNameIgnoringCase(last->name, u"Color") ? last : nullptr;
}

// --- Writing attributes ------------------------------------------------------

/// Writes a number as "%d" into attribute `index` when the element has it; a
/// damaged entry with fewer attributes is left short rather than grown.
/// Values beyond 32 bits saturate.
inline void setIntAttribute(_tagXMLNode* node, std::size_t index, std::int64_t value) {
  _tagXMLAttribute* a = node ? node->attributeAt(index) : nullptr;
  if (!a) return;
  // Written into the value's own buffer: no temporary string per number.
  const std::int32_t v = Saturate32(value);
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

/// Rewrites attribute `index` as its value plus `delta` ("%d", saturated); a
/// missing attribute is left missing.
inline void addToAttribute(_tagXMLNode& element, std::size_t index, std::int64_t delta) {
  _tagXMLAttribute* attribute = element.attributeAt(index);
  if (!attribute) return;
  attribute->value = formatDecimal(Saturate32(parseDecimal(attribute->value) + delta));
}

/// Resolves attribute `index` against `reference`: a negative value is
/// measured from the far edge and gets the reference added (saturated); a
/// value >= 0 keeps its text exactly ("010" stays "010"). A missing attribute
/// is left missing.
inline void resolveAttribute(_tagXMLNode& element, std::size_t index, std::int32_t reference) {
  _tagXMLAttribute* attribute = element.attributeAt(index);
  if (!attribute) return;
  const std::int32_t value = parseDecimal(attribute->value);
  if (value < 0) attribute->value = formatDecimal(Saturate32(std::int64_t{value} + reference));
}

}  // namespace layout_schema
