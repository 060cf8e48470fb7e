#include "app/core/pages/button_editor.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "app/core/base/window_index.h"
#include "engine/image/image_control.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/int_math.h"

namespace {

using i64 = std::int64_t;

// Layout positions come from user-editable files: sums are taken in 64 bits.
RECT makeRect(i64 left, i64 top, i64 right, i64 bottom) {
  return RECT{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
}

RECT offsetRect(const RECT& r, i64 dx, i64 dy) {
  return makeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// Containers are never selected; the kinds compare as the engine's hit test
// compares them, with regard to case.
bool isContainer(const _tagXMLNode& control) {
  const std::u16string* kind = control.attributeValueAt(1);
  return kind && (*kind == u"Frame" || *kind == u"Border");
}

bool isHidden(const _tagXMLNode& control) {
  return layout_schema::isHiddenPosition(layout_schema::positionEntry(&control));
}

POINT difference(POINT to, POINT from) { return POINT{Saturate32(i64{to.x} - from.x), Saturate32(i64{to.y} - from.y)}; }

}  // namespace

void ButtonEditor::reset() {
  clearSelection();
  lastMoveOverlapped_ = false;
  moved_ = false;
}

void ButtonEditor::clearSelection() {
  selection_.clear();
  endGesture();
}

void ButtonEditor::endGesture() {
  moving_.clear();
  rubberBand_.reset();
  gesture_ = Gesture::kNone;
}

std::vector<RECT> ButtonEditor::selectionRects() const {
  if (!moving_.empty()) return moving_;
  std::vector<RECT> rects;
  rects.reserve(selection_.size());
  for (const Selected& s : selection_) rects.push_back(s.rect);
  return rects;
}

POINT ButtonEditor::toArea(POINT page) const { return difference(page, POINT{area_.left, area_.top}); }

ButtonEditor::Selected ButtonEditor::selectedFromLayout(_tagXMLNode* control) const {
  const ImageRect r = images_.GetLayoutRect(control);
  const i64 left = i64{area_.left} + r.left;
  const i64 top = i64{area_.top} + r.top;
  return Selected{control, makeRect(left, top, left + r.width, top + r.height), SIZE{r.width, r.height}};
}

bool ButtonEditor::isSelected(const _tagXMLNode* control) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [control](const Selected& s) { return s.control == control; });
}

void ButtonEditor::refreshFromLayout() {
  for (Selected& s : selection_) s = selectedFromLayout(s.control);
}

