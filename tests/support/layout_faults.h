#pragma once

// How a window's controls sit in it, as a player draws them: each visible
// control inside the window, none over another, every state image as large
// as its control, and the window's own areas and frames as large as the
// window. One line per fault, empty when the window is finished.

#include <string>
#include <vector>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"

namespace testing_support {

struct LayoutBox {
  int left = 0, top = 0, width = 0, height = 0;
  bool meets(const LayoutBox& o) const {
    return left < o.left + o.width && o.left < left + width && top < o.top + o.height && o.top < top + height;
  }
  bool holds(const LayoutBox& o) const {
    return o.left >= left && o.top >= top && o.left + o.width <= left + width && o.top + o.height <= top + height;
  }
};

inline std::u16string layoutText(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? *v : std::u16string();
}

inline int layoutNumber(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? parseDecimal(*v) : 0;
}

/// Attributes `first`..`first + 3` of a node as a box, negative values
/// counted from the far edge of a `w` x `h` window.
inline LayoutBox layoutBox(const _tagXMLNode* node, int w, int h, std::size_t first = 0) {
  auto resolve = [](int v, int size) { return v < 0 ? v + size : v; };
  return {resolve(layoutNumber(node, first), w), resolve(layoutNumber(node, first + 1), h),
          resolve(layoutNumber(node, first + 2), w), resolve(layoutNumber(node, first + 3), h)};
}

inline std::string describeBox(const LayoutBox& b) {
  return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") " + std::to_string(b.width) + " x " +
         std::to_string(b.height);
}

/// The faults of one window layout drawn at `w` x `h` (the window entry's
/// own size is not consulted, so a caller can try any width).
/// - a visible control (not a Frame or the Border entry) outside the window,
/// - two visible controls that overlap, except a Gradation holding the
///   display drawn over it,
/// - a Button, Toggle or Static whose first state, or a Slider whose track,
///   is smaller or larger than the control (a cut or spilling picture),
/// - a DragArea or SnapArea of the window entry, or a Frame control, that
///   is not as wide as the window, and a ClientArea outside it.
inline std::vector<std::string> LayoutFaults(const _tagXMLNode& root, int w, int h) {
  std::vector<std::string> faults;
  const _tagXMLNode* list = root.childAt(1);
  const _tagXMLNode* bitmaps = root.childAt(0) ? root.childAt(0)->childAt(0) : nullptr;
  if (!list || !list->childAt(0)) return {"no control list"};
  const LayoutBox window{0, 0, w, h};
  auto entry = [&](const std::u16string& name) -> const _tagXMLNode* {
    if (!bitmaps) return nullptr;
    for (const auto& e : bitmaps->children)
      if (layoutText(e.get(), 0) == name) return e.get();
    return nullptr;
  };

  if (const _tagXMLNode* position = list->childAt(0)->childAt(0)) {
    for (const auto& area : position->children) {
      const LayoutBox b = layoutBox(area.get(), w, h);
      const std::string name = Utf16ToUtf8(area->name);
      if (!window.holds(b)) faults.push_back("window area " + name + " " + describeBox(b) + " leaves the window");
      if ((area->name == u"DragArea" || area->name == u"SnapArea") && b.width != w)
        faults.push_back("window area " + name + " is " + std::to_string(b.width) + " wide");
    }
  }

  struct Drawn {
    std::string name;
    std::u16string kind;
    LayoutBox box;
  };
  std::vector<Drawn> drawn;
  for (std::size_t k = 1; k < list->childCount(); ++k) {
    const _tagXMLNode* control = list->childAt(k);
    const _tagXMLNode* position = control->childAt(0);
    const std::string name = Utf16ToUtf8(layoutText(control, 0));
    const std::u16string kind = layoutText(control, 1);
    const LayoutBox b = layoutBox(position, w, h);
    if (kind == u"Frame") {
      if (b.width != w) faults.push_back("frame " + name + " is " + std::to_string(b.width) + " wide");
      continue;
    }
    if (position && position->attributeCount() == 5 && equalsIgnoreCase(layoutText(position, 4), u"false")) continue;
    if (!window.holds(b)) faults.push_back(name + " " + describeBox(b) + " leaves the window");
    for (const Drawn& other : drawn) {
      const bool behind =
          (other.kind == u"Gradation" && other.box.holds(b)) || (kind == u"Gradation" && b.holds(other.box));
      if (b.meets(other.box) && !behind) faults.push_back(name + " lies over " + other.name);
    }
    drawn.push_back({name, kind, b});
    // The picture the player draws for the control.
    for (std::size_t j = 1; j < control->childCount(); ++j) {
      const _tagXMLNode* part = control->childAt(j);
      const bool state = (kind == u"Button" || kind == u"Toggle" || kind == u"Static") && part->attributeAt(0) &&
                         part->attributeAt(0)->name == u"bitmap";
      const bool track = kind == u"Slider" && (part->name == u"bground" || part->name == u"advanced");
      if (!state && !track) continue;
      const _tagXMLNode* e = entry(layoutText(part, 0));
      if (!e) {
        faults.push_back(name + " names a missing bitmap " + Utf16ToUtf8(layoutText(part, 0)));
        continue;
      }
      const LayoutBox picture = layoutBox(e, w, h, 1);
      if (picture.width != b.width || picture.height != b.height)
        faults.push_back(name + "'s picture " + Utf16ToUtf8(layoutText(part, 0)) + " is " +
                         std::to_string(picture.width) + " x " + std::to_string(picture.height) + ", the control " +
                         std::to_string(b.width) + " x " + std::to_string(b.height));
    }
  }
  return faults;
}

}  // namespace testing_support
