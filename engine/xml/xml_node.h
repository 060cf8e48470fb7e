#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/export.h"

// The one document model of the system: an element tree with attributes.
// Children and attributes keep document order and are addressed by position
// everywhere; duplicates are kept. Text is UTF-16; positions count UTF-16 units.

struct _tagXMLNode;

/// One attribute. `parent` never owns.
struct SKINPRESS_API _tagXMLAttribute {
  std::u16string name;
  std::u16string value;
  _tagXMLNode* parent = nullptr;

  /// Attributes come from a block pool inside the library (see xml_pool.h);
  /// `new`, `delete` and std::make_unique all go through it, on either side
  /// of the library boundary. A block freed on another thread is safe.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

/// One entry of an entity table: `reference` is the complete reference text
/// ("&amp;"), zero-terminated inside its fixed field.
struct SKINPRESS_API _tagXMLEntity {
  char16_t character = 0;
  char16_t reference[10] = {};
  std::int32_t referenceLength = 0;
};

/// The five references the parser decodes, in lookup order: &amp; &quot;
/// &apos; &lt; &gt;.
SKINPRESS_API extern const _tagXMLEntity DefaultEntityTable[5];

/// Settings and error report of one parse. Only the first error of a record
/// is kept; later ones are ignored.
struct SKINPRESS_API _tagXMLParseInfo {
  bool trimValue = false;
  bool decodeEntities = true;
  /// Table used for decoding; an empty span disables decoding.
  std::span<const _tagXMLEntity> entities{DefaultEntityTable};
  bool errorOccurred = false;
  std::optional<std::size_t> errorPosition;
  std::int32_t errorCode = 0;
  std::u16string errorText;
};

/// Deepest nesting the parser builds. An element with this many open
/// ancestors gets only its name and attributes when its start tag opens
/// content (ends in ">" rather than "/>"); the parse then returns none, as if
/// the text had ended inside it. Real layouts nest a handful of levels; the
/// cap keeps hostile files from making trees that recursive walks elsewhere
/// could not follow.
inline constexpr std::size_t kMaxXmlNesting = 1024;

/// The parse settings passed to every parse. Its error fields hold the first
/// error and are never reset. One per thread, so that skins made on several
/// threads at once (the command line's jobs) never share it; on the
/// interface thread it behaves as the single process-wide record it was.
SKINPRESS_API extern thread_local _tagXMLParseInfo DefaultParseInfo;

/// One element. Owns its children and attributes; `parent` never owns.
struct SKINPRESS_API _tagXMLNode {
  std::u16string name;
  /// The first non-empty run of character data met directly inside the element.
  std::u16string value;
  _tagXMLNode* parent = nullptr;
  std::vector<std::unique_ptr<_tagXMLNode>> children;
  std::vector<std::unique_ptr<_tagXMLAttribute>> attributes;

  _tagXMLNode() = default;
  _tagXMLNode(std::u16string nodeName, std::u16string nodeValue)
      : name(std::move(nodeName)), value(std::move(nodeValue)) {}
  // Elements are linked by parent pointers; copying one would leave the copy's
  // children pointing at the original. Use a deep copy (CSkinpress::CopyXml).
  _tagXMLNode(const _tagXMLNode&) = delete;
  _tagXMLNode& operator=(const _tagXMLNode&) = delete;
  ~_tagXMLNode();

  /// Elements come from a block pool inside the library (see xml_pool.h);
  /// `new`, `delete` and std::make_unique all go through it, on either side
  /// of the library boundary. A block freed on another thread is safe.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  /// A new heap element with no parent, children or attributes.
  static std::unique_ptr<_tagXMLNode> CreateNode(std::u16string name = {}, std::u16string value = {});

  /// Appends a new child and returns it (owned by this element).
  _tagXMLNode* AddChildNode(std::u16string childName = {}, std::u16string childValue = {});
  /// Adopts `node` as the last child and returns it. The node must not belong
  /// to another element.
  _tagXMLNode* AddChildNode(std::unique_ptr<_tagXMLNode> node);
  /// Appends an attribute; never looks for an existing one of the same name.
  _tagXMLAttribute* AddAttribute(std::u16string attributeName, std::u16string attributeValue);
  /// Destroys the direct child `node` (found by identity) with its subtree.
  /// False when it is not a direct child.
  bool RemoveChildNode(const _tagXMLNode* node);
  /// Destroys the attribute `attribute` of this element; false when it is not one.
  bool RemoveAttribute(const _tagXMLAttribute* attribute);
  /// Destroys all children and attributes; `name` and `value` stay.
  void ClearNode();

  /// Parses one element starting at the first '<' at or after `position` into
  /// this element, without clearing it first: a non-empty name replaces
  /// `name`, a non-empty `value` is kept, attributes and children are appended.
  /// Returns the position just after the element, the position where an error
  /// ended it, or nullopt when the text ended inside a start tag or held no '<'.
  std::optional<std::size_t> ParseNode(std::u16string_view text, std::size_t position, _tagXMLParseInfo& info);

  // Position-safe accessors: the layout files are user-editable, so every
  // lookup by position may miss. They return null instead of reading outside.

  /// Child `index`, or null when there are not that many children.
  _tagXMLNode* childAt(std::size_t index) const { return index < children.size() ? children[index].get() : nullptr; }
  /// Attribute `index`, or null when there are not that many attributes.
  _tagXMLAttribute* attributeAt(std::size_t index) const {
    return index < attributes.size() ? attributes[index].get() : nullptr;
  }
  /// Value of attribute `index`, or null when there is no such attribute.
  const std::u16string* attributeValueAt(std::size_t index) const {
    const _tagXMLAttribute* a = attributeAt(index);
    return a ? &a->value : nullptr;
  }
  std::size_t childCount() const { return children.size(); }
  std::size_t attributeCount() const { return attributes.size(); }
};
