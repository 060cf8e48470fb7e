#include "app/core/pages/template_preview.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/base/picture_source.h"
#include "app/core/base/resource_bitmaps.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skin_data.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_value.h"
#include "platform/int_math.h"

namespace {

constexpr int kLayoutMasks[3] = {kBitmapLoadMask550x500, kBitmapLoadMask275x500, kBitmapLoadMask550x300};

using layout_schema::intAttribute;

// The bitmap a template control draws with: its child 1 names it, but the
// spectrum keeps the name in attribute 2 of its child 15.
const std::u16string* controlBitmapName(const _tagXMLNode* control) {
  const std::u16string* name = control->attributeValueAt(0);
  if (name && equalsIgnoreCase(*name, u"Spectrum")) {
    const _tagXMLNode* property = control->childAt(15);
    return property ? property->attributeValueAt(2) : nullptr;
  }
  const _tagXMLNode* state = control->childAt(1);
  return state ? state->attributeValueAt(0) : nullptr;
}

// The first record whose bitmap entry carries `name` exactly; null for none.
const EachImageContents* recordNamed(const std::vector<std::unique_ptr<EachImageContents>>& records,
                                     const std::u16string* name) {
  if (!name) return nullptr;
  for (const auto& r : records) {
    const std::u16string* entryName = r->node ? r->node->attributeValueAt(0) : nullptr;
    if (entryName && *entryName == *name) return r.get();
  }
  return nullptr;
}

bool outlinedKind(const std::u16string* type) {
  return type && (equalsIgnoreCase(*type, u"Static") || equalsIgnoreCase(*type, u"Slider") ||
                  equalsIgnoreCase(*type, u"Custom"));
}

// Every visible control from the fourth on: its bitmap's classes shaded
// against the picture, and the outline of the kinds that draw no bitmap.
void showControls(CImage& preview, CTemplateMake& templ) {
  const _tagXMLNode* controls = layout_schema::controlList(*templ.GetTemplateXml());
  if (!controls) return;
  const auto& records = *templ.GetEachImageContents();
  const std::int64_t width = preview.GetWidth(), height = preview.GetHeight();
  for (std::size_t c = 3; c < controls->childCount(); ++c) {
    const _tagXMLNode* control = controls->childAt(c);
    const _tagXMLNode* position = layout_schema::positionEntry(control);
    if (!position || layout_schema::isHiddenPosition(position)) continue;
    std::int64_t x = intAttribute(position, 0), y = intAttribute(position, 1);
    const std::int64_t w = intAttribute(position, 2), h = intAttribute(position, 3);
    if (x < 0) x += width;
    if (y < 0) y += height;

    if (const EachImageContents* record = recordNamed(records, controlBitmapName(control))) {
      const std::int64_t ew = intAttribute(record->node, 3), eh = intAttribute(record->node, 4);
      // A class array that is not the entry's size says nothing about its pixels.
      if (ew > 0 && eh > 0 && static_cast<std::uint64_t>(ew * eh) == record->classes.size()) {
        ContrastByClass(&preview, Saturate32(x), Saturate32(y), Saturate32(std::min(w, ew)),
                        Saturate32(std::min(h, eh)), std::span<const std::int32_t>(record->classes),
                        static_cast<std::int32_t>(ew));
      }
    }
    if (outlinedKind(control->attributeValueAt(1))) {
      DrawOutLine(&preview, RECT{Saturate32(x), Saturate32(y), Saturate32(x + w), Saturate32(y + h)}, 0, 0);
    }
  }
}

}  // namespace

const CImage& TemplatePreview::image(const Scene& scene, bool fast) {
  if (!scene.picture) {
    clear();
    return preview_;
  }
  const bool allWindows = scene.skinType == ST_USEALLWINDOW;
  const Key key{scene.picture, scene.templ,  scene.skinType, scene.detail, scene.used,
                allWindows ? scene.wholeSize : scene.skinSize, scene.start, fast};
  if (key_ && *key_ == key) return preview_;
  if (allWindows) {
    buildAllWindows(preview_, scene, fast);
  } else {
    buildMainWindow(preview_, scene, fast);
  }
  key_ = key;
  ++generation_;
  return preview_;
}

void TemplatePreview::clear() {
  preview_.Destroy();
  key_.reset();
}

void TemplatePreview::buildMainWindow(CImage& preview, const Scene& scene, bool fast) const {
  const SIZE s = scene.skinSize;
  if (!scene.picture || !preview.Create(s.cx, s.cy, 24)) {
    preview.Destroy();
    return;
  }
  if (fast) {
    scene.picture->renderFast(preview, scene.used, scene.start);
  } else {
    scene.picture->renderExact(preview, scene.used, scene.start);
  }
  if (scene.templ) showControls(preview, *scene.templ);
}

void TemplatePreview::buildAllWindows(CImage& preview, const Scene& scene, bool fast) const {
  const SIZE whole = scene.wholeSize;
  if (!scene.picture || !preview.Create(whole.cx / 2, whole.cy / 2, 24)) {
    preview.Destroy();
    return;
  }
  if (fast) {
    // Straight from a reduced copy at half the used size.
    scene.picture->renderFast(preview, SIZE{scene.used.cx / 2, scene.used.cy / 2},
                              POINT{scene.start.x / 2, scene.start.y / 2});
  } else {
    CImage part;
    if (!part.Create(whole.cx, whole.cy, 24)) return;
    scene.picture->renderExact(part, scene.used, scene.start);
    part.Draw(preview, RECT{0, 0, preview.GetWidth(), preview.GetHeight()}, RECT{0, 0, whole.cx, whole.cy},
              kPlacementFilter);
  }
  const std::shared_ptr<const CImage> mask = bitmaps_.bitmap(kLayoutMasks[std::clamp(scene.detail, 0, 2)]);
  if (!mask || mask->IsNull()) return;
  const std::uint8_t* pb = preview.GetBits();
  const std::uint8_t corner[3] = {pb[0], pb[1], pb[2]};
  const std::int32_t w = std::min(preview.GetWidth(), mask->GetWidth());
  const std::int32_t h = std::min(preview.GetHeight(), mask->GetHeight());
  const std::int32_t maskBytes = mask->GetBPP() / 8;
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* p = preview.GetBits() + static_cast<std::ptrdiff_t>(y) * preview.GetPitch();
    const std::uint8_t* m = mask->GetBits() + static_cast<std::ptrdiff_t>(y) * mask->GetPitch();
    for (std::int32_t x = 0; x < w; ++x, p += 3, m += maskBytes) {
      const bool black = m[0] == 0 && m[1] == 0 && m[2] == 0;
      const bool white = m[0] == 255 && m[1] == 255 && m[2] == 255;
      const bool blue = m[0] == 255 && m[1] == 0 && m[2] == 0;
      if (blue) {
        p[0] = corner[0];
        p[1] = corner[1];
        p[2] = corner[2];
      } else if (black || white) {
        const COLORREF colour = RGB(p[2], p[1], p[0]);
        const COLORREF changed = black ? AddValue(colour) : DelValue(colour);
        p[0] = GetBValue(changed);
        p[1] = GetGValue(changed);
        p[2] = GetRValue(changed);
      }
    }
  }
}
