// bench

// ---- Colour suggestions -----------------------------------------------------
// The background colour suggestions for the skin area of the 6000 x 4000
// photo, opened once, at zoom 25 to 200 for the main window and the whole
// skin area, against libjpeg-turbo decoding the same photo in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/core/colour_suggestions.h"
#include "app/core/picture_source.h"
#include "bench/photo_files.h"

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

#include "app/core/dialogs.h"
#include "app/core/environment.h"
#include "app/core/image_load_page.h"
#include "app/core/picture_source.h"
#include "app/core/placement_suggestion.h"
#include "app/core/resource_bitmaps.h"
#include "bench/photo_files.h"

namespace placement_suggestion_bench {

// Nobody answers, and no built-in bitmap is needed: the suggestion reads the
// picture and the template only.
class SilentDialogs : public Dialogs {
 public:
  void showMessage(const std::string&, const std::string&) override {}
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override { return std::nullopt; }
};

class NoBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int) override { return nullptr; }
};

// A page with the photo opened, for one skin type.
struct Page {
  WizardContext context;
  SilentDialogs dialogs;
  NoBitmaps bitmaps;
  AppEnvironment environment{std::filesystem::path(SKINPRESS_SOURCE_DIR) / "data" / "MireloSkinMaker",
                             [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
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

BENCHMARK(DecodePhotoForPlacement)->Unit(benchmark::kMillisecond);
BENCHMARK(SuggestPlacementOnPhoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace placement_suggestion_bench
// ---- end of placement suggestion --------------------------------------------
