// Benchmarks of the window writers that one save runs, per skin type, on a
// full-size synthetic template set: the recolouring of the coloured windows,
// the control and equalizer sheets and the lyric and playlist strip images.
//
// Each writer is set against a plain memcpy of its result image's bytes,
// measured in the same run: the counter "x_memcpy" is the writer's time per
// call over that copy's (the target is at most 6), "bytes" the byte count.
// A writer changes the layout it is given, so every call gets a fresh copy of
// the layout tree, made outside the timed part (manual timing). The sheet
// writers also write places into the bitmap entries the store's records
// point at, those of the loaded set: every call writes the same values there.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/image/image_control.h"
#include "engine/layout/image_map.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "engine/layout/window_color.h"
#include "platform/files.h"
#include "platform/image.h"

namespace {

namespace fs = std::filesystem;
using namespace bench_support;
using Clock = std::chrono::steady_clock;

// --- the synthetic template set ----------------------------------------------

constexpr int kMainW = 275;
constexpr int kMainH = 100;
constexpr int kPictureH = 200;  // the lyric and playlist skin pictures of a 550 x 500 picture
constexpr int kH0 = kPictureH + 2;

/// A template's key colour for a window bitmap pixel: flat areas of the seven
/// keys and plain colours, as templates paint their windows, plus a few
/// non-key shades.
COLORREF windowKey(int x, int y) {
  static const COLORREF keys[] = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(255, 0, 0),    RGB(128, 0, 0),
                                  RGB(0, 128, 0),     RGB(0, 0, 128), RGB(28, 128, 128), RGB(90, 120, 150)};
  return keys[((x / 16) + (y / 6) * 3) % 8];
}

CImage windowBitmap(int w, int h, int backgroundH) {
  return paintedImage(
      w, h, [backgroundH](int x, int y) { return y < backgroundH ? windowKey(x, y) : spriteKey(x, y - backgroundH); });
}

/// A strip: pure black and pure white edges and plain faces, cell by cell.
CImage stripImage(int w, int h) {
  return paintedImage(w, h, [](int x, int y) {
    const int i = x % kButtonW;
    const int j = y % kButtonH;
    const int v = (i == 0 || j == 0) ? 255 : (i == kButtonW - 1 || j == kButtonH - 1) ? 0 : 77;
    return RGB(v, v, v);
  });
}

// Built with append only: gcc 12 reports a false overlap (-Wrestrict) for
// "literal" + std::string temporaries.
std::string number(int v) { return std::to_string(v); }

/// prefix followed by the number.
std::string numbered(const char* prefix, int v) {
  std::string s = prefix;
  s.append(number(v));
  return s;
}

std::string control(const std::string& name, const std::string& kind, int x, int y, int w, int h,
                    const std::string& children) {
  std::string s = "<Control name=\"";
  s.append(name).append("\" type=\"").append(kind).append("\">").append(position(x, y, w, h));
  s.append(children).append("</Control>");
  return s;
}

/// `count` property children with colour values.
std::string properties(int count) {
  std::string s;
  for (int k = 0; k < count; ++k)
    s.append("<property name=\"p").append(number(k)).append("\" type=\"color\" value=\"000000\" />");
  return s;
}

/// One window's layout: a window entry of w x h, `buttons` state controls
/// (buttons, toggles, sliders and statics in turn) whose sprites lie from row
/// `spriteTop` on, `leading` unused bitmap entries before them, and the
/// window's named controls.
struct WindowLayout {
  int w = 0, h = 0;
  int buttons = 0;
  int spriteTop = 0;
  int spriteWidth = 0;
  int leading = 0;
  std::string named;
};

std::string layoutText(const WindowLayout& layout) {
  std::string bitmaps;
  for (int k = 0; k < layout.leading; ++k) bitmaps += bitmapEntry(numbered("part", k), 0, 0, 4, 4);
  std::string controls = control("Window", "Frame", 0, 0, layout.w, layout.h, "");
  const int perRow = std::max(1, layout.spriteWidth / kButtonW);
  int sprite = 0;
  auto nextSprite = [&](const std::string& name) {
    bitmaps += bitmapEntry(name, (sprite % perRow) * kButtonW, layout.spriteTop + (sprite / perRow) * kButtonH,
                           kButtonW, kButtonH);
    ++sprite;
  };
  for (int k = 0; k < layout.buttons; ++k) {
    const std::string name = numbered("b", k);
    const int cx = 5 + (k * 26) % std::max(1, layout.w - kButtonW - 5);
    const int cy = 3 + ((k * 26) / std::max(1, layout.w - kButtonW - 5) * 15) % std::max(1, layout.h - kButtonH - 3);
    const int kindIndex = k % 8;
    if (kindIndex == 6) {
      nextSprite(name + "g");
      nextSprite(name + "t");
      std::string parts = "<bground bitmap=\"";
      parts.append(name).append("g\" /><thumb bitmap=\"").append(name).append("t\" />");
      controls += control(numbered("c", k), "Slider", cx, cy, kButtonW, kButtonH, parts);
      continue;
    }
    const char* kind = kindIndex == 7 ? "Static" : (kindIndex == 5 ? "Toggle" : "Button");
    nextSprite(name);
    nextSprite(name + "d");
    std::string states = "<bitmap bitmap=\"";
    states.append(name).append("\" /><bitmap bitmap=\"").append(name).append("d\" />");
    controls += control(numbered("c", k), kind, cx, cy, kButtonW, kButtonH, states);
  }
  std::string text = "<Skin><BitmapList><Bitmaps>";
  text.append(bitmaps).append("</Bitmaps></BitmapList><ControlList>").append(controls).append(layout.named);
  text.append("</ControlList></Skin>");
  return text;
}

