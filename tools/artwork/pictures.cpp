#include "tools/artwork/pictures.h"

#include <array>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

namespace artwork {

namespace {

// A smooth hump of height 1 at c, falling to 0 at c +- w.
double bump(double u, double c, double w) {
  // Squaring 1 - t * t makes the slope 0 at the top and at both ends, so hills built from humps
  // join the flat line without a kink. Halfway out, at t = 0.5, the height is 0.5625.
  const double t = (u - c) / w;
  return t > -1 && t < 1 ? (1 - t * t) * (1 - t * t) : 0;
}

// Colour stops of a vertical run, v from 0 to 1.
Colour ramp(double v, std::span<const std::pair<double, Colour>> stops) {
  // The stops must be in rising order and there must be at least one. Values outside them take the
  // nearest end colour.
  if (v <= stops.front().first) return stops.front().second;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (v <= stops[i].first) {
      // Here v lies above the previous stop and not above this one, so the divisor is positive. In
      // the sunset sky v = 0.40 falls midway between the stops at 0.30 and 0.50 and gives (163,
      // 103, 144).
      const double t = (v - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
      return mix(stops[i - 1].second, stops[i].second, smoothstep(0, 1, t));
    }
  }
  return stops.back().second;
}

// The colour set of one landscape. The constants below fill it by position, so reordering the
// fields means reordering both of them.
struct Scenery {
  std::array<std::pair<double, Colour>, 4> sky;
  Colour sun;
  Colour glow;
  Colour farHill;
  Colour nearHill;
  Colour water;
  Colour shore;
};

constexpr Scenery kSunset = {
    {{{0.0, {40, 48, 116}}, {0.30, {112, 82, 156}}, {0.50, {214, 124, 132}}, {0.64, {252, 178, 112}}}},
    {255, 240, 200},
    {255, 196, 128},
    {156, 104, 140},
    {82, 58, 104},
    {52, 48, 98},
    {30, 26, 54},
};

constexpr Scenery kDaylight = {
    {{{0.0, {58, 124, 206}}, {0.30, {98, 160, 226}}, {0.50, {160, 202, 240}}, {0.64, {214, 232, 246}}}},
    {255, 252, 236},
    {255, 246, 214},
    {122, 160, 190},
    {72, 128, 84},
    {58, 116, 168},
    {46, 84, 50},
};

// Height of the far shore as a share of the picture, measured from the top like every v here.
constexpr double kWaterLine = 0.68;

// Colour of the landscape at (u, v), both running from 0 to 1 across the picture. The layers are
// tried from front to back and the first hit returns: lake with its near bank, near hill, far
// hill, sky. Moving a test changes what hides what.
Colour sceneAt(double u, double v, double aspect, const Scenery& s) {
  const double sunU = 0.68;
  const double sunV = 0.47;
  const auto skyAt = [&](double sv, bool withSun) {
    Colour c = ramp(sv, s.sky);
    // Scaling by the aspect measures both axes in picture heights, which keeps the sun round in a
    // wide picture.
    const double du = (u - sunU) * aspect;
    const double dv = sv - sunV;
    const double d2 = du * du + dv * dv;
    // Glow falls off as 1 / (1 + k d^2): soft and free of transcendental calls.
    c = mix(c, s.glow, 0.55 / (1 + 60 * d2));
    if (withSun && d2 < 0.055 * 0.055) c = s.sun;
    return c;
  };
  if (v >= kWaterLine) {
    // Lake: the sky mirrored and dimmed, rippled under the sun. The sun's
    // disc itself sets behind the hills, so only its glow is mirrored.
    const double depth = (v - kWaterLine) / (1 - kWaterLine);
    // The reflection runs through the sky 1.4 times as fast as the water goes down: v = 0.84 shows
    // the sky at 0.456.
    const double mirrored = kWaterLine - (v - kWaterLine) * 1.4;
    Colour c = mix(scaled(skyAt(std::max(0.0, mirrored), false), 0.78), s.water, 0.25 + 0.5 * depth);
    // Gives 160 ripples per picture height. The fraction tells the place within one ripple, and
    // the first 40 percent of it catches the light.
    const double band = (v - kWaterLine) * 160;
    const double ripple = band - std::floor(band);
    // The beam narrows towards the viewer, from a half width of 0.09 at the water line to 0.036 at
    // the bottom edge.
    const double beam = bump(u, sunU, 0.09 * (1 - 0.6 * depth));
    if (ripple < 0.4) c = mix(c, s.glow, 0.6 * beam);
    // The bank starts at 0.92 and climbs to 0.79 at the left edge and 0.87 at the right one; a
    // smaller v is higher up.
    const double shore = 0.92 - 0.13 * bump(u, 0.0, 0.42) - 0.05 * bump(u, 1.0, 0.22);
    if (v >= shore) c = mix(s.shore, scaled(s.shore, 0.7), (v - shore) / (1 - shore + 1e-9));
    return c;
  }
  // Between the humps the ridge lies at 0.65, and at u = 0.08 it rises to 0.53. It stays at least
  // 0.03 above the water line, so the sky never touches the lake and the division below never
  // meets 0.
  const double nearLine =
      kWaterLine - 0.03 - 0.12 * bump(u, 0.08, 0.32) - 0.05 * bump(u, 0.44, 0.22) - 0.10 * bump(u, 1.02, 0.3);
  if (v >= nearLine) return mix(s.nearHill, scaled(s.nearHill, 0.75), (v - nearLine) / (kWaterLine - nearLine));
  const double farLine = 0.57 - 0.09 * bump(u, 0.22, 0.24) - 0.05 * bump(u, 0.55, 0.2) - 0.11 * bump(u, 0.88, 0.26);
  if (v >= farLine) {
    // The last sky stop is the horizon colour. The ridge takes 30 percent of it, fading to the
    // plain hill colour further down, which makes the hill look distant.
    const Colour haze = ramp(0.64, s.sky);
    return mix(mix(s.farHill, haze, 0.3), s.farHill, (v - farLine) / (kWaterLine - farLine));
  }
  return skyAt(v, true);
}

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kInk{28, 30, 52};

// A shape limited to a box.
template <class Shape>
struct Clipped {
  // Both tests must pass, so a title bar cut from a panel keeps the panel's round top corners. The
  // bounds are the box alone, which also limits the pixels that get sampled.
  Shape shape;
  Bounds box;
  bool operator()(double x, double y) const {
    return x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1 && shape(x, y);
  }
  Bounds bounds() const { return box; }
};

// Selects which strokes drawWindow puts inside a panel.
enum class Kind { kMain, kEqualizer, kLyric, kPlaylist };

struct Window {
  Kind kind;
  int x, y, w, h;  // in skin pixels
};

struct Arrangement {
  int width, height;
  std::vector<Window> windows;
};

// Where each window's picture is cut from the whole skin.
Arrangement arrangement(int detailType) {
  // The windows of each arrangement tile its width and height without gaps, and the main window
  // sits at (0, 0) in all three, which drawPlayer relies on. Types 1 and 2 have no equalizer; any
  // other value gets the full 550 x 500 player.
  switch (detailType) {
    case 1:
      return {275,
              500,
              {{Kind::kMain, 0, 0, 275, 100}, {Kind::kLyric, 0, 100, 275, 200}, {Kind::kPlaylist, 0, 300, 275, 200}}};
    case 2:
      return {550,
              300,
              {{Kind::kMain, 0, 0, 275, 100}, {Kind::kLyric, 0, 100, 275, 200}, {Kind::kPlaylist, 275, 0, 275, 300}}};
    default:
      return {550,
              500,
              {{Kind::kMain, 0, 0, 275, 100},
               {Kind::kEqualizer, 275, 0, 275, 100},
               {Kind::kLyric, 0, 100, 550, 200},
               {Kind::kPlaylist, 0, 300, 550, 200}}};
  }
}

// Paint of a whole window body: the photo, or the plain colours that the
// player's other windows get when only the main window has the photo.
struct Body {
  // Borrowed, not owned: the canvas must live until the window is drawn. Null selects the plain
  // colours. The two offsets below say where the photo's top-left corner lies on the target
  // canvas.
  const Canvas* photo = nullptr;
  double photoLeft = 0;
  double photoTop = 0;
  Colour plainTop{96, 104, 150};
  Colour plainBottom{70, 76, 120};
};

// One player window drawn as a rounded panel with a title bar and a few
// strokes that say what the window is.
void drawWindow(Canvas& c, const Window& win, double ox, double oy, double scale, const Body& body) {
  // Each panel is drawn one pixel inside its area, which leaves a two-pixel gap between
  // neighbours. At scale 0.28 the main window covers 0 to 77, so its panel runs from 1 to 76 and
  // the equalizer's starts at 78.
  const double x0 = ox + win.x * scale + 1;
  const double y0 = oy + win.y * scale + 1;
  const double x1 = ox + (win.x + win.w) * scale - 1;
  const double y1 = oy + (win.y + win.h) * scale - 1;
  const double r = 3;
  const bool photo = body.photo != nullptr;
  // Outline, then the body inside it.
  c.fill(RoundRect{x0, y0, x1, y1, r}, Solid{kInk}, 0.55);
  const RoundRect inner{x0 + 1, y0 + 1, x1 - 1, y1 - 1, r - 1};
  if (photo) {
    c.fill(inner, CanvasPaint{body.photo, body.photoLeft, body.photoTop});
  } else {
    c.fill(inner, Linear{0, y0, 0, y1, body.plainTop, body.plainBottom});
  }
  // Title bar: a band across the top, darker glass over a photo.
  const double titleBottom = y0 + 1 + 15 * scale;
  const Clipped<RoundRect> title{inner, {x0, y0, x1, titleBottom}};
  if (photo) {
    c.fill(title, Solid{{20, 22, 48}}, 0.5);
  } else {
    c.fill(title, Solid{{46, 52, 92}}, 0.85);
  }
  // A fine light line along the very top gives the panel its lit edge.
  c.fill(Clipped<RoundRect>{inner, {x0, y0 + 1, x1, y0 + 2}}, Solid{kWhite}, 0.35);
  // The two title buttons are sized and spaced in canvas pixels, not scaled ones, so they stay
  // visible in a tiny window.
  for (int i = 0; i < 2; ++i) {
    c.fill(Ellipse{x1 - 4 - i * 4.0, (y0 + titleBottom) / 2 + 0.5, 1.1, 1.1}, Solid{kWhite}, 0.8);
  }
  const double ink = photo ? 0.8 : 0.6;
  // From here on positions are skin pixels relative to the window's corner; these two turn them
  // into canvas coordinates.
  const auto ux = [&](double u) { return ox + (win.x + u) * scale; };
  const auto uy = [&](double u) { return oy + (win.y + u) * scale; };
  const auto bar = [&](double u0, double v0, double u1, double v1, double opacity) {
    c.fill(RoundRect{ux(u0), uy(v0), ux(u1), uy(v1), std::min(1.0, (v1 - v0) * scale / 2)}, Solid{kWhite}, opacity);
  };
  const auto panel = [&](double u0, double v0, double u1, double v1) {
    c.fill(RoundRect{ux(u0), uy(v0), ux(u1), uy(v1), 2}, Solid{{10, 12, 30}}, 0.35);
  };
  switch (win.kind) {
    case Kind::kMain: {
      panel(8, 24, 130, 66);
      constexpr double kSpectrum[] = {14, 22, 30, 24, 18, 26, 12};
      // The bars stand on v = 60 and grow upwards, so the tallest, 30, reaches v = 30 and stays
      // within the dark panel.
      for (int i = 0; i < 7; ++i) bar(16 + i * 15, 60 - kSpectrum[i], 25 + i * 15, 60, ink);
      bar(142, 28, 240, 34, ink);
      bar(142, 42, 210, 47, ink * 0.7);
      bar(10, 75, win.w - 10, 78, 0.35);
      // Lies over the faint full-length track, so the brighter part reads as progress.
      bar(10, 75, 120, 78, ink);
      for (int i = 0; i < 5; ++i) c.fill(Ellipse{ux(22 + i * 24.0), uy(89), 2.2, 2.2}, Solid{kWhite}, ink);
      break;
    }
    case Kind::kEqualizer: {
      constexpr double kBands[] = {-16, -11, -4, 3, 8, 9, 5, -2, -9, -14};
      for (int i = 0; i < 10; ++i) {
        const double u = 70 + i * 20;
        bar(u - 2, 26, u + 2, 90, 0.35);
        // The knob is centred on v = 56 plus its offset, and a negative offset moves it up: -16
        // puts it at 36 to 44, on a track from 26 to 90.
        bar(u - 7, 56 + kBands[i] - 4, u + 7, 56 + kBands[i] + 4, ink);
      }
      bar(12, 26, 40, 36, ink * 0.8);
      bar(12, 44, 40, 54, ink * 0.5);
      break;
    }
    case Kind::kLyric: {
      const double cx = win.w / 2.0;
      constexpr double kWidths[] = {0.42, 0.56, 0.36, 0.62, 0.48, 0.3};
      for (int i = 0; i < 6; ++i) {
        const double half = kWidths[i] * win.w / 2;
        const double v = 40 + i * 26;
        // The highlight goes behind the fourth line and has to be filled before it. With v = 118
        // it spans 110 to 132, eight skin pixels beyond the line on both sides.
        if (i == 3) bar(14, v - 8, win.w - 14, v + 14, 0.25);
        bar(cx - half, v, cx + half, v + 6, i == 3 ? 0.95 : ink * 0.75);
      }
      break;
    }
    case Kind::kPlaylist: {
      // Whole rows only: a height of 200 gives 150 / 22 = 6 rows and a height of 300 gives 11.
      const int rows = (win.h - 50) / 22;
      for (int i = 0; i < rows; ++i) {
        const double v = 28 + i * 22;
        if (i == 1) bar(8, v - 6, win.w - 26, v + 12, 0.25);
        constexpr double kLengths[] = {0.55, 0.40, 0.62, 0.47, 0.35, 0.58, 0.44, 0.52, 0.38, 0.6, 0.5, 0.42};
        // Titles end left of the second column: the longest takes 0.62 of w - 110, so for a width
        // of 275 it stops near 116 while that column starts at 213. The modulo repeats the lengths
        // when there are more than twelve rows.
        bar(14, v, 14 + (win.w - 110) * kLengths[i % 12], v + 6, ink * 0.8);
        bar(win.w - 62, v, win.w - 30, v + 6, ink * 0.6);
      }
      bar(win.w - 16, 22, win.w - 8, win.h - 12, 0.3);
      // The scroll thumb, over its fainter track.
      bar(win.w - 16, 22, win.w - 8, 70, ink);
      break;
    }
  }
}

// The whole player of an arrangement with its top-left at (ox, oy).
void drawPlayer(Canvas& c, int detailType, double ox, double oy, double scale, const Canvas* spread,
                const Canvas* mainPhoto) {
  const Arrangement a = arrangement(detailType);
  // All shadows come first, so none of them darkens a neighbouring window. The rectangle must
  // match the outline that drawWindow computes.
  for (const Window& win : a.windows) {
    c.shadow(RoundRect{ox + win.x * scale + 1, oy + win.y * scale + 1, ox + (win.x + win.w) * scale - 1,
                       oy + (win.y + win.h) * scale - 1, 3},
             0, 2, 2, 0.28);
  }
  for (const Window& win : a.windows) {
    Body body;
    // Every window reads the same photo from the same origin, so the picture runs on across the
    // gaps. Without it only the main window gets a photo, placed at its one-pixel inset, and the
    // others keep the plain colours.
    if (spread != nullptr) {
      body.photo = spread;
      body.photoLeft = ox;
      body.photoTop = oy;
    } else if (win.kind == Kind::kMain) {
      body.photo = mainPhoto;
      body.photoLeft = ox + 1;
      body.photoTop = oy + 1;
    }
    drawWindow(c, win, ox, oy, scale, body);
  }
}

// A pale card with a hairline border, the common ground of the list pictures.
Canvas card(int width, int height) {
  Canvas c(width, height, {250, 251, 253});
  c.fill(RoundRect{0, 0, double(width), double(height), 0},
         Linear{0, 0, 0, double(height), {252, 253, 255}, {234, 238, 245}});
  const Colour border{204, 210, 222};
  // The border is set directly rather than blended, so it stays exactly one pixel wide in one
  // colour.
  for (int x = 0; x < width; ++x) c.at(x, 0) = c.at(x, height - 1) = border;
  for (int y = 0; y < height; ++y) c.at(0, y) = c.at(width - 1, y) = border;
  return c;
}

// Turns the full 550 x 500 player into 154 x 140 pixels.
constexpr double kPlayerScale = 0.28;

}  // namespace

Canvas landscape(int width, int height, Mood mood) {
  const Scenery& s = mood == Mood::kSunset ? kSunset : kDaylight;
  constexpr int kGrid = 3;
  Canvas c(width, height, {0, 0, 0});
  // The cast comes first, since an integer division would drop the fraction.
  const double aspect = static_cast<double>(width) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Colour sum;
      for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
          // Nine samples per pixel, at 1/6, 3/6 and 5/6 along each axis. The scene has hard edges
          // at ridges, sun and ripples, and averaging smooths them.
          const Colour p = sceneAt((x + (i + 0.5) / kGrid) / width, (y + (j + 0.5) / kGrid) / height, aspect, s);
          sum.r += p.r;
          sum.g += p.g;
          sum.b += p.b;
        }
      }
      c.at(x, y) = {sum.r / (kGrid * kGrid), sum.g / (kGrid * kGrid), sum.b / (kGrid * kGrid)};
    }
  }
  return c;
}

