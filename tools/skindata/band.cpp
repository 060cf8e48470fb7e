// The band window ("remote control"): a slim bar with the mini picture, the
// title display and transport buttons, in a horizontal and a vertical form.

#include "engine/xml/xml_node.h"
#include "tools/skindata/output.h"
#include "tools/skindata/widgets.h"

namespace skindata {

namespace {

constexpr int kBandW = 212;
constexpr int kBandH = 24;
constexpr int kMini = 22;  // the mini picture is pasted at (1, 1) and (1, 26)
// Title display of the horizontal bar: 3 + 18 rows leave 3 free below in the 24-row bar. The
// vertical form swaps width and height, and the layouts and the artwork both measure from these
// values.
constexpr int kTitleX = 26, kTitleY = 3, kTitleW = 100, kTitleH = 18;
// At 212 + 2 = 214, two empty columns stay between the faces.
constexpr int kVertX = kBandW + 2;  // the vertical face sits right of the two horizontal ones
constexpr int kVertH = kBandW;

// Makes the window control that each layout here puts first. Its drag area covers the full size,
// so the whole background moves the window.
ControlPlan windowOf(int w, int h) {
  ControlPlan c = Control("Window", "Border", 0, 0, w, h);
  c.positionParts = {Part{"DragArea", {{"left", "0"}, {"top", "0"}, {"width", Num(w)}, {"height", Num(h)}}}};
  return c;
}

// Adds the four transport buttons and the close button to a layout. Bitmap names do not depend on
// the orientation, so only one of the two calls may pass makeArt; a second one would add the same
// names to the sheet again.
void bandButtons(LayoutPlan& layout, SheetBuilder& sheet, bool vertical, bool makeArt) {
  const std::pair<const char*, Glyph> buttons[] = {
      {"Prev", Glyph::kPrev}, {"Play", Glyph::kPlay}, {"Stop", Glyph::kStop}, {"Next", Glyph::kNext}};
  const ButtonState states[] = {ButtonState::kNormal, ButtonState::kOver, ButtonState::kDown};
  const char* suffix[] = {"_N", "_O", "_D"};
  int k = 0;
  for (const auto& [name, glyph] : buttons) {
    // Horizontally the buttons start at 26 + 100 + 6 = 132 and step by 17, giving 132, 149, 166
    // and 183. The last ends at 199, exactly where the close button begins (212 - 13), so a wider
    // button or step would overlap it.
    const int x = vertical ? 4 : kTitleX + kTitleW + 6 + k * 17;
    // Vertically the column starts below the picture and the turned title: 22 + 4 + 100 + 4 = 130,
    // then 147, 164 and 181. That ends at 195, four rows before the close button at 199.
    const int y = vertical ? kMini + 4 + kTitleW + 4 + k * 17 : 5;
    ControlPlan c = Control(name, "Button", x, y, 16, 14);
    for (int s = 0; s < 3; ++s) {
      const std::string bitmap = "BAND_" + std::string(name) + suffix[s];
      if (makeArt) sheet.add(bitmap, ButtonArt(16, 14, glyph, states[s]));
      // The states are pushed in the order normal, over, down; the contact sheet draws the first
      // one as the resting look.
      c.parts.push_back(State(bitmap));
    }
    layout.controls.push_back(c);
    ++k;
  }
  ControlPlan close = Control("Close", "Button", vertical ? 7 : kBandW - 13, vertical ? kVertH - 13 : 7, 9, 9);
  for (int s = 0; s < 3; ++s) {
    const std::string bitmap = std::string("BAND_CLOSE") + suffix[s];
    if (makeArt) sheet.add(bitmap, TitleButtonArt(9, 9, Glyph::kClose, states[s]));
    close.parts.push_back(State(bitmap));
  }
  layout.controls.push_back(close);
}

void drawBandFace(RoleCanvas& c, int x, int y, int w, int h) {
  c.roundFill(x, y, w, h, 3, kFace);
  c.roundFrame(x, y, w, h, 3, kLight, kShadow);
}

}  // namespace

void WriteBand(Output& out, const std::filesystem::path& folder, bool withLayouts) {
  // Main band layout: the bar, its mini picture and buttons.
  SheetBuilder sheet(2 * (kBandH + 1) + 1, kBandW);
  // These five entries name areas that are drawn by hand at the end of this function, so their
  // coordinates must match the drawing there. Their number and order also matter to the loop that
  // fills the vertical layout.
  sheet.entry("BAND_BG", "0", "0", Num(kBandW), Num(kBandH));
  sheet.entry("BAND_BG_INACTIVE", "0", Num(kBandH + 1), Num(kBandW), Num(kBandH));
  sheet.entry("BAND_MINI", "1", "1", Num(kMini), Num(kMini));
  sheet.entry("BAND_MINI_INACTIVE", "1", "26", Num(kMini), Num(kMini));
  sheet.entry("BAND_VERT_BG", Num(kVertX), "0", Num(kBandH), Num(kVertH));
  LayoutPlan band;
  band.rootName = "MireloBand";
  band.controls.push_back(windowOf(kBandW, kBandH));
  band.controls.push_back(Control("Frame", "Frame", 0, 0, kBandW, kBandH));
  ControlPlan mini = Control("miniImage", "Picture", 1, 1, kMini, kMini);
  mini.parts = {State("BAND_MINI")};
  band.controls.push_back(mini);
  ControlPlan child = Control("Title", "Child", kTitleX, kTitleY, kTitleW, kTitleH);
  child.parts = {Property("Layout", "string", "MireloBandChild")};
  band.controls.push_back(child);
  bandButtons(band, sheet, false, true);
  // Taken only after bandButtons has added its art, so that the list includes the button bitmaps.
  band.bitmaps = sheet.entries();

  LayoutPlan vert;
  vert.rootName = "MireloBand_Vert";
  vert.bitmaps = {BitmapPlan{"BAND_VERT_BG", Num(kVertX), "0", Num(kBandH), Num(kVertH)},
                  BitmapPlan{"BAND_MINI", "1", "1", Num(kMini), Num(kMini)}};
  // Index 5 is the first entry after the five fixed ones, so this copies the button bitmaps alone.
  // Another fixed entry above would have to raise the start value.
  for (std::size_t k = 5; k < band.bitmaps.size(); ++k) vert.bitmaps.push_back(band.bitmaps[k]);
  vert.controls.push_back(windowOf(kBandH, kVertH));
  vert.controls.push_back(Control("Frame", "Frame", 0, 0, kBandH, kVertH));
  ControlPlan vmini = Control("miniImage", "Picture", 1, 1, kMini, kMini);
  vmini.parts = {State("BAND_MINI")};
  vert.controls.push_back(vmini);
  ControlPlan vchild = Control("Title", "Child", 3, kMini + 4, kTitleH, kTitleW);
  vchild.parts = {Property("Layout", "string", "MireloBandChild_Vert")};
  vert.controls.push_back(vchild);
  // No art this time: the vertical buttons use the bitmaps copied from the horizontal layout.
  bandButtons(vert, sheet, true, false);

  // The title child: its display and the gradation painted behind it.
  auto childLayout = [](const std::string& root, bool vertical) {
    LayoutPlan l;
    l.rootName = root;
    const int w = vertical ? kTitleH : kTitleW, h = vertical ? kTitleW : kTitleH;
    // The child's background is cut from the title area of the band bitmap: (26, 3) with 100 x 18,
    // or (217, 26) with 18 x 100 for the vertical form. These are the places the artwork below
    // fills with kEtc2.
    l.bitmaps = {BitmapPlan{"BANDCHILD_BG", vertical ? Num(kVertX + 3) : Num(kTitleX),
                            vertical ? Num(kMini + 4) : Num(kTitleY), Num(w), Num(h)}};
    l.controls.push_back(windowOf(w, h));
    ControlPlan title = Control("StaticTitle", "Static", 3, 2, w - 6, h - 4);
    title.parts = {Property("Font", "font", "Tahoma"), Property("FontColor", "color", "101010"),
                   Property("Scroll", "bool", "true")};
    l.controls.push_back(title);
    if (!vertical) {
      // Gradations in band bitmap coordinates: behind both title displays.
      l.controls.push_back(Control("Gradation", "Gradation", kTitleX + 1, kTitleY + 1, kTitleW - 2, kTitleH - 2));
      // The second face begins at row 25, so this display is at row 25 + 3 + 1 = 29 and the first
      // one at row 4. Both match the inner kEtc1 areas drawn below.
      l.controls.push_back(
          Control("Gradation", "Gradation", kTitleX + 1, kBandH + 1 + kTitleY + 1, kTitleW - 2, kTitleH - 2));
    }
    return l;
  };

  LayoutPlan info;
  info.rootName = "MireloBandInfo";
  info.bitmaps = {BitmapPlan{"BAND_BG", "0", "0", Num(kBandW), Num(kBandH)}};
  info.controls.push_back(windowOf(kBandW, 40));
  ControlPlan infoTitle = Control("InfoTitle", "Static", 6, 4, kBandW - 12, 14);
  infoTitle.parts = {Property("Font", "font", "Tahoma"), Property("FontColor", "color", "101010")};
  info.controls.push_back(infoTitle);
  ControlPlan infoArtist = Control("InfoArtist", "Static", 6, 20, kBandW - 12, 14);
  infoArtist.parts = {Property("Font", "font", "Tahoma"), Property("FontColor", "color", "303030")};
  info.controls.push_back(infoArtist);

  LayoutPlan notify;
  notify.rootName = "MireloBandNotify";
  notify.bitmaps = {BitmapPlan{"BAND_BG", "0", "0", Num(kBandW), Num(kBandH)}};
  notify.controls.push_back(windowOf(kBandW, kBandH));
  ControlPlan text = Control("NotifyText", "Static", 6, 5, kBandW - 12, 14);
  text.parts = {Property("Font", "font", "Tahoma"), Property("FontColor", "color", "101010")};
  notify.controls.push_back(text);

  // Without layouts only the two bitmaps are written. The plans are built either way, because
  // bandButtons also puts the button art on the sheet.
  if (withLayouts) {
    out.layout(folder / "MireloBand.xml", band);
    out.layout(folder / "MireloBand_Vert.xml", vert);
    out.layout(folder / "MireloBandChild.xml", childLayout("MireloBandChild", false));
    out.layout(folder / "MireloBandChild_Vert.xml", childLayout("MireloBandChild_Vert", true));
    out.layout(folder / "MireloBandInfo.xml", info);
    out.layout(folder / "MireloBandNotify.xml", notify);
  }

  // The width is 214 + 24 + 1 = 239. The height has to cover both the sheet's own art and the
  // 212-row vertical face, whichever reaches lower.
  RoleCanvas art = sheet.compose(kVertX + kBandH + 1, std::max(sheet.bottom() + 2, kVertH + 1));
  // Pass 0 draws the active face at row 0, pass 1 the inactive one at row 25. The picture slots
  // thus land at rows 1 and 26, as the BAND_MINI entries say.
  for (int f = 0; f < 2; ++f) {
    const int y = f * (kBandH + 1);
    drawBandFace(art, 0, y, kBandW, kBandH);
    art.fill(1, y + 1, kMini, kMini, kShadow);  // the mini picture's slot
    art.roundFill(kTitleX, y + kTitleY, kTitleW, kTitleH, 2, kEtc2);
    // Inset by one pixel, so a kEtc2 rim stays visible around the kEtc1 field.
    art.roundFill(kTitleX + 1, y + kTitleY + 1, kTitleW - 2, kTitleH - 2, 2, kEtc1);
  }
  drawBandFace(art, kVertX, 0, kBandH, kVertH);
  art.fill(kVertX + 1, 1, kMini, kMini, kShadow);
  art.fill(kVertX + 3, kMini + 4, kTitleH, kTitleW, kEtc2);
  art.fill(kVertX + 4, kMini + 5, kTitleH - 2, kTitleW - 2, kEtc1);
  // The roles must suit the palette: the window palette has no entry of its own for the sample
  // roles, which would all come out as plain face.
  out.bitmap(folder / "MireloBand.bmp", art, WindowPalette());

  // Sample: title display on top (its gradation slot is fixed), the mini
  // picture's slot at (1, 25) below it, the buttons beside that.
  RoleCanvas sample(140, 49, kSBg);
  sample.roundFrame(0, 0, 140, 49, 3, kSBg2, kSBg3);
  sample.fill(2, 2, 100, 17, kSEtc2);
  sample.fill(3, 3, 98, 15, kSEtc1);
  // The wizard paints the gradation over this whole slot; no text here.
  sample.fill(1, 25, kMini, kMini, kSBg3);
  for (int k = 0; k < 4; ++k) {
    RoleCanvas b = ButtonArt(16, 14,
                             k == 0   ? Glyph::kPrev
                             : k == 1 ? Glyph::kPlay
                             : k == 2 ? Glyph::kStop
                                      : Glyph::kNext,
                             ButtonState::kNormal);
    // Background pixels of the button are skipped, so whatever the sample already shows there
    // stays. The buttons stand at x = 28, 46, 64 and 82, clear of the picture slot that ends at
    // column 22.
    sample.paste(ToSample(b), 28 + k * 18, 29, kSBg);
  }
  out.bitmap(folder / "MireloBandSample.bmp", sample, SamplePalette());
}

}  // namespace skindata
