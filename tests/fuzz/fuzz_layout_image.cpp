// Fuzzes the road from a template on disk to a moved button and the saved
// window bitmaps: a layout text and a window bitmap from the input are written
// as a tiny theme folder and template, then read, composed, drawn, hit-tested
// and moved, and every window writer of a save runs on them. The same files
// then go through the skin setting page: its entry routine builds a skin from
// them, and a few presses, drags, releases, recolours and undos follow.
//
// Input: [u16 layout length][layout text][64 parameter bytes][bitmap bytes].
// Missing parameter bytes read as 0.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/picture_source.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/base/wizard_context.h"
#include "engine/image/image_control.h"
#include "engine/layout/image_map.h"
#include "engine/layout/skinpress.h"
#include "engine/layout/window_color.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;

/// The per-process scratch folder (in memory when /dev/shm exists), laid out
/// as a program folder: the theme folder and the template folder below it.
struct Scratch {
  fs::path root;
  fs::path program;  // the program's path; its folder is root
  fs::path theme;
  fs::path templateFile;
  fs::path templateBitmap;

  Scratch() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    root = base / ("skinpress_fuzz_layout_image_" + std::to_string(::getpid()));
    program = root / "MireloSkinMaker";
    theme = root / "theme" / "Basic13";
    fs::create_directories(theme, ec);
    fs::create_directories(root / "template" / "template", ec);
    templateFile = root / "template" / "template" / "template1.xml";
    templateBitmap = root / "template" / "template" / "template1.bmp";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void writeFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

constexpr std::size_t kParamBytes = 64;

/// Reads the parameter bytes one value at a time, wrapping around at the end.
class Params {
 public:
  Params(const std::uint8_t* data, std::size_t size) {
    std::memcpy(bytes_.data(), data, std::min(size, bytes_.size()));
  }
  std::uint8_t u8() { return bytes_[next_++ % bytes_.size()]; }
  std::int32_t i16() {
    const auto lo = u8();
    const auto hi = u8();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  /// Mostly small coordinates; a high first byte widens them to extremes.
  std::int32_t coordinate() {
    const std::uint8_t mode = u8();
    const std::int64_t v = i16();
    if (mode < 0xF0) return static_cast<std::int32_t>(v);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v * 65537, INT32_MIN, INT32_MAX));
  }

 private:
  std::array<std::uint8_t, kParamBytes> bytes_{};
  std::size_t next_ = 0;
};

/// A 24-bit picture with a varied pattern. Rows are copied from one pattern
/// row: a per-byte loop here would cost more than everything it feeds.
CImage makePicture(std::int32_t w, std::int32_t h, std::uint8_t seed) {
  static const std::array<std::uint8_t, 4096> pattern = [] {
    std::array<std::uint8_t, 4096> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + (k >> 5) * 13);
    return bytes;
  }();
  CImage picture;
  if (w * 3 + 255 > static_cast<std::int32_t>(pattern.size()) || !picture.Create(w, h, 24)) return picture;
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* row = picture.GetBits() + static_cast<std::ptrdiff_t>(y) * picture.GetPitch();
    std::memcpy(row, pattern.data() + ((y * 3 + seed) & 0xFF), static_cast<std::size_t>(w) * 3);
  }
  return picture;
}

