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
