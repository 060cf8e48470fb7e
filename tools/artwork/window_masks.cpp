#include "tools/artwork/window_masks.h"

#include <algorithm>
#include <array>
#include <span>

namespace artwork {

namespace {

constexpr Shade kLight = Shade::kLight;
constexpr Shade kShadow = Shade::kShadow;
constexpr Shade kMain = Shade::kMain;

constexpr int kTitleBottom = 15;  // the title bar takes units 1..14, its rule unit 15

// A glyph of at most 7 x 7 units, one unit per '#', drawn only at full scale
// (at half scale it would be a blot).
void glyph(WindowView& v, int x, int y, std::span<const char* const> rows, Shade shade) {
  if (!v.detailed()) return;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    for (int i = 0; rows[j][i] != '\0'; ++i) {
      if (rows[j][i] == '#') v.rect(x + i, y + static_cast<int>(j), x + i + 1, y + static_cast<int>(j) + 1, shade);
    }
  }
}

constexpr std::array<const char*, 7> kCloseGlyph = {"##...##", ".##.##.", "..###..", "...#...",
                                                    "..###..", ".##.##.", "##...##"};
constexpr std::array<const char*, 7> kMinimiseGlyph = {".......", ".......", ".......", ".......",
                                                       ".......", "#######", "#######"};
constexpr std::array<const char*, 7> kShadeGlyph = {"#######", "#######", ".......", ".......",
                                                    ".......", ".......", "......."};

// Frame every window shares: a raised one-pixel bevel, a title bar with the
// window buttons at its right and a dark rule under it.
void drawFrame(WindowView& v, Shade title) {
  v.rect(1, 1, v.w() - 1, kTitleBottom, title);
  v.rect(1, kTitleBottom, v.w() - 1, kTitleBottom + 1, kShadow);
  // Emblem and caption at the left of the title bar.
  v.disc(9, 8, 3, kLight);
  v.rounded(16, 6, 16 + std::min(64, v.w() / 5), 10, 2, kLight);
  if (v.detailed()) {
    glyph(v, v.w() - 13, 4, kCloseGlyph, kLight);
    glyph(v, v.w() - 24, 4, kShadeGlyph, kLight);
    glyph(v, v.w() - 35, 4, kMinimiseGlyph, kLight);
  } else {
    v.rect(v.w() - 12, 5, v.w() - 6, 11, kLight);
    v.rect(v.w() - 22, 5, v.w() - 16, 11, kLight);
  }
  v.bevel(0, 0, v.w(), v.h(), kLight, kShadow);
}

// A raised push button: light top and left edge, dark bottom and right.
void raisedButton(WindowView& v, int x0, int y0, int x1, int y1) { v.bevel(x0, y0, x1, y1, kLight, kShadow); }

// A dark inset panel with a light lip on its lower and right edges.
void insetPanel(WindowView& v, int x0, int y0, int x1, int y1) {
  v.rounded(x0, y0, x1, y1, 4, kShadow);
  v.rect(x0 + 4, y1 - 1, x1 - 4, y1, kLight);
  v.rect(x1 - 1, y0 + 4, x1, y1 - 4, kLight);
}

// Words of a line of text as bars, from a table of word lengths (in units
// for a 550-unit-wide window; narrower windows shorten them).
int wordsWidth(std::span<const int> words, int width) {
  int total = 0;
  for (int len : words) total += len * (width + 550) / 1100 + 4;
  return total - 4;
}

void drawWords(WindowView& v, int x, int y, int height, std::span<const int> words, int width, int limit, Shade shade) {
  for (int len : words) {
    const int w = len * (width + 550) / 1100;
    if (x + w > limit) break;
    v.rounded(x, y, x + w, y + height, 1, shade);
    x += w + 4;
  }
}

constexpr int kLineWords[][5] = {
    {26, 18, 34, 22, 0}, {40, 16, 28, 0, 0},  {22, 30, 18, 36, 20}, {34, 24, 30, 0, 0},  {18, 28, 40, 24, 30},
    {30, 22, 26, 0, 0},  {24, 36, 20, 28, 0}, {28, 18, 0, 0, 0},    {36, 20, 30, 22, 0},
};

std::span<const int> lineWords(std::size_t k) {
  const int* line = kLineWords[k % std::size(kLineWords)];
  std::size_t n = 0;
  while (n < 5 && line[n] != 0) ++n;
  return {line, n};
}

void drawLyric(WindowView& v) {
  drawFrame(v, kMain);
  const int panelTop = 22;
  const int panelBottom = v.h() - 8;
  insetPanel(v, 8, panelTop, v.w() - 8, panelBottom);
  const int pitch = 16;
  const int lines = (panelBottom - panelTop - 12) / pitch;
  const int first = panelTop + (panelBottom - panelTop - lines * pitch) / 2 + 6;
  const int current = lines / 2;
  for (int k = 0; k < lines; ++k) {
    const int y = first + k * pitch;
    const std::span<const int> words = lineWords(static_cast<std::size_t>(k));
    const int width = wordsWidth(words, v.w());
    const int left = (v.w() - width) / 2;
    if (k == current) {
      v.rounded(16, y - 4, v.w() - 16, y + 8, 3, kMain);
      drawWords(v, left, y, 4, words, v.w(), v.w() - 16, kLight);
    } else {
      drawWords(v, left, y + 1, 3, words, v.w(), v.w() - 16, kLight);
    }
  }
}

constexpr std::array<const char*, 7> kPlusGlyph = {"...#...", "...#...", "...#...", "#######",
                                                   "...#...", "...#...", "...#..."};
constexpr std::array<const char*, 7> kMinusGlyph = {".......", ".......", ".......", "#######",
                                                    ".......", ".......", "......."};
constexpr std::array<const char*, 7> kListGlyph = {"#######", ".......", "#######", ".......",
                                                   "#######", ".......", "#######"};
constexpr std::array<const char*, 7> kSortGlyph = {"...#...", "..###..", ".#####.", ".......",
                                                   ".#####.", "..###..", "...#..."};

void drawPlaylist(WindowView& v) {
  drawFrame(v, kMain);
  const int listRight = v.w() - 22;
  const int listBottom = v.h() - 26;
  insetPanel(v, 6, 20, listRight, listBottom);
  const int pitch = 14;
  for (int k = 0, y = 24; y + pitch <= listBottom - 2; ++k, y += pitch) {
    if (k == 2) v.rounded(9, y, listRight - 3, y + pitch - 1, 2, kMain);
    v.rect(13, y + 5, k < 9 ? 19 : 23, y + 8, kLight);
    drawWords(v, 30, y + 5, 3, lineWords(static_cast<std::size_t>(k * 4 + 1)), v.w(), listRight - 48, kLight);
    v.rect(listRight - 32, y + 5, listRight - 10, y + 8, kLight);
  }
  // Scroll bar: a dark groove with a light thumb near the top.
  v.rounded(v.w() - 18, 20, v.w() - 7, listBottom, 5, kShadow);
  v.rounded(v.w() - 16, 24, v.w() - 9, 24 + std::max(20, (listBottom - 24) / 4), 3, kLight);
  // Tool buttons along the bottom.
  const std::array<std::span<const char* const>, 4> glyphs = {kPlusGlyph, kMinusGlyph, kListGlyph, kSortGlyph};
  for (int i = 0; i < 4; ++i) {
    const int x = 6 + i * 26;
    raisedButton(v, x, v.h() - 22, x + 22, v.h() - 6);
    glyph(v, x + 8, v.h() - 18, glyphs[static_cast<std::size_t>(i)], kLight);
  }
  // Playing time of the list, right-aligned.
  v.rounded(v.w() - 70, v.h() - 16, v.w() - 10, v.h() - 12, 1, kLight);
}

// Band slider settings of the equalizer, in units above (negative) or below
// the middle of the groove: a gentle "smile" with raised bass and treble.
constexpr int kBandOffsets[] = {-16, -11, -4, 3, 8, 9, 5, -2, -9, -14};

void drawEqualizer(WindowView& v) {
  drawFrame(v, kShadow);
  // ON and AUTO switches; ON is lit.
  raisedButton(v, 8, 22, 40, 34);
  v.rect(12, 26, 18, 30, kLight);
  raisedButton(v, 8, 38, 40, 50);
  v.rect(12, 42, 18, 46, kShadow);
  // Presets button under them.
  raisedButton(v, 8, 74, 40, 86);
  const int top = 24;
  const int bottom = 90;
  const int middle = (top + bottom) / 2;
  const auto slider = [&](int x, int offset) {
    v.rect(x - 1, top, x + 1, bottom, kShadow);
    v.rect(x + 1, top, x + 2, bottom, kLight);
    const int ky = middle + offset;
    v.rect(x - 5, ky - 3, x + 6, ky + 3, kLight);
    v.rect(x - 5, ky + 3, x + 6, ky + 4, kShadow);
  };
  slider(56, -2);
  // Scale marks beside the preamp: top, middle and bottom.
  for (int y : {top, middle, bottom - 1}) v.rect(64, y, 70, y + 1, kLight);
  for (int i = 0; i < 10; ++i) slider(86 + i * 19, kBandOffsets[i]);
}

// Seven-segment digits for the main window's clock.
constexpr std::array<const char*, 7> kDigitRows[] = {
    {"####", "#..#", "#..#", "#..#", "#..#", "#..#", "####"},  // 0
    {"...#", "...#", "...#", "...#", "...#", "...#", "...#"},  // 1
    {"####", "...#", "...#", "####", "#...", "#...", "####"},  // 2
    {"####", "...#", "...#", "####", "...#", "...#", "####"},  // 3
};

void drawMain(WindowView& v) {
  drawFrame(v, kMain);
  // Display with clock and a spectrum.
  insetPanel(v, 6, 20, 130, 64);
  constexpr int kClock[] = {0, 3, 2, 1};
  for (int i = 0; i < 4; ++i) {
    const int x = 12 + i * 10 + (i >= 2 ? 6 : 0);
    if (v.detailed()) {
      for (int j = 0; j < 7; ++j) {
        for (int k = 0; k < 4; ++k) {
          if (kDigitRows[kClock[i]][j][k] == '#') v.rect(x + 2 * k, 26 + 2 * j, x + 2 * k + 2, 28 + 2 * j, kLight);
        }
      }
    } else {
      v.rect(x, 26, x + 8, 40, kLight);
    }
  }
  constexpr int kSpectrum[] = {10, 16, 22, 18, 13, 19, 24, 15, 9, 12, 7, 5};
  for (int i = 0; i < 12; ++i) {
    const int x = 66 + i * 5;
    v.rect(x, 58 - kSpectrum[i], x + 3, 58, kLight);
  }
  // Track name and details to the right of the display.
  drawWords(v, 138, 24, 4, lineWords(2), 550, v.w() - 8, kLight);
  drawWords(v, 138, 34, 3, lineWords(5), 550, v.w() - 30, kLight);
  for (int i = 0; i < 3; ++i) raisedButton(v, 138 + i * 22, 46, 156 + i * 22, 58);
  // Seek bar: groove, played part, handle.
  v.rect(6, 68, v.w() - 6, 72, kShadow);
  v.rect(6, 68, 110, 72, kLight);
  v.disc(110, 70, 5, kLight);
  // Transport buttons: previous, play, pause, stop, next.
  for (int i = 0; i < 5; ++i) {
    const int cx = 18 + i * 26;
    v.disc(cx, 86, 10, kLight);
    v.rect(cx - 2, 84, cx + 3, 89, kShadow);
  }
  // Volume: bars rising to the right, the quieter part dark.
  for (int i = 0; i < 10; ++i) {
    const int x = 160 + i * 10;
    v.rect(x, 94 - 2 * i - 4, x + 6, 94, i < 7 ? kLight : kShadow);
  }
}

}  // namespace

