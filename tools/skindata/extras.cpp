// The sample photo, the theme's preview frame and spare background, and the
// files copied into every skin.

#include <algorithm>
#include <array>

#include "tools/skindata/output.h"

namespace skindata {

namespace {

struct Rgb {
  int r, g, b;
};

Rgb mix(Rgb a, Rgb b, int t, int scale) {
  return Rgb{a.r + (b.r - a.r) * t / scale, a.g + (b.g - a.g) * t / scale, a.b + (b.b - a.b) * t / scale};
}

COLORREF toColour(Rgb c) {
  auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return RGB(clamp(c.r), clamp(c.g), clamp(c.b));
}

// A ridge line: heights at evenly spaced points, interpolated linearly and
// varied by two slow triangle waves, so the outline stays calm.
int ridge(const std::array<int, 12>& points, int x, int width, int roughness) {
  const int span = width / 11 + 1;
  const int i = std::min(x / span, 10);
  const int t = x - i * span;
  int h = points[i] + (points[i + 1] - points[i]) * t / span;
  auto tri = [](int v, int period) {
    const int m = v % period;
    return m < period / 2 ? m : period - m;
  };
  h += (tri(x + 13, 38) - 10) * roughness / 10 + (tri(x * 2 + 5, 61) - 15) * roughness / 30;
  return h;
}

}  // namespace

CImage SamplePhoto(int width, int height) {
  CImage photo;
  photo.Create(width, height, 24);
  const int horizon = height * 46 / 100;
  const Rgb skyTop{38, 62, 120}, skyMid{118, 120, 170}, skyLow{246, 170, 110};
  const int sunX = width * 70 / 100, sunY = horizon - height * 9 / 100, sunR = std::max(8, width / 20);
  const std::array<int, 12> far = {60, 80, 70, 105, 120, 95, 88, 110, 135, 115, 90, 75};
  const std::array<int, 12> mid = {40, 55, 75, 60, 50, 70, 85, 65, 45, 60, 72, 50};
  const std::array<int, 12> near = {20, 28, 24, 34, 42, 30, 26, 38, 30, 22, 26, 34};
  std::uint8_t* row = photo.GetBits();
  for (int y = 0; y < height; ++y, row += photo.GetPitch()) {
    std::uint8_t* p = row;
    for (int x = 0; x < width; ++x, p += 3) {
      Rgb c;
      // Sky: deep blue to lilac to a warm horizon, with the sun's glow.
      const int sy = std::min(y, horizon);
      c = sy < horizon / 2 ? mix(skyTop, skyMid, sy, horizon / 2)
                           : mix(skyMid, skyLow, sy - horizon / 2, horizon - horizon / 2);
      const int dx = x - sunX, dy = std::min(y, horizon) - sunY;
      const int d2 = dx * dx + dy * dy;
      if (d2 < sunR * sunR)
        c = Rgb{255, 236, 190};
      else {
        const int glow = std::max(0, 160 - static_cast<int>(d2 / (sunR * 4 + 1)) / 3);
        c = mix(c, Rgb{255, 214, 150}, glow, 255);
      }
      // Mountains in three layers, farther ones paler.
      const int farTop = horizon - ridge(far, x, width, 6) * height / 500;
      const int midTop = horizon - ridge(mid, x, width, 8) * height / 500 + height / 40;
      if (y >= farTop && y < horizon) c = mix(Rgb{112, 104, 150}, Rgb{150, 120, 150}, y - farTop, horizon - farTop + 1);
      if (y >= midTop && y < horizon) c = mix(Rgb{70, 66, 108}, Rgb{96, 80, 110}, y - midTop, horizon - midTop + 1);
      // Lake: the sky mirrored and darkened, with ripples.
      if (y >= horizon) {
        const int my = 2 * horizon - y;
        const int ry = std::clamp(my + ((x / 9 + y) % 7 == 0 ? 2 : 0), 0, horizon - 1);
        Rgb s = ry < horizon / 2 ? mix(skyTop, skyMid, ry, horizon / 2)
                                 : mix(skyMid, skyLow, ry - horizon / 2, horizon - horizon / 2);
        const int sdx = x - sunX, sdy = ry - sunY;
        if (std::abs(sdx) < sunR - (y - horizon) / 8 && (y / 3) % 2 == 0 && sdy * sdy < sunR * sunR * 4)
          s = mix(s, Rgb{255, 226, 170}, 180, 255);
        c = mix(s, Rgb{20, 30, 60}, std::min(y - horizon, height - horizon) * 120 / (height - horizon + 1) + 40, 255);
      }
      // Foreground hills, dark green, on the lower part.
      const int nearTop = height - ridge(near, width - 1 - x, width, 10) * height / 160;
      if (y >= nearTop) c = mix(Rgb{38, 70, 52}, Rgb{14, 30, 26}, y - nearTop, height - nearTop + 1);
      const COLORREF v = toColour(c);
      p[0] = GetBValue(v);
      p[1] = GetGValue(v);
      p[2] = GetRValue(v);
    }
  }
  return photo;
}

void WriteExtras(Output& out) {
  out.image(std::filesystem::path("sample") / kSamplePhotoName, SamplePhoto(550, 500));

  // Preview frame: a dark bezel around the 200 x 100 window area at (16, 7),
  // with three indicator dots and a base, on a soft grey ground.
  RoleCanvas frame(232, 132, kGuide2);
  frame.roundFill(4, 1, 224, 122, 8, kGuide);
  frame.roundFrame(4, 1, 224, 122, 8, kGuide2, kShadow);
  frame.fill(15, 6, 202, 102, kShadow);
  frame.fill(16, 7, 200, 100, kFace);
  for (int k = 0; k < 3; ++k) frame.disc(98 + k * 14, 112, 5, k == 1 ? kGuide2 : kShadow);
  frame.fill(84, 124, 64, 6, kGuide);
  Palette grey{};
  grey.fill(RGB(40, 44, 50));
  grey[kGuide] = RGB(58, 62, 70);
  grey[kGuide2] = RGB(176, 180, 188);
  grey[kShadow] = RGB(20, 22, 26);
  grey[kFace] = RGB(90, 96, 104);
  out.bitmap("theme/Basic13/Preview.bmp", frame, grey);

  // Spare background: a plain vertical gradient the size of the main window.
  CImage bg;
  bg.Create(275, 100, 24);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 275; ++x) bg.SetPixel(x, y, RGB(70 + y / 2, 80 + y / 2, 96 + y / 2));
  out.image("theme/Basic13/newbg.bmp", bg);

  out.text("stream/readme.txt",
           "Mirelo skin made with MireloSkinMaker\r\n"
           "=====================================\r\n"
           "\r\n"
           "This skin was made from your own picture with the Basic13 theme.\r\n"
           "Install it by opening the .ssk file with the Mirelo player, or copy\r\n"
           "it into the player's Skins folder and choose it from the skin menu.\r\n"
           "\r\n"
           "Windows: main window, equalizer, lyrics, playlist, the two shaded\r\n"
           "forms and the remote band.\r\n");
  out.text("stream/license.txt",
           "Basic13 theme artwork\r\n"
           "=====================\r\n"
           "\r\n"
           "The window layouts, bitmaps and sample picture of the Basic13 theme\r\n"
           "are generated by the MireloSkinMaker data tool and belong to the\r\n"
           "MireloSkinMaker project. They may be used, changed and shared\r\n"
           "freely as part of any skin made with MireloSkinMaker.\r\n"
           "\r\n"
           "The picture in this skin is the skin maker's own and remains theirs.\r\n");
}

}  // namespace skindata
