#pragma once

// Shared by the control and equalizer sheet tests: a skin picture whose every
// pixel differs, a template bitmap painted with key colours whose classes the
// test knows by itself, and an expectation of a recoloured cut-out computed
// pixel by pixel, independently of the writers.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "tests/support/image_testing.h"

namespace sheet_testing {

/// A rectangle as left, top, width, height.
struct Box {
  std::int32_t x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Box&, const Box&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << ")";
  }
};

/// A picture whose pixels are all distinct (red from x, green from y) and
/// whose lightness varies, so both AutoColorConvert branches occur.
inline CImage gradient(std::int32_t w, std::int32_t h) {
  CImage image = testing_support::makeImage(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      testing_support::setPixelAt(image, x, y,
                                  RGB(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8),
                                      static_cast<std::uint8_t>(40 + (x * 7 + y * 3) % 200)));
    }
  }
  return image;
}

/// Key colours of a template bitmap and the class each stands for.
inline constexpr COLORREF kKeyColours[6] = {RGB(10, 20, 30), RGB(255, 255, 255), RGB(0, 0, 0),
                                            RGB(0, 0, 255),  RGB(255, 0, 0),     RGB(200, 200, 200)};
inline constexpr std::int32_t kKeyClasses[6] = {0, 1, 2, 3, 4, 0};

/// Paints a pattern of key colours into the w x h block at (x, y) of a
/// template bitmap (a different pattern per seed) and returns the classes the
/// block must get, row by row.
inline std::vector<std::int32_t> paintKeys(CImage& bitmap, const Box& b, std::int32_t seed) {
  std::vector<std::int32_t> classes;
  for (std::int32_t j = 0; j < b.h; ++j) {
    for (std::int32_t i = 0; i < b.w; ++i) {
      const std::int32_t k = (i * 3 + j * 2 + seed) % 6;
      testing_support::setPixelAt(bitmap, b.x + i, b.y + j, kKeyColours[k]);
      classes.push_back(kKeyClasses[k]);
    }
  }
  return classes;
}

/// Pixel (x, y) of a picture, black outside it.
inline COLORREF pixelOrBlack(const CImage& image, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return 0;
  return testing_support::pixelAt(image, x, y);
}

/// The cut-out of `box` from `skin` recoloured as the sheets do it: class 1
/// the base + 100, class 2 the base - 80 (the base being the fixed colour or
/// the pixel's own), class 4 the contrast of the fixed colour or of the
/// cut-out's first pixel, then, with `outline`, a ring over the cut-out's
/// border pixels in the contrast of the fixed colour or of the recoloured
/// first pixel. `classes` has `classWidth` columns (a record may be narrower
/// or wider than the cut-out; missing classes leave the pixel).
inline std::vector<COLORREF> expectedCutOut(const CImage& skin, const Box& box,
                                            const std::vector<std::int32_t>& classes, const COLORREF* fixed,
                                            bool outline) {
  std::vector<COLORREF> out(static_cast<std::size_t>(box.w) * box.h);
  const COLORREF contrast = AutoColorConvert(fixed ? *fixed : pixelOrBlack(skin, box.x, box.y));
  for (std::int32_t j = 0; j < box.h; ++j) {
    for (std::int32_t i = 0; i < box.w; ++i) {
      const COLORREF own = pixelOrBlack(skin, box.x + i, box.y + j);
      const COLORREF base = fixed ? *fixed : own;
      const std::size_t index = static_cast<std::size_t>(j) * box.w + i;
      const std::int32_t c = index < classes.size() ? classes[index] : 0;
      out[index] = c == 1 ? AddValue(base) : c == 2 ? DelValue(base) : c == 4 ? contrast : own;
    }
  }
  if (outline && !out.empty()) {
    const COLORREF ring = AutoColorConvert(fixed ? *fixed : out[0]);
    for (std::int32_t j = 0; j < box.h; ++j) {
      for (std::int32_t i = 0; i < box.w; ++i) {
        if (i == 0 || j == 0 || i == box.w - 1 || j == box.h - 1) out[static_cast<std::size_t>(j) * box.w + i] = ring;
      }
    }
  }
  return out;
}