/// Hit tests at points and rectangles from the parameters, then a few moves.
void hitAndMove(CImageControl& store, CSkinpress& layouts, _tagXMLNode* controls, Params& params, std::uint8_t flags) {
  const POINT point{params.coordinate(), params.coordinate()};
  _tagXMLNode* hit = store.GetImageInPoint(&layouts, point, 0);
  store.GetGroupInPoint(&layouts, point, 0);
  const RECT probe{params.coordinate(), params.coordinate(), params.coordinate(), params.coordinate()};
  store.ExistImageInRect(&layouts, hit, probe, 0);
  store.ExistGroupInRect(
      &layouts, layouts.layoutRoots[0].childAt(2) ? layouts.layoutRoots[0].childAt(2)->childAt(0) : nullptr, probe, 0);

  // A few moves: plain, recoloured, with an image, and on another window.
  const CImage stamp = makePicture(1 + (params.u8() & 7), 1 + (params.u8() & 7), flags);
  const COLORREF colour = RGB(params.u8(), params.u8(), params.u8());
  for (int k = 0; k < 4; ++k) {
    _tagXMLNode* control = controls->childAt(params.u8() % controls->childCount());
    const std::int32_t left = params.coordinate();
    const std::int32_t top = params.coordinate();
    // The size stays small; the place may be anywhere, so add in 64 bits.
    const RECT rect{
        left, top,
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{left} + (params.u8() & 63), INT32_MAX)),
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{top} + (params.u8() & 63), INT32_MAX))};
    const std::int32_t window = k == 3 ? static_cast<std::int32_t>(params.u8() % 9) - 1 : 0;
    store.MoveButton(control, rect, window, k == 2 ? &stamp : nullptr, k == 1 ? &colour : nullptr);
    // The page runs each move twice.
    store.MoveButton(control, rect, window, k == 2 ? &stamp : nullptr, k == 1 ? &colour : nullptr);
  }
}

/// A colour text from the parameters: mostly six lowercase digits, sometimes
/// upper case, short or not hexadecimal at all.
std::u16string colourText(Params& params) {
  static constexpr char16_t kDigits[] = u"0123456789abcdefABCDEFxz";
  const std::uint8_t shape = params.u8();
  const std::size_t length = shape < 0xE0 ? 6 : shape & 7;
  const std::size_t alphabet = shape < 0xC0 ? 16 : 24;
  std::u16string text;
  for (std::size_t k = 0; k < length; ++k) text.push_back(kDigits[params.u8() % alphabet]);
  return text;
}