/// The template set on disk, made once per process in /dev/shm when it exists.
struct TemplateSet {
  ScratchFolder scratch{"skinpress_bench_writers"};
  fs::path root = scratch.root;
  std::u16string theme;
  std::u16string templateFile;
  CImage lyricStrip;
  CImage playlistStrip;

  TemplateSet() {
    const fs::path themeDir = root / "theme";
    const fs::path templateDir = root / "template";
    const fs::path bandDir = templateDir / "template1";
    fs::create_directories(themeDir);
    fs::create_directories(bandDir);

    // The main window: 40 state controls, display fields and the spectrum.
    {
      std::string named = control("Display", "Static", 100, 40, 150, 14, properties(3));
      named += control("DispBitrate", "Static", 100, 56, 30, 10, properties(3));
      named += control("DispFreq", "Static", 140, 56, 30, 10, properties(3));
      named += control("Spectrum", "Custom", 180, 78, 76, 16,
                       properties(14) + "<property name=\"bitmap\" type=\"bitmap\" value=\"MIRSKIN_SPECTRUM\" />");
      WindowLayout main{kMainW, kMainH, 40, kMainH, kMainW, 0, named};
      std::string text = layoutText(main);
      text.insert(text.find("</Bitmaps>"), bitmapEntry("MIRSKIN_SPECTRUM", 0, kMainH + 8 * kButtonH, 76, 16));
      writeText(templateDir / "template1.xml", text);
      windowBitmap(kMainW, kMainH + 8 * kButtonH + 16, kMainH).Save(templateDir / "template1.bmp");
      windowBitmap(200, 150, 150).Save(templateDir / "template1_Sample.bmp");
    }

    // Band: its own layout, and the child layouts that carry the gradations
    // and the title.
    {
      writeText(bandDir / "MireloBand.xml", layoutText({300, 50, 12, 50, 300, 0, ""}));
      windowBitmap(300, 50 + 3 * kButtonH, 50).Save(bandDir / "MireloBand.bmp");
      windowBitmap(120, 60, 60).Save(bandDir / "MireloBandSample.bmp");
      const std::string named = control("Gradation", "Static", 2, 2, 296, 20, "") +
                                control("Gradation", "Static", 2, 28, 296, 20, "") +
                                control("StaticTitle", "Static", 60, 4, 200, 12, properties(3));
      writeText(bandDir / "MireloBandChild.xml", layoutText({300, 50, 6, 50, 300, 0, named}));
      writeText(bandDir / "MireloBandChild_Vert.xml", layoutText({50, 300, 6, 300, 50, 0, named}));
    }

    struct Window {
      const char* layoutName;
      const char* bitmapName;
      int w, h, buttons;
      std::string named;
    };
    const Window windows[] = {
        {"Equalizer", "Equalizer", 275, 100, 24,
         control("StaticEQName", "Static", 10, 80, 60, 10, properties(3)) +
             control("staticeqname", "Static", 80, 80, 60, 10, properties(3))},
        {"Lyric", "Lyric", 400, 300, 16,
         control("LyricCustomControl", "Custom", 10, 30, 380, 250, properties(6)) +
             control("RegisterWnd", "Custom", 10, 30, 380, 250, properties(6))},
        {"PlayList", "Playlist", 275, 400, 20,
         control("Playlist", "Custom", 10, 30, 255, 330, properties(8)) +
             control("MireloNotice", "Static", 10, 370, 200, 12, properties(3)) +
             control("TotalTime", "Static", 210, 370, 50, 12, properties(3))},
        {"Control_Shade", "Control_Shade", 275, 14, 8,
         control("Gradation", "Static", 97, 2, 115, 11, "") +
             control("Display", "Static", 100, 3, 100, 9, properties(3))},
        {"Lyric_Shade", "Lyric_Shade", 275, 30, 6,
         control("Gradation", "Static", 7, 7, 211, 21, "") +
             control("Display", "Static", 10, 8, 200, 12, properties(4))},
    };
    for (const Window& w : windows) {
      const int perRow = std::max(1, w.w / kButtonW);
      const int sprites = w.buttons * 2;
      const int rows = (sprites + perRow - 1) / perRow;
      writeText(themeDir / (std::string(w.layoutName) + ".xml"),
                layoutText({w.w, w.h, w.buttons, w.h, w.w, 0, w.named}));
      windowBitmap(w.w, w.h + rows * kButtonH, w.h).Save(themeDir / (std::string(w.bitmapName) + ".bmp"));
      windowBitmap(200, 150, 150).Save(themeDir / (std::string(w.bitmapName) + "Sample.bmp"));
    }

    // The whole-picture lyric and playlist layouts: 17 and 9 window parts
    // first (the reader moves the entries after them below the picture), then
    // the state images, and the display control with its bitmap properties.
    {
      std::string display = "<property name=\"FaceColor[0]\" type=\"bitmap\" value=\"face\" />";
      display += "<property name=\"Background[0]\" type=\"bitmap\" value=\"MIRSKIN_LYRIC_MAIN\" />";
      display += "<property name=\"HighlightColor[0]\" type=\"color\" value=\"000000\" />";
      display += "<property name=\"FontColor[0]\" type=\"color\" value=\"000000\" />";
      const std::string lyricNamed = control("Lyric", "Custom", 10, 30, 530, 160, display) +
                                     control("TotalTime", "Static", 400, 10, 60, 12, properties(3));
      std::string lyric = layoutText({550, kPictureH, 16, 0, 550, 17, lyricNamed});
      lyric.insert(lyric.find("</Bitmaps>"), bitmapEntry("face", 0, 3 * kButtonH, 300, 12) +
                                                 bitmapEntry("MIRSKIN_LYRIC_MAIN", 300, 3 * kButtonH, 250, 12));
      writeText(themeDir / "Lyric_image.xml", lyric);
      writeText(
          themeDir / "PlayList_image.xml",
          layoutText({550, kPictureH, 20, 0, 550, 9, control("TotalTime", "Static", 400, 10, 60, 12, properties(3))}));
      lyricStrip = stripImage(600, 48);
      playlistStrip = stripImage(600, 48);
    }
    writeText(themeDir / "SkinConfig.xml", "<SkinConfig></SkinConfig>");

    theme = EnginePath(themeDir) + u"/";
    templateFile = EnginePath(templateDir / "template1.xml");
  }
};

