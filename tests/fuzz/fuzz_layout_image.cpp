// Fuzzes the road from a template on disk to a moved button: a layout text and
// a window bitmap from the input are written as a tiny theme folder and
// template, then read, composed, drawn, hit-tested and moved.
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
#include <string>
#include <system_error>

#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;

/// The per-process scratch folder (in memory when /dev/shm exists), with the
/// theme folder and the template folder below it.
struct Scratch {
  fs::path root;
  fs::path theme;
  fs::path templateFile;
  fs::path templateBitmap;

  Scratch() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    root = base / ("skinpress_fuzz_layout_image_" + std::to_string(::getpid()));
    theme = root / "theme";
    fs::create_directories(theme, ec);
    fs::create_directories(root / "template", ec);
    templateFile = root / "template" / "template1.xml";
    templateBitmap = root / "template" / "template1.bmp";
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
  if (!controls || controls->childCount() == 0) return 0;

  // Hit tests at points and rectangles from the parameters.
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
  return 0;
}
