// Feeds arbitrary bytes through both text preparations and the parser, then
// writes the resulting tree back as text. Each input is read twice: as CP949
// bytes (what the files hold) and as raw UTF-16 units (so that every unit,
// lone surrogates and U+0000 included, reaches the parser).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"

namespace {

void resetErrors() {
  DefaultParseInfo.errorOccurred = false;
  DefaultParseInfo.errorPosition.reset();
  DefaultParseInfo.errorCode = 0;
  DefaultParseInfo.errorText.clear();
}

void checkWriter(const _tagXMLNode& root) {
  const std::u16string first = MakeXmlString(&root);
  // The nesting counter must be back at its old value: a second call indents alike.
  if (MakeXmlString(&root) != first) std::abort();
  // Nothing is ever dropped: each character gives at least one byte (a
  // surrogate pair gives one "?", so count characters, not units).
  std::size_t characters = 0;
  for (const char16_t unit : first) characters += (unit >= 0xDC00 && unit <= 0xDFFF) ? 0 : 1;
  if (Utf16ToCp949(first).size() < characters) std::abort();
}

// Names, attributes and element text of the whole tree (nesting is capped,
// so the recursion is bounded).
void describeTree(const _tagXMLNode& node, std::u16string& out) {
  out += u'<';
  out += node.name;
  for (const auto& attribute : node.attributes) out += u' ' + attribute->name + u'=' + attribute->value;
  out += u'>';
  out += node.value;
  for (const auto& child : node.children) describeTree(*child, out);
  out += u'/';
}

std::string describe(const _tagXMLNode& root) {
  std::u16string tree;
  describeTree(root, tree);
  std::string out = Utf16ToUtf8(tree);
  if (DefaultParseInfo.errorOccurred) {
    out += std::to_string(DefaultParseInfo.errorCode) + "@" +
           std::to_string(DefaultParseInfo.errorPosition.value_or(0)) + Utf16ToUtf8(DefaultParseInfo.errorText);
  }
  return out;
}

void exercise(std::u16string_view text, bool trim) {
  DefaultParseInfo.trimValue = trim;
  {
    resetErrors();
    _tagXMLNode root;
    ParseLayoutText(text, &root);
    checkWriter(root);
    // The layouts are read in place as if CR, LF and tab were not there: the
    // same tree and error as a parse of the text without them.
    const std::string inPlace = describe(root);
    std::u16string stripped;
    for (const char16_t c : text) {
      if (c != u'\r' && c != u'\n' && c != u'\t') stripped.push_back(c);
    }
    resetErrors();
    _tagXMLNode plain;
    plain.ParseNode(stripped, 0, DefaultParseInfo);
    if (describe(plain) != inPlace) std::abort();
  }
  {
    resetErrors();
    _tagXMLNode root;
    ParseTemplateText(text, &root);
    checkWriter(root);
    // Parsing again into the same root appends; it must stay sound as well.
    ParseTemplateText(text, &root);
    checkWriter(root);
  }
  {
    // The raw text, without preparation, from a position inside it.
    resetErrors();
    _tagXMLNode root;
    const std::size_t start = text.empty() ? 0 : text[0] % (text.size() + 1);
    const auto end = root.ParseNode(text, start, DefaultParseInfo);
    if (end && *end > text.size()) std::abort();
    if (DefaultParseInfo.errorOccurred &&
        (DefaultParseInfo.errorCode < 1 || DefaultParseInfo.errorCode > 4 || !DefaultParseInfo.errorPosition ||
         *DefaultParseInfo.errorPosition > text.size())) {
      std::abort();
    }
    checkWriter(root);
  }
  DefaultParseInfo.trimValue = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool trim = size > 0 && (data[size - 1] & 1) != 0;
  exercise(Cp949ToUtf16(bytes), trim);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  exercise(units, !trim);
  return 0;
}
