/*
 * Draws each control as a RoleCanvas whose pixels hold roles such as kLight or kShadow. Each art
 * function creates a canvas of the requested size, paints from back to front (body, frame, then
 * glyph or label) and returns it by value, so later strokes overwrite earlier ones. Glyph buttons
 * go through DrawGlyph, which centres the shape with glyphSize and paints it with glyphShape;
 * those two switches must agree on every glyph's extent. ToSample runs on a finished drawing and
 * swaps its window roles for sample roles.
 */
#include "tools/skindata/widgets.h"

#include <algorithm>
#include <string>

namespace skindata {

namespace {

// The glyph shapes on a small grid, drawn at (x, y).
void glyphShape(RoleCanvas& c, int x, int y, Glyph glyph, Role r) {
  switch (glyph) {
    case Glyph::kPlay:
      c.triangle(x, y, 5, 9, true, r);
      break;
    case Glyph::kPause:
      c.fill(x, y, 2, 8, r);
      c.fill(x + 4, y, 2, 8, r);
      break;
    case Glyph::kStop:
      c.fill(x, y, 7, 7, r);
      break;
    // The bar takes columns 0 to 1 and the triangles 2 to 5 and 6 to 9, which gives the width of
    // 10 that glyphSize reports.
    case Glyph::kPrev:
      c.fill(x, y, 2, 7, r);
      c.triangle(x + 2, y, 4, 7, false, r);
      c.triangle(x + 6, y, 4, 7, false, r);
      break;
    case Glyph::kNext:
      c.triangle(x, y, 4, 7, true, r);
      c.triangle(x + 4, y, 4, 7, true, r);
      c.fill(x + 8, y, 2, 7, r);
      break;
    case Glyph::kOpen:
      // Rows widen from 1 to 7 pixels around column 3; row 4 stays empty to separate the triangle
      // from the bar in rows 5 and 6.
      for (int i = 0; i < 4; ++i) c.hline(x + 3 - i, y + i, 1 + 2 * i, r);
      c.fill(x, y + 5, 7, 2, r);
      break;
    case Glyph::kClose:
      for (int i = 0; i < 5; ++i) {
        c.set(x + i, y + i, r);
        c.set(x + 4 - i, y + i, r);
      }
      break;
    case Glyph::kMinimize:
      c.fill(x, y + 3, 5, 2, r);
      break;
    case Glyph::kShade:
      c.hline(x, y, 5, r);
      c.hline(x, y + 2, 5, r);
      c.hline(x, y + 4, 5, r);
      break;
    case Glyph::kMenu:
      c.triangle(x, y + 1, 5, 3, true, r);
      c.fill(x, y, 1, 5, r);
      break;
    case Glyph::kUp:
      // Three rows of 1, 3 and 5 pixels start one row down, so the arrow sits in the middle of its
      // 5 by 5 box.
      for (int i = 0; i < 3; ++i) c.hline(x + 2 - i, y + 1 + i, 1 + 2 * i, r);
      break;
    case Glyph::kDown:
      for (int i = 0; i < 3; ++i) c.hline(x + i, y + 1 + i, 5 - 2 * i, r);
      break;
    case Glyph::kPlus:
      c.hline(x, y + 2, 5, r);
      c.vline(x + 2, y, 5, r);
      break;
  }
}

struct GlyphSize {
  int w, h;
};

// These sizes only position the glyph and do not scale it. Changing a shape in glyphShape without
// changing its entry here puts it off centre.
GlyphSize glyphSize(Glyph glyph) {
  switch (glyph) {
    case Glyph::kPlay:
      return {5, 9};
    case Glyph::kPause:
      return {6, 8};
    case Glyph::kStop:
      return {7, 7};
    case Glyph::kPrev:
    case Glyph::kNext:
      return {10, 7};
    case Glyph::kOpen:
      return {7, 7};
    case Glyph::kClose:
    case Glyph::kMinimize:
    case Glyph::kShade:
    case Glyph::kMenu:
    case Glyph::kUp:
    case Glyph::kDown:
    case Glyph::kPlus:
      return {5, 5};
  }
  return {5, 5};
}

}  // namespace

void DrawGlyph(RoleCanvas& c, int x, int y, int w, int h, Glyph glyph, Role role, Role shadow) {
  const GlyphSize s = glyphSize(glyph);
  // Integer division leaves an odd spare pixel on the right or bottom: a 7-wide glyph in a 16-wide
  // box starts at 4, with 5 columns after it. A box smaller than the glyph can give a start
  // outside the box.
  const int gx = x + (w - s.w) / 2, gy = y + (h - s.h) / 2;
  // kFace serves as "no shadow". The shadow goes first so that the glyph covers it where they
  // overlap.
  if (shadow != kFace) glyphShape(c, gx + 1, gy + 1, glyph, shadow);
  glyphShape(c, gx, gy, glyph, role);
}

RoleCanvas ButtonArt(int w, int h, Glyph glyph, ButtonState state) {
  RoleCanvas c(w, h);
  // The corner radius is a third of the shorter side, capped at 4: a 20 by 9 button gets 3.
  const int radius = std::min(4, std::min(w, h) / 3);
  if (state == ButtonState::kDown) {
    c.roundFill(1, 1, w - 2, h - 2, radius, kShadow);
    c.roundFrame(0, 0, w, h, radius, kShadow, kLight);
    // Moving the box by one pixel puts the pressed glyph where its shadow was, and kFace drops the
    // shadow, so the button appears to sink.
    DrawGlyph(c, 1, 1, w, h, glyph, kLight, kFace);
  } else {
    c.roundFrame(0, 0, w, h, radius, kLight, kShadow);
    DrawGlyph(c, 0, 0, w, h, glyph, state == ButtonState::kOver ? kAccent : kLight, kShadow);
  }
  return c;
}

RoleCanvas TitleButtonArt(int w, int h, Glyph glyph, ButtonState state) {
  RoleCanvas c(w, h);
  switch (state) {
    case ButtonState::kNormal:
      DrawGlyph(c, 0, 0, w, h, glyph, kLight, kShadow);
      break;
    case ButtonState::kOver:
      DrawGlyph(c, 0, 0, w, h, glyph, kAccent, kShadow);
      break;
    case ButtonState::kDown:
      c.roundFill(0, 0, w, h, 2, kShadow);
      DrawGlyph(c, 1, 1, w, h, glyph, kLight, kFace);
      break;
  }
  return c;
}

RoleCanvas ToggleArt(int w, int h, std::string_view label, bool on) {
  RoleCanvas c(w, h);
  const int radius = std::min(3, h / 3);
  if (on) c.roundFill(1, 1, w - 2, h - 2, radius, kShadow);
  c.roundFrame(0, 0, w, h, radius, on ? kShadow : kLight, on ? kLight : kShadow);
  // Indicator dot on the left, label after it.
  const int dot = 3;
  const int dy = (h - dot) / 2;
  c.fill(3, dy, dot, dot, on ? kAccent : kShadow);
  const int tw = TextWidth(label);
  // Centres the label in the space after the dot, then moves it one pixel left. With w 40 and a
  // text width of 20 that is 6 + max(1, 7 - 1) = 12. A label too wide for the space still keeps
  // one empty column after the dot.
  const int tx = 3 + dot + std::max(1, (w - 3 - dot - tw) / 2 - 1);
  const int ty = (h - 5) / 2;
  if (!on) c.text(tx + 1, ty + 1, label, kShadow);
  c.text(tx, ty, label, on ? kAccent : kLight);
  return c;
}

RoleCanvas PanelArt(int w, int h, Role face) {
  RoleCanvas c(w, h);
  c.roundFill(0, 0, w, h, 2, face);
  // Inset: the lower and right edges catch the light.
  c.hline(2, h - 1, w - 4, kLight);
  // Both edge lines stop two pixels short of each end, leaving the corners of radius 2 alone.
  c.vline(w - 1, 2, h - 4, kLight);
  return c;
}

RoleCanvas TrackArt(int w, int h, bool vertical, bool filled) {
  // Drawn horizontally and turned for vertical tracks: a four-pixel groove
  // with a light lower edge; the played part is a light core inside it.
  const int len = vertical ? h : w, thick = vertical ? w : h;
  RoleCanvas t(len, thick);
  // The groove covers rows mid - 2 to mid + 1, the light edge is row mid + 2 and the core is rows
  // mid - 1 to mid. The track therefore needs a thickness of at least 5 to hold them all.
  const int mid = thick / 2;
  t.roundFill(0, mid - 2, len, 4, 2, kShadow);
  t.hline(2, mid + 2, len - 4, kLight);
  if (filled) t.fill(1, mid - 1, len - 2, 2, kLight);
  if (!vertical) return t;
  RoleCanvas c(w, h);
  // Swapping x and y turns the h by w drawing into w by h, so the light lower edge ends up on the
  // right.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.set(x, y, t.at(y, x));
  return c;
}

RoleCanvas ThumbArt(int w, int h, bool down) {
  RoleCanvas c(w, h);
  // Half the shorter side rounds the ends fully. The grip follows the shorter side too: a 20 by 10
  // knob gets a vertical line at column 10, rows 2 to 7.
  const int radius = std::min(w, h) / 2;
  c.roundFill(0, 0, w, h, radius, down ? kAccent : kLight);
  c.roundFrame(0, 0, w, h, radius, down ? kAccent : kLight, kShadow);
  // A grip line across the knob.
  if (w >= h)
    c.vline(w / 2, 2, h - 4, kShadow);
  else
    c.hline(2, h / 2, w - 4, kShadow);
  return c;
}

}  // namespace skindata