Canvas skinTypePicture(bool allWindows) {
  Canvas c = card(kSkinTypeWidth, kSkinTypeHeight);
  const Arrangement a = arrangement(0);
  const double pw = a.width * kPlayerScale;
  const double ph = a.height * kPlayerScale;
  // The player stands 12 pixels from the right edge, as far as the print stands from the left one.
  const double ox = kSkinTypeWidth - 12 - pw;
  const double oy = (kSkinTypeHeight - ph) / 2;

  // The user's photo as a small print at the left.
  const double cardW = 60;
  const double cardH = 46;
  const double cardLeft = 12;
  const double cardTop = std::floor((kSkinTypeHeight - cardH) / 2);
  const RoundRect print{cardLeft, cardTop, cardLeft + cardW, cardTop + cardH, 2};
  c.shadow(print, 0, 2, 3, 0.3);
  c.fill(print, Solid{kWhite});
  // The photo is 54 x 40, exactly the print less its 3-pixel margin, so it is copied pixel for
  // pixel.
  const Canvas small = landscape(int(cardW) - 6, int(cardH) - 6, Mood::kSunset);
  c.fill(RoundRect{cardLeft + 3, cardTop + 3, cardLeft + cardW - 3, cardTop + cardH - 3, 0},
         CanvasPaint{&small, cardLeft + 3, cardTop + 3});

  // An arrow from the print to where the photo goes: straight into the whole
  // player, or up and over into the main window alone.
  const Colour arrow{92, 104, 140};
  const double toX = ox - 4;
  double toY;
  if (allWindows) {
    toY = oy + ph / 2;
    c.fill(Stroke{{cardLeft + cardW + 4, toX - 4}, {toY, toY}, 1.3}, Solid{arrow});
  } else {
    // 50 is half the main window's height in skin pixels, so the arrow points at its middle.
    toY = oy + 50 * kPlayerScale;
    const double startX = cardLeft + cardW * 0.62;
    const double startY = cardTop - 5;
    // The first two control points share their x and the last two their y, so the curve leaves the
    // print vertically and arrives level, in line with the arrowhead.
    c.fill(curveStroke({startX, startX, startX + 6, toX - 4}, {startY, toY + 8, toY, toY}, 1.3, 1.3, 16), Solid{arrow});
  }
  // The head begins at toX - 6 while the line ends at toX - 4, so the two overlap and no gap
  // shows.
  c.fill(Polygon{{toX - 6, toX + 1, toX - 6}, {toY - 4.5, toY, toY + 4.5}}, Solid{arrow});

  if (allWindows) {
    // The extra pixel leaves room for a fractional right or bottom edge.
    const Canvas photo = landscape(int(pw + 1), int(ph + 1), Mood::kSunset);
    drawPlayer(c, 0, ox, oy, kPlayerScale, &photo, nullptr);
  } else {
    // The main window shows a band of the photo around its horizon.
    const int mw = int(275 * kPlayerScale);
    const Canvas wide = landscape(mw, mw * 3 / 4, Mood::kSunset);
    const int bandH = int(100 * kPlayerScale) + 2;
    Canvas band(mw, bandH, {0, 0, 0});
    // The photo is 77 x 57 and the band 30 high, so from is 25 - 15 = 10 and the band takes rows
    // 10 to 39.
    const int from = wide.height() * 45 / 100 - bandH / 2;
    for (int y = 0; y < bandH; ++y) {
      for (int x = 0; x < mw; ++x) band.at(x, y) = wide.clampedAt(x, from + y);
    }
    drawPlayer(c, 0, ox, oy, kPlayerScale, nullptr, &band);
  }
  return c;
}

