#pragma once

// Helpers shared by the layout tests: small layouts written as text, a
// temporary folder per test, and short ways to read attributes by position.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/layout/skinpress.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

namespace layout_testing {

namespace fs = std::filesystem;

/// Parses layout text (ASCII) into `root` as the layout reader does.
inline void parseInto(_tagXMLNode& root, std::u16string_view text) { ParseLayoutText(text, &root); }

/// The values of an element's attributes, in order.
inline std::vector<std::u16string> values(const _tagXMLNode* element) {
  std::vector<std::u16string> out;
  if (element) {
    for (const auto& a : element->attributes) out.push_back(a->value);
  }
  return out;
}

/// The names of an element's attributes, in order.
inline std::vector<std::u16string> names(const _tagXMLNode* element) {
  std::vector<std::u16string> out;
  if (element) {
    for (const auto& a : element->attributes) out.push_back(a->name);
  }
  return out;
}

/// Follows child positions from `element`; null as soon as one is missing.
inline _tagXMLNode* at(const _tagXMLNode* element, std::initializer_list<std::size_t> path) {
  const _tagXMLNode* node = element;
  for (std::size_t i : path) {
    if (!node) return nullptr;
    node = node->childAt(i);
  }
  return const_cast<_tagXMLNode*>(node);
}

/// A layout whose bitmap group holds `count` entries "b<i>" at y = i * 10,
/// with a window entry of the given size.
inline std::u16string layoutWithEntries(int count, int width = 300, int height = 100) {
  std::string text = "<Skin><Bitmaps><Group>";
  for (int i = 0; i < count; ++i) {
    text += "<b name=\"b" + std::to_string(i) + "\" x=\"0\" y=\"" + std::to_string(i * 10) + "\" w=\"5\" h=\"5\"/>";
  }
  text += "</Group></Bitmaps><Controls><c name=\"Window\" kind=\"Static\"><pos l=\"0\" t=\"0\" w=\"" +
          std::to_string(width) + "\" h=\"" + std::to_string(height) + "\"/></c></Controls></Skin>";
  return Utf8ToUtf16(text);
}

using testing_support::TempFolder;

}  // namespace layout_testing