TemplateSet& templateSet() {
  static TemplateSet set;
  return set;
}

WindowColor scheme() {
  WindowColor c;
  c.Bg = u"5a6e82";
  c.Bg2 = u"a0b4c8";
  c.Bg3 = u"1e2832";
  c.Font = u"f0f0f0";
  c.FocusBg = u"3c5064";
  c.FocusFont = u"ffffff";
  c.FocusTop = u"8296aa";
  c.FocusBottom = u"283c50";
  c.Etc1 = u"647891";
  c.Etc2 = u"7890a0";
  c.Etc3 = u"8ca0b4";
  c.Etc4 = u"a0b4c8";
  c.MiniPicture = 1;
  return c;
}

/// A loaded layout set and store for one skin type, as a save finds them.
struct Loaded : LoadedSkin {
  explicit Loaded(int skinType)
      : LoadedSkin(templateSet().theme, templateSet().templateFile, skinType, kMainW, kMainH) {
    if (skinType == ST_USEALLWINDOW) {
      // The save draws the picture into the equalizer's clean picture and
      // converts the lyric and playlist layouts against their pictures.
      source.BitBlt(store.cleanPictures[1], 0, 0, kMainW, kMainH, kMainW, 0);
      for (int window : {2, 3}) {
        const CImage& p = store.skinPictures[window];
        layouts.ConvertNegativeSize(window, p.GetWidth(), p.GetHeight(), 0);
      }
    }
  }
};

// --- the memcpy yardstick -------------------------------------------------------

/// The layout roots one writer is given, copied fresh for every call.
struct Fresh {
  std::vector<std::unique_ptr<_tagXMLNode>> roots;

  Fresh(Loaded& loaded, const std::vector<int>& windows) {
    for (int w : windows) {
      auto copy = _tagXMLNode::CreateNode();
      CSkinpress::CopyXml(copy.get(), &loaded.layouts.layoutRoots[w]);
      roots.push_back(std::move(copy));
    }
  }
  _tagXMLNode* root(std::size_t k) { return roots[k].get(); }
  _tagXMLNode* controls(std::size_t k) { return roots[k]->childAt(1); }
};