/// The window writers of a save (and the main window's recolouring), on the
/// fuzzed layouts and window bitmap. Layout roots 0, 1 and 4 hold the fuzzed
/// text; windows the store did not load get a copy of the fuzzed bitmap.
void runWriters(CImageControl& store, CSkinpress& layouts, Params& params, std::uint8_t flags) {
  for (int w = 2; w < kWindowImageCount; ++w) {
    if (store.windowImages[w].IsNull()) store.windowImages[w] = store.windowImages[(flags & 4) ? 1 : 0];
  }
  WindowColor colours;
  for (std::u16string* text :
       {&colours.Bg, &colours.Bg2, &colours.Bg3, &colours.Font, &colours.FocusBg, &colours.FocusFont, &colours.FocusTop,
        &colours.FocusBottom, &colours.Etc1, &colours.Etc2, &colours.Etc3, &colours.Etc4}) {
    *text = colourText(params);
  }
  colours.MiniPicture = (flags & 8) ? 1 : 0;
  _tagXMLNode* main = &layouts.layoutRoots[0];
  _tagXMLNode* equalizer = &layouts.layoutRoots[1];
  _tagXMLNode* mainList = main->childAt(1);
  _tagXMLNode* equalizerList = equalizer->childAt(1);
  _tagXMLNode* shadeList = layouts.layoutRoots[4].childAt(1);

  CImage target;
  CImage mini = makePicture(1 + (params.u8() & 31), 1 + (params.u8() & 31), flags);
  store.SetEquealizerImage(&target, equalizerList, colours);
  store.SetLyricWindowImage(&target, mainList, colours);
  store.SetPlaylistImage(&target, mainList, colours);
  store.SetControl_ShadeImage(&target, shadeList, colours);
  store.SetLyric_ShadeImage(&target, mainList, colours);
  store.SetBandImage(&target, mainList, equalizerList, colours, &mini);
  Spectrum spectrum;
  store.SetControlImage(&target, mainList, colours, &spectrum);
  mini = makePicture(1 + (params.u8() & 31), 1 + (params.u8() & 31), flags);
  const std::uint32_t window = params.u8() % 9;  // 7 and 8 are no window
  store.SetWindowBgColor(&target, colours, window, (flags & 16) ? mainList : nullptr, (flags & 32) ? &mini : nullptr);

  // The strip writers: a small picture, the fuzzed bitmap as the strip.
  const CImage picture = makePicture(1 + (params.u8() & 63), 1 + (params.u8() & 63), flags);
  const CImage* strip = &store.windowImages[(flags & 4) ? 1 : 0];
  const COLORREF colour = RGB(params.u8(), params.u8(), params.u8());
  store.WriteTransparentLyricImage(&target, &picture, strip, main, colour);
  store.WriteTransparentLyricImage(&target, (flags & 64) ? nullptr : &picture, (flags & 128) ? nullptr : strip,
                                   equalizer, colour);
  store.WriteTransparentPlaylistImage(&target, &picture, strip, main);

  // The sheet writers, with an image map naming the layout's first bitmaps.
  CImage stamp = makePicture(1 + (params.u8() & 15), 1 + (params.u8() & 15), flags);
  ImageMap imageMap;
  const _tagXMLNode* bitmapList = main->childAt(0);
  const _tagXMLNode* group = bitmapList ? bitmapList->childAt(0) : nullptr;
  for (std::size_t k = 0; group && k < group->childCount() && k < 3; ++k) {
    if (const std::u16string* name = group->childAt(k)->attributeValueAt(0)) {
      imageMap[*name] = &stamp;
    }
  }
  store.CalcControlBmpHeight(main, &imageMap);
  store.GetTransparentControlImage(&target, mainList);
  store.WriteTransparentControlImage(u"newbg.bmp", &target, main, (flags & 64) ? nullptr : &imageMap, &spectrum);
  store.CalcEqualizerBmpHeight(equalizer, &imageMap);
  store.WriteTransparentEqualizerImage(u"newbg.bmp", &target, equalizer, &imageMap);
}

/// Answers every colour dialog with one colour; nothing else is asked.
class FuzzDialogs : public Dialogs {
 public:
  COLORREF colour = 0;
  void showMessage(const std::string&, const std::string&) override {}
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override { return colour; }
};

