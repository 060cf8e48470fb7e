#pragma once

// Helpers for tests of the element tree: a one-line picture of a tree, so that
// a table row can state the whole expected result of a parse.

#include <string>

#include "engine/xml/xml_node.h"
#include "platform/text.h"

namespace xml_testing {

/// UTF-8 for failure messages.
inline std::string u8(std::u16string_view text) { return Utf16ToUtf8(text); }

/// name[attr=value,...]'value'(child child ...): attributes in order with
/// their values, the element text when it is not empty, children in order.
inline std::string describe(const _tagXMLNode& node) {
  std::string out = u8(node.name);
  if (!node.attributes.empty()) {
    out += '[';
    for (std::size_t i = 0; i < node.attributes.size(); ++i) {
      if (i > 0) out += ',';
      out += u8(node.attributes[i]->name) + '=' + u8(node.attributes[i]->value);
    }
    out += ']';
  }
  if (!node.value.empty()) out += "'" + u8(node.value) + "'";
  if (!node.children.empty()) {
    out += '(';
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (i > 0) out += ' ';
      out += describe(*node.children[i]);
    }
    out += ')';
  }
  return out;
}

}  // namespace xml_testing
