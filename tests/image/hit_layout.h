#pragma once

// Builds small layouts by hand for the hit-testing and moving tests: a root
// with a bitmap list, a control list and optionally an extra list, plus the
// image store records that point at its bitmap entries.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"

namespace hit_testing {

/// Appends the four position attributes (and an optional fifth) to an element.
inline void addPosition(_tagXMLNode* pos, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  pos->AddAttribute(u"left", formatDecimal(x));
  pos->AddAttribute(u"top", formatDecimal(y));
  pos->AddAttribute(u"width", formatDecimal(w));
  pos->AddAttribute(u"height", formatDecimal(h));
}

/// One layout root being filled: children 0 (bitmap list) and 1 (control
/// list) always exist; the extra list only after extraList().
class LayoutBuilder {
 public:
  explicit LayoutBuilder(_tagXMLNode& root) : root_(root) {
    _tagXMLNode* bitmaps = root_.AddChildNode(u"BitmapList");
    group_ = bitmaps->AddChildNode(u"Bitmaps");
    controls_ = root_.AddChildNode(u"ControlList");
  }

  _tagXMLNode* group() const { return group_; }
  _tagXMLNode* controls() const { return controls_; }

  /// A bitmap entry: name, x, y, width, height.
  _tagXMLNode* bitmap(const std::u16string& name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    _tagXMLNode* b = group_->AddChildNode(u"Bitmap");
    b->AddAttribute(u"name", name);
    b->AddAttribute(u"x", formatDecimal(x));
    b->AddAttribute(u"y", formatDecimal(y));
    b->AddAttribute(u"width", formatDecimal(w));
    b->AddAttribute(u"height", formatDecimal(h));
    return b;
  }

  /// A control entry with its position entry and, when `bitmapName` is not
  /// empty, a child 1 naming its bitmap.
  _tagXMLNode* control(const std::u16string& name, const std::u16string& kind, std::int32_t x, std::int32_t y,
                       std::int32_t w, std::int32_t h, const std::u16string& bitmapName = {}) {
    _tagXMLNode* c = controls_->AddChildNode(u"Control");
    c->AddAttribute(u"name", name);
    c->AddAttribute(u"type", kind);
    addPosition(c->AddChildNode(u"position"), x, y, w, h);
    if (!bitmapName.empty()) c->AddChildNode(u"bitmap")->AddAttribute(u"bitmap", bitmapName);
    return c;
  }

  /// The extra list (child 2), created on first use.
  _tagXMLNode* extraList() {
    if (root_.childCount() < 3) root_.AddChildNode(u"ExtraList");
    return root_.childAt(2);
  }

  /// A group entry of the extra list.
  _tagXMLNode* groupEntry(const std::u16string& name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    _tagXMLNode* g = extraList()->AddChildNode(u"Group");
    g->AddAttribute(u"name", name);
    addPosition(g->AddChildNode(u"position"), x, y, w, h);
    return g;
  }

 private:
  _tagXMLNode& root_;
  _tagXMLNode* group_ = nullptr;
  _tagXMLNode* controls_ = nullptr;
};

/// Makes the control hidden: a fifth position attribute "false" in the given case.
inline void hide(_tagXMLNode* control, const std::u16string& value = u"false") {
  control->childAt(0)->AddAttribute(u"visible", value);
}

/// Appends a record for a bitmap entry to list `list` of the store (lists
/// up to `list` are created).
inline EachImageContents* addRecord(CImageControl& store, std::size_t list, _tagXMLNode* bitmapEntry,
                                    std::vector<std::int32_t> classes = {}) {
  if (store.imageContents.size() <= list) store.imageContents.resize(list + 1);
  auto record = std::make_unique<EachImageContents>();
  record->node = bitmapEntry;
  record->classes = std::move(classes);
  store.imageContents[list].push_back(std::move(record));
  return store.imageContents[list].back().get();
}

/// The value of attribute `index` of an element ("<none>" when missing).
inline std::u16string attr(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node->attributeValueAt(index);
  return v ? *v : std::u16string(u"<none>");
}

/// Attributes 0 to 3 of a control's position entry as numbers.
inline std::vector<std::int32_t> positionOf(const _tagXMLNode* control) {
  std::vector<std::int32_t> out;
  const _tagXMLNode* pos = control->childAt(0);
  for (std::size_t k = 0; k < 4; ++k) out.push_back(parseDecimal(attr(pos, k)));
  return out;
}

/// The store with its protected helpers reachable from tests.
class ExposedImageControl : public CImageControl {
 public:
  using CImageControl::GetButtonRect;
  using CImageControl::GetGroupRect;
  using CImageControl::IsGroupMember;
};

}  // namespace hit_testing
