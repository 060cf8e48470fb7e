// Composition benchmarks on a full-size synthetic template set: loading the
// store, placing the picture, drawing the controls and moving one of them.
//
// Each pass is set against a plain memcpy of the bytes it touches, measured in
// the same run; the counter "x_memcpy" is the pass's time per iteration over
// that copy's (the target is at most 4), "bytes" the byte count compared.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/image/class_painter.h"
#include "engine/image/image_control.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_support;
using Clock = std::chrono::steady_clock;

// --- the synthetic template set ----------------------------------------------

constexpr int kMainW = 275;
constexpr int kMainH = 100;
constexpr int kColumns = 10;  // controls on the main window: 10 x 4 buttons
constexpr int kRows = 4;

/// A window bitmap: a background of the window's size on top, the button
/// masks in the sprite rows below it.
CImage sheet(int w, int h, int backgroundH) {
  return paintedImage(w, h, [backgroundH](int x, int y) {
    return y < backgroundH ? RGB(x & 0xFF, y & 0xFF, 128) : spriteKey(x, y - backgroundH);
  });
}

/// A layout with a window entry of w x h and `count` buttons whose sprites
/// lie in rows below the background; the main window also gets a few outline
/// controls and the spectrum.
std::string layout(int w, int h, int count, bool main) {
  std::string bitmaps;
  std::string controls = "<Control name=\"Window\" type=\"Frame\">";
  controls.append(position(0, 0, w, h)).append("</Control>");
  const int perRow = std::max(1, w / kButtonW);
  for (int k = 0; k < count; ++k) {
    std::string name = "b";
    name.append(std::to_string(k));
    bitmaps += bitmapEntry(name, (k % perRow) * kButtonW, h + (k / perRow) * kButtonH, kButtonW, kButtonH);
    const int cx = std::min(5 + (k % kColumns) * 26, w - kButtonW - 1);
    const int cy = std::min(5 + (k / kColumns) % kRows * 23, std::max(1, h - kButtonH - 1));
    const char* kind = k % 10 == 9 ? "Static" : (k % 10 == 8 ? "Slider" : "Button");
    controls.append("<Control name=\"c").append(std::to_string(k)).append("\" type=\"").append(kind).append("\">");
    controls.append(position(cx, cy, kButtonW, kButtonH));
    controls.append("<bitmap bitmap=\"").append(name).append("\" /></Control>");
  }
  if (main) {
    bitmaps += bitmapEntry("MIRSKIN_SPECTRUM", 0, h + 4 * kButtonH, 76, 16);
    controls.append("<Control name=\"Spectrum\" type=\"Custom\">").append(position(180, 78, 76, 16));
    for (int k = 0; k < 14; ++k) controls.append("<colour value=\"ffffff\" />");
    controls.append("<property name=\"bitmap\" type=\"bitmap\" value=\"MIRSKIN_SPECTRUM\" /></Control>");
  }
  std::string text = "<Skin><BitmapList><Bitmaps>";
  text.append(bitmaps).append("</Bitmaps></BitmapList><ControlList>").append(controls);
  text.append("</ControlList></Skin>");
  return text;
}

/// The template set on disk, made once per process in /dev/shm when it exists.
struct TemplateSet {
  ScratchFolder scratch{"skinpress_bench_compose"};
  fs::path root = scratch.root;
  std::u16string theme;
  std::u16string templateFile;

  TemplateSet() {
    const fs::path themeDir = root / "theme";
    const fs::path templateDir = root / "template";
    fs::create_directories(themeDir);
    fs::create_directories(templateDir / "template1");

    // The main window: 40 buttons and outline controls plus the spectrum.
    writeText(templateDir / "template1.xml", layout(kMainW, kMainH, kColumns * kRows, true));
    sheet(kMainW, kMainH + 4 * kButtonH + 16, kMainH).Save(templateDir / "template1.bmp");
    sheet(200, 150, 150).Save(templateDir / "template1_Sample.bmp");
    // The band window lives in the template's folder.
    writeText(templateDir / "template1" / "MireloBand.xml", layout(300, 30, 12, false));
    sheet(300, 30 + 2 * kButtonH, 30).Save(templateDir / "template1" / "MireloBand.bmp");
    sheet(120, 60, 60).Save(templateDir / "template1" / "MireloBandSample.bmp");

    struct Window {
      const char* name;
      int w, h, buttons;
    };
    const Window windows[] = {{"Equalizer", 275, 100, 24},
                              {"Lyric", 400, 200, 16},
                              {"PlayList", 400, 200, 20},
                              {"Control_Shade", 275, 14, 8},
                              {"Lyric_Shade", 275, 14, 6}};
    for (const Window& w : windows) {
      const std::string text = layout(w.w, w.h, w.buttons, false);
      writeText(themeDir / (std::string(w.name) + ".xml"), text);
      const std::string name = w.name == std::string("PlayList") ? "Playlist" : w.name;
      const int rows = (w.buttons + std::max(1, w.w / kButtonW) - 1) / std::max(1, w.w / kButtonW);
      sheet(w.w, w.h + rows * kButtonH, w.h).Save(themeDir / (name + ".bmp"));
      sheet(200, 150, 150).Save(themeDir / (name + "Sample.bmp"));
    }
    writeText(themeDir / "Lyric_image.xml", layout(400, 200, 16, false));
    writeText(themeDir / "PlayList_image.xml", layout(400, 200, 20, false));
    writeText(themeDir / "SkinConfig.xml", "<SkinConfig></SkinConfig>");

    theme = EnginePath(themeDir) + u"/";
    templateFile = EnginePath(templateDir / "template1.xml");
  }
};

