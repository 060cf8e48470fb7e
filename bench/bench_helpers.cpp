// bench

// ---- Colour suggestions -----------------------------------------------------
// The background colour suggestions for the skin area of the 6000 x 4000
// photo, opened once, at zoom 25 to 200 for the main window and the whole
// skin area, against libjpeg-turbo decoding the same photo in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/core/helpers/colour_suggestions.h"
#include "app/core/helpers/subject_finder.h"
#include "app/core/base/picture_source.h"
#include "bench/photo_files.h"
#include "bench/wizard_bench_support.h"

namespace colour_suggestions_bench {

const PictureSource& photo() {
  static const std::shared_ptr<const PictureSource> source = [] {
    ImageStatus status = ImageStatus::kOk;
    return PictureSource::open(bench_support::photoFiles().jpegPath, SIZE{480, 360}, status);
  }();
  return *source;
}

// The yardstick: libjpeg-turbo decoding the photo's bytes into a new buffer.
void DecodePhotoWithLibjpeg(benchmark::State& state) {
  const auto& files = bench_support::photoFiles();
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, nullptr));
}

// Arguments: skin type (0 the main window's 275 x 116, 1 the whole 550 x 500)
// and zoom; the area sits in the middle of the used picture.
void SuggestColours(benchmark::State& state) {
  const PictureSource& source = photo();
  const int skinType = static_cast<int>(state.range(0));
  const int zoom = static_cast<int>(state.range(1));
  const SIZE used{source.size().cx * zoom / 100, source.size().cy * zoom / 100};
  const SIZE area = skinType == 0 ? SIZE{275, 116} : SIZE{550, 500};
  const POINT start{(used.cx - area.cx) / 2, (used.cy - area.cy) / 2};
  for (auto _ : state) benchmark::DoNotOptimize(SuggestBackgroundColours(source, used, start, area).size());
  state.SetLabel("type " + std::to_string(skinType) + ", zoom " + std::to_string(zoom));
}

void suggestArgs(benchmark::internal::Benchmark* b) {
  for (const int type : {0, 1})
    for (const int zoom : {25, 50, 100, 200}) b->Args({type, zoom});
}

BENCHMARK(DecodePhotoWithLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(SuggestColours)->Apply(suggestArgs)->Unit(benchmark::kMillisecond);

}  // namespace colour_suggestions_bench
// ---- end of colour suggestions ----------------------------------------------

// ---- Placement suggestion ---------------------------------------------------
// The suggested zoom and start point for the 6000 x 4000 photo, opened once on
// a page over the bundled templates (template 1 for the main window, layout 0
// for the whole skin), against libjpeg-turbo decoding the same photo in the
// same run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/base/picture_source.h"
#include "app/core/helpers/placement_suggestion.h"
#include "app/core/base/resource_bitmaps.h"
#include "bench/photo_files.h"

namespace placement_suggestion_bench {

using SilentDialogs = bench_support::BenchDialogs;
using bench_support::NoBitmaps;

// A page with the photo opened, for one skin type.
struct Page {
  WizardContext context;
  SilentDialogs dialogs;
  NoBitmaps bitmaps;
  AppEnvironment environment = bench_support::BundledEnvironment();
  ImageLoadPage page{context, environment, dialogs, bitmaps};

  explicit Page(int skinType) {
    context.skinData.SkinType = skinType;
    page.ResetPage();
    ImageStatus status = ImageStatus::kOk;
    auto picture = PictureSource::open(bench_support::photoFiles().jpegPath, page.pictureBoxSize(), status);
    page.openDecodedImage(bench_support::photoFiles().jpegPath, std::move(picture), status);
  }
};

// The yardstick: libjpeg-turbo decoding the photo's bytes into a new buffer.
void DecodePhotoForPlacement(benchmark::State& state) {
  const auto& files = bench_support::photoFiles();
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, nullptr));
}

// Argument: skin type.
void SuggestPlacementOnPhoto(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Page p(skinType);
  if (!p.page.listBuilt()) {
    state.SkipWithError("the photo offered no template");
    return;
  }
  PlacementSuggestion suggestion{};
  for (auto _ : state) {
    suggestion = SuggestPlacement(p.page);
    benchmark::DoNotOptimize(suggestion.score);
  }
  state.SetLabel("type " + std::to_string(skinType) + ", zoom " + std::to_string(suggestion.zoom));
}

