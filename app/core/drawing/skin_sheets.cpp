#include "app/core/drawing/skin_sheets.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/base/picture_source.h"
#include "app/core/base/window_index.h"
#include "app/core/base/window_schemes.h"
#include "engine/image/analyser_colours.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"

namespace {

using namespace window_index;

_tagXMLNode* controlList(CSkinpress& layouts, int layout) { return layouts.layoutRoots[layout].childAt(1); }

}  // namespace

Spectrum SpectrumFor(COLORREF mainColour) {
  const int base[3] = {GetRValue(mainColour), GetGValue(mainColour), GetBValue(mainColour)};
  int light[3];
  for (int c = 0; c < 3; ++c) light[c] = base[c] >= 176 ? 255 : base[c] + 80;
  const auto text = [](const int rgb[3]) {
    return ColorToHex(
        RGB(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]), static_cast<std::uint8_t>(rgb[2])));
  };
  Spectrum spectrum;
  spectrum.lightColor = text(light);
  spectrum.barColors[0] = text(base);
  spectrum.barColors[9] = text(light);
  for (int k = 1; k <= 8; ++k) {
    int bar[3];
    // Truncating toward zero, as the division of the colour steps does.
    for (int c = 0; c < 3; ++c) bar[c] = light[c] + ((9 - k) * (base[c] - light[c])) / 9;
    spectrum.barColors[static_cast<std::size_t>(k)] = text(bar);
  }
  return spectrum;
}

namespace {

// The text colour of an all-windows lyric or playlist window: the named
// property of the display control takes the window's Font.
void setDisplayFont(_tagXMLNode* controls, std::u16string_view control, const std::u16string& font) {
  if (!controls) return;
  for (const auto& entry : controls->children) {
    const std::u16string* name = entry->attributeValueAt(0);
    if (!name || *name != control) continue;
    for (const auto& property : entry->children) {
      const std::u16string* propertyName = property->attributeValueAt(0);
      if (propertyName && equalsIgnoreCase(*propertyName, u"FontColor[0]")) {
        if (_tagXMLAttribute* value = property->attributeAt(2)) value->value = font;
      }
    }
  }
}

// Pairs every element of `original` with the element at the same place in
// `copy` (the trees have the same shape: one is a copy of the other).
void pairElements(const _tagXMLNode& original, _tagXMLNode& copy,
                  std::unordered_map<const _tagXMLNode*, _tagXMLNode*>& pairs) {
  pairs.emplace(&original, &copy);
  const std::size_t n = std::min(original.childCount(), copy.childCount());
  for (std::size_t i = 0; i < n; ++i) pairElements(*original.children[i], *copy.children[i], pairs);
}

// Points the image store's records at the copies of their bitmap entries
// for as long as it lives; restores them afterwards.
class RecordsOnCopy {
 public:
  RecordsOnCopy(CImageControl& images, const CSkinpress& original, CSkinpress& copy) {
    std::unordered_map<const _tagXMLNode*, _tagXMLNode*> pairs;
    for (int i = 0; i < kLayoutCount; ++i) pairElements(original.layoutRoots[i], copy.layoutRoots[i], pairs);
    for (auto& list : images.imageContents) {
      for (auto& record : list) {
        if (!record) continue;
        const auto found = pairs.find(record->node);
        if (found == pairs.end()) continue;
        moved_.emplace_back(record.get(), record->node);
        record->node = found->second;
      }
    }
  }
  ~RecordsOnCopy() {
    for (auto& [record, node] : moved_) record->node = node;
  }
  RecordsOnCopy(const RecordsOnCopy&) = delete;
  RecordsOnCopy& operator=(const RecordsOnCopy&) = delete;

 private:
  std::vector<std::pair<EachImageContents*, _tagXMLNode*>> moved_;
};

}  // namespace

