// The image load page on a 6000 x 4000 photo, as a user meets it: opening
// it (decode, reduced copies, template list, first preview) against
// libjpeg-turbo decoding the same bytes alone; a drag step and a zoom step
// while the gesture runs, each with the preview rebuilt; and the exact
// preview made when the gesture settles. Zoom 25, 50, 100 and 200, both
// skin types.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "app/core/base/dialogs.h"
#include "app/core/base/picture_source.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "bench/photo_files.h"
#include "bench/wizard_bench_support.h"

namespace {

using bench_support::photoFiles;

const std::filesystem::path kSource = SKINPRESS_SOURCE_DIR;
using SilentDialogs = bench_support::BenchDialogs;

class FileBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int id) override {
    auto& slot = cache_[id];
    if (slot) return slot;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "app/resources/bitmaps")) {
      if (entry.path().filename().string().rfind(std::to_string(id) + "_", 0) != 0) continue;
      auto image = std::make_shared<CImage>();
      image->Load(entry.path());
      slot = image;
    }
    return slot;
  }

 private:
  std::map<int, std::shared_ptr<const CImage>> cache_;
};

// One page over the bundled templates, with the photo opened.
struct Page {
  WizardContext context;
  SilentDialogs dialogs;
  FileBitmaps bitmaps;
  AppEnvironment environment = bench_support::BundledEnvironment();
  ImageLoadPage page{context, environment, dialogs, bitmaps};

  explicit Page(int skinType) {
    context.skinData.SkinType = skinType;
    page.ResetPage();
    ImageStatus status = ImageStatus::kOk;
    auto picture = PictureSource::open(photoFiles().jpegPath, page.pictureBoxSize(), status);
    page.openDecodedImage(photoFiles().jpegPath, std::move(picture), status);
  }
};

Page& pageOf(int skinType) {
  static std::unique_ptr<Page> pages[2];
  if (!pages[skinType]) pages[skinType] = std::make_unique<Page>(skinType);
  return *pages[skinType];
}

// The yardstick: libjpeg-turbo decoding the same bytes into a new buffer.
void DecodeWithLibjpegAlone(benchmark::State& state) {
  const auto& files = photoFiles();
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, nullptr));
}

// Load Image's work once the file is chosen, up to what the first paint
// draws: the decoded picture, its fitted copy and reduced copies, the
// template list with its previews, and the exact preview.
void OpenToFirstPaint(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Page page(skinType);
    benchmark::DoNotOptimize(page.page.previewImage().GetBits());
  }
  state.SetLabel(skinType == 0 ? "skin type 0" : "skin type 1");
}

// The first look at the photo that the picture box can show before the whole
// decode ends: the decode at a reduced scale and its copy fitted to the box,
// against decoding the same bytes whole ("x_decode", the target is 0.5 or
// less). The page does not show it yet; this is the platform's part.
void GlimpseBeforeTheDecode(benchmark::State& state) {
  const SIZE box = pageOf(0).page.pictureBoxSize();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ImageStatus status = ImageStatus::kOk;
    const std::optional<PictureGlimpse> glimpse = PictureSource::glimpse(photoFiles().jpegPath, box, status);
    benchmark::DoNotOptimize(glimpse->fitted.GetBits());
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["decode_ms"] = bench_support::decodeSeconds() * 1e3;
  state.counters["x_decode"] = each / bench_support::decodeSeconds();
}

// A drag step while the mouse is held: one move of the frame and the fast
// preview.
void DragStep(benchmark::State& state) {
  Page& p = pageOf(static_cast<int>(state.range(0)));
  ImageLoadPage& page = p.page;
  page.zoomTo(static_cast<int>(state.range(1)));
  const RECT pic = page.pictureRect();
  const RECT frame = page.selectionFrame();
  const POINT grab{frame.left + 1, frame.top + 1};
  page.mousePress(grab);
  page.setGestureActive(true);
  const std::int32_t room = std::max(1, (pic.right - pic.left) - (frame.right - frame.left));
  std::int32_t step = 0;
  for (auto _ : state) {
    step = (step + 7) % room;
    page.mouseMove(POINT{pic.left + step + 1, grab.y + (step % 5)});
    benchmark::DoNotOptimize(page.previewImage().GetBits());
  }
  page.mouseRelease(POINT{});
  page.setGestureActive(false);
  state.SetLabel("type " + std::to_string(state.range(0)) + ", zoom " + std::to_string(state.range(1)));
}

// A zoom step while the slider moves: the new used size and start point,
// and the fast preview.
void ZoomStep(benchmark::State& state) {
  Page& p = pageOf(static_cast<int>(state.range(0)));
  ImageLoadPage& page = p.page;
  const int around = static_cast<int>(state.range(1));
  page.setGestureActive(true);
  int i = 0;
  for (auto _ : state) {
    page.zoomTo(std::clamp(around + (i++ % 2 == 0 ? 1 : -1), 1, 200));
    benchmark::DoNotOptimize(page.previewImage().GetBits());
  }
  page.setGestureActive(false);
  state.SetLabel("type " + std::to_string(state.range(0)) + ", zoom " + std::to_string(around));
}

// The exact preview once the gesture settles.
void SettledPreview(benchmark::State& state) {
  Page& p = pageOf(static_cast<int>(state.range(0)));
  ImageLoadPage& page = p.page;
  page.zoomTo(static_cast<int>(state.range(1)));
  page.setGestureActive(false);
  CImage preview;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      page.BuildPreviewType0(preview, false);
    } else {
      page.BuildPreviewType1(preview, false);
    }
    benchmark::DoNotOptimize(preview.GetBits());
  }
  state.SetLabel("type " + std::to_string(state.range(0)) + ", zoom " + std::to_string(state.range(1)));
}

void zoomArgs(benchmark::internal::Benchmark* b) {
  for (const int type : {0, 1})
    for (const int zoom : {25, 50, 100, 200}) b->Args({type, zoom});
}

BENCHMARK(DecodeWithLibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GlimpseBeforeTheDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep)->Apply(zoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomStep)->Apply(zoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(SettledPreview)->Apply(zoomArgs)->Unit(benchmark::kMillisecond);

}  // namespace