/// What one writer call needs: the store, fresh copies of its layouts, the
/// target and (for the band) a fresh mini picture.
struct Call {
  Loaded& loaded;
  Fresh& fresh;
  CImage& target;
  CImage& mini;
};

using Writer = std::function<void(Call&)>;

/// Times `writer` alone per iteration; the layout copies and the mini picture
/// are made before the clock starts.
void runWriter(benchmark::State& state, int skinType, std::vector<int> windows, Writer writer) {
  Loaded loaded(skinType);
  const CImage miniSource = picture(80, 23);
  CImage target;
  double total = 0;
  for (auto _ : state) {
    Fresh fresh(loaded, windows);
    CImage mini = miniSource;
    Call call{loaded, fresh, target, mini};
    const auto start = Clock::now();
    writer(call);
    benchmark::DoNotOptimize(target.GetBits());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  const std::size_t bytes = imageBytes(target);
  if (bytes == 0) {
    state.SkipWithError("the writer made no image");
    return;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / memcpySeconds(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// --- the writers of one save ------------------------------------------------------

void BM_SetEquealizerImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {1},
            [](Call& c) { c.loaded.store.SetEquealizerImage(&c.target, c.fresh.controls(0), scheme()); });
}

void BM_SetLyricWindowImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {2},
            [](Call& c) { c.loaded.store.SetLyricWindowImage(&c.target, c.fresh.controls(0), scheme()); });
}

void BM_SetPlaylistImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {3},
            [](Call& c) { c.loaded.store.SetPlaylistImage(&c.target, c.fresh.controls(0), scheme()); });
}

void BM_SetControl_ShadeImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {4},
            [](Call& c) { c.loaded.store.SetControl_ShadeImage(&c.target, c.fresh.controls(0), scheme()); });
}

void BM_SetLyric_ShadeImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {5},
            [](Call& c) { c.loaded.store.SetLyric_ShadeImage(&c.target, c.fresh.controls(0), scheme()); });
}

void BM_SetBandImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {8, 9}, [](Call& c) {
    c.loaded.store.SetBandImage(&c.target, c.fresh.controls(0), c.fresh.controls(1), scheme(), &c.mini);
  });
}

void BM_WriteTransparentControlImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {0}, [](Call& c) {
    const ImageMap imageMap;
    const Spectrum spectrum;
    c.loaded.store.WriteTransparentControlImage(u"newbg.bmp", &c.target, c.fresh.root(0), &imageMap, &spectrum);
  });
}

void BM_WriteTransparentEqualizerImage(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {1}, [](Call& c) {
    const ImageMap imageMap;
    c.loaded.store.WriteTransparentEqualizerImage(u"newbg.bmp", &c.target, c.fresh.root(0), &imageMap);
  });
}

void BM_WriteTransparentLyricImage_Lyric(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {2}, [](Call& c) {
    c.loaded.store.WriteTransparentLyricImage(&c.target, &c.loaded.store.skinPictures[2], &templateSet().lyricStrip,
                                              c.fresh.root(0), RGB(90, 110, 130));
  });
}

void BM_WriteTransparentLyricImage_Playlist(benchmark::State& state, int skinType) {
  runWriter(state, skinType, {3}, [](Call& c) {
    c.loaded.store.WriteTransparentLyricImage(&c.target, &c.loaded.store.skinPictures[3], &templateSet().playlistStrip,
                                              c.fresh.root(0), RGB(90, 110, 130));
  });
}

// ST_USEONLYMAIN: the equalizer, lyric and playlist windows are coloured.
BENCHMARK_CAPTURE(BM_WriteTransparentControlImage, OnlyMain, ST_USEONLYMAIN)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetEquealizerImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetLyricWindowImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetPlaylistImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetControl_ShadeImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetLyric_ShadeImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetBandImage, OnlyMain, ST_USEONLYMAIN)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ST_USEALLWINDOW: the equalizer is a sheet (detail type 0) or coloured
// (otherwise); the lyric and playlist windows come from the strip writer.
BENCHMARK_CAPTURE(BM_WriteTransparentControlImage, AllWindows, ST_USEALLWINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteTransparentEqualizerImage, AllWindows, ST_USEALLWINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetEquealizerImage, AllWindows, ST_USEALLWINDOW)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteTransparentLyricImage_Lyric, AllWindows, ST_USEALLWINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteTransparentLyricImage_Playlist, AllWindows, ST_USEALLWINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetControl_ShadeImage, AllWindows, ST_USEALLWINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetLyric_ShadeImage, AllWindows, ST_USEALLWINDOW)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SetBandImage, AllWindows, ST_USEALLWINDOW)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
