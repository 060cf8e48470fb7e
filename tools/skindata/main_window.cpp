/*
 * Computes the main window's layout and its bitmap sheet together, and paints two pictures of the
 * window: a role-coloured sample and a view of the skin over a photo. BuildMainWindow stacks the
 * controls from the top down; each helper packs its art into the shared SheetBuilder and stores
 * the bitmap names in the control's parts. PlayerView later follows those names back through the
 * bitmap entries to sheet pixels. It relies on the order of parts and attributes set by the
 * helpers, and on the first three controls being the window, title bar and frame. MainSample
 * stands apart and uses fixed coordinates.
 */
#include "tools/skindata/main_window.h"

#include <algorithm>
#include <map>

#include "engine/image/colour.h"
#include "tools/skindata/widgets.h"

namespace skindata {

namespace {

constexpr int kTitleHeight = 14;

struct Rect {
  int x, y, w, h;
};

// Adds a button-like control with one packed state image per art.
void addStates(ControlPlan& c, SheetBuilder& sheet, const std::vector<std::pair<std::string, RoleCanvas>>& states) {
  // The order of the states is kept in c.parts, and PlayerView paints parts[0], so the resting
  // state has to come first.
  for (const auto& [name, art] : states) {
    sheet.add(name, art);
    c.parts.push_back(State(name));
  }
}

ControlPlan button(SheetBuilder& sheet, const std::string& name, const std::string& kind, Rect r,
                   const std::string& bitmapStem, Glyph glyph, bool titleButton) {
  ControlPlan c = Control(name, kind, r.x, r.y, r.w, r.h);
  auto art = [&](ButtonState s) {
    return titleButton ? TitleButtonArt(r.w, r.h, glyph, s) : ButtonArt(r.w, r.h, glyph, s);
  };
  addStates(c, sheet,
            {{bitmapStem + "_N", art(ButtonState::kNormal)},
             {bitmapStem + "_O", art(ButtonState::kOver)},
             {bitmapStem + "_D", art(ButtonState::kDown)}});
  return c;
}

ControlPlan toggle(SheetBuilder& sheet, const std::string& name, Rect r, const std::string& stem,
                   const std::string& label) {
  ControlPlan c = Control(name, "Toggle", r.x, r.y, r.w, r.h);
  addStates(c, sheet,
            {{stem + "_OFF", ToggleArt(r.w, r.h, label, false)}, {stem + "_ON", ToggleArt(r.w, r.h, label, true)}});
  return c;
}

// The direction follows from the rectangle: taller than wide means vertical, and a square counts
// as horizontal. PlayerView takes parts 0, 1 and 2 as background, filled track and thumb.
ControlPlan slider(SheetBuilder& sheet, const std::string& name, Rect r, const std::string& stem, int thumbW,
                   int thumbH) {
  const bool vertical = r.h > r.w;
  ControlPlan c = Control(name, "Slider", r.x, r.y, r.w, r.h);
  const std::pair<const char*, RoleCanvas> parts[] = {
      {"bground", TrackArt(r.w, r.h, vertical, false)},
      {"advanced", TrackArt(r.w, r.h, vertical, true)},
      {"thumb", ThumbArt(thumbW, thumbH, false)},
      {"thumbDown", ThumbArt(thumbW, thumbH, true)},
  };
  // Matched by index with the parts array above, so both must change together.
  const char* suffix[] = {"_BG", "_ADV", "_THUMB", "_THUMBD"};
  for (int k = 0; k < 4; ++k) {
    sheet.add(stem + suffix[k], parts[k].second);
    c.parts.push_back(SliderPart(parts[k].first, stem + suffix[k]));
  }
  return c;
}

ControlPlan display(SheetBuilder& sheet, const std::string& name, Rect r, const std::string& bitmap,
                    const std::string& font, bool outline) {
  ControlPlan c = Control(name, "Static", r.x, r.y, r.w, r.h);
  c.extra.push_back({"drawOutline", outline ? "true" : "false"});
  sheet.add(bitmap, PanelArt(r.w, r.h));
  c.parts.push_back(State(bitmap));
  c.parts.push_back(Property("FontColor", "color", "dfe8f0"));
  c.parts.push_back(Property("Font", "font", font));
  return c;
}

ControlPlan spectrum(SheetBuilder& sheet, Rect r) {
  ControlPlan c = Control("Spectrum", "Custom", r.x, r.y, r.w, r.h);
  RoleCanvas art = PanelArt(r.w, r.h);
  // Faint scale lines every fourth row: they stay dark, like the panel.
  sheet.add("MIRSKIN_SPECTRUM", art);
  c.parts.push_back(Property("Bands", "int", "16"));
  c.parts.push_back(Property("Falloff", "int", "2"));
  c.parts.push_back(Property("Peaks", "bool", "true"));
  c.parts.push_back(Property("PeakColor", "color", "ffffff"));
  for (int k = 0; k < 10; ++k) c.parts.push_back(Property("BarColor" + Num(k), "color", "c0d0e0"));
  // Has to stay the last part: PlayerView finds the panel bitmap through parts.back().
  c.parts.push_back(Property("Image", "bitmap", "MIRSKIN_SPECTRUM"));
  return c;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<TemplatePlan>& Templates() {
  static const std::vector<TemplatePlan> list = {
      {1, 275, 100}, {2, 255, 100}, {3, 200, 130}, {4, 300, 120}, {5, 340, 140},
  };
  return list;
}

MainWindow BuildMainWindow(const TemplatePlan& plan) {
  const int W = plan.width, H = plan.height;
  // Packing starts two rows below the window area, which leaves row H free for the bottom line
  // entry.
  SheetBuilder sheet(H + 2, W);
  sheet.entry("MIRSKIN_BG", "0", "0", Num(W), Num(H));
  sheet.entry("MIRSKIN_TITLEBAR", "0", "0", Num(W), Num(kTitleHeight));
  sheet.entry("MIRSKIN_BOTTOMLINE", "0", Num(H), Num(W), "1");

  LayoutPlan layout;
  layout.rootName = "Control";
  std::vector<ControlPlan>& cs = layout.controls;

  ControlPlan window = Control("Window", "Border", 0, 0, W, H);
  window.positionParts = {
      Part{"DragArea", {{"left", "0"}, {"top", "0"}, {"width", Num(W)}, {"height", Num(kTitleHeight)}}},
      Part{"SnapArea", {{"left", "0"}, {"top", "0"}, {"width", Num(W)}, {"height", Num(H)}}},
      Part{"ClientArea", {{"left", "0"}, {"top", "0"}, {"width", Num(W)}, {"height", Num(H)}}},
  };
  cs.push_back(window);
  cs.push_back(Control("TitleBar", "Frame", 0, 0, W, kTitleHeight));
  cs.push_back(Control("Frame", "Frame", 0, 0, W, H));

  cs.push_back(button(sheet, "Close", "Button", {W - 13, 3, 9, 9}, "MIRSKIN_CLOSE", Glyph::kClose, true));
  cs.push_back(button(sheet, "Minimize", "Button", {W - 24, 3, 9, 9}, "MIRSKIN_MINIMIZE", Glyph::kMinimize, true));
  cs.push_back(button(sheet, "Shade", "Button", {W - 35, 3, 9, 9}, "MIRSKIN_SHADE", Glyph::kShade, true));
  cs.push_back(button(sheet, "Menu", "MenuButton", {4, 3, 9, 9}, "MIRSKIN_MENU", Glyph::kMenu, true));

  // Rows from the top: title display, time / info / spectrum, seek bar,
  // transport buttons with volume and toggles beside or below them.
  const int extra = H - 100;
  // Height above 100 is shared out between the rows, each with a cap. For H = 140, extra is 40:
  // the display grows by 4 (40 / 8 = 5, capped) to 18, the info row by 6 to 26 and the buttons by
  // 4 to 22.
  const int displayH = 14 + std::min(extra / 8, 4);
  int y = kTitleHeight + 3;
  cs.push_back(display(sheet, "Display", {8, y, W - 16, displayH}, "MIRSKIN_DISPLAY", "Tahoma", true));
  y += displayH + 3;
  const int infoH = 20 + std::min(extra / 5, 6);
  cs.push_back(display(sheet, "DispTime", {8, y, 46, infoH}, "MIRSKIN_TIME", "Digits", false));
  // Two half-height displays with a gap of two pixels: infoH 20 gives 9 each, at y and y + 11. The
  // lower one is placed from the bottom edge, so an odd height would widen the gap rather than
  // misalign the row.
  const int halfH = (infoH - 2) / 2;
  cs.push_back(display(sheet, "DispBitrate", {58, y, 38, halfH}, "MIRSKIN_BITRATE", "Tiny", false));
  cs.push_back(display(sheet, "DispFreq", {58, y + infoH - halfH, 38, halfH}, "MIRSKIN_FREQ", "Tiny", false));
  cs.push_back(spectrum(sheet, {100, y, W - 108, infoH}));
  y += infoH + 4;
  cs.push_back(slider(sheet, "Seek", {8, y, W - 16, 8}, "MIRSKIN_SEEK", 14, 8));
  y += 8 + 4;

  const int bh = 18 + std::min(extra / 10, 4);
  const int bw = 22;
  int x = 8;
  const std::pair<const char*, Glyph> transport[] = {{"Prev", Glyph::kPrev},   {"Play", Glyph::kPlay},
                                                     {"Pause", Glyph::kPause}, {"Stop", Glyph::kStop},
                                                     {"Next", Glyph::kNext},   {"Open", Glyph::kOpen}};
  for (const auto& [name, glyph] : transport) {
    const int w = glyph == Glyph::kPlay ? bw + 4 : bw;
    std::string stem = "MIRSKIN_" + std::string(name);
    // Upper-cases the control name for the bitmap name, so "Play" uses MIRSKIN_PLAY_N, _O and _D.
    std::transform(stem.begin(), stem.end(), stem.begin(), [](char ch) { return static_cast<char>(std::toupper(ch)); });
    cs.push_back(button(sheet, name, "Button", {x, y, w, bh}, stem, glyph, false));
    x += w + 2;
  }
  // Volume above the toggles, right-aligned; or a row of its own.
  int clusterX, clusterY, clusterW;
  // Four toggles need 86 pixels beside the buttons; otherwise a row of their own.
  const bool twoRows = W - 8 - (x + 4) < 86;
  // After the six buttons x is 156. A width of 255 leaves 247 - 160 = 87 pixels, enough for one
  // row; a width of 200 leaves 32, so the cluster moves below the buttons and spans the window.
  if (!twoRows) {
    clusterX = x + 4;
    clusterY = y;
    clusterW = W - 8 - clusterX;
  } else {
    clusterX = 8;
    clusterY = y + bh + 4;
    clusterW = W - 16;
  }
  const int toggleH = 10;
  // The 6 stands for three gaps of two pixels. A cluster of 87 gives (87 - 6) / 4 = 20 per toggle;
  // wider clusters stop at 24.
  const int toggleW = std::min(24, (clusterW - 6) / 4);
  const int volumeH = std::max(8, bh - toggleH - 1);
  cs.push_back(slider(sheet, "Volume", {clusterX, clusterY, clusterW, std::min(volumeH, 8)}, "MIRSKIN_VOLUME", 10, 8));
  // The toggles end level with the bottom of a block bh high. With bh = 18 the volume slider fills
  // the first 8 rows and the toggles the remaining 10, so they touch without overlapping.
  const int ty = clusterY + bh - toggleH;
  const int tx0 = clusterX + clusterW - (4 * toggleW + 6);
  const std::pair<const char*, const char*> toggles[] = {
      {"Shuffle", "SHF"}, {"Repeat", "REP"}, {"EqualizerToggle", "EQ"}, {"PlaylistToggle", "PL"}};
  for (int k = 0; k < 4; ++k) {
    std::string stem = "MIRSKIN_" + std::string(toggles[k].first);
    std::transform(stem.begin(), stem.end(), stem.begin(), [](char ch) { return static_cast<char>(std::toupper(ch)); });
    cs.push_back(
        toggle(sheet, toggles[k].first, {tx0 + k * (toggleW + 2), ty, toggleW, toggleH}, stem, toggles[k].second));
  }
  // The lyric window switch is kept in the layout but hidden: the player
  // opens lyrics from its menu in this theme.
  ControlPlan lyric = toggle(sheet, "LyricToggle", {W - 40, kTitleHeight + 3, 24, 10}, "MIRSKIN_LYRICTOGGLE", "LYR");
  // PlayerView skips the control because of this value, but its two images are still packed, so
  // the names in its parts resolve.
  lyric.visible = "false";
  cs.push_back(lyric);

  MainWindow out;
  // Taken once all art has been added, since later pieces would be missing from the layout. The
  // move below empties the vector that cs refers to, so cs must not be used after it.
  layout.bitmaps = sheet.entries();
  out.layout = std::move(layout);
  const int sheetH = sheet.bottom() + 2;
  out.sheet = sheet.compose(W, sheetH);
  // The background region shows where the controls sit, in a colour that
  // reads as "unchanged"; row H stays plain for the bottom line.
  RoleCanvas& s = out.sheet;
  s.fill(0, 0, W, H, kFace);
  s.hline(0, kTitleHeight - 1, W, kGuide);
  // Starts at 3 to pass over Window, TitleBar and Frame, whose rectangles cover the window or the
  // whole title strip.
  for (std::size_t i = 3; i < out.layout.controls.size(); ++i) {
    const ControlPlan& c = out.layout.controls[i];
    const int cx = std::stoi(c.left), cy = std::stoi(c.top), cw = std::stoi(c.width), ch = std::stoi(c.height);
    s.roundFrame(cx, cy, cw, ch, 0, kGuide, kGuide2);
  }
  return out;
}

// The positions are fixed and follow the 100-pixel-high layout, for example the display at y = 17
// and the time at y = 34. On taller templates just the background and the frame line on the last
// row adapt to the height.
RoleCanvas MainSample(const TemplatePlan& plan) {
  const int W = plan.width, H = plan.height;
  RoleCanvas c(W, H, kSBg);
  c.fill(0, 0, W, kTitleHeight, kSBg2);
  c.hline(0, kTitleHeight, W, kSBg3);
  c.text(16, 5, "MIRELO", kSFont);
  c.roundFill(8, 17, W - 16, 14, 2, kSFocusBg);
  c.text(12, 22, "01. SAMPLE TITLE", kSFocusFont);
  c.fill(8, 34, 46, 20, kSEtc1);
  c.text(14, 41, "0:00", kSFont);
  c.fill(100, 34, W - 108, 20, kSEtc2);
  // The bars share a base line: the top rises by the same (k * 7) % 9 that is added to the height,
  // so each ends at 44 + 9 = 53.
  for (int k = 0; k < 16 && 102 + k * 5 < W - 10; ++k)
    c.fill(102 + k * 5, 44 - (k * 7) % 9, 4, 9 + (k * 7) % 9, kSFocusTop);
  c.fill(8, 60, W - 16, 3, kSBg3);
  c.fill(8, 60, (W - 16) / 3, 3, kSFocusBottom);
  for (int k = 0; k < 6; ++k) c.roundFrame(8 + k * 24, 70, 22, 18, 3, kSBg2, kSBg3);
  c.fill(0, H - 1, W, 1, kSFrame);
  return c;
}

// Colours are read from picture and written to view, so a thumb painted over a track starts from
// the photo again instead of adding a second +100. This needs view to have pixels of its own.
CImage PlayerView(const CImage& picture, const LayoutPlan& layout, const RoleCanvas& sheet) {
  CImage view = picture;
  std::map<std::string, const BitmapPlan*> byName;
  for (const BitmapPlan& b : layout.bitmaps) byName.emplace(b.name, &b);
  // Paints a state over the picture at (px, py), at most maxW columns wide,
  // with the sheet writer's steps: light +100, shadow -80, accent contrast.
  auto paint = [&](const std::string& bitmap, int px, int py, int maxW) {
    auto it = byName.find(bitmap);
    // A name without a bitmap entry is skipped silently.
    if (it == byName.end()) return;
    const BitmapPlan& b = *it->second;
    const int bx = std::stoi(b.x), by = std::stoi(b.y), bw = std::min(std::stoi(b.width), maxW),
              bh = std::stoi(b.height);
    // Sampled once at the top-left corner, so the whole state gets a single accent colour even
    // where the photo changes beneath it.
    const COLORREF accent = AutoColorConvert(picture.GetPixel(px, py));
    for (int j = 0; j < bh; ++j)
      for (int i = 0; i < bw; ++i) {
        // Roles other than light, shadow and accent leave the view as it is, which lets the photo
        // show through the button faces.
        const Role r = sheet.at(bx + i, by + j);
        const COLORREF p = picture.GetPixel(px + i, py + j);
        if (r == kLight)
          view.SetPixel(px + i, py + j,
                        RGB(std::min(GetRValue(p) + 100, 255), std::min(GetGValue(p) + 100, 255),
                            std::min(GetBValue(p) + 100, 255)));
        else if (r == kShadow)
          view.SetPixel(
              px + i, py + j,
              RGB(std::max(GetRValue(p) - 80, 0), std::max(GetGValue(p) - 80, 0), std::max(GetBValue(p) - 80, 0)));
        else if (r == kAccent)
          view.SetPixel(px + i, py + j, accent);
      }
  };
  // What the player writes into the displays, in a light colour.
  auto label = [&](int x, int y, std::string_view s) {
    // The text is drawn into a scratch canvas first, with kLight as the marker, so that only the
    // strokes reach the view and the panel stays visible between them.
    RoleCanvas mask(TextWidth(s) + 1, 6);
    mask.text(0, 0, s, kLight);
    for (int j = 0; j < mask.height(); ++j)
      for (int i = 0; i < mask.width(); ++i)
        if (mask.at(i, j) == kLight) view.SetPixel(x + i, y + j, RGB(224, 232, 240));
  };
  for (std::size_t i = 3; i < layout.controls.size(); ++i) {
    const ControlPlan& c = layout.controls[i];
    // An empty visible string counts as shown; only the exact text "false" hides a control.
    if (c.visible == "false" || c.parts.empty()) continue;
    const int x = std::stoi(c.left), y = std::stoi(c.top), w = std::stoi(c.width), h = std::stoi(c.height);
    if (c.kind == "Slider") {
      // Shows the slider at two fifths. A seek bar 259 wide at x = 8 is filled for 103 columns,
      // and its 14-wide thumb starts at 8 + 103 - 7 = 104, centred on the end of the fill.
      const int at = w * 2 / 5;
      paint(c.parts[0].attributes[0].second, x, y, w);
      paint(c.parts[1].attributes[0].second, x, y, at);
      auto thumb = byName.find(c.parts[2].attributes[0].second);
      if (thumb != byName.end()) paint(thumb->first, x + at - std::stoi(thumb->second->width) / 2, y, w);
    } else if (c.kind == "Custom") {
      // Index 2 is the value attribute of the Image property, which holds the bitmap name.
      paint(c.parts.back().attributes[2].second, x, y, w);
    } else {
      paint(c.parts[0].attributes[0].second, x, y, w);
    }
    // Centres text five rows high: a display 14 high puts it 4 rows below its top.
    const int ty = y + (h - 5) / 2;
    if (c.name == "Spectrum") {
      // A still of the analyser: sixteen bars in the light colour.
      const int bw = std::max(1, (w - 4) / 16 - 1);
      for (int b = 0; b < 16; ++b) {
        // A fixed pattern, so the picture is the same on each run. With h = 20 the first bar is 2
        // + 3 * 15 / 11 = 6 high and the tallest possible is 15, which stays inside the panel.
        const int bh = 2 + ((b * 7 + 3) % 11) * (h - 5) / 11;
        for (int j = 0; j < bh; ++j)
          for (int k = 0; k < bw; ++k) {
            const COLORREF p = picture.GetPixel(x + 2 + b * (bw + 1) + k, y + h - 3 - j);
            view.SetPixel(x + 2 + b * (bw + 1) + k, y + h - 3 - j,
                          RGB(std::min(GetRValue(p) + 100, 255), std::min(GetGValue(p) + 100, 255),
                              std::min(GetBValue(p) + 100, 255)));
          }
      }
    }
    // These names must match the ones given in BuildMainWindow; a renamed display would simply
    // stay without text.
    if (c.name == "Display") label(x + 4, ty, "01. MIRELO SKIN");
    if (c.name == "DispTime") label(x + 4, ty, "1:42");
    if (c.name == "DispBitrate") label(x + 3, ty, "192K");
    if (c.name == "DispFreq") label(x + 3, ty, "44KHZ");
  }
  return view;
}

}  // namespace skindata