void WriteSkinSheets(const SkinSheetSources& sources, CSkinpress& layouts, CImageControl& images, ImageMap& imageMap,
                     const std::array<CImage*, kSkinSheetCount>& targets) {
  const SkinData& data = sources.data;
  const std::u16string newbg = EnginePath(sources.themeFolder / "newbg.bmp");

  const Spectrum spectrum = SpectrumFor(data.MainColor);
  images.WriteTransparentControlImage(newbg, targets[0], &layouts.layoutRoots[0], &imageMap, &spectrum);

  if (data.SkinType == ST_USEALLWINDOW) {
    // The equalizer's part of the picture, from the picture as placed (at
    // its used size): the start point counts in that size.
    CImage& clean = images.cleanPictures[1];
    const SIZE part = data.SkinSize;
    if (sources.picture && clean.Create(part.cx, part.cy, 24))
      sources.picture->renderExact(clean, data.UsedImageSize, POINT{data.StartPoint.x + part.cx, data.StartPoint.y});
    if (data.DetailSkinType == 0) {
      images.WriteTransparentEqualizerImage(newbg, targets[1], &layouts.layoutRoots[1], &imageMap);
    } else {
      images.SetEquealizerImage(targets[1], controlList(layouts, 1), sources.colours[1]);
    }
    CImage lyricStrip, playlistStrip;
    if (!sources.lyricStrip) lyricStrip.Load(sources.themeFolder / "Lyric_Image.bmp");
    if (!sources.playlistStrip) playlistStrip.Load(sources.themeFolder / "Playlist_Image.bmp");
    const CImage& lyric = images.skinPictures[2];
    const CImage& playlist = images.skinPictures[3];
    layouts.ConvertNegativeSize(2, lyric.GetWidth(), lyric.GetHeight(), 0);
    layouts.ConvertNegativeSize(3, playlist.GetWidth(), playlist.GetHeight(), 0);
    images.WriteTransparentLyricImage(targets[2], &lyric, sources.lyricStrip ? sources.lyricStrip : &lyricStrip,
                                      &layouts.layoutRoots[2], data.MainColor);
    images.WriteTransparentLyricImage(targets[3], &playlist,
                                      sources.playlistStrip ? sources.playlistStrip : &playlistStrip,
                                      &layouts.layoutRoots[3], data.MainColor);
    // The texts over the picture take the windows' Font, which the
    // readability fix chooses against the picture, instead of a shade of
    // the main colour that nothing checks.
    setDisplayFont(controlList(layouts, 2), u"LyricCustomControl", sources.colours[2].Font);
    setDisplayFont(controlList(layouts, 3), u"Playlist", sources.colours[3].Font);
  } else {
    images.SetEquealizerImage(targets[1], controlList(layouts, 1), sources.colours[1]);
    images.SetLyricWindowImage(targets[2], controlList(layouts, 2), sources.colours[2]);
    images.SetPlaylistImage(targets[3], controlList(layouts, 3), sources.colours[3]);
  }
  images.SetControl_ShadeImage(targets[4], controlList(layouts, 4), sources.colours[4]);
  images.SetLyric_ShadeImage(targets[5], controlList(layouts, 5), sources.colours[5]);
  // The engine releases the mini picture it is given: hand it a copy.
  std::unique_ptr<CImage> mini;
  if (sources.bandMini) mini = std::make_unique<CImage>(*sources.bandMini);
  images.SetBandImage(targets[6], controlList(layouts, kBandChildLayout), controlList(layouts, kBandChildVertLayout),
                      sources.colours[6], mini.get());
}

SkinFiles WriteSkinInMemory(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images) {
  SkinFiles files;
  CSkinpress& copy = *files.layouts;
  copy.useTemplate = layouts.useTemplate;
  copy.useEqualizerImage = layouts.useEqualizerImage;
  for (int i = 0; i < kLayoutCount; ++i) CSkinpress::CopyXml(&copy.layoutRoots[i], &layouts.layoutRoots[i]);
  {
    const RecordsOnCopy onCopy(images, layouts, copy);
    ImageMap imageMap;
    std::array<CImage*, kSkinSheetCount> targets{};
    for (int i = 0; i < kSkinSheetCount; ++i) targets[static_cast<std::size_t>(i)] = &files.bitmaps[static_cast<std::size_t>(i)];
    WriteSkinSheets(sources, copy, images, imageMap, targets);
  }
  if (_tagXMLNode* controls = copy.layoutRoots[0].childAt(1)) copy.RemoveOutlineAttr(controls);
  // A window without a bitmap is left out of the skin with its layout.
  for (int i = 0; i < kLayoutCount; ++i)
    files.present[static_cast<std::size_t>(i)] = i >= kSkinSheetCount || !files.bitmaps[static_cast<std::size_t>(i)].IsNull();
  return files;
}

SkinSheetSources SheetSourcesOf(const SkinData& data, const WindowSchemes& schemes, const PictureSource* picture,
                                std::filesystem::path themeFolder) {
  SkinSheetSources sources;
  sources.data = data;
  for (int window = 0; window < kSkinSheetCount; ++window)
    sources.colours[static_cast<std::size_t>(window)] = schemes.colours(window);
  sources.bandMini = schemes.bandMiniPicture();
  sources.picture = picture;
  sources.themeFolder = std::move(themeFolder);
  return sources;
}
