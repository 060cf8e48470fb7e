#include "app/core/pages/region_select.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/core/base/dialogs.h"
#include "app/core/helpers/zoom_placement.h"
#include "app/core/pages/image_load_page.h"
#include "app/strings/string_table.h"
#include "platform/int_math.h"

RegionSelectModel::RegionSelectModel(SIZE area, std::filesystem::path path, Dialogs& dialogs, RegionSelectLayout layout,
                                     std::shared_ptr<const PictureSource> picture)
    : area_(area), layout_(layout) {
  if (path.empty() || area.cx <= 0 || area.cy <= 0) return;
  const RECT& f = layout_.wholeFrame;
  wholeBox_ = RECT{f.left + 5, f.top + 15, f.right - 5, f.bottom - 5};
  if (!picture) {
    ImageStatus status = ImageStatus::kOk;
    picture = PictureSource::open(path, SIZE{RectWidth(wholeBox_), RectHeight(wholeBox_)}, status);
    if (!picture) {
      dialogs.showMessage(PictureErrorMessage(path, status), strings::text(strings::kProgramName));
      return;
    }
  }
  if (picture->size().cx < area.cx || picture->size().cy < area.cy) {
    dialogs.showMessage(strings::text(strings::kRegionPictureTooSmall), strings::text(strings::kProgramName));
    return;
  }
  picture_ = std::move(picture);
  const std::int64_t pw = picture_->size().cx, ph = picture_->size().cy;
  const std::int64_t bw = RectWidth(wholeBox_), bh = RectHeight(wholeBox_);
  // Wider than high: the full box width; anything else: the full height.
  if (pw > ph) {
    const std::int32_t h = static_cast<std::int32_t>(ph * bw / pw);
    const std::int32_t top = wholeBox_.top + static_cast<std::int32_t>((bh - h) / 2);
    fitted_ = RECT{wholeBox_.left, top, wholeBox_.right, top + h};
  } else {
    const std::int32_t w = static_cast<std::int32_t>(pw * bh / ph);
    const std::int32_t left = wholeBox_.left + static_cast<std::int32_t>((bw - w) / 2);
    fitted_ = RECT{left, wholeBox_.top, left + w, wholeBox_.bottom};
  }
  const std::int32_t fw = MulDiv(area.cx, RectWidth(fitted_), pw);
  const std::int32_t fh = MulDiv(area.cy, RectHeight(fitted_), ph);
  frame_ = RECT{fitted_.left, fitted_.top, fitted_.left + fw, fitted_.top + fh};
  start_ = Start::kReady;
  if (fw < kMinDrawnFrameSide && fh < kMinDrawnFrameSide) {
    // A dot in a corner of a large photo: that corner is rarely the part
    // wanted.
    centreFrameOn(POINT{(fitted_.left + fitted_.right) / 2, (fitted_.top + fitted_.bottom) / 2});
    updateOrigin();
  }
}

std::string RegionSelectModel::areaText() const {
  return strings::fill(strings::text(strings::kRegionAreaSize), {area_.cx, area_.cy});
}

std::string RegionSelectModel::pictureText() const {
  return picture_
             ? strings::fill(strings::text(strings::kRegionPictureSize), {picture_->size().cx, picture_->size().cy})
             : std::string{};
}

RECT RegionSelectModel::drawnFrame() const {
  return ZoomPlacement::DrawnFrame(frame_, fitted_, kMinDrawnFrameSide);
}

RECT RegionSelectModel::detailRect() const {
  const RECT& f = layout_.detailFrame;
  const std::int32_t x = (RectWidth(f) - area_.cx) / 2 + 5;
  const std::int32_t y = (RectHeight(f) - area_.cy) / 2 + 15;
  return RECT{f.left + x, f.top + y, f.left + x + area_.cx, f.top + y + area_.cy};
}

void RegionSelectModel::centreFrameOn(POINT point) {
  const std::int32_t fw = RectWidth(frame_), fh = RectHeight(frame_);
  std::int32_t left = point.x - fw / 2, top = point.y - fh / 2;
  left = std::max(std::min(left, fitted_.right - fw), fitted_.left);
  top = std::max(std::min(top, fitted_.bottom - fh), fitted_.top);
  frame_ = RECT{left, top, left + fw, top + fh};
}

void RegionSelectModel::updateOrigin() {
  const SIZE p = picture_->size();
  std::int32_t x = MulDiv(frame_.left - fitted_.left, p.cx, RectWidth(fitted_));
  std::int32_t y = MulDiv(frame_.top - fitted_.top, p.cy, RectHeight(fitted_));
  // Rounding of the fitted scale may carry the origin past the last place
  // where the whole area still fits; hold it there.
  x = std::clamp(x, 0, p.cx - area_.cx);
  y = std::clamp(y, 0, p.cy - area_.cy);
  origin_ = POINT{x, y};
}

bool RegionSelectModel::mousePress(POINT point) {
  if (start_ != Start::kReady || !PtInRect(fitted_, point)) return false;
  dragging_ = true;
  centreFrameOn(point);
  return true;
}

bool RegionSelectModel::mouseMove(POINT point) {
  if (!dragging_ || !PtInRect(fitted_, point)) return false;
  centreFrameOn(point);
  updateOrigin();
  return true;
}

bool RegionSelectModel::mouseRelease(POINT point) {
  if (!dragging_) return false;
  dragging_ = false;
  if (!PtInRect(fitted_, point)) return false;
  centreFrameOn(point);
  updateOrigin();
  return true;
}