TemplateSet& templateSet() {
  static TemplateSet set;
  return set;
}

/// A loaded layout set and store for one skin type.
struct Loaded : LoadedSkin {
  explicit Loaded(int skinType)
      : LoadedSkin(templateSet().theme, templateSet().templateFile, skinType, kMainW, kMainH) {}
  _tagXMLNode* mainControls() { return layouts.layoutRoots[0].childAt(1); }
};

// --- the memcpy yardstick -------------------------------------------------------

/// Runs `pass` under the benchmark loop and reports it against memcpy.
template <typename Pass>
void measure(benchmark::State& state, std::size_t bytes, Pass pass) {
  const auto start = Clock::now();
  for (auto _ : state) pass();
  const double perIteration =
      std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["x_memcpy"] = perIteration / memcpySeconds(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

std::size_t rectBytes(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top ? 0
                                                : static_cast<std::size_t>(r.right - r.left) * (r.bottom - r.top) * 3;
}

// --- the passes ------------------------------------------------------------------

void BM_ReadImageSet(benchmark::State& state) {
  Loaded loaded(ST_USEONLYMAIN);
  TemplateSet& set = templateSet();
  // Bytes: every decoded image and every class array the store ends up with.
  std::size_t bytes = 0;
  for (int i = 0; i < kWindowImageCount; ++i) {
    bytes += imageBytes(loaded.store.windowImages[i]) + imageBytes(loaded.store.sampleImages[i]) +
             imageBytes(loaded.store.sampleSources[i]);
  }
  for (const auto& list : loaded.store.imageContents) {
    for (const auto& record : list) bytes += record->classes.size() * sizeof(std::int32_t);
  }
  measure(state, bytes, [&] {
    CImageControl store;
    store.ReadImageSet(set.theme, loaded.layouts.layoutRoots, set.templateFile, ST_USEONLYMAIN);
    benchmark::DoNotOptimize(store.imageContents.data());
  });
}
BENCHMARK(BM_ReadImageSet)->Unit(benchmark::kMicrosecond);

void setBGImage(benchmark::State& state, int skinType, int w, int h) {
  Loaded loaded(skinType);
  const CImage source = picture(w, h);
  // Bytes: every picture SetBGImage creates (each is cleared and most are
  // filled from the source).
  std::size_t bytes = 0;
  for (const CImage* image :
       {&loaded.store.previewPictures[0], &loaded.store.cleanPictures[0], &loaded.store.previewPictures[1],
        &loaded.store.cleanPictures[1], &loaded.store.skinPictures[0], &loaded.store.skinPictures[1],
        &loaded.store.skinPictures[2], &loaded.store.skinPictures[3]}) {
    bytes += imageBytes(*image);
  }
  measure(state, bytes, [&] {
    // SetBGImage expects the skin pictures released, as after DestroyImage.
    for (CImage& image : loaded.store.skinPictures) image.Destroy();
    loaded.store.SetBGImage(&source, skinType);
    benchmark::DoNotOptimize(loaded.store.previewPictures[0].GetBits());
  });
}

void BM_SetBGImage_AllWindows_550x500(benchmark::State& state) { setBGImage(state, ST_USEALLWINDOW, 550, 500); }
BENCHMARK(BM_SetBGImage_AllWindows_550x500)->Unit(benchmark::kMicrosecond);

void BM_SetBGImage_OnlyMain_275x100(benchmark::State& state) { setBGImage(state, ST_USEONLYMAIN, kMainW, kMainH); }
BENCHMARK(BM_SetBGImage_OnlyMain_275x100)->Unit(benchmark::kMicrosecond);

void BM_DisplayTransparentControlButtons(benchmark::State& state) {
  Loaded loaded(ST_USEONLYMAIN);
  _tagXMLNode* controls = loaded.mainControls();
  // Bytes: for a control painted by its classes, the pixels of its rectangle
  // and the class of each (4 bytes); for an outline control (Static, Slider,
  // the Custom spectrum) only the pixels of its one-pixel ring, since its
  // rectangle is neither read nor written. The window frame is not drawn.
  std::size_t bytes = 0;
  for (std::size_t k = 1; k < controls->childCount(); ++k) {
    const _tagXMLNode* control = controls->childAt(k);
    const ImageRect r = loaded.store.GetLayoutRect(control);
    const std::u16string kind = *control->attributeValueAt(1);
    if (kind == u"Static" || kind == u"Slider" || kind == u"Custom") {
      bytes += static_cast<std::size_t>(2 * (r.width + 2) + 2 * r.height) * 3;
    } else {
      bytes += rectBytes(RECT{r.left, r.top, r.left + r.width, r.top + r.height}) * 7 / 3;
    }
  }
  measure(state, bytes, [&] {
    loaded.store.DisplayTransparentControlButtons(controls);
    benchmark::DoNotOptimize(loaded.store.previewPictures[0].GetBits());
  });
}
BENCHMARK(BM_DisplayTransparentControlButtons)->Unit(benchmark::kMicrosecond);

void BM_MoveButton(benchmark::State& state) {
  Loaded loaded(ST_USEONLYMAIN);
  loaded.store.DisplayTransparentControlButtons(loaded.mainControls());
  _tagXMLNode* control = loaded.mainControls()->childAt(1);
  // To and fro between two free places; each move restores the old
  // rectangle with its ring and draws the new one.
  const RECT places[2] = {{40, 70, 40 + kButtonW, 70 + kButtonH}, {100, 70, 100 + kButtonW, 70 + kButtonH}};
  // Bytes: the restored block with its ring, the drawn pixels and their classes.
  const std::size_t bytes =
      rectBytes(RECT{0, 0, kButtonW + 2, kButtonH + 2}) + rectBytes(RECT{0, 0, kButtonW, kButtonH}) * 7 / 3;
  int k = 0;
  measure(state, bytes, [&] {
    benchmark::DoNotOptimize(loaded.store.MoveButton(control, places[k], 0, nullptr, nullptr));
    k ^= 1;
  });
}
BENCHMARK(BM_MoveButton)->Unit(benchmark::kMicrosecond);

// --- the class painter alone ---------------------------------------------------

/// Rows of `width` 3-byte pixels, painted by a sprite's classes, all over a
/// 275 x 100 picture: the painter's own cost per pixel, without the lookups of
/// a drawing pass. Argument 0 forces the scalar loop.
void BM_ClassPainterRows(benchmark::State& state) {
  const bool vector = state.range(0) != 0;
  const auto width = static_cast<std::size_t>(state.range(1));
  if (vector && !ClassPainter::vectorAvailable()) {
    state.SkipWithError("no vector path on this machine");
    return;
  }
  CImage image = picture(kMainW, kMainH);
  std::vector<std::int32_t> classes(width);
  for (std::size_t i = 0; i < width; ++i) {
    classes[i] = i == 0 ? 1 : (i + 1 == width ? 2 : (i >= 7 && i < 13 ? 4 : (i == 2 ? 3 : 0)));
  }
  const ClassPainter painter(RGB(200, 210, 220), RGB(10, 20, 30), RGB(250, 100, 0),
                             vector ? ClassPainter::Path::kFastest : ClassPainter::Path::kScalar);
  const std::size_t perRow = static_cast<std::size_t>(kMainW) / width;
  const auto start = Clock::now();
  for (auto _ : state) {
    for (int y = 0; y < kMainH; ++y) {
      std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
      for (std::size_t k = 0; k < perRow; ++k) painter.paintRow(row + 3 * k * width, classes.data(), width, 3);
    }
    benchmark::DoNotOptimize(image.GetBits());
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(perRow * width * kMainH) * static_cast<double>(state.iterations());
  state.counters["ns_per_pixel"] = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / pixels;
}
BENCHMARK(BM_ClassPainterRows)->ArgsProduct({{0, 1}, {5, 20, 64}});

}  // namespace