Canvas layoutPicture(int detailType) {
  Canvas c = card(kLayoutWidth, kLayoutHeight);
  const Arrangement a = arrangement(detailType);
  const double pw = a.width * kPlayerScale;
  const double ph = a.height * kPlayerScale;
  // Centred in the space above the caption, whatever its own size.
  const double ox = std::floor((kLayoutWidth - pw) / 2);
  // The player is centred in the 142 pixels that start at y = 8: a height of 140 gives 9, a height
  // of 84 gives 37. Rounding down keeps the origin, and so the photo, on whole pixels.
  const double oy = std::floor(8 + (142 - ph) / 2);
  const Canvas photo = landscape(int(pw + 1), int(ph + 1), Mood::kSunset);
  drawPlayer(c, detailType, ox, oy, kPlayerScale, &photo, nullptr);
  char caption[32];
  std::snprintf(caption, sizeof caption, "%d x %d", a.width, a.height);
  drawLabel(c, (kLayoutWidth - labelWidth(caption)) / 2, kLayoutHeight - 16, caption, {84, 92, 112});
  return c;
}

namespace {

// Ground of the icon: indigo to teal.
Linear groundPaint(double s) { return Linear{0, 0, s, s, {92, 72, 196}, {24, 150, 186}}; }

}  // namespace