/// Whether the w x h block at (x, y) of `image` holds `expected` (row by row);
/// names the first pixel that differs. Pixels outside the image are not
/// compared (an image cut off by the sheet's edge).
inline ::testing::AssertionResult blockEquals(const CImage& image, std::int32_t x, std::int32_t y, std::int32_t w,
                                              std::int32_t h, const std::vector<COLORREF>& expected) {
  for (std::int32_t j = 0; j < h; ++j) {
    for (std::int32_t i = 0; i < w; ++i) {
      if (x + i < 0 || y + j < 0 || x + i >= image.GetWidth() || y + j >= image.GetHeight()) continue;
      const COLORREF e = expected[static_cast<std::size_t>(j) * w + i];
      const COLORREF a = testing_support::pixelAt(image, x + i, y + j);
      if (a != e) {
        return ::testing::AssertionFailure()
               << "pixel (" << i << ", " << j << ") of the block at (" << x << ", " << y
               << "): " << testing_support::describeColour(a) << ", expected " << testing_support::describeColour(e);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

/// The whole picture as a block, row by row.
inline std::vector<COLORREF> pixelsOf(const CImage& image) {
  std::vector<COLORREF> out;
  for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < image.GetWidth(); ++x) out.push_back(testing_support::pixelAt(image, x, y));
  }
  return out;
}

/// A bitmap entry: name, x, y, width, height.
inline _tagXMLNode* addEntry(_tagXMLNode* group, const std::u16string& name, const Box& b) {
  _tagXMLNode* e = group->AddChildNode(u"Bitmap");
  e->AddAttribute(u"name", name);
  e->AddAttribute(u"x", formatDecimal(b.x));
  e->AddAttribute(u"y", formatDecimal(b.y));
  e->AddAttribute(u"width", formatDecimal(b.w));
  e->AddAttribute(u"height", formatDecimal(b.h));
  return e;
}

/// A control entry (name, kind) with its position entry.
inline _tagXMLNode* addControl(_tagXMLNode* list, const std::u16string& name, const std::u16string& kind,
                               const Box& b) {
  _tagXMLNode* c = list->AddChildNode(u"Control");
  c->AddAttribute(u"name", name);
  c->AddAttribute(u"type", kind);
  _tagXMLNode* pos = c->AddChildNode(u"position");
  pos->AddAttribute(u"left", formatDecimal(b.x));
  pos->AddAttribute(u"top", formatDecimal(b.y));
  pos->AddAttribute(u"width", formatDecimal(b.w));
  pos->AddAttribute(u"height", formatDecimal(b.h));
  return c;
}

/// A child whose attribute 0 is named `attribute` with the value `name`; the
/// element name matters for slider parts only.
inline _tagXMLNode* addPart(_tagXMLNode* control, const std::u16string& element, const std::u16string& name,
                            const std::u16string& attribute = u"bitmap") {
  _tagXMLNode* p = control->AddChildNode(element);
  p->AddAttribute(attribute, name);
  return p;
}

/// Attributes 1 to 4 of a bitmap entry as a box.
inline Box entryBox(const _tagXMLNode* entry) {
  auto at = [&](std::size_t k) {
    const std::u16string* v = entry->attributeValueAt(k);
    return v ? parseDecimal(*v) : -999999;
  };
  return Box{at(1), at(2), at(3), at(4)};
}

/// Whether an element has an attribute of that name (exact).
inline bool hasAttribute(const _tagXMLNode* node, const std::u16string& name) {
  for (const auto& a : node->attributes) {
    if (a->name == name) return true;
  }
  return false;
}

/// The store with its protected members reachable from tests.
class SheetStore : public CImageControl {
 public:
  using CImageControl::GetGroupColor;
  using CImageControl::ReadImage;

  /// Classifies `bitmap` for the group as the store's loading does, into the
  /// next list (list 0 first).
  void loadList(const CImage& bitmap, _tagXMLNode* group, std::size_t window) {
    windowImages[window] = bitmap;
    currentImage = &windowImages[window];
    ReadImage(group);
  }
};

/// A sheet layout being built: a root with its bitmap group and control
/// list, the template bitmap painted with key colours as entries are added
/// (the classes each entry must get are kept), and a 40 x 30 skin picture.
/// The tests put the pictures into the store for their window.
class SheetLayoutFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kW = 40;
  static constexpr std::int32_t kH = 30;

  explicit SheetLayoutFixture(std::int32_t firstSeed) : nextSeed(firstSeed) {}

  SheetStore store;
  _tagXMLNode root;
  _tagXMLNode* group = nullptr;
  _tagXMLNode* controls = nullptr;
  CImage skin = gradient(kW, kH);
  CImage bitmap = testing_support::makeImage(100, 60, RGB(1, 2, 3));
  /// The classes each entry must have, as this test painted them.
  std::map<std::u16string, std::vector<std::int32_t>> classes;
  std::int32_t nextSeed;

  /// The bitmap list with its group, and the control list.
  void buildRoot() {
    group = root.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
    controls = root.AddChildNode(u"ControlList");
  }

  /// A bitmap entry at `at` of the template bitmap, painted with its own key
  /// pattern.
  _tagXMLNode* entry(const std::u16string& name, const Box& at) {
    classes[name] = paintKeys(bitmap, at, nextSeed++);
    return addEntry(group, name, at);
  }

  /// Entry 0 (background, named `name`) at (x0, y0) and entries 1 and 2
  /// (`prefix` + "title", "shade"), plus the window entry (the reference of
  /// negative values).
  void addBackground(const std::u16string& name, const std::u16string& prefix, std::int32_t x0, std::int32_t y0) {
    addEntry(group, name, Box{x0, y0, 7, 7});
    addEntry(group, prefix + u"title", Box{0, 50, 3, 2});
    addEntry(group, prefix + u"shade", Box{0, 55, 4, 2});
    addControl(controls, u"Window", u"Window", Box{0, 0, kW, kH});
  }
};

}  // namespace sheet_testing
