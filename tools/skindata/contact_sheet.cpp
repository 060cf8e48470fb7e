/*
 * Renders skins into one large picture for judging by eye. For three colours and every template it
 * runs the layout and image classes on a crop of the sample photo, then playerWindow puts together
 * each window from the resulting bitmap and its layout tree. Three composites with one picture
 * across all windows follow, then the stored preview bitmaps. Sheet places the pieces in rows, and
 * the used part is saved as PNG along with an enlarged detail.
 */
#include "tools/skindata/contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"
#include "tools/common/png_writer.h"
#include "tools/skindata/canvas.h"
#include "tools/skindata/main_window.h"
#include "tools/skindata/output.h"

namespace skindata {

namespace {

std::u16string u16(const std::filesystem::path& p) { return Utf8ToUtf16(p.string()); }

// A null node or a missing attribute reads as an empty string, and as 0 in intAt, so callers can
// look things up without checking first.
std::u16string text_(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? *v : std::u16string();
}

int intAt(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? parseDecimal(*v) : 0;
}

// The window scheme the wizard derives from one colour.
WindowColor derive(COLORREF c, int window) {
  WindowColor w;
  // The whole scheme comes from three tones: the colour itself, a brighter and a darker one.
  const std::u16string base = ColorToHex(c), bright = ColorToHex(AddValue(c)), dark = ColorToHex(DelValue(c));
  w.Bg = base;
  w.Bg2 = bright;
  w.Bg3 = dark;
  w.Font = dark;
  w.FocusBg = dark;
  w.FocusFont = bright;
  w.FocusTop = bright;
  w.FocusBottom = dark;
  w.Etc1 = w.Etc2 = w.Etc3 = w.Etc4 = base;
  // The assignment runs from the right, so all three take the bright FocusTop. The lyric window
  // thus gets no dark focus bar, and the playlist below shows its focus in the plain background
  // colour.
  if (window == 2) w.FocusBg = w.FocusFont = w.FocusBottom = w.FocusTop;
  if (window == 3) w.FocusBg = w.FocusFont = w.Bg;
  return w;
}

// Text of the pixel font in one colour.
void drawText(CImage& image, int x, int y, const std::string& s, COLORREF colour) {
  // The text is first drawn on a small canvas of roles and its lit pixels are then copied, so the
  // picture behind the letters stays visible.
  RoleCanvas mask(TextWidth(s) + 1, 6);
  mask.text(0, 0, s, kLight);
  for (int j = 0; j < mask.height(); ++j)
    for (int i = 0; i < mask.width(); ++i)
      if (mask.at(i, j) == kLight) image.SetPixel(x + i, y + j, colour);
}

// Looks up a bitmap entry by name in the first group of the root's first child; the first match
// wins. Attributes 1 to 4 of the entry are left, top, width and height in the control bitmap. The
// pointer belongs to the tree and lasts only as long as it does.
const _tagXMLNode* findEntry(const _tagXMLNode& root, const std::u16string& name) {
  const _tagXMLNode* list = root.childAt(0);
  const _tagXMLNode* group = list ? list->childAt(0) : nullptr;
  if (!group) return nullptr;
  for (const auto& e : group->children)
    if (e->attributeValueAt(0) && *e->attributeValueAt(0) == name) return e.get();
  return nullptr;
}

// The window as the player would show it: the face cut from the bitmap and
// each control's first state image at its place; texts in their colours.
CImage playerWindow(const CImage& bitmap, const _tagXMLNode& root, int faceX, int faceY, int w, int h) {
  CImage view;
  view.Create(w, h, 24);
  bitmap.BitBlt(view, 0, 0, w, h, faceX, faceY);
  const _tagXMLNode* list = root.childAt(1);
  if (!list) return view;
  // A negative value counts from the far edge: -13 in a window 275 wide becomes 262. Widths and
  // heights are treated the same way.
  auto resolve = [](int v, int ref) { return v < 0 ? v + ref : v; };
  auto blit = [&](const std::u16string& name, int x, int y, int maxW) {
    const _tagXMLNode* e = findEntry(root, name);
    if (!e) return;
    // maxW cuts the image on the right, which lets a slider show only its filled part. Callers
    // that want the full width pass 10000.
    bitmap.BitBlt(view, x, y, std::min(intAt(e, 3), maxW), intAt(e, 4), intAt(e, 1), intAt(e, 2));
  };
  // Child 0 is passed over: in the band layouts the first control is the window itself, whose face
  // has already been copied.
  for (std::size_t k = 1; k < list->childCount(); ++k) {
    const _tagXMLNode* c = list->childAt(k);
    const _tagXMLNode* pos = c->childAt(0);
    // A control without a position is left out, and so is one whose fifth position attribute says
    // "false".
    if (!pos || (pos->attributeCount() == 5 && *pos->attributeValueAt(4) == u"false")) continue;
    const std::u16string kind = c->attributeValueAt(1) ? *c->attributeValueAt(1) : u"";
    const std::u16string name = c->attributeValueAt(0) ? *c->attributeValueAt(0) : u"";
    const int x = resolve(intAt(pos, 0), w), y = resolve(intAt(pos, 1), h);
    const int cw = resolve(intAt(pos, 2), w), ch = resolve(intAt(pos, 3), h);
    if (kind == u"Slider") {
      std::u16string bg, adv, thumb;
      for (const auto& part : c->children) {
        if (!part->attributeValueAt(0)) continue;
        if (part->name == u"bground") bg = *part->attributeValueAt(0);
        if (part->name == u"advanced") adv = *part->attributeValueAt(0);
        if (part->name == u"thumb") thumb = *part->attributeValueAt(0);
      }
      blit(bg, x, y, 10000);
      const bool vertical = ch > cw;
      // Gives sliders a plausible setting. Vertical ones vary with their index, from 3/9 to 7/9 of
      // the height, so that neighbours differ; horizontal ones stand at two fifths, so 100 pixels
      // give 40.
      const int at = vertical ? ch * (3 + static_cast<int>(k) % 5) / 9 : cw * 2 / 5;
      if (vertical) {
        const _tagXMLNode* e = findEntry(root, adv);
        // A vertical slider is filled from the thumb down. Source and target start lower by the
        // same amount, so the strip's picture stays in line with the track.
        if (e) bitmap.BitBlt(view, x, y + at, intAt(e, 3), intAt(e, 4) - at, intAt(e, 1), intAt(e, 2) + at);
        const _tagXMLNode* t = findEntry(root, thumb);
        // The thumb is centred across the track and its middle lies on the set position.
        if (t) blit(thumb, x + (cw - intAt(t, 3)) / 2, y + at - intAt(t, 4) / 2, 10000);
      } else {
        blit(adv, x, y, at);
        const _tagXMLNode* t = findEntry(root, thumb);
        if (t) blit(thumb, x + at - intAt(t, 3) / 2, y + (ch - intAt(t, 4)) / 2, 10000);
      }
      continue;
    }
    // The child count is checked because the code below addresses children by number: 5 to 14 hold
    // the ten bar colours and 15 names the background bitmap.
    if (kind == u"Custom" && name == u"Spectrum" && c->childCount() == 16) {
      blit(*c->childAt(15)->attributeValueAt(2), x, y, 10000);
      for (int b = 0; b < 16; ++b) {
        // Sixteen bars with one-pixel gaps share the width inside a margin of two: 76 pixels give
        // 72 / 16 - 1 = 3 per bar. The minimum of 1 keeps bars visible in a very narrow control.
        const int bw = std::max(1, (cw - 4) / 16 - 1);
        // Multiplying by 7 modulo 11 scatters the heights without random numbers, so each run
        // draws the same picture. For ch = 16, bar 0 is 2 + 3 = 5 rows high and bar 1 is 2 + 10 =
        // 12.
        const int bh = 2 + ((b * 7 + 3) % 11) * (ch - 5) / 11;
        for (int j = 0; j < bh; ++j) {
          // Row j is counted from the bottom and mapped to ten levels: with ch = 16, row 0 gets
          // level 0 and row 11 gets 110 / 12 = 9.
          const int level = std::min(9, j * 10 / std::max(1, ch - 4));
          const COLORREF colour = HexToColor(*c->childAt(5 + level)->attributeValueAt(2));
          for (int i = 0; i < bw; ++i) view.SetPixel(x + 2 + b * (bw + 1) + i, y + ch - 3 - j, colour);
        }
      }
      continue;
    }
    for (const auto& part : c->children) {
      const _tagXMLAttribute* a = part->attributeAt(0);
      // Only the first part with a bitmap is drawn, which for a button is its normal state.
      // Without the break, the hover and pressed images would be painted over it.
      if (a && a->name == u"bitmap") {
        blit(a->value, x, y, 10000);
        break;
      }
    }
    // Texts where the player writes them, in the colour the layout holds.
    if (name == u"Display" || name == u"DispTime" || name == u"DispBitrate" || name == u"DispFreq" ||
        name == u"StaticEQName" || name == u"StaticTitle" || name == u"TotalTime") {
      // Child 0 is the position, so child 2 is the second property. For the band title that is
      // FontColor after Font; the order in the layout plans therefore matters here.
      const _tagXMLNode* colourChild = c->childAt(2);
      COLORREF colour = RGB(255, 255, 255);
      if (colourChild && colourChild->attributeValueAt(2)) colour = HexToColor(*colourChild->attributeValueAt(2));
      // The lyric shade keeps its text colour in attribute 0 of child 3.
      if (c->childAt(3) && c->childAt(3)->name == u"TextColor") colour = HexToColor(text_(c->childAt(3), 0));
      const char* text = name == u"Display"        ? "01. SUNRISE OVER THE BAY"
                         : name == u"DispTime"     ? "1:42"
                         : name == u"DispBitrate"  ? "192K"
                         : name == u"DispFreq"     ? "44KHZ"
                         : name == u"StaticEQName" ? "ROCK"
                         : name == u"TotalTime"    ? "36:40"
                                                   : "SUNRISE";
      // The letters are five rows high, so this centres them in the control.
      drawText(view, x + 3, y + (ch - 5) / 2, text, colour);
    }
  }
  return view;
}

// The analyser colours as the save fills them from the main colour.
Spectrum spectrumOf(COLORREF main) {
  Spectrum spectrum;
  const int r = GetRValue(main), g = GetGValue(main), b = GetBValue(main);
  // Adds 80 and stops at 255; the bound of 176 is the first value whose sum, 256, would no longer
  // fit a byte.
  auto light = [](int v) { return v >= 176 ? 255 : v + 80; };
  const int lr = light(r), lg = light(g), lb = light(b);
  spectrum.lightColor = ColorToHex(RGB(lr, lg, lb));
  spectrum.barColors[0] = ColorToHex(main);
  spectrum.barColors[9] = spectrum.lightColor;
  // Bars 1 to 8 step evenly from the main colour at bar 0 to the light one at bar 9. For a channel
  // of 100 the light value is 180, so bar 1 gets 180 - 71 = 109 and bar 8 gets 180 - 8 = 172.
  for (int k = 1; k <= 8; ++k)
    spectrum.barColors[k] =
        ColorToHex(RGB(lr + ((9 - k) * (r - lr)) / 9, lg + ((9 - k) * (g - lg)) / 9, lb + ((9 - k) * (b - lb)) / 9));
  return spectrum;
}

// Lays pieces out from left to right, with a margin of 4. The next free position is in x and y,
// and rowH is the height of the tallest piece in the current row.
struct Sheet {
  CImage image;
  int x = 4, y = 4, rowH = 0;
  void put(const CImage& piece) {
    // The row is changed before drawing, so a piece that would cross the right margin moves down
    // whole.
    if (x + piece.GetWidth() > image.GetWidth() - 4) newRow();
    piece.BitBlt(image, x, y, piece.GetWidth(), piece.GetHeight());
    x += piece.GetWidth() + 6;
    rowH = std::max(rowH, piece.GetHeight());
  }
  // The next row starts 8 pixels below the tallest piece of this one. It must be called between
  // groups, or the next group continues on the same line.
  void newRow() {
    x = 4;
    y += rowH + 8;
    rowH = 0;
  }
};

CImage crop(const CImage& photo, int x, int y, int w, int h) {
  CImage c;
  c.Create(w, h, 24);
  photo.BitBlt(c, 0, 0, w, h, x, y);
  return c;
}

}  // namespace

// False means that the photo could not be loaded or the main sheet could not be written. zoomArea
// is given in sheet coordinates.
bool WriteContactSheet(const std::filesystem::path& dataRoot, const std::filesystem::path& png, RECT zoomArea) {
  const std::u16string theme = u16(dataRoot / "theme" / "Basic13") + u"/";
  CImage photo;
  if (photo.Load(dataRoot / "sample" / kSamplePhotoName) != ImageStatus::kOk) return false;
  const COLORREF schemes[3] = {RGB(64, 84, 120), RGB(176, 120, 64), RGB(52, 104, 84)};
  const int offsets[3][2] = {{20, 30}, {200, 170}, {100, 320}};

  Sheet sheet;
  sheet.image.Create(1800, 2400, 24);
  for (int y = 0; y < 2400; ++y)
    for (int x = 0; x < 1800; ++x) sheet.image.SetPixel(x, y, RGB(232, 234, 238));

  // Colour skins: every template's main window and the theme windows.
  for (int s = 0; s < 3; ++s) {
    for (const TemplatePlan& t : Templates()) {
      const std::u16string templ =
          u16(dataRoot / "template" / "template" / ("template" + std::to_string(t.number) + ".xml"));
      CSkinpress layouts;
      CImageControl images;
      // The order matters: the layouts must be read before ReadImageSet receives their roots, and
      // the background picture is set before the buttons are shown on it and the control bitmap is
      // written.
      layouts.ReadXmlFile(theme, templ, 0, 0);
      layouts.ConvertNegativeSize(0, t.width, t.height, 0);
      images.ReadImageSet(theme, layouts.layoutRoots, templ, 0);
      const CImage part = crop(photo, offsets[s][0], offsets[s][1], t.width, t.height);
      images.SetBGImage(&part, 0);
      images.DisplayTransparentControlButtons(layouts.layoutRoots[0].childAt(1));
      // The top left pixel of the crop serves as the main colour, from which the analyser colours
      // follow.
      const COLORREF main = part.GetPixel(0, 0);
      const Spectrum spectrum = spectrumOf(main);
      ImageMap map;
      CImage control;
      images.WriteTransparentControlImage(u"", &control, &layouts.layoutRoots[0], &map, &spectrum);
      const _tagXMLNode* bg = findEntry(layouts.layoutRoots[0], u"MIRSKIN_BG");
      sheet.put(playerWindow(control, layouts.layoutRoots[0], intAt(bg, 1), intAt(bg, 2), t.width, t.height));
      // The remaining windows are drawn once per colour, alongside template 1; for other templates
      // the loop goes on to the next one.
      if (t.number != 1) continue;
      sheet.put(images.previewPictures[0]);
      // The other windows in the scheme of this row's colour.
      const COLORREF c = schemes[s];
      CImage eq, lyric, playlist, shade, lshade, band;
      // The layout roots are addressed by number: 1 equalizer, 2 lyric, 3 playlist, 4 and 5 the
      // two shades, 6 the band. The window number given to derive picks the exceptions for the
      // lyric and playlist schemes.
      images.SetEquealizerImage(&eq, layouts.layoutRoots[1].childAt(1), derive(c, 1));
      images.SetLyricWindowImage(&lyric, layouts.layoutRoots[2].childAt(1), derive(c, 2));
      images.SetPlaylistImage(&playlist, layouts.layoutRoots[3].childAt(1), derive(c, 3));
      images.SetControl_ShadeImage(&shade, layouts.layoutRoots[4].childAt(1), derive(c, 4));
      images.SetLyric_ShadeImage(&lshade, layouts.layoutRoots[5].childAt(1), derive(c, 5));
      WindowColor bandColours = derive(c, 6);
      bandColours.MiniPicture = 1;
      CImage mini = crop(photo, 380, 160, 22, 22);
      images.SetBandImage(&band, layouts.layoutRoots[8].childAt(1), layouts.layoutRoots[9].childAt(1), bandColours,
                          &mini);
      sheet.put(playerWindow(eq, layouts.layoutRoots[1], 0, 0, 275, 100));
      sheet.put(playerWindow(shade, layouts.layoutRoots[4], 0, 0, 275, 14));
      sheet.put(playerWindow(lshade, layouts.layoutRoots[5], 0, 0, 275, 30));
      sheet.put(playerWindow(band, layouts.layoutRoots[6], 0, 0, 212, 24));
      // The lyric and playlist faces start at (1, 1) in their bitmaps, unlike the windows above,
      // which start at (0, 0).
      sheet.put(playerWindow(lyric, layouts.layoutRoots[2], 1, 1, 275, 200));
      sheet.put(playerWindow(playlist, layouts.layoutRoots[3], 1, 1, 275, 200));
      // Samples as the colour panel shows them.
      const CImage sampleMini = crop(photo, 380, 160, 22, 22);
      images.SetBandMiniImage(&sampleMini);
      // All six samples are coloured before the first is placed, after the small picture for the
      // band sample has been handed over.
      for (int wnd = 1; wnd <= 6; ++wnd) images.SetSampleBgColor(derive(c, wnd), wnd);
      for (int wnd = 1; wnd <= 6; ++wnd) sheet.put(images.sampleImages[wnd]);
    }
    sheet.newRow();
  }

  // One picture over all windows, the three arrangements.
  const int whole[3][2] = {{550, 500}, {275, 500}, {550, 300}};
  // The arrangement number also goes to ReadXmlFile. Its sizes match those of loadPageMask: 550 x
  // 500, 275 x 500 and 550 x 300.
  for (int detail = 0; detail < 3; ++detail) {
    const std::u16string templ = u16(dataRoot / "template" / "template" / "template1.xml");
    CSkinpress layouts;
    CImageControl images;
    layouts.ReadXmlFile(theme, templ, 1, detail);
    layouts.ConvertNegativeSize(0, 275, 100, 0);
    images.ReadImageSet(theme, layouts.layoutRoots, templ, 1);
    const CImage part = crop(photo, 0, 0, whole[detail][0], whole[detail][1]);
    images.SetBGImage(&part, 1);
    images.DisplayTransparentControlButtons(layouts.layoutRoots[0].childAt(1));
    const COLORREF main = part.GetPixel(0, 0);
    const Spectrum spectrum = spectrumOf(main);
    ImageMap map;
    CImage control, eq, lyric, playlist, lyricStrip, playlistStrip;
    images.WriteTransparentControlImage(u"", &control, &layouts.layoutRoots[0], &map, &spectrum);
    CImage composite;
    composite.Create(whole[detail][0], whole[detail][1], 24);
    const _tagXMLNode* bg = findEntry(layouts.layoutRoots[0], u"MIRSKIN_BG");
    playerWindow(control, layouts.layoutRoots[0], intAt(bg, 1), intAt(bg, 2), 275, 100)
        .BitBlt(composite, 0, 0, 275, 100);
    // Only the first arrangement shows the equalizer, to the right of the main window. Its clean
    // picture is therefore cut from x = 275 of the large picture and must be in place before the
    // equalizer image is written.
    if (detail == 0) {
      images.cleanPictures[1] = crop(part, 275, 0, 275, 100);
      images.WriteTransparentEqualizerImage(u"", &eq, &layouts.layoutRoots[1], &map);
      playerWindow(eq, layouts.layoutRoots[1], 1, 1, 275, 100).BitBlt(composite, 275, 0, 275, 100);
    }
    lyricStrip.Load(dataRoot / "theme" / "Basic13" / "Lyric_Image.bmp");
    playlistStrip.Load(dataRoot / "theme" / "Basic13" / "Playlist_Image.bmp");
    // The lyric and playlist windows take their sizes from these pictures. The references point
    // into `images`, so they hold only while it lives and the pictures are not replaced.
    const CImage& lp = images.skinPictures[2];
    const CImage& pp = images.skinPictures[3];
    layouts.ConvertNegativeSize(2, lp.GetWidth(), lp.GetHeight(), 0);
    layouts.ConvertNegativeSize(3, pp.GetWidth(), pp.GetHeight(), 0);
    images.WriteTransparentLyricImage(&lyric, &lp, &lyricStrip, &layouts.layoutRoots[2], main);
    images.WriteTransparentLyricImage(&playlist, &pp, &playlistStrip, &layouts.layoutRoots[3], main);
    const int lx = 0, ly = 100;
    // The playlist goes below the lyric window at row 300, except in the wide, low arrangement,
    // where it fills the right half from the top.
    const int px = detail == 2 ? 275 : 0, py = detail == 2 ? 0 : 300;
    playerWindow(lyric, layouts.layoutRoots[2], 1, 1, lp.GetWidth(), lp.GetHeight())
        .BitBlt(composite, lx, ly, lp.GetWidth(), lp.GetHeight());
    playerWindow(playlist, layouts.layoutRoots[3], 1, 1, pp.GetWidth(), pp.GetHeight())
        .BitBlt(composite, px, py, pp.GetWidth(), pp.GetHeight());
    sheet.put(composite);
  }
  sheet.newRow();
  // The template list previews as the wizard shows them.
  for (const TemplatePlan& t : Templates()) {
    CImage preview;
    preview.Load(dataRoot / "template" / "template" / ("template" + std::to_string(t.number) + "_Preview.bmp"));
    sheet.put(preview);
  }
  CImage frame;
  frame.Load(dataRoot / "theme" / "Basic13" / "Preview.bmp");
  sheet.put(frame);

  CImage out;
  // The height is cut to the rows in use: the start of the current row, its tallest piece and 8
  // more, but no more than the sheet has.
  out.Create(1800, std::min(2400, sheet.y + sheet.rowH + 8), 24);
  sheet.image.BitBlt(out, 0, 0, out.GetWidth(), out.GetHeight());
  // A close-up of the first rows at twice the size, for judging detail.
  CImage zoom;
  zoom.Create(1800, 900, 24);
  // Taken from the full sheet, not from the trimmed copy. Nearest-neighbour scaling keeps single
  // pixels sharp; an area of 900 x 450 gives exactly twice the size.
  sheet.image.Draw(zoom, RECT{0, 0, 1800, 900}, zoomArea, Interpolation::kNearest);
  std::filesystem::path zoomPath = png;
  // The extension is removed before the suffix is added, so sheet.png leads to sheet_zoom.png
  // beside it.
  zoomPath.replace_extension();
  zoomPath += "_zoom.png";
  WritePng(zoom, zoomPath);
  if (!WritePng(out, png)) {
    std::fprintf(stderr, "skindata: cannot write %s\n", png.string().c_str());
    return false;
  }
  return true;
}

}  // namespace skindata