ShadeMap equalizerMask() {
  ShadeMap map(275, 100);
  WindowView v(map, 0, 0, 275, 100, 1);
  drawEqualizer(v);
  return map;
}

ShadeMap lyricMask(int width) {
  ShadeMap map(width, 200);
  WindowView v(map, 0, 0, width, 200, 1);
  drawLyric(v);
  return map;
}

ShadeMap playlistMask(int width, int height) {
  ShadeMap map(width, height);
  WindowView v(map, 0, 0, width, height, 1);
  drawPlaylist(v);
  return map;
}

ShadeMap loadPageMask(int detailType) {
  enum class Window { kMain, kEqualizer, kLyric, kPlaylist };
  // Window places in the whole skin, as the skin's pictures are cut from it.
  struct Placed {
    Window window;
    int left, top, w, h;
  };
  struct Arrangement {
    int maskWidth, maskHeight;
    std::array<Placed, 4> windows;
    int count;
  };
  // 275 units are 137.5 pixels at half size: the narrow mask takes 138 so
  // that it covers the window's last half pixel too.
  static constexpr Arrangement kArrangements[] = {
      {275,
       250,
       {{{Window::kMain, 0, 0, 275, 100},
         {Window::kEqualizer, 275, 0, 275, 100},
         {Window::kLyric, 0, 100, 550, 200},
         {Window::kPlaylist, 0, 300, 550, 200}}},
       4},
      {138,
       250,
       {{{Window::kMain, 0, 0, 275, 100}, {Window::kLyric, 0, 100, 275, 200}, {Window::kPlaylist, 0, 300, 275, 200}}},
       3},
      {275,
       150,
       {{{Window::kMain, 0, 0, 275, 100}, {Window::kLyric, 0, 100, 275, 200}, {Window::kPlaylist, 275, 0, 275, 300}}},
       3},
  };
  const Arrangement& a = kArrangements[std::clamp(detailType, 0, 2)];
  ShadeMap map(a.maskWidth, a.maskHeight);
  for (int i = 0; i < a.count; ++i) {
    const Placed& p = a.windows[static_cast<std::size_t>(i)];
    WindowView v(map, p.left, p.top, p.w, p.h, 2);
    switch (p.window) {
      case Window::kMain:
        drawMain(v);
        break;
      case Window::kEqualizer:
        drawEqualizer(v);
        break;
      case Window::kLyric:
        drawLyric(v);
        break;
      case Window::kPlaylist:
        drawPlaylist(v);
        break;
    }
  }
  return map;
}

}  // namespace artwork