// The detectors alone: the reduction, the face cascades, the saliency map
// and the subject's extent.
void FindSubjectOnPhoto(benchmark::State& state) {
  Page p(0);
  for (auto _ : state) benchmark::DoNotOptimize(FindSubject(*p.page.picture()).box);
}

BENCHMARK(DecodePhotoForPlacement)->Unit(benchmark::kMillisecond);
BENCHMARK(FindSubjectOnPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(SuggestPlacementOnPhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace placement_suggestion_bench
// ---- end of placement suggestion --------------------------------------------

// ---- Readability ------------------------------------------------------------
// The readability check, and the check with its fix, on skins that the skin
// setting page builds from the 6000 x 4000 photo at zoom 100 (both skin
// types, template 1), against libjpeg-turbo decoding the same photo in the
// same run. The check reads the engine's small window pictures only, so its
// cost does not grow with the photo.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/base/picture_source.h"
#include "app/core/helpers/readability.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/pages/skin_setting_page.h"
#include "bench/photo_files.h"

namespace readability_bench {

using SilentDialogs = bench_support::BenchDialogs;
using bench_support::NoBitmaps;

using Clock = std::chrono::steady_clock;

// Both pages over the bundled data: the photo opened on the first, step 2
// entered from it.
struct Skin {
  WizardContext context;
  SilentDialogs dialogs;
  NoBitmaps bitmaps;
  AppEnvironment environment = bench_support::BundledEnvironment();
  ImageLoadPage load{context, environment, dialogs, bitmaps};
  SkinSettingPage setting{context, environment, dialogs};

  explicit Skin(int skinType) {
    context.skinData.SkinType = skinType;
    load.ResetPage();
    ImageStatus status = ImageStatus::kOk;
    auto picture = PictureSource::open(bench_support::photoFiles().jpegPath, load.pictureBoxSize(), status);
    load.openDecodedImage(bench_support::photoFiles().jpegPath, std::move(picture), status);
    load.zoomTo(100);
    context.skinData.PageMarker = 1;
    setting.enter(load.sharedPicture());
  }
};

Skin& skinOf(int skinType) {
  static std::unique_ptr<Skin> skins[2];
  if (!skins[skinType]) skins[skinType] = std::make_unique<Skin>(skinType);
  return *skins[skinType];
}

using bench_support::decodeSeconds;

void reportAgainstDecode(benchmark::State& state, Clock::duration elapsed, const std::vector<ReadabilityItem>& items) {
  if (state.iterations() == 0) return;
  const double each = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["decode_ms"] = decodeSeconds() * 1e3;
  state.counters["x_decode"] = each / decodeSeconds();
  state.counters["texts"] = static_cast<double>(items.size());
  state.counters["failing"] = static_cast<double>(
      std::count_if(items.begin(), items.end(), [](const ReadabilityItem& i) { return !i.passes; }));
}

// The yardstick on its own.
void DecodePhotoForReadability(benchmark::State& state) {
  const auto& files = bench_support::photoFiles();
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, nullptr));
}

// Argument: skin type. What the panel shows: the input read from the page
// and every text checked.
void CheckSkinReadability(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Skin& skin = skinOf(skinType);
  decodeSeconds();
  std::vector<ReadabilityItem> items;
  const auto start = Clock::now();
  for (auto _ : state) {
    items = CheckReadability(ReadabilityInputOf(skin.setting, skinType));
    benchmark::DoNotOptimize(items.data());
  }
  reportAgainstDecode(state, Clock::now() - start, items);
  state.SetLabel("type " + std::to_string(skinType));
}

// Argument: skin type. The check shown, then the fix applied to a copy of
// the page's colours, as a click on the fix does.
void CheckAndFixSkinReadability(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Skin& skin = skinOf(skinType);
  decodeSeconds();
  std::vector<ReadabilityItem> items;
  const auto start = Clock::now();
  for (auto _ : state) {
    ReadabilityInput input = ReadabilityInputOf(skin.setting, skinType);
    items = CheckReadability(input);
    benchmark::DoNotOptimize(ApplyReadabilityFixes(input).size());
  }
  reportAgainstDecode(state, Clock::now() - start, items);
  state.SetLabel("type " + std::to_string(skinType));
}

BENCHMARK(DecodePhotoForReadability)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSkinReadability)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAndFixSkinReadability)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace readability_bench
// ---- end of readability -----------------------------------------------------
