#pragma once

#include "platform/geometry.h"

/// The arithmetic of where the skin area lies on the zoomed picture: what
/// size a zoom gives the picture, how far the area may move on it, and how
/// the selection frame over the drawn picture maps to the start point and
/// back. Plain values in, values out, with one piece of state: the zoom
/// anchor, the start point and used size the user chose the placement at.
/// Every zoom rescales from that anchor, not from the start point the last
/// zoom left, so the frame never drifts and a return to the anchor's zoom
/// returns to the very same start point.
class ZoomPlacement {
 public:
  static constexpr int kZoomMin = 1;
  static constexpr int kZoomMax = 200;
  static constexpr int kZoomNeutral = 100;

  /// The used size (the picture's size after zooming) at slider `position`:
  /// the picture's size at 100, scaled by position / 100 above, and below
  /// 100 a size between the smallest that still covers `area` with the
  /// picture's aspect ratio and the picture's own. Never smaller than `area`
  /// below 100; an empty area keeps the picture's size.
  static SIZE UsedSizeAt(SIZE picture, SIZE area, int position);
  /// The largest position (at least 100) whose used size stays inside the
  /// image limits.
  static int MaxZoomPosition(SIZE picture, SIZE area);
  /// `start` moved back so that the whole area lies inside the used picture;
  /// an area larger than the used picture stays at 0 on that axis.
  static POINT ClampStart(POINT start, SIZE used, SIZE area);
  /// The selection frame over `pictureRect` (where the picture is drawn)
  /// that shows the area at `start` on the used picture.
  static RECT FrameAt(const RECT& pictureRect, SIZE used, SIZE area, POINT start);
  /// The start point under a frame whose top-left is `frameTopLeft`, scaled
  /// from the drawn picture to the used one and held by ClampStart.
  static POINT StartUnderFrame(const RECT& pictureRect, SIZE used, SIZE area, POINT frameTopLeft);

  /// The shortest side, in drawn pixels, at which a selection frame is seen.
  static constexpr int kVisibleFrameSide = 16;
  /// The largest position up to 100 at which the frame over `pictureRect`
  /// has both sides of at least kVisibleFrameSide: 100 when the frame is
  /// seen already or no zoom makes it so (a long thin strip).
  static int VisibleZoomPosition(SIZE picture, SIZE area, const RECT& pictureRect);
  /// What is drawn for `frame`: grown about its centre to at least `side`
  /// on each axis and moved inside `bounds` where it fits. Only drawn: the
  /// placement keeps the frame as it is.
  static RECT DrawnFrame(const RECT& frame, const RECT& bounds, int side);

  /// The user chose `start` on the picture used at `used`: later zooms
  /// rescale from here.
  void anchorAt(POINT start, SIZE used) {
    anchorStart_ = start;
    anchorUsedSize_ = used;
  }
  /// The anchor's start point rescaled to a picture used at `used`, held by
  /// ClampStart for `area`. (0, 0) before an anchor was set.
  POINT anchoredStartAt(SIZE used, SIZE area) const;
  POINT anchorStart() const { return anchorStart_; }
  SIZE anchorUsedSize() const { return anchorUsedSize_; }

 private:
  POINT anchorStart_{};
  SIZE anchorUsedSize_{};
};
