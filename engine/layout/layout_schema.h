#pragma once

// Positions of the player's layout schema and the value arithmetic shared by
// the layout and template modules. Internal to the engine: nothing here is
// exported. Every accessor returns null when the tree lacks the addressed
// child, because layout files are user-editable and may be damaged.
//
//   root
//   +- child 0  bitmap list
//   |    +- child 0  bitmap group      entries: name, x, y, width, height
//   +- child 1  control list           entries: name, kind; child 0 = position entry
//   |    +- child 0  window entry      its position entry holds the window size
//   +- child 2  extra list (optional)  shaped like the control list

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"

namespace layout_schema {

inline _tagXMLNode* bitmapGroup(const _tagXMLNode& root) {
  const _tagXMLNode* list = root.childAt(0);
  return list ? list->childAt(0) : nullptr;
}

inline _tagXMLNode* controlList(const _tagXMLNode& root) { return root.childAt(1); }

inline _tagXMLNode* extraList(const _tagXMLNode& root) { return root.childAt(2); }

/// The position entry of the window entry (child 0 of child 0 of the control list).
inline _tagXMLNode* windowPosition(const _tagXMLNode& root) {
  const _tagXMLNode* list = controlList(root);
  const _tagXMLNode* window = list ? list->childAt(0) : nullptr;
  return window ? window->childAt(0) : nullptr;
}

/// Clamps a 64-bit intermediate into the 32-bit range the layouts hold, so
/// that saturated values read from a damaged file cannot overflow.
inline std::int32_t clampToInt32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

/// Attribute `index` read as a decimal integer; nullopt when it is missing.
inline std::optional<std::int32_t> intAttribute(const _tagXMLNode& element, std::size_t index) {
  const std::u16string* text = element.attributeValueAt(index);
  if (!text) return std::nullopt;
  return parseDecimal(*text);
}

/// Rewrites attribute `index` as its value plus `delta` ("%d"); a missing
/// attribute is left missing.
inline void addToAttribute(_tagXMLNode& element, std::size_t index, std::int64_t delta) {
  _tagXMLAttribute* attribute = element.attributeAt(index);
  if (!attribute) return;
  attribute->value = formatDecimal(clampToInt32(parseDecimal(attribute->value) + delta));
}

/// Resolves attribute `index` against `reference`: a negative value gets the
/// reference added; a value >= 0 keeps its text exactly ("010" stays "010").
inline void resolveAttribute(_tagXMLNode& element, std::size_t index, std::int32_t reference) {
  _tagXMLAttribute* attribute = element.attributeAt(index);
  if (!attribute) return;
  const std::int32_t value = parseDecimal(attribute->value);
  if (value < 0) attribute->value = formatDecimal(clampToInt32(std::int64_t{value} + reference));
}

}  // namespace layout_schema
