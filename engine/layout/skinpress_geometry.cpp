// Geometry edits of the layout trees: resolving negative sizes, shifting
// bitmap entries, the second position of template controls and the outline
// attribute of Static and Slider controls.
#include "engine/layout/skinpress.h"

#include <algorithm>

#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_value.h"

using layout_schema::resolveAttribute;

namespace {

// Bitmap entry attributes 1 to 4 (x, y, width, height). An entry with fewer
// attributes has only those it holds resolved.
void resolveBitmapEntries(_tagXMLNode* group, std::int32_t width, std::int32_t height) {
  if (!group) return;
  for (const auto& entry : group->children) {
    resolveAttribute(*entry, 1, width);
    resolveAttribute(*entry, 2, height);
    resolveAttribute(*entry, 3, width);
    resolveAttribute(*entry, 4, height);
  }
}

// Position entry attributes 0 to 3 (left, top, width, height) of every entry
// of a control or extra list. An entry without a position entry is skipped.
void resolvePositions(_tagXMLNode* list, std::int32_t width, std::int32_t height) {
  if (!list) return;
  for (const auto& control : list->children) {
    _tagXMLNode* position = control->childAt(0);
    if (!position) continue;
    resolveAttribute(*position, 0, width);
    resolveAttribute(*position, 1, height);
    resolveAttribute(*position, 2, width);
    resolveAttribute(*position, 3, height);
  }
}

bool isOutlinedKind(const _tagXMLNode& control) {
  const std::u16string* kind = control.attributeValueAt(1);
  return kind && (equalsIgnoreCase(*kind, u"Static") || equalsIgnoreCase(*kind, u"Slider"));
}

}  // namespace

void CSkinpress::ConvertNegativeSize(std::int32_t windowIndex, std::int32_t width, std::int32_t height,
                                     std::int32_t mode) {
  if (windowIndex < 0 || windowIndex >= kLayoutCount) return;
  _tagXMLNode& root = layoutRoots[windowIndex];
  // A root without the bitmap group or control list has nothing to resolve
  // there; the other parts are still resolved.
  if (mode == 0 || mode == 1) resolveBitmapEntries(layout_schema::bitmapGroup(root), width, height);
  if (mode == 0 || mode == 2) resolvePositions(layout_schema::controlList(root), width, height);
  resolvePositions(layout_schema::extraList(root), width, height);
}

void ConvertNegativeSize(_tagXMLNode* root) {
  if (!root) return;
  // The window size is read before anything changes, so a window entry with
  // a negative width is resolved against that same negative width. Without a
  // window entry holding width and height there is nothing to measure
  // against: the tree is left as it is.
  const _tagXMLNode* window = layout_schema::windowPosition(*root);
  if (!window) return;
  const std::optional<std::int32_t> width = layout_schema::intAttributeIfPresent(*window, 2);
  const std::optional<std::int32_t> height = layout_schema::intAttributeIfPresent(*window, 3);
  if (!width || !height) return;
  resolveBitmapEntries(layout_schema::bitmapGroup(*root), *width, *height);
  resolvePositions(layout_schema::controlList(*root), *width, *height);
}

void CSkinpress::ApplyHeight(std::int32_t windowIndex, std::int32_t height) {
  std::size_t first = 0;
  if (windowIndex == 2) {
    first = 17;
  } else if (windowIndex == 3) {
    first = 9;
  } else {
    return;
  }
  _tagXMLNode* group = layout_schema::bitmapGroup(layoutRoots[windowIndex]);
  if (!group) return;
  // An entry without a y value (attribute 2) is skipped.
  for (std::size_t i = first; i < group->childCount(); ++i) {
    layout_schema::addToAttribute(*group->children[i], 2, std::int64_t{height} + 2);
  }
}

void CSkinpress::SetTemplatePostion(std::u16string_view controlName, const RECT& rect) {
  _tagXMLNode* controls = layout_schema::controlList(projectRoot);
  if (!controls) return;
  const std::u16string left = formatDecimal(rect.left);
  const std::u16string top = formatDecimal(rect.top);
  const std::u16string width = formatDecimal(Saturate32(std::int64_t{rect.right} - rect.left));
  const std::u16string height = formatDecimal(Saturate32(std::int64_t{rect.bottom} - rect.top));
  for (const auto& control : controls->children) {
    const std::u16string* name = control->attributeValueAt(0);
    if (!name || !equalsIgnoreCase(*name, controlName)) continue;
    control->AddChildNode(u"position2");
    // The attributes go to the entry's second child: the new element when the
    // entry held only its position entry, an older child when it held more.
    // An entry that had no child at all has no second child now either; its
    // new "position2" stays without attributes.
    _tagXMLNode* second = control->childAt(1);
    if (!second) continue;
    second->AddAttribute(u"left", left);
    second->AddAttribute(u"top", top);
    second->AddAttribute(u"width", width);
    second->AddAttribute(u"height", height);
  }
}

void CSkinpress::AddOutlineAttr(_tagXMLNode* element) {
  if (!element) return;
  // Children with fewer than two attributes have no kind and are skipped.
  for (const auto& control : element->children) {
    if (isOutlinedKind(*control)) control->AddAttribute(u"drawOutline", u"false");
  }
}

void CSkinpress::RemoveOutlineAttr(_tagXMLNode* element) {
  if (!element) return;
  for (const auto& control : element->children) {
    if (!isOutlinedKind(*control)) continue;
    auto& attributes = control->attributes;
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(),
                                    [](const auto& a) { return equalsIgnoreCase(a->name, u"drawOutline"); }),
                     attributes.end());
  }
}