RECT ButtonEditor::bandTo(POINT point) const {
  const RECT& area = area_;
  const auto clampX = [&area](i64 x) { return std::max<i64>(area.left, std::min<i64>(x, area.right)); };
  const auto clampY = [&area](i64 y) { return std::max<i64>(area.top, std::min<i64>(y, area.bottom)); };
  const i64 x0 = clampX(pressPoint_.x), x1 = clampX(point.x);
  const i64 y0 = clampY(pressPoint_.y), y1 = clampY(point.y);
  return makeRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void ButtonEditor::selectByBand(const RECT& band) {
  if (images_.imageContents.empty()) return;
  const RECT inArea = offsetRect(band, -i64{area_.left}, -i64{area_.top});
  // The controls are reached from the main window's bitmap entries, in their
  // order, as the hit test reaches them.
  for (const auto& record : images_.imageContents[0]) {
    _tagXMLNode* control = record && record->node ? CSkinpress::FindBitmaptoLayout(record->node) : nullptr;
    if (!control || isContainer(*control) || isHidden(*control) || isSelected(control)) continue;
    const ImageRect r = images_.GetLayoutRect(control);
    const RECT rect = makeRect(r.left, r.top, i64{r.left} + r.width, i64{r.top} + r.height);
    if (IsRectEmpty(IntersectRects(rect, inArea))) continue;
    selection_.push_back(selectedFromLayout(control));
  }
}

POINT ButtonEditor::clampedMove(POINT delta) const {
  if (selection_.empty()) return POINT{};
  i64 left = std::numeric_limits<i64>::max(), top = left;
  i64 right = std::numeric_limits<i64>::min(), bottom = right;
  for (const Selected& s : selection_) {
    left = std::min<i64>(left, s.rect.left);
    top = std::min<i64>(top, s.rect.top);
    right = std::max<i64>(right, s.rect.right);
    bottom = std::max<i64>(bottom, s.rect.bottom);
  }
  // Flush with an edge rather than past it; a box larger than the area keeps
  // its left and top edges inside.
  const i64 dx = std::max<i64>(area_.left - left, std::min<i64>(delta.x, area_.right - right));
  const i64 dy = std::max<i64>(area_.top - top, std::min<i64>(delta.y, area_.bottom - bottom));
  return POINT{Saturate32(dx), Saturate32(dy)};
}

std::vector<RECT> ButtonEditor::selectionInArea() const {
  std::vector<RECT> rects;
  for (const Selected& s : selection_) rects.push_back(offsetRect(s.rect, -i64{area_.left}, -i64{area_.top}));
  return rects;
}

void ButtonEditor::redrawNeighbours(const std::vector<RECT>& vacated) {
  if (images_.imageContents.empty()) return;
  bool redrawn = false;
  for (const auto& record : images_.imageContents[0]) {
    _tagXMLNode* control = record && record->node ? CSkinpress::FindBitmaptoLayout(record->node) : nullptr;
    if (!control || isContainer(*control) || isHidden(*control) || isSelected(control)) continue;
    const ImageRect r = images_.GetLayoutRect(control);
    const RECT rect = makeRect(r.left, r.top, i64{r.left} + r.width, i64{r.top} + r.height);
    // A move restores its old place with a ring of one pixel around it.
    const bool under = std::any_of(vacated.begin(), vacated.end(), [&rect](const RECT& v) {
      return !IsRectEmpty(
          IntersectRects(rect, makeRect(i64{v.left} - 1, i64{v.top} - 1, i64{v.right} + 1, i64{v.bottom} + 1)));
    });
    if (!under) continue;
    // In place: the background under it first, then the control whole.
    images_.MoveButton(control, rect, window_index::kMainWindow, nullptr, nullptr);
    redrawn = true;
  }
  // The moved controls over the neighbours they now touch.
  if (redrawn) applyMoves(nullptr);
}

void ButtonEditor::applyMoves(const COLORREF* colour) {
  for (const Selected& s : selection_) {
    images_.MoveButton(s.control, offsetRect(s.rect, -i64{area_.left}, -i64{area_.top}), window_index::kMainWindow,
                       nullptr, colour);
  }
}

void ButtonEditor::moveSelection(POINT delta) {
  const POINT d = clampedMove(delta);
  // Held at the edge it already touches: nothing moves.
  if (selection_.empty() || d == POINT{}) return;

  // An overlap does not block the move, it is only reported.
  lastMoveOverlapped_ = false;
  for (const Selected& s : selection_) {
    const RECT target = offsetRect(s.rect, i64{d.x} - area_.left, i64{d.y} - area_.top);
    if (images_.ExistImageInRect(&layouts_, s.control, target, 0) != 0) {
      lastMoveOverlapped_ = true;
      break;
    }
  }

  moved_ = true;
  const std::vector<RECT> vacated = selectionInArea();
  for (Selected& s : selection_) s.rect = offsetRect(s.rect, d.x, d.y);
  // Twice: the second pass redraws each control over the background its
  // neighbours' first pass restored.
  applyMoves(nullptr);
  applyMoves(nullptr);
  redrawNeighbours(vacated);
  // MoveButton keeps a one-pixel margin inside the picture, so a selection
  // dragged flush with an edge lands one pixel in: show where it landed.
  refreshFromLayout();
}

bool ButtonEditor::nudge(POINT delta) {
  if (selection_.empty() || gesture_ != Gesture::kNone) return false;
  moved_ = false;
  moveSelection(delta);
  return moved_;
}

void ButtonEditor::press(POINT point, bool controlKey) {
  moving_.clear();
  pressPoint_ = point;
  if (!insideArea(point)) {
    selection_.clear();
    rubberBand_.reset();
    gesture_ = Gesture::kOutside;
    return;
  }
  _tagXMLNode* hit = images_.GetImageInPoint(&layouts_, toArea(point), 0);
  if (hit && controlKey) {
    const auto found =
        std::find_if(selection_.begin(), selection_.end(), [hit](const Selected& s) { return s.control == hit; });
    if (found != selection_.end()) {
      selection_.erase(found);
    } else {
      selection_.push_back(selectedFromLayout(hit));
    }
    gesture_ = Gesture::kIgnored;
    return;
  }
  if (hit) {
    if (!isSelected(hit)) selection_.assign(1, selectedFromLayout(hit));
    gesture_ = Gesture::kDrag;
    return;
  }
  selection_.clear();
  rubberBand_ = RECT{point.x, point.y, point.x, point.y};
  gesture_ = Gesture::kBand;
}

bool ButtonEditor::move(POINT point) {
  if (gesture_ == Gesture::kBand) {
    rubberBand_ = bandTo(point);
    return true;
  }
  if (gesture_ != Gesture::kDrag || selection_.empty()) return false;
  const POINT d = clampedMove(difference(point, pressPoint_));
  moving_.clear();
  for (const Selected& s : selection_) moving_.push_back(offsetRect(s.rect, d.x, d.y));
  return true;
}

bool ButtonEditor::release(POINT point) {
  const Gesture gesture = std::exchange(gesture_, Gesture::kNone);
  const bool inside = insideArea(point);
  switch (gesture) {
    case Gesture::kNone:
    case Gesture::kOutside:
    case Gesture::kIgnored:
      return false;
    case Gesture::kBand:
      if (!inside && !selection_.empty()) {
        refreshFromLayout();
      } else {
        // Outside with nothing selected, the release point is clamped into
        // the area as bandTo clamps every corner.
        selectByBand(bandTo(point));
      }
      rubberBand_.reset();
      return true;
    case Gesture::kDrag:
      // Dropped outside: the selection stays where it was.
      moving_.clear();
      if (!inside) return true;
      if (point == pressPoint_) {
        _tagXMLNode* hit = images_.GetImageInPoint(&layouts_, toArea(point), 0);
        if (hit && !isSelected(hit)) selection_.push_back(selectedFromLayout(hit));
        return true;
      }
      moveSelection(difference(point, pressPoint_));
      return true;
  }
  return false;
}

void ButtonEditor::recolour(COLORREF colour) {
  applyMoves(&colour);
  refreshFromLayout();
}

void ButtonEditor::select(const std::vector<_tagXMLNode*>& controls) {
  clearSelection();
  for (_tagXMLNode* control : controls) selection_.push_back(selectedFromLayout(control));
}

std::vector<_tagXMLNode*> ButtonEditor::selectedControls() const {
  std::vector<_tagXMLNode*> out;
  out.reserve(selection_.size());
  for (const Selected& s : selection_) out.push_back(s.control);
  return out;
}
