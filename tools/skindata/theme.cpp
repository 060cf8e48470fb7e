// The theme windows: equalizer, lyric, playlist and the two shaded forms.
// Each window bitmap is its face followed by its state images; the same
// drawings give the samples and, for lyric and playlist, the strips.

#include <algorithm>

#include "engine/xml/xml_node.h"

#include "tools/skindata/main_window.h"
#include "tools/skindata/output.h"
#include "tools/skindata/widgets.h"

namespace skindata {

namespace {

// Widest main window of the templates: windows that follow the main window's
// width (equalizer, shaded forms) are drawn this wide.
constexpr int kArtWidth = 340;
constexpr int kEqWidth = 275;
constexpr int kEqHeight = 100;
// The equalizer's left group: the bands, and the preset name above them.
constexpr int kBandLeft = 28;
constexpr int kBandStep = 12;
constexpr int kEqNameWidth = 66;
// Default lyric and playlist window (inner picture area) for colour skins.
constexpr int kListWidth = 275;
constexpr int kListHeight = 200;
// Rows the image writer leaves below the picture for state images.
constexpr int kStripRows = 48;
// 325 columns, shared by the strip drawing and the colour skin's window bitmap, so the strip can
// be pasted under the face without rescaling.
constexpr int kStripWidth = kListWidth + 50;

// Position and size of a gradation slot in a shaded form. The gradation control, the display text
// inset in it and the frame drawn one pixel outside are derived from one Box, so they move
// together.
struct Box {
  int x, y, w, h;
};

// The areas go into positionParts and not into parts. The equalizer sample looks at parts to find
// a control's picture, so the window entry is passed over there.
ControlPlan windowEntry(int w, int h, std::vector<Part> areas) {
  ControlPlan c = Control("Window", "Border", 0, 0, w, h);
  c.positionParts = std::move(areas);
  return c;
}

Part area(const std::string& element, int l, int t, int w, int h) {
  return Part{element, {{"left", Num(l)}, {"top", Num(t)}, {"width", Num(w)}, {"height", Num(h)}}};
}

// Adds a three-state button to both sides at once: its images go to the sheet and its control,
// naming those images, goes to the layout. Left and top are strings because a negative value
// counts from the far edge: "-13" in a window 275 wide is column 262, and a 9 wide button then
// leaves four columns free at the right.
void addButton(LayoutPlan& layout, SheetBuilder& sheet, const std::string& name, const std::string& left,
               const std::string& top, int w, int h, const std::string& stem, Glyph glyph, bool title,
               int yOrigin = 0) {
  ControlPlan c = Control(name, "Button", 0, 0, w, h);
  c.left = left;
  c.top = top;
  const ButtonState states[] = {ButtonState::kNormal, ButtonState::kOver, ButtonState::kDown};
  const char* suffix[] = {"_N", "_O", "_D"};
  // One index runs through states and suffix, so the two arrays must keep the same order. The
  // normal image comes first in parts, and the equalizer sample shows the first part of a control.
  for (int k = 0; k < 3; ++k) {
    const RoleCanvas art = title ? TitleButtonArt(w, h, glyph, states[k]) : ButtonArt(w, h, glyph, states[k]);
    sheet.addRelative(stem + suffix[k], art, yOrigin);
    c.parts.push_back(State(stem + suffix[k]));
  }
  layout.controls.push_back(c);
}

void addLabelButton(LayoutPlan& layout, SheetBuilder& sheet, const std::string& name, const std::string& left,
                    const std::string& top, int w, int h, const std::string& stem, const std::string& label,
                    int yOrigin = 0) {
  ControlPlan c = Control(name, "Button", 0, 0, w, h);
  c.left = left;
  c.top = top;
  const ButtonState states[] = {ButtonState::kNormal, ButtonState::kOver, ButtonState::kDown};
  const char* suffix[] = {"_N", "_O", "_D"};
  for (int k = 0; k < 3; ++k) {
    sheet.addRelative(stem + suffix[k], LabelButtonArt(w, h, label, states[k]), yOrigin);
    c.parts.push_back(State(stem + suffix[k]));
  }
  layout.controls.push_back(c);
}

// Works like addButton with two images. The off image comes first, so a toggle appears switched
// off in the equalizer sample.
void addToggle(LayoutPlan& layout, SheetBuilder& sheet, const std::string& name, const std::string& left,
               const std::string& top, int w, int h, const std::string& stem, const std::string& label,
               int yOrigin = 0) {
  ControlPlan c = Control(name, "Toggle", 0, 0, w, h);
  c.left = left;
  c.top = top;
  sheet.addRelative(stem + "_OFF", ToggleArt(w, h, label, false), yOrigin);
  sheet.addRelative(stem + "_ON", ToggleArt(w, h, label, true), yOrigin);
  c.parts.push_back(State(stem + "_OFF"));
  c.parts.push_back(State(stem + "_ON"));
  layout.controls.push_back(c);
}

// A slider's track. With a groove role other than shadow, the groove's
// inside takes the window's slider colour; its first row (column) stays dark
// so that picture skins still show a groove.
RoleCanvas grooveArt(int w, int h, Role groove) {
  const bool vertical = h > w;
  RoleCanvas bg = TrackArt(w, h, vertical, false);
  if (groove == kShadow) return bg;
  const RoleCanvas plain = bg;
  bg.replace(0, 0, w, h, kShadow, groove);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = vertical ? plain.at(x - 1, y) != kShadow : plain.at(x, y - 1) != kShadow;
      if (plain.at(x, y) == kShadow && edge) bg.set(x, y, kShadow);
    }
  return bg;
}

// A slider; `range` puts a range child first (the image writer of the
// lyric and playlist windows passes over a slider's first child).
void addSlider(LayoutPlan& layout, SheetBuilder& sheet, const std::string& name, const std::string& left,
               const std::string& top, int w, int h, const std::string& stem, int thumbW, int thumbH, bool range,
               int yOrigin = 0, Role groove = kShadow) {
  ControlPlan c = Control(name, "Slider", 0, 0, w, h);
  c.left = left;
  c.top = top;
  if (range) c.parts.push_back(Part{"Range", {{"min", "0"}, {"max", "100"}}});
  sheet.addRelative(stem + "_BG", grooveArt(w, h, groove), yOrigin);
  sheet.addRelative(stem + "_ADV", TrackArt(w, h, h > w, true), yOrigin);
  sheet.addRelative(stem + "_THUMB", ThumbArt(thumbW, thumbH, false), yOrigin);
  sheet.addRelative(stem + "_THUMBD", ThumbArt(thumbW, thumbH, true), yOrigin);
  c.parts.push_back(SliderPart("bground", stem + "_BG"));
  c.parts.push_back(SliderPart("advanced", stem + "_ADV"));
  c.parts.push_back(SliderPart("thumb", stem + "_THUMB"));
  c.parts.push_back(SliderPart("thumbDown", stem + "_THUMBD"));
  layout.controls.push_back(c);
}

// Face of a window: flat, light top line, shadow bottom line, a title bar
// divided from the client by a shadow and a light line.
void drawFace(RoleCanvas& c, int x, int y, int w, int h, int titleH, const char* title) {
  // The whole rectangle is filled first, so anything drawn there earlier is lost. Callers
  // therefore draw the face before scale marks, labels and slot frames.
  c.fill(x, y, w, h, kFace);
  c.hline(x, y, w, kLight);
  c.hline(x, y + h - 1, w, kShadow);
  // A title height of 0 leaves out both the divider and the title; the shaded forms use this and
  // pass no title. With 14 the shadow line falls on row 12 and the light line on row 13.
  if (titleH > 0) {
    c.hline(x, y + titleH - 2, w, kShadow);
    c.hline(x, y + titleH - 1, w, kLight);
    if (title) {
      // The shadow copy lies one pixel right of and below the light one and must be drawn first,
      // so that the light letters stay whole where the two overlap. The offset centres five rows
      // of text: a title height of 14 gives row 4 for the shadow and row 3 for the light copy.
      c.text(x + 9, y + (titleH - 5) / 2, title, kShadow);
      c.text(x + 8, y + (titleH - 5) / 2 - 1, title, kLight);
    }
  }
}

// ---------------------------------------------------------------- equalizer

// A caption as a Static of its own: a face label could only stand where it
// fits the narrowest window, and right-hand controls move with the width.
void addLabel(LayoutPlan& layout, SheetBuilder& sheet, const std::string& name, const std::string& left,
              const std::string& top, const std::string& stem, const std::string& label) {
  const int w = TextWidth(label) + 1, h = 6;
  ControlPlan c = Control(name, "Static", 0, 0, w, h);
  c.left = left;
  c.top = top;
  RoleCanvas art(w, h);
  art.text(1, 1, label, kShadow);
  art.text(0, 0, label, kLight);
  sheet.add(stem, art);
  c.parts.push_back(State(stem));
  layout.controls.push_back(c);
}

// The equalizer takes the main window's width, 200 to 340. Its controls are
// two groups that never meet at 200: the bands from the left edge, balance,
// volume and the preset button from the right one; the face holds nothing
// past the narrowest width, so every width shows it whole.
void writeEqualizer(Output& out) {
  LayoutPlan layout;
  layout.rootName = "Equalizer";
  SheetBuilder sheet(kEqHeight + 2, kArtWidth);
  sheet.entry("EQ_BG", "0", "0", Num(kEqWidth), Num(kEqHeight));
  sheet.entry("EQ_TITLEBAR", "0", "0", Num(kEqWidth), "14");
  sheet.entry("EQ_BOTTOMLINE", "0", Num(kEqHeight), Num(kEqWidth), "1");
  layout.controls.push_back(
      windowEntry(kEqWidth, kEqHeight,
                  {area("DragArea", 0, 0, kEqWidth, 14), area("SnapArea", 0, 0, kEqWidth, kEqHeight),
                   area("ClientArea", 0, 0, kEqWidth, kEqHeight)}));
  layout.controls.push_back(Control("TitleBar", "Frame", 0, 0, kEqWidth, 14));
  layout.controls.push_back(Control("Frame", "Frame", 0, 0, kEqWidth, kEqHeight));
  addButton(layout, sheet, "Close", "-13", "3", 9, 9, "EQ_CLOSE", Glyph::kClose, true);
  addToggle(layout, sheet, "EQOn", "8", "18", 26, 11, "EQ_ON", "ON");
  addToggle(layout, sheet, "EQAuto", "36", "18", 36, 11, "EQ_AUTO", "AUTO");
  {
    ControlPlan name = Control("StaticEQName", "Static", 76, 18, kEqNameWidth, 11);
    RoleCanvas panel = PanelArt(kEqNameWidth, 11, kEtc3);
    sheet.add("EQ_NAME", panel);
    name.parts.push_back(State("EQ_NAME"));
    name.parts.push_back(Property("FontColor", "color", "202020"));
    name.parts.push_back(Property("Font", "font", "Tahoma"));
    layout.controls.push_back(name);
  }
  addLabelButton(layout, sheet, "Presets", "-52", "18", 44, 11, "EQ_PRESETS", "PRESET");
  addSlider(layout, sheet, "Preamp", "8", "34", 10, 58, "EQ_PREAMP", 10, 6, false, 0, kEtc2);
  for (int k = 0; k < 10; ++k)
    addSlider(layout, sheet, "Band" + Num(k), Num(kBandLeft + k * kBandStep), "34", 10, 58, "EQ_BAND" + Num(k), 10, 6,
              false, 0, kEtc2);
  addLabel(layout, sheet, "BalanceLabel", "-50", "37", "EQ_BAL_LABEL", "BAL");
  addSlider(layout, sheet, "Balance", "-50", "45", 42, 8, "EQ_BALANCE", 10, 8, false, 0, kEtc1);
  addLabel(layout, sheet, "VolumeLabel", "-50", "61", "EQ_VOL_LABEL", "VOL");
  addSlider(layout, sheet, "Volume", "-50", "69", 42, 8, "EQ_VOLUME", 10, 8, false, 0, kEtc1);

  layout.bitmaps = sheet.entries();
  RoleCanvas art = sheet.compose(kArtWidth, sheet.bottom() + 2);
  drawFace(art, 0, 0, kArtWidth, kEqHeight, 14, "EQUALIZER");
  // Scale marks between the preamp and the bands, and the bottom line.
  for (int k = 0; k < 3; ++k) art.hline(20, 36 + k * 27, 6, kShadow);
  art.hline(0, kEqHeight, kArtWidth, kShadow);

  out.layout("theme/Basic13/Equalizer.xml", layout);
  out.bitmap("theme/Basic13/Equalizer.bmp", art, WindowPalette());

  // The sample: the face with its controls in place, in the sample keys.
  RoleCanvas face(kEqWidth, kEqHeight);
  face.paste(art, 0, 0);
  RoleCanvas sample = ToSample(face);
  for (const ControlPlan& c : layout.controls) {
    if (c.parts.empty() || c.parts[0].attributes.empty()) continue;
    const std::string& first = c.parts[0].attributes[0].second;
    for (const BitmapPlan& b : layout.bitmaps)
      if (b.name == first) {
        int x = std::stoi(c.left), y = std::stoi(c.top);
        if (x < 0) x += kEqWidth;
        RoleCanvas piece(std::stoi(b.width), std::stoi(b.height));
        for (int j = 0; j < piece.height(); ++j)
          for (int i = 0; i < piece.width(); ++i) piece.set(i, j, art.at(std::stoi(b.x) + i, std::stoi(b.y) + j));
        sample.paste(ToSample(piece), x, y, kSBg);
      }
  }
  sample.text(80, 21, "FLAT", kSFont);
  out.bitmap("theme/Basic13/EqualizerSample.bmp", sample, SamplePalette());
}

// ------------------------------------------------------ lyric and playlist

// The nine-piece frame of a resizable window whose picture lies at (1, 1);
// far-edge pieces are given relative to the picture size.
void frameEntries(SheetBuilder& sheet, const std::string& p, int titleH) {
  // Near-edge pieces count from bitmap column and row 1. A far-edge "-9" with a picture width of
  // 275 becomes column 266, and ten columns from there end at 275, the last column of a picture
  // that starts at 1. These eight entries are included in the fixedEntries count given to
  // listWindow.
  sheet.entry(p + "_TL", "1", "1", "10", Num(titleH));
  sheet.entry(p + "_T", "11", "1", "10", Num(titleH));
  sheet.entry(p + "_TR", "-9", "1", "10", Num(titleH));
  sheet.entry(p + "_L", "1", Num(titleH + 1), "10", "10");
  sheet.entry(p + "_R", "-9", Num(titleH + 1), "10", "10");
  sheet.entry(p + "_BL", "1", "-9", "10", "10");
  sheet.entry(p + "_B", "11", "-9", "10", "10");
  sheet.entry(p + "_BR", "-9", "-9", "10", "10");
}

struct ListWindow {
  LayoutPlan plain;         // colour skins: state images below the face in the window bitmap
  LayoutPlan image;         // picture skins: state images in strip coordinates
  RoleCanvas states{1, 1};  // the strip drawing (rows from 0)
  RoleCanvas face{1, 1};    // the face at the default size
  /// Pieces only the colour skin's bitmap holds, at fixed places in it.
  struct Piece {
    BitmapPlan entry;
    RoleCanvas art;
  };
  std::vector<Piece> plainPieces;
};

// Builds both layouts of a list window from one description. `build` adds the
// controls and the state images; the two layouts differ only in the y of the
// state entries.
template <typename Build>
ListWindow listWindow(const std::string& rootName, const std::string& prefix, int fixedEntries, Build build) {
  ListWindow w;
  // The face has 200 rows with one spare row above and one below, so the state images start at row
  // 202 in the colour skin's bitmap.
  const int h0 = kListHeight + 2;
  SheetBuilder strip(0, kStripWidth - 1);
  LayoutPlan layout;
  layout.rootName = rootName;
  // The frame pieces must come first and build must add its other face entries before any image,
  // because the loop below tells the two kinds apart by index alone.
  frameEntries(strip, prefix, 16);
  build(layout, strip);
  layout.bitmaps = strip.entries();
  w.image = layout;
  w.plain = layout;
  // The colour skin's bitmap has a fixed size: its frame entries are given
  // absolutely (the picture skin's are resolved against the picture when
  // saving), its state entries below the face.
  auto resolve = [](std::string& v, int reference) {
    // For the client entry a width of "-21" becomes 275 - 21 = 254, so it reaches from column 11
    // to 264. Values of 0 or more are already absolute and stay unchanged.
    const int n = std::stoi(v);
    if (n < 0) v = Num(n + reference);
  };
  for (std::size_t k = 0; k < w.plain.bitmaps.size(); ++k) {
    BitmapPlan& b = w.plain.bitmaps[k];
    resolve(b.x, kListWidth);
    resolve(b.y, kListHeight);
    resolve(b.width, kListWidth);
    resolve(b.height, kListHeight);
    // Entries from this index on are state images: one at strip row 0 moves to row 202. If
    // fixedEntries is too small, face pieces are shifted off the face; if it is too large, the
    // first images keep their strip rows and point into the face.
    if (k >= static_cast<std::size_t>(fixedEntries)) b.y = Num(std::stoi(b.y) + h0);
  }
  // The height is fixed and not taken from strip.bottom(), so the images of a list window have to
  // pack into 48 rows.
  w.states = strip.compose(kStripWidth, kStripRows);
  return w;
}

// Only the picture skin's strip goes through this; the colour skin's bitmap takes the states with
// their full set of roles.
RoleCanvas stripOnly(const RoleCanvas& states) {
  // Strips mark only lighter and darker: every other role reads as "as is".
  RoleCanvas s(states.width(), states.height());
  for (int y = 0; y < states.height(); ++y)
    for (int x = 0; x < states.width(); ++x) {
      const Role r = states.at(x, y);
      s.set(x, y, r == kLight || r == kShadow ? r : kFace);
    }
  return s;
}

void writeListWindow(Output& out, const ListWindow& w, const std::string& name, const std::string& bitmapName,
                     const std::string& stripName) {
  const int h0 = kListHeight + 2;
  out.layout("theme/Basic13/" + name + ".xml", w.plain);
  out.layout("theme/Basic13/" + name + "_image.xml", w.image);
  RoleCanvas bitmap(kStripWidth, h0 + kStripRows, kFace);
  bitmap.paste(w.face, 1, 1);
  bitmap.paste(w.states, 0, h0);
  for (const ListWindow::Piece& piece : w.plainPieces)
    bitmap.paste(piece.art, std::stoi(piece.entry.x), std::stoi(piece.entry.y));
  out.bitmap("theme/Basic13/" + bitmapName + ".bmp", bitmap, WindowPalette());
  out.bitmap("theme/Basic13/" + stripName + ".bmp", stripOnly(w.states), ClassPalette());
}

void writeLyric(Output& out) {
  // Eight frame pieces and the nine entries at the start of the lambda. Adding or removing an
  // entry before the first image means changing this number too.
  constexpr int kFixed = 17;
  ListWindow w = listWindow("Lyric", "LYRIC", kFixed, [](LayoutPlan& layout, SheetBuilder& sheet) {
    sheet.entry("LYRIC_TITLE_L", "11", "1", "40", "16");
    sheet.entry("LYRIC_TITLE_M", "51", "1", "10", "16");
    sheet.entry("LYRIC_TITLE_R", "-49", "1", "40", "16");
    sheet.entry("LYRIC_CLIENT", "11", "17", "-21", "-27");
    sheet.entry("LYRIC_TEXT_BG", "13", "21", "-25", "-52");
    sheet.entry("LYRIC_CREDIT_BG", "13", "-28", "-25", "12");
    sheet.entry("LYRIC_CREDIT_FRAME", "12", "-29", "-23", "14");
    sheet.entry("LYRIC_SCROLL_BG", "-88", "-12", "62", "8");
    sheet.entry("LYRIC_GRIP", "-9", "-9", "8", "8");
    // From here on: state images (shifted below the picture by the reader).
    RoleCanvas swatch(16, 16, kShadow);
    // Both backgrounds are plain swatches under names of their own, so the two controls can refer
    // to separate images.
    sheet.add("MIRSKIN_LYRIC_MAIN", swatch);
    sheet.add("MIRSKIN_LYRIC_REGISTER_WND_BG", swatch);
    sheet.add("LYRIC_HILITE", PanelArt(40, 12, kShadow));
    layout.controls.push_back(
        windowEntry(kListWidth, kListHeight,
                    {area("DragArea", 0, 0, kListWidth, 16), area("ClientArea", 0, 16, kListWidth, kListHeight - 16)}));
    layout.controls.push_back(Control("TitleBar", "Frame", 0, 0, kListWidth, 16));
    // Negative sizes are relative to the window: -24 and -50 give 251 by 150 at the default size,
    // the same rectangle the face fills for the lyric panel below.
    ControlPlan lyric = Control("LyricCustomControl", "Custom", 12, 20, -24, -50);
    lyric.parts = {
        Property("FaceColor[0]", "color", "ffffff"),          Property("HighlightColor[0]", "color", "405060"),
        Property("FaceTopColor[0]", "color", "e0e8f0"),       Property("FaceBottomColor[0]", "color", "203040"),
        Property("FontColor[0]", "color", "101010"),          Property("BackImage[0]", "bitmap", "MIRSKIN_LYRIC_MAIN"),
        Property("HiliteImage[0]", "bitmap", "LYRIC_HILITE"), Property("Font", "font", "Gulim")};
    layout.controls.push_back(lyric);
    ControlPlan reg = Control("RegisterWnd", "Custom", 12, -28, -24, 12);
    reg.parts = {Property("BackImage[0]", "bitmap", "MIRSKIN_LYRIC_REGISTER_WND_BG"),
                 Property("BgColor[0]", "color", "808890"), Property("TextColor[0]", "color", "101010"),
                 Property("NameActivateColor[0]", "color", "ffffff"),
                 Property("NameInActivateColor[0]", "color", "303030")};
    layout.controls.push_back(reg);
    addButton(layout, sheet, "Close", "-13", "4", 9, 9, "LYRIC_CLOSE", Glyph::kClose, true);
    addButton(layout, sheet, "Minimize", "-24", "4", 9, 9, "LYRIC_MINIMIZE", Glyph::kMinimize, true);
    addToggle(layout, sheet, "OnTop", "12", "-14", 30, 11, "LYRIC_ONTOP", "TOP");
    addToggle(layout, sheet, "Sync", "44", "-14", 34, 11, "LYRIC_SYNC", "SYNC");
    addButton(layout, sheet, "Earlier", "82", "-14", 16, 11, "LYRIC_EARLIER", Glyph::kDown, false);
    addButton(layout, sheet, "Later", "100", "-14", 16, 11, "LYRIC_LATER", Glyph::kUp, false);
    addSlider(layout, sheet, "Speed", "-88", "-12", 62, 8, "LYRIC_SPEED", 10, 8, true, 0, kEtc3);
  });
  // Face at the default size: title bar, lyric panel, credit bar.
  RoleCanvas face(kListWidth, kListHeight);
  // A title height of 17 for a 16 row bar puts the shadow line on the bar's last row, 15, and the
  // light line on the client's first row, 16.
  drawFace(face, 0, 0, kListWidth, kListHeight, 17, "LYRICS");
  // The side lines come after drawFace, whose fill would erase them, and run over the ends of its
  // top and bottom lines.
  face.vline(0, 0, kListHeight, kLight);
  face.vline(kListWidth - 1, 0, kListHeight, kShadow);
  face.roundFill(12, 20, kListWidth - 24, kListHeight - 50, 3, kEtc4);
  face.roundFrame(12, 20, kListWidth - 24, kListHeight - 50, 3, kShadow, kLight);
  // The outer fill is one pixel larger on every side than the inner one, so what remains visible
  // of it forms a border round the credit bar: rows 171 to 184 outside, 172 to 183 inside.
  face.fill(12, kListHeight - 29, kListWidth - 24, 14, kEtc2);
  face.fill(13, kListHeight - 28, kListWidth - 26, 12, kEtc1);
  face.fill(kListWidth - 88, kListHeight - 12, 62, 8, kEtc3);
  for (int k = 0; k < 3; ++k) face.set(kListWidth - 4 - k * 2, kListHeight - 4, kShadow);
  w.face = face;
  writeListWindow(out, w, "Lyric", "Lyric", "Lyric_Image");

  // The sample starts from the face alone, so the buttons and sliders of the layout do not appear
  // in it; the texts below are drawn on top.
  RoleCanvas sample = ToSample(face);
  const int lines[] = {40, 56, 72, 88, 104, 120, 136};
  for (int k = 0; k < 7; ++k) {
    const int y = lines[k];
    if (k == 3) {
      // The current line: its bar and borders; its text in the font colour.
      sample.fill(16, y - 3, kListWidth - 32, 11, kSFocusBg);
      // For the current line at row 88 the bar covers rows 85 to 95, and the borders lie just
      // outside it on rows 84 and 96.
      sample.hline(16, y - 4, kListWidth - 32, kSFocusTop);
      sample.hline(16, y + 8, kListWidth - 32, kSFocusBottom);
      sample.text(40, y, "AND THE RIVER SINGS ALONG", kSFont);
    } else {
      // Odd lines are indented by 12 columns, to 52 instead of 40, so that the lines do not look
      // like one block.
      sample.text(40 + (k % 2) * 12, y, k < 3 ? "A QUIET MORNING LIGHT" : "OVER THE HILLS AGAIN", kSFont);
    }
  }
  sample.text(18, kListHeight - 25, "LYRICS BY", kSFont);
  sample.text(60, kListHeight - 25, "MIRELO USER", kSFocusFont);
  out.bitmap("theme/Basic13/LyricSample.bmp", sample, SamplePalette());
}

void writePlaylist(Output& out) {
  constexpr int kFixed = 9;
  ListWindow w = listWindow("PlayList", "PL", kFixed, [](LayoutPlan& layout, SheetBuilder& sheet) {
    sheet.entry("PL_LIST_BG", "11", "17", "-21", "-57");
    layout.controls.push_back(
        windowEntry(kListWidth, kListHeight,
                    {area("DragArea", 0, 0, kListWidth, 16), area("ClientArea", 0, 16, kListWidth, kListHeight - 16)}));
    layout.controls.push_back(Control("TitleBar", "Frame", 0, 0, kListWidth, 16));
    ControlPlan list = Control("Playlist", "Custom", 10, 20, -28, -56);
    list.parts = {Property("Font", "font", "Gulim"),           Property("ItemHeight", "int", "13"),
                  Property("ShowNumber", "bool", "true"),      Property("HighlightColor[0]", "color", "405060"),
                  Property("FontColor[0]", "color", "101010"), Property("NameActivateColor[0]", "color", "ffffff"),
                  Property("BgColor[0]", "color", "c0c8d0")};
    layout.controls.push_back(list);
    ControlPlan notice = Control("MireloNotice", "Custom", 10, -33, -28, 10);
    notice.parts = {Property("ActiveColor[0]", "color", "e0e8f0"), Property("TextColor[0]", "color", "101010")};
    layout.controls.push_back(notice);
    ControlPlan total = Control("TotalTime", "Static", -70, -18, 56, 10);
    total.parts = {Part{"TimeColor", {{"color", "e0e8f0"}, {"role", "frame"}}},
                   Property("FontColor", "color", "101010")};
    layout.controls.push_back(total);
    addButton(layout, sheet, "Close", "-13", "4", 9, 9, "PL_CLOSE", Glyph::kClose, true);
    addButton(layout, sheet, "Minimize", "-24", "4", 9, 9, "PL_MINIMIZE", Glyph::kMinimize, true);
    addLabelButton(layout, sheet, "Add", "10", "-19", 26, 12, "PL_ADD", "ADD");
    addLabelButton(layout, sheet, "Remove", "38", "-19", 26, 12, "PL_REMOVE", "DEL");
    addLabelButton(layout, sheet, "Sort", "66", "-19", 30, 12, "PL_SORT", "SORT");
    addToggle(layout, sheet, "Repeat", "98", "-19", 30, 12, "PL_REPEAT", "REP");
    // The scroll bar runs the list's height (144 rows here, 244 in the tall
    // picture skin), more than the strip's 48 rows can hold: picture skins
    // show its thumb on the picture, colour skins get a track as tall as the
    // control beside the face (below).
    ControlPlan scroll = Control("Scroll", "Slider", -16, 20, 8, -56);
    scroll.parts.push_back(Part{"Range", {{"min", "0"}, {"max", "100"}}});
    sheet.addRelative("PL_SCROLL_THUMB", ThumbArt(8, 14, false), 0);
    sheet.addRelative("PL_SCROLL_THUMBD", ThumbArt(8, 14, true), 0);
    scroll.parts.push_back(SliderPart("thumb", "PL_SCROLL_THUMB"));
    scroll.parts.push_back(SliderPart("thumbDown", "PL_SCROLL_THUMBD"));
    layout.controls.push_back(scroll);
  });
  {
    // The colour skin's track: in the columns right of the face, which the
    // states below it leave free.
    const int trackH = kListHeight - 56, x = kListWidth + 5, y = 20;
    w.plainPieces.push_back({{"PL_SCROLL_BG", Num(x), Num(y), "8", Num(trackH)}, grooveArt(8, trackH, kEtc1)});
    w.plainPieces.push_back(
        {{"PL_SCROLL_ADV", Num(x + 10), Num(y), "8", Num(trackH)}, TrackArt(8, trackH, true, true)});
    for (const ListWindow::Piece& piece : w.plainPieces) w.plain.bitmaps.push_back(piece.entry);
    for (ControlPlan& c : w.plain.controls)
      if (c.name == "Scroll")
        c.parts.insert(c.parts.begin() + 1,
                       {SliderPart("bground", "PL_SCROLL_BG"), SliderPart("advanced", "PL_SCROLL_ADV")});
  }
  RoleCanvas face(kListWidth, kListHeight);
  drawFace(face, 0, 0, kListWidth, kListHeight, 17, "PLAYLIST");
  face.vline(0, 0, kListHeight, kLight);
  face.vline(kListWidth - 1, 0, kListHeight, kShadow);
  face.roundFrame(9, 19, kListWidth - 26, kListHeight - 54, 2, kShadow, kLight);
  face.fill(kListWidth - 16, 20, 8, kListHeight - 56, kEtc1);
  face.hline(10, kListHeight - 23, kListWidth - 20, kShadow);
  face.hline(10, kListHeight - 22, kListWidth - 20, kLight);
  w.face = face;
  writeListWindow(out, w, "PlayList", "Playlist", "Playlist_Image");

  RoleCanvas sample = ToSample(face);
  sample.fill(10, 20, kListWidth - 28, kListHeight - 56, kSFocusTop);
  const char* titles[] = {
      "SUNRISE OVER THE BAY", "NORTHERN LIGHTS",      "A LONG WAY HOME", "PAPER BOATS", "RAIN ON THE WINDOW",
      "CITY AT NIGHT",        "FIELDS OF GOLD LIGHT", "LAST TRAIN",      "TIDES",       "MORNING COFFEE"};
  for (int k = 0; k < 10; ++k) {
    const int y = 22 + k * 13;
    // Row 3 is selected (focus bar), row 1 is playing (focus font).
    if (k == 2) sample.fill(10, y - 2, kListWidth - 28, 11, kSFocusBg);
    const Role font = k == 0 ? kSFocusFont : kSFont;
    sample.text(14, y + 1, Num(k + 1) + ".", font);
    sample.text(28, y + 1, titles[k], font);
    sample.text(kListWidth - 44, y + 1, "3:4" + Num(k), font);
  }
  sample.text(12, kListHeight - 31, "10 TRACKS", kSFont);
  sample.text(kListWidth - 68, kListHeight - 16, "36:40", kSFont);
  out.bitmap("theme/Basic13/PlaylistSample.bmp", sample, SamplePalette());
}

// ------------------------------------------------------------ shaded forms
// Both take the main window's width, 200 to 340: the display and its frame
// on the face fit the narrowest, the window buttons keep to the right edge.

void writeControlShade(Output& out) {
  constexpr int kH = 14;
  LayoutPlan layout;
  layout.rootName = "Control_Shade";
  SheetBuilder sheet(kH + 2, kArtWidth);
  sheet.entry("SHADE_BG", "0", "0", Num(kArtWidth), Num(kH));
  sheet.entry("SHADE_BOTTOMLINE", "0", Num(kH), Num(kArtWidth), "1");
  layout.controls.push_back(windowEntry(kEqWidth, kH, {area("DragArea", 0, 0, kEqWidth, kH)}));
  layout.controls.push_back(Control("Frame", "Frame", 0, 0, kEqWidth, kH));
  // The display ends before the window buttons of the narrowest window (the
  // restore button stands at 177 when the window is 200 wide).
  const Box grad{70, 2, 102, 10};
  ControlPlan g = Control("Gradation", "Gradation", grad.x, grad.y, grad.w, grad.h);
  layout.controls.push_back(g);
  ControlPlan d = Control("Display", "Static", grad.x + 3, grad.y, grad.w - 6, grad.h);
  d.parts = {Property("Font", "font", "Tahoma"), Property("FontColor", "color", "101010"),
             Property("Scroll", "bool", "true")};
  layout.controls.push_back(d);
  const std::pair<const char*, Glyph> buttons[] = {{"Prev", Glyph::kPrev},
                                                   {"Play", Glyph::kPlay},
                                                   {"Pause", Glyph::kPause},
                                                   {"Stop", Glyph::kStop},
                                                   {"Next", Glyph::kNext}};
  int x = 6;
  for (const auto& [name, glyph] : buttons) {
    addButton(layout, sheet, name, Num(x), "1", 12, 12, "SHADE_" + std::string(name), glyph, true);
    x += 12;
  }
  addButton(layout, sheet, "Close", "-12", "2", 9, 9, "SHADE_CLOSE", Glyph::kClose, true);
  addButton(layout, sheet, "Restore", "-23", "2", 9, 9, "SHADE_RESTORE", Glyph::kShade, true);
  layout.bitmaps = sheet.entries();
  RoleCanvas art = sheet.compose(kArtWidth, sheet.bottom() + 2);
  drawFace(art, 0, 0, kArtWidth, kH, 0, nullptr);
  art.roundFrame(grad.x - 1, grad.y - 1, grad.w + 2, grad.h + 2, 1, kShadow, kLight);
  art.hline(0, kH, kArtWidth, kShadow);
  out.layout("theme/Basic13/Control_Shade.xml", layout);
  out.bitmap("theme/Basic13/Control_Shade.bmp", art, WindowPalette());

  // Sample: a little taller than the window; its gradation slot is fixed.
  RoleCanvas sample(kEqWidth, 24, kSBg);
  sample.hline(0, 0, kEqWidth, kSBg2);
  sample.hline(0, 23, kEqWidth, kSBg3);
  sample.roundFrame(96, 4, 117, 15, 1, kSBg3, kSBg2);
  sample.fill(97, 5, 115, 13, kSEtc1);
  // The wizard paints the gradation over this whole slot; no text here.
  int sx = 8;
  for (const auto& [name, glyph] : buttons) {
    (void)name;
    RoleCanvas g2(14, 14);
    DrawGlyph(g2, 0, 0, 14, 14, glyph, kLight, kShadow);
    sample.paste(ToSample(g2), sx, 5, kSBg);
    sx += 14;
  }
  RoleCanvas close(9, 9);
  DrawGlyph(close, 0, 0, 9, 9, Glyph::kClose, kLight, kShadow);
  sample.paste(ToSample(close), kEqWidth - 14, 8, kSBg);
  out.bitmap("theme/Basic13/Control_ShadeSample.bmp", sample, SamplePalette());
}

void writeLyricShade(Output& out) {
  constexpr int kH = 30;
  LayoutPlan layout;
  layout.rootName = "Lyric_Shade";
  SheetBuilder sheet(kH + 2, kArtWidth);
  sheet.entry("LSHADE_BG", "0", "0", Num(kArtWidth), Num(kH));
  sheet.entry("LSHADE_BOTTOMLINE", "0", Num(kH), Num(kArtWidth), "1");
  layout.controls.push_back(windowEntry(kEqWidth, kH, {area("DragArea", 0, 0, kEqWidth, kH)}));
  layout.controls.push_back(Control("Frame", "Frame", 0, 0, kEqWidth, kH));
  // The display ends before the lyric buttons of the narrowest window (the
  // earlier button stands at 156 when the window is 200 wide).
  const Box grad{5, 5, 146, 20};
  layout.controls.push_back(Control("Gradation", "Gradation", grad.x, grad.y, grad.w, grad.h));
  ControlPlan d = Control("Display", "Static", grad.x + 4, grad.y + 2, grad.w - 8, grad.h - 4);
  d.parts = {Property("Font", "font", "Gulim"), Property("Align", "string", "center"),
             Part{"TextColor", {{"color", "101010"}, {"role", "text"}}}};
  layout.controls.push_back(d);
  addButton(layout, sheet, "Close", "-13", "4", 9, 9, "LSHADE_CLOSE", Glyph::kClose, true);
  addButton(layout, sheet, "Restore", "-13", "16", 9, 9, "LSHADE_RESTORE", Glyph::kShade, true);
  addButton(layout, sheet, "Earlier", "-44", "9", 14, 12, "LSHADE_EARLIER", Glyph::kDown, false);
  addButton(layout, sheet, "Later", "-28", "9", 14, 12, "LSHADE_LATER", Glyph::kUp, false);
  layout.bitmaps = sheet.entries();
  RoleCanvas art = sheet.compose(kArtWidth, sheet.bottom() + 2);
  drawFace(art, 0, 0, kArtWidth, kH, 0, nullptr);
  art.roundFrame(grad.x - 1, grad.y - 1, grad.w + 2, grad.h + 2, 2, kShadow, kLight);
  art.hline(0, kH, kArtWidth, kShadow);
  out.layout("theme/Basic13/Lyric_Shade.xml", layout);
  out.bitmap("theme/Basic13/Lyric_Shade.bmp", art, WindowPalette());

  RoleCanvas sample(kEqWidth, 35, kSBg);
  sample.hline(0, 0, kEqWidth, kSBg2);
  sample.hline(0, 34, kEqWidth, kSBg3);
  sample.roundFrame(6, 6, 213, 23, 2, kSBg3, kSBg2);
  sample.fill(7, 7, 211, 21, kSEtc1);
  // The wizard paints the gradation over this whole slot; no text here.
  RoleCanvas close(9, 9);
  DrawGlyph(close, 0, 0, 9, 9, Glyph::kClose, kLight, kShadow);
  sample.paste(ToSample(close), kEqWidth - 14, 6, kSBg);
  RoleCanvas restore(9, 9);
  DrawGlyph(restore, 0, 0, 9, 9, Glyph::kShade, kLight, kShadow);
  sample.paste(ToSample(restore), kEqWidth - 14, 19, kSBg);
  out.bitmap("theme/Basic13/Lyric_ShadeSample.bmp", sample, SamplePalette());
}

void writeSkinConfig(Output& out) {
  // Children 0 to 5 carry their value in attribute 0; the save fills them in.
  _tagXMLNode root(u"SkinConfig", u"");
  // The array order becomes the order of the children, which are addressed by position, so a new
  // item belongs at the end.
  const std::pair<const char16_t*, const char16_t*> items[] = {{u"Title", u"Basic13"}, {u"Version", u"1.0.0.4"},
                                                               {u"Maker", u"Quillon"}, {u"Date", u"2026/1/1"},
                                                               {u"Name", u"Basic13"},  {u"Description", u"Basic13"}};
  for (const auto& [name, value] : items) root.AddChildNode(name)->AddAttribute(u"value", value);
  out.tree("theme/Basic13/SkinConfig.xml", root);
}

}  // namespace

// The steps share nothing but out, so their order does not matter. A failed write raises
// out.failures and the remaining files are still produced.
void WriteTheme(Output& out) {
  writeEqualizer(out);
  writeLyric(out);
  writePlaylist(out);
  writeControlShade(out);
  writeLyricShade(out);
  writeSkinConfig(out);
}

}  // namespace skindata