namespace skindata {

RoleCanvas LabelButtonArt(int w, int h, std::string_view label, ButtonState state) {
  RoleCanvas c(w, h);
  const int radius = std::min(3, h / 3);
  const int tx = (w - TextWidth(label)) / 2, ty = (h - 5) / 2;
  if (state == ButtonState::kDown) {
    c.roundFill(1, 1, w - 2, h - 2, radius, kShadow);
    c.roundFrame(0, 0, w, h, radius, kShadow, kLight);
    // The pressed label takes the position its shadow has in the other states.
    c.text(tx + 1, ty + 1, label, kLight);
  } else {
    c.roundFrame(0, 0, w, h, radius, kLight, kShadow);
    c.text(tx + 1, ty + 1, label, kShadow);
    c.text(tx, ty, label, state == ButtonState::kOver ? kAccent : kLight);
  }
  return c;
}

RoleCanvas ToSample(const RoleCanvas& window) {
  RoleCanvas s(window.width(), window.height());
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x) {
      // Roles without a case below, kFace among them, keep this value.
      Role r = kSBg;
      switch (window.at(x, y)) {
        case kLight:
          r = kSBg2;
          break;
        case kShadow:
          r = kSBg3;
          break;
        case kAccent:
          r = kSFocusTop;
          break;
        case kEtc1:
          r = kSEtc1;
          break;
        case kEtc2:
          r = kSEtc2;
          break;
        case kEtc3:
          r = kSEtc3;
          break;
        case kEtc4:
          r = kSEtc4;
          break;
        default:
          break;
      }
      s.set(x, y, r);
    }
  return s;
}

}  // namespace skindata