/// The skin setting page on the fuzzed files: a placement from the
/// parameters, the entry routine, then a few edits in button and pick mode.
void runPage(const Scratch& scratch, Params& params, std::uint8_t flags) {
  static const AppEnvironment environment(scratch.program,
                                          [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  static constexpr SIZE kWholeSizes[3] = {{550, 500}, {275, 500}, {550, 300}};
  WizardContext context;
  SkinData& data = context.skinData;
  data.SkinType = flags & 1;
  data.DetailSkinType = params.u8() % 4;  // 3 is no layout
  data.SkinSize = data.SkinType ? SIZE{275, 100} : SIZE{1 + params.u8(), 1 + (params.u8() >> 1)};
  data.SkinWholeSize = kWholeSizes[data.DetailSkinType % 3];
  const CImage source = makePicture(1 + (params.u8() & 63), 1 + (params.u8() & 63), flags);
  // Resampling a whole skin's block is slow under the sanitizers and tests
  // nothing the small main-window block does not: only those are zoomed.
  data.Zoomed = (flags & 2) && data.SkinType == ST_USEONLYMAIN ? 1 : 0;
  data.UsedImageSize =
      data.Zoomed ? SIZE{1 + params.u8() * 2, 1 + params.u8() * 2} : SIZE{source.GetWidth(), source.GetHeight()};
  data.StartPoint = POINT{params.u8() & 63, params.u8() & 63};
  std::shared_ptr<const PictureSource> picture = (flags & 4) ? nullptr : PictureSource::fromImage(source, SIZE{16, 16});

  FuzzDialogs dialogs;
  dialogs.colour = RGB(params.u8(), params.u8(), params.u8());
  SkinSettingPage page(context, environment, dialogs);
  page.enter(picture);
  page.panel().setButtonBox(true);

  const RECT area = page.skinArea();
  const auto pointNearArea = [&]() {
    // Mostly inside the area, sometimes a little outside it.
    const std::int32_t w = area.right - area.left + 40, h = area.bottom - area.top + 40;
    return POINT{area.left - 20 + (w > 0 ? static_cast<std::int32_t>(params.u8() * 257 % w) : 0),
                 area.top - 20 + (h > 0 ? static_cast<std::int32_t>(params.u8() * 257 % h) : 0)};
  };
  for (int k = 0; k < 12; ++k) {
    const std::uint8_t op = params.u8();
    switch (op % 10) {
      case 0:
      case 1:
        page.mousePress(pointNearArea(), (op & 0x10) != 0);
        break;
      case 2:
      case 3:
        page.mouseMove(pointNearArea());
        break;
      case 4:
      case 5:
        page.mouseRelease(pointNearArea());
        break;
      case 6:
        page.undoMove();
        break;
      case 7:
        page.recolourSelected();
        break;
      case 8:
        page.selectWindowItem(op >> 5);
        if (op & 0x10) page.selectWindowItem(0);
        page.panel().setButtonBox(true);
        break;
      case 9:
        page.panel().setPickBox(true);
        page.mousePress(pointNearArea());
        page.chooseBackgroundColour();
        page.panel().setButtonBox(true);
        break;
    }
  }
  while (page.undoDepth() > 0) page.undoMove();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  if (size < 2) return 0;
  const std::size_t layoutSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
  const std::uint8_t* layout = data + 2;
  const std::size_t restOffset = 2 + layoutSize;
  const std::size_t paramSize = std::min<std::size_t>(kParamBytes, size - restOffset);
  Params params(data + restOffset, paramSize);
  const std::uint8_t* bitmap = data + restOffset + paramSize;
  const std::size_t bitmapSize = size - restOffset - paramSize;

  writeFile(scratch.templateFile, layout, layoutSize);
  writeFile(scratch.theme / "Equalizer.xml", layout, layoutSize);
  writeFile(scratch.theme / "Control_Shade.xml", layout, layoutSize);
  writeFile(scratch.templateBitmap, bitmap, bitmapSize);
  writeFile(scratch.theme / "Equalizer.bmp", bitmap, bitmapSize);

  const std::uint8_t flags = params.u8();
  const std::int32_t skinType = flags & 1;
  const std::u16string themeFolder = EnginePath(scratch.theme) + u"/";
  const std::u16string templatePath = EnginePath(scratch.templateFile);

  CSkinpress layouts;
  layouts.ReadXmlFile(themeFolder, templatePath, skinType, 0);
  const std::int32_t skinW = skinType ? 275 : 1 + params.u8() * 2;
  const std::int32_t skinH = skinType ? 100 : 1 + params.u8();
  layouts.ConvertNegativeSize(0, skinW, skinH, 0);

  CImageControl store;
  store.SetUseTemplate((flags & 2) ? 0 : 1);
  store.ReadImageSet(themeFolder, layouts.layoutRoots, templatePath, skinType);
  const CImage picture = skinType ? makePicture(550, 500, flags) : makePicture(skinW, skinH, flags);
  store.SetBGImage(&picture, skinType);

  _tagXMLNode* controls = layouts.layoutRoots[0].childAt(1);
  store.DisplayTransparentControlButtons(controls);
  store.DisplayTransparentEqualizerButtons(layouts.layoutRoots[1].childAt(1));
  if (controls && controls->childCount() > 0) hitAndMove(store, layouts, controls, params, flags);
  runWriters(store, layouts, params, flags);
  runPage(scratch, params, flags);
  return 0;
}
