#pragma once

#include <string_view>

#include "tools/skindata/canvas.h"

// The look of every control, as role drawings. One style throughout: flat
// faces, a one-pixel bevel (light above and left, shadow below and right),
// glyphs in light with a one-pixel drop shadow, the contrast colour for the
// hovered glyph and for lit indicators.

namespace skindata {

enum class Glyph { kPrev, kPlay, kPause, kStop, kNext, kOpen, kClose, kMinimize, kShade, kMenu, kUp, kDown, kPlus };
enum class ButtonState { kNormal, kOver, kDown };

/// A push button: bevelled rounded frame with a centred glyph.
RoleCanvas ButtonArt(int w, int h, Glyph glyph, ButtonState state);
/// A small title-bar button: glyph only, no frame until pressed.
RoleCanvas TitleButtonArt(int w, int h, Glyph glyph, ButtonState state);
/// A toggle with a text label and an indicator dot, off or on.
RoleCanvas ToggleArt(int w, int h, std::string_view label, bool on);
/// A recessed display panel (shadow face, light lower and right edge).
RoleCanvas PanelArt(int w, int h, Role face = kShadow);
/// Slider track: a groove along the long side. `filled` draws the played part.
RoleCanvas TrackArt(int w, int h, bool vertical, bool filled);
/// Slider thumb: a rounded knob; `down` lights it in the contrast colour.
RoleCanvas ThumbArt(int w, int h, bool down);

/// Draws a glyph centred in the box; `shadow` adds the drop shadow.
void DrawGlyph(RoleCanvas& c, int x, int y, int w, int h, Glyph glyph, Role role, Role shadow);

}  // namespace skindata

namespace skindata {
/// A push button with a text label instead of a glyph.
RoleCanvas LabelButtonArt(int w, int h, std::string_view label, ButtonState state);
/// The drawing with window roles turned into sample roles (face Bg, light
/// Bg2, shadow Bg3, Etc areas their own).
RoleCanvas ToSample(const RoleCanvas& window);
}  // namespace skindata