Canvas programIcon(int size) {
  const double s = size;
  Canvas c(size, size, {0, 0, 0});
  c.fill(RoundRect{0, 0, s, s, 0}, groundPaint(s));

  // The framed photo, a little to the upper left.
  const RoundRect frame{s * 0.10, s * 0.14, s * 0.80, s * 0.70, s * 0.035};
  c.shadow(frame, 0, s * 0.025, std::max(1, size / 40), 0.4, {10, 10, 40});
  c.fill(frame, Linear{0, s * 0.14, 0, s * 0.70, {255, 255, 255}, {232, 234, 242}});
  const double inset = std::max(2.0, s * 0.05);
  const int photoLeft = int(s * 0.10 + inset);
  const int photoTop = int(s * 0.14 + inset);
  const int photoRight = int(s * 0.80 - inset + 0.5);
  const int photoBottom = int(s * 0.70 - inset + 0.5);
  const Canvas photo = landscape(photoRight - photoLeft, photoBottom - photoTop, Mood::kSunset);
  c.fill(RoundRect{double(photoLeft), double(photoTop), double(photoRight), double(photoBottom), 0},
         CanvasPaint{&photo, double(photoLeft), double(photoTop)});

  // The music note at the lower right, over the frame's corner. Its head is
  // tilted by the angle whose half tangent is 0.2 (about 22.6 degrees).
  const double t = 0.2;
  const double cosA = (1 - t * t) / (1 + t * t);
  const double sinA = -2 * t / (1 + t * t);
  const double headX = s * 0.66;
  const double headY = s * 0.80;
  const double rx = s * 0.125;
  const double ry = s * 0.09;
  const double stemRight = headX + rx * 0.93;
  const double stemW = std::max(2.0, s * 0.055);
  const double stemTop = s * 0.30;
  const double flagR = std::max(1.2, s * 0.042);
  const double outline = std::max(1.0, s * 0.028);
  const auto note = [&](double grow, const auto& paint, double opacity) {
    c.fill(Ellipse{headX, headY, rx + grow, ry + grow, cosA, sinA}, paint, opacity);
    c.fill(RoundRect{stemRight - stemW - grow, stemTop - grow, stemRight + grow, headY + grow, 0}, paint, opacity);
    // The flag leaves the stem's top and sweeps down to the right to a point.
    c.fill(curveStroke({stemRight - stemW + flagR, stemRight + s * 0.01, stemRight + s * 0.17, stemRight + s * 0.10},
                       {stemTop + flagR, stemTop + s * 0.09, stemTop + s * 0.12, stemTop + s * 0.30}, flagR + grow,
                       flagR * 0.45 + grow, 24),
           paint, opacity);
  };
  const Ellipse shadowShape{headX, headY + s * 0.02, rx + outline, ry + outline, cosA, sinA};
  c.shadow(shadowShape, 0, s * 0.02, std::max(1, size / 32), 0.35, {10, 10, 40});
  note(outline, Solid{{34, 26, 84}}, 1.0);
  note(0, Linear{0, stemTop, 0, headY + ry, {255, 222, 110}, {255, 156, 64}}, 1.0);
  return c;
}

CImage desktopIcon(int size) {
  // The colours run to the square's edge, so the corners' partly covered
  // pixels keep the ground's colour and only their alpha falls off.
  const double s = size;
  Canvas alpha(size, size, {0, 0, 0});
  alpha.fill(RoundRect{0, 0, s, s, s * 0.18}, Solid{{255, 255, 255}});
  return programIcon(size).toImage(alpha);
}

}  // namespace artwork
