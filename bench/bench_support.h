#pragma once

// Pieces the engine benchmarks share: the memcpy yardstick every pass is set
// against, a scratch folder for synthetic template sets, the layout text
// builders and a picture with distinct pixels.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "platform/image.h"

namespace bench_support {

/// Seconds per memcpy of `bytes` between two warm buffers, the best of a few
/// rounds of enough copies to last about 20 ms.
inline double memcpySeconds(std::size_t bytes) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::uint8_t> from(std::max<std::size_t>(bytes, 1), 1), to(std::max<std::size_t>(bytes, 1), 0);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    std::size_t copies = 0;
    const auto start = Clock::now();
    auto now = start;
    do {
      for (int k = 0; k < 64; ++k) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
      }
      copies += 64;
      now = Clock::now();
    } while (now - start < std::chrono::milliseconds(20));
    best = std::min(best, std::chrono::duration<double>(now - start).count() / static_cast<double>(copies));
  }
  return best;
}

/// The bytes of an image's pixel memory, row padding included.
inline std::size_t imageBytes(const CImage& image) {
  return image.IsNull() ? 0 : static_cast<std::size_t>(image.GetHeight()) * static_cast<std::size_t>(-image.GetPitch());
}

/// A 24-bit image whose pixel (x, y) is colourAt(x, y).
template <typename ColourAt>
CImage paintedImage(int w, int h, ColourAt colourAt) {
  CImage image;
  image.Create(w, h, 24);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colourAt(x, y);
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return image;
}

/// Size of one button sprite of the synthetic templates.
inline constexpr int kButtonW = 20;
inline constexpr int kButtonH = 12;

/// The key colour of a sprite pixel, as a template draws a button's mask: a
/// white top-left edge, a black bottom-right edge, a red glyph in the middle,
/// a blue dot, and the face in another colour.
inline COLORREF spriteKey(int x, int y) {
  const int i = x % kButtonW;
  const int j = y % kButtonH;
  if (i == 0 || j == 0) return RGB(255, 255, 255);
  if (i == kButtonW - 1 || j == kButtonH - 1) return RGB(0, 0, 0);
  if (i >= 7 && i < 13 && j >= 4 && j < 8) return RGB(255, 0, 0);
  if (i == 2 && j == 2) return RGB(0, 0, 255);
  return RGB(90, 120, 150);
}

/// A 24-bit picture whose neighbouring bytes all differ.
inline CImage picture(int w, int h) {
  CImage image;
  image.Create(w, h, 24);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < 3 * w; ++x) row[x] = static_cast<std::uint8_t>(x + 3 * y);
  }
  return image;
}

/// A fresh folder for one benchmark program's files, in /dev/shm when it
/// exists (the benchmarks measure the engine, not the disk); removed when
/// the object goes.
struct ScratchFolder {
  std::filesystem::path root;

  explicit ScratchFolder(const char* name) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path(ec);
    root = base / (std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Built with append only: gcc 12 reports a false overlap (-Wrestrict) for
// "literal" + std::string temporaries.

/// A bitmap entry: name, x, y, width, height.
inline std::string bitmapEntry(const std::string& name, int x, int y, int w, int h) {
  std::string s = "<Bitmap name=\"";
  s.append(name).append("\" x=\"").append(std::to_string(x)).append("\" y=\"").append(std::to_string(y));
  s.append("\" width=\"").append(std::to_string(w)).append("\" height=\"").append(std::to_string(h)).append("\" />");
  return s;
}

/// A position entry: left, top, width, height.
inline std::string position(int x, int y, int w, int h) {
  std::string s = "<position left=\"";
  s.append(std::to_string(x)).append("\" top=\"").append(std::to_string(y)).append("\" width=\"");
  s.append(std::to_string(w)).append("\" height=\"").append(std::to_string(h)).append("\" />");
  return s;
}

/// A layout set and store loaded from a synthetic template set for one skin
/// type, with a picture of distinct pixels composed over the windows: what a
/// save finds. The main window is mainW x mainH.
struct LoadedSkin {
  CSkinpress layouts;
  CImageControl store;
  CImage source;

  LoadedSkin(const std::u16string& theme, const std::u16string& templateFile, int skinType, int mainW, int mainH) {
    layouts.ReadXmlFile(theme, templateFile, skinType, 0);
    layouts.ConvertNegativeSize(0, mainW, mainH, 0);
    store.ReadImageSet(theme, layouts.layoutRoots, templateFile, skinType);
    source = skinType == ST_USEALLWINDOW ? picture(550, 500) : picture(mainW, mainH);
    store.SetBGImage(&source, skinType);
  }
};

}  // namespace bench_support
