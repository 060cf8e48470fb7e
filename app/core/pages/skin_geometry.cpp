#include "app/core/pages/skin_geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/core/base/window_index.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/int_math.h"

namespace {

using namespace window_index;
using i64 = std::int64_t;

_tagXMLNode* bitmapEntry(_tagXMLNode& root, std::size_t index) {
  _tagXMLNode* list = root.childAt(0);
  _tagXMLNode* group = list ? list->childAt(0) : nullptr;
  return group ? group->childAt(index) : nullptr;
}

_tagXMLNode* controlEntry(_tagXMLNode& root, std::size_t index) {
  _tagXMLNode* list = root.childAt(1);
  return list ? list->childAt(index) : nullptr;
}

_tagXMLNode* positionOf(_tagXMLNode* control) { return control ? control->childAt(0) : nullptr; }

// Replaces the value of an attribute the element has; a damaged entry that
// lacks it is left alone, as the engine does.
void setAttribute(_tagXMLNode* element, std::size_t index, const std::u16string& value) {
  if (_tagXMLAttribute* attribute = element ? element->attributeAt(index) : nullptr) attribute->value = value;
}

// The skin geometry written into the layouts when a skin is built.
enum class Place {
  kBitmapEntry,          // bitmap entry `index`
  kWindowPosition,       // the window entry's position entry
  kWindowPositionChild,  // child `index` of the window entry's position entry
  kControlPosition,      // the position entry of control entry `index`
};
// The client heights are the window's height less the client area's top, so
// that the area ends with the window.
enum class Value {
  kWidth,
  kHeight,
  kLyricWidth,
  kLyricHeight,
  kPlaylistHeight,
  kLyricClientHeight,
  kPlaylistClientHeight
};
struct GeometryWrite {
  int layout;
  Place place;
  std::size_t index;
  std::size_t attribute;
  Value value;
};
constexpr GeometryWrite kGeometry[] = {
    {kControlLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 1, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 2, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 0, 4, Value::kHeight},
    {kControlLayout, Place::kBitmapEntry, 2, 2, Value::kHeight},
    {kControlLayout, Place::kWindowPositionChild, 2, 2, Value::kWidth},
    {kControlLayout, Place::kWindowPositionChild, 2, 3, Value::kHeight},
    {kControlLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kControlLayout, Place::kControlPosition, 2, 2, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 1, 3, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 2, 3, Value::kWidth},
    {kEqualizerLayout, Place::kWindowPositionChild, 2, 2, Value::kWidth},
    {kEqualizerLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kEqualizerLayout, Place::kControlPosition, 2, 2, Value::kWidth},
    {kControlShadeLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    {kLyricLayout, Place::kWindowPositionChild, 1, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kWindowPositionChild, 1, 3, Value::kLyricClientHeight},
    {kPlaylistLayout, Place::kWindowPositionChild, 1, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPositionChild, 1, 3, Value::kPlaylistClientHeight},
    // The windows' own sizes, which the player reads the window from: the
    // rows above resize their client areas and faces only, so without these
    // an equalizer narrower than the theme's, or an all-window skin's lyric
    // and playlist, would keep the theme's window size around the new face.
    {kEqualizerLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    // The shaded windows take the main window's width above; their face is
    // the left part of the theme's wider one.
    {kControlShadeLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kLyricShadeLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kLyricLayout, Place::kWindowPosition, 0, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kWindowPosition, 0, 3, Value::kLyricHeight},
    {kPlaylistLayout, Place::kWindowPosition, 0, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPosition, 0, 3, Value::kPlaylistHeight},
    // What the player drags, snaps and frames the window by follows its width
    // too: the equalizer's drag and snap areas, the shaded windows' drag area
    // and frame, an all-window skin's lyric and playlist drag area and title bar.
    {kEqualizerLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kEqualizerLayout, Place::kWindowPositionChild, 1, 2, Value::kWidth},
    {kControlShadeLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kControlShadeLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kLyricLayout, Place::kWindowPositionChild, 0, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kControlPosition, 1, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPositionChild, 0, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kControlPosition, 1, 2, Value::kLyricWidth},
};

_tagXMLNode* geometryTarget(CSkinpress& layouts, const GeometryWrite& write) {
  _tagXMLNode& root = layouts.layoutRoots[write.layout];
  switch (write.place) {
    case Place::kBitmapEntry:
      return bitmapEntry(root, write.index);
    case Place::kWindowPosition:
      return positionOf(controlEntry(root, 0));
    case Place::kWindowPositionChild: {
      _tagXMLNode* position = positionOf(controlEntry(root, 0));
      return position ? position->childAt(write.index) : nullptr;
    }
    case Place::kControlPosition:
      return positionOf(controlEntry(root, write.index));
  }
  return nullptr;
}

// The text a geometry row writes; none for a row that is to stay as the
// theme has it.
std::optional<std::u16string> geometryValue(Value value, const SkinData& data, const _tagXMLNode* target) {
  const std::int32_t w = data.SkinSize.cx;
  switch (value) {
    case Value::kWidth:
      return formatDecimal(w);
    case Value::kHeight:
      return formatDecimal(data.SkinSize.cy);
    default:
      break;
  }
  // A main-window-only skin keeps the lyric and playlist sizes of the
  // theme's own layouts: the player's default windows fit whatever main
  // window the template has, and a fixed size would only be a guess.
  if (data.SkinType != ST_USEALLWINDOW) return std::nullopt;
  const int detail = data.DetailSkinType;
  if (detail < 0 || detail > 2) return std::nullopt;
  switch (value) {
    case Value::kLyricWidth:
      return formatDecimal(detail == 0 ? Saturate32(i64{w} * 2) : w);
    case Value::kLyricHeight:
      return std::u16string(u"200");
    case Value::kPlaylistHeight:
      return std::u16string(detail == 2 ? u"300" : u"200");
    case Value::kLyricClientHeight:
    case Value::kPlaylistClientHeight: {
      const std::int32_t height = value == Value::kPlaylistClientHeight && detail == 2 ? 300 : 200;
      const std::u16string* top = target ? target->attributeValueAt(1) : nullptr;
      return formatDecimal(std::max<std::int32_t>(0, height - std::clamp(top ? parseDecimal(*top) : 0, 0, height)));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

void WriteSkinGeometry(CSkinpress& layouts, const SkinData& data) {
  for (const GeometryWrite& write : kGeometry) {
    _tagXMLNode* target = geometryTarget(layouts, write);
    const std::optional<std::u16string> value = geometryValue(write.value, data, target);
    if (!value) continue;
    setAttribute(target, write.attribute, *value);
  }
}
