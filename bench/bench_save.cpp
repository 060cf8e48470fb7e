// The save of step 2 and what follows it, from a 6000 x 4000 photo: the
// whole save of both skin types with its parts (timed between the steps the
// save reports), the project picture written alone and the project folder
// packed alone; the reopen of the saved project with its unpack and its
// picture decode; all against libjpeg-turbo decoding the photo in the same
// run. Last, skins made through the command line's job from 16 copies of a
// smaller photo on 1 and on 8 threads.
//
// Saving needs a program folder with the archive component: one is laid out
// under /dev/shm (links to the bundled data and to the built library), with
// the user's folders beside it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/base/picture_source.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/drawing/finished_skin.h"
#include "app/core/drawing/viewer_state.h"
#include "app/core/helpers/skin_check.h"
#include "app/core/jobs/skin_maker_job.h"
#include "app/core/save/skin_save.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/strings/string_table.h"
#include "bench/photo_files.h"
#include "bench/wizard_bench_support.h"
#include "platform/packwell_loader.h"

namespace {

namespace fs = std::filesystem;
using QuietDialogs = bench_support::BenchDialogs;
using bench_support::decodeSeconds;
using bench_support::NoBitmaps;
using bench_support::photoFiles;
using Clock = std::chrono::steady_clock;

const fs::path kSource = SKINPRESS_SOURCE_DIR;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A program folder as installed (theme, templates, stream files and the
// archive component) and a home with the XDG folders, made once per run.
struct Installation {
  fs::path base;
  fs::path program;  // the program's path; its folder holds the links
  fs::path home;
  fs::path output;  // where the saves go
  std::map<std::string, std::string> variables;

  Installation() {
    std::error_code ec;
    const fs::path shm = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    base = shm / ("bench_save_" + std::to_string(::getpid()));
    const fs::path folder = base / "program";
    fs::create_directories(folder);
    for (const char* name : {"theme", "template", "stream"})
      fs::create_directory_symlink(kSource / "data" / name, folder / name);
    fs::create_symlink(PACKWELL_LIBRARY, folder / PackwellLibrary::kFileName);
    program = folder / "mirelo-skinmaker";
    home = base / "home";
    output = base / "out";
    fs::create_directories(home);
    fs::create_directories(output);
    variables = {
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CONFIG_DIRS", (home / "etc").string()},
        {"XDG_RUNTIME_DIR", (home / "run").string()},
    };
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // The environment the wizard sees: its folders are the ones above.
  AppEnvironment environment() const {
    return AppEnvironment(program, [vars = variables](std::string_view name) -> std::optional<std::string> {
      const auto found = vars.find(std::string(name));
      if (found == vars.end()) return std::nullopt;
      return found->second;
    });
  }
};

const Installation& installation() {
  static const Installation made;
  return made;
}

// Reports `total` over the iterations against the decode.
void reportAgainstDecode(benchmark::State& state, double total) {
  if (state.iterations() == 0) return;
  state.counters["decode_ms"] = decodeSeconds() * 1e3;
  state.counters["x_decode"] = total / static_cast<double>(state.iterations()) / decodeSeconds();
}

// The first two pages with the photo opened at zoom 100 and its first
// template, over the installation.
struct Pages {
  WizardContext context;
  QuietDialogs dialogs;
  NoBitmaps bitmaps;
  AppEnvironment environment = installation().environment();
  ImageLoadPage load{context, environment, dialogs, bitmaps};
  SkinSettingPage setting{context, environment, dialogs};

  explicit Pages(int skinType) {
    context.skinData.SkinType = skinType;
    load.ResetPage();
    ImageStatus status = ImageStatus::kOk;
    load.openDecodedImage(photoFiles().jpegPath,
                          PictureSource::open(photoFiles().jpegPath, load.pictureBoxSize(), status), status);
    context.skinData.PageMarker = 1;
  }

  // Step 2 entered again: a save releases the engine objects it wrote.
  void enter() {
    setting.enter(load.sharedPicture());
    setting.publishEngine();
  }

  // One save to `chosen`; every step reported is passed to `progress`.
  bool save(const fs::path& chosen, SaveProgress progress = {}) {
    SkinSaver saver(context, setting.skinpress(), setting.imageControl(), setting.panel().schemes(), environment, dialogs,
                    load.sharedPicture());
    saver.setStartsPlayer(false);
    saver.setProgress(std::move(progress));
    dialogs.messages.clear();
    return saver.saveTo(chosen) && dialogs.messages.empty();
  }
};

Pages& pagesOf(int skinType) {
  static std::unique_ptr<Pages> pages[2];
  if (!pages[skinType]) pages[skinType] = std::make_unique<Pages>(skinType);
  return *pages[skinType];
}

void removeSave(const fs::path& chosen) {
  std::error_code ec;
  const fs::path stem = chosen.parent_path() / chosen.stem();
  fs::remove(fs::path(stem.string() + ".ssk"), ec);
  fs::remove(fs::path(stem.string() + ".skm"), ec);
  fs::remove_all(stem, ec);
}

// The yardstick: libjpeg-turbo decoding the photo into a new buffer.
void DecodeWithLibjpegAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(photoFiles().jpeg, nullptr));
}

// The parts of a save, between the steps it reports: what comes before the
// first step (the archive component checked, the folders made), the project
// (its document, the preview and the picture BMP), the project packed
// (checked against the folder, which is then removed, and moved into place),
// the window images, the layouts written (with the images and stream files)
// and the skin packed.
constexpr int kSaveParts = 6;
constexpr const char* kSavePartNames[kSaveParts] = {"start_ms",  "project_ms", "project_pack_ms",
                                                    "images_ms", "layouts_ms", "skin_pack_ms"};
constexpr int kSaveSteps[kSaveParts - 1] = {strings::kSaveStepProject, strings::kSaveStepPacking,
                                            strings::kSaveStepImages, strings::kSaveStepLayouts,
                                            strings::kSaveStepPacking};

// A whole save of the skin built from the photo, with its parts.
void WholeSave(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  decodeSeconds();
  double total = 0;
  double parts[kSaveParts] = {};
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pages.enter();
    const fs::path chosen =
        installation().output / ("save" + std::to_string(skinType) + "_" + std::to_string(n++) + ".ssk");
    std::vector<std::pair<int, Clock::time_point>> steps;
    state.ResumeTiming();

    const auto start = Clock::now();
    const bool saved = pages.save(chosen, [&steps](int id) { steps.emplace_back(id, Clock::now()); });
    const auto end = Clock::now();

    state.PauseTiming();
    removeSave(chosen);
    if (!saved) {
      state.SkipWithError(pages.dialogs.messages.empty() ? "the save failed" : pages.dialogs.messages.front().c_str());
      break;
    }
    if (steps.size() != kSaveParts - 1 ||
        !std::equal(steps.begin(), steps.end(), kSaveSteps, [](const auto& s, int id) { return s.first == id; })) {
      state.SkipWithError("the save reported other steps than those measured");
      break;
    }
    total += seconds(end - start);
    Clock::time_point from = start;
    for (int i = 0; i < kSaveParts; ++i) {
      const Clock::time_point to = i + 1 < kSaveParts ? steps[static_cast<std::size_t>(i)].second : end;
      parts[i] += seconds(to - from) * 1e3;
      from = to;
    }
    state.ResumeTiming();
  }
  for (int i = 0; i < kSaveParts; ++i)
    state.counters[kSavePartNames[i]] = benchmark::Counter(parts[i], benchmark::Counter::kAvgIterations);
  reportAgainstDecode(state, total);
  state.SetLabel("type " + std::to_string(skinType));
}

// The project picture alone: the decoded photo written as the project's BMP.
void ProjectPictureBmpWrite(benchmark::State& state) {
  const Pages& pages = pagesOf(0);
  const fs::path file = installation().output / "SkinMaker.bmp";
  decodeSeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    if (pages.load.picture()->picture().Save(file) != ImageStatus::kOk) {
      state.SkipWithError("the picture could not be written");
      break;
    }
  }
  reportAgainstDecode(state, seconds(Clock::now() - start));
  std::error_code ec;
  fs::remove(file, ec);
}

// A project folder as the save leaves it for packing: its document and the
// picture BMP.
fs::path projectFolder() {
  static const fs::path folder = [] {
    const fs::path made = installation().base / "project";
    fs::create_directories(made);
    pagesOf(0).load.picture()->picture().Save(made / "SkinMaker.bmp");
    std::ofstream(made / "SkinMaker.xml") << "<SkinMaker><Skin Type=\"0\"/></SkinMaker>\n";
    return made;
  }();
  return folder;
}

// The project folder packed by the archive component alone (no check, no
// removal).
void PackProjectFolder(benchmark::State& state) {
  const fs::path folder = projectFolder();
  const fs::path archive = installation().base / "project.skm";
  PackwellLibrary library;
  library.load(installation().environment().GetProgramFolder());
  if (!library.canPack()) {
    state.SkipWithError("the archive component is missing");
    return;
  }
  decodeSeconds();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove(archive, ec);
    state.ResumeTiming();
    const auto start = Clock::now();
    library.init();
    library.add(archive, folder);
    total += seconds(Clock::now() - start);
  }
  std::error_code ec;
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive, ec)) / 1e6;
  reportAgainstDecode(state, total);
  fs::remove(archive, ec);
}

// The project file one save of the photo wrote, kept for the reopen.
fs::path savedProject(int skinType) {
  static std::optional<fs::path> projects[2];
  auto& project = projects[skinType];
  if (project) return *project;
  Pages& pages = pagesOf(skinType);
  pages.enter();
  const fs::path chosen = installation().base / ("reopen" + std::to_string(skinType) + ".ssk");
  project =
      pages.save(chosen) ? fs::path(installation().base / ("reopen" + std::to_string(skinType) + ".skm")) : fs::path();
  return *project;
}

// Load Skin's work on the saved project: the unpack folder emptied, the
// project unpacked, its document read and its picture decoded.
void ReopenProject(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  const fs::path project = savedProject(skinType);
  if (project.empty()) {
    state.SkipWithError("the project could not be saved");
    return;
  }
  Pages& pages = pagesOf(skinType);
  decodeSeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    const ImageLoadPage::ProjectOpening opening = pages.load.openProject(project, pages.context.skinData);
    if (!opening.readable || !opening.picture) {
      state.SkipWithError("the project did not reopen");
      break;
    }
  }
  reportAgainstDecode(state, seconds(Clock::now() - start));
  state.SetLabel("type " + std::to_string(skinType));
}

// The reopen's unpack alone, into an empty folder.
void UnpackProject(benchmark::State& state) {
  const fs::path project = savedProject(0);
  const fs::path folder = installation().base / "unpacked";
  PackwellLibrary library;
  library.load(installation().environment().GetProgramFolder());
  if (project.empty() || !library.canUnpack()) {
    state.SkipWithError("no project or no archive component");
    return;
  }
  decodeSeconds();
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    state.ResumeTiming();
    const auto start = Clock::now();
    library.init();
    library.extract(project, folder);
    total += seconds(Clock::now() - start);
  }
  reportAgainstDecode(state, total);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// The reopen's picture: the project BMP read (range 0) or opened as the
// page opens it, with the fitted copy and the reduced copies (range 1).
void DecodeProjectPicture(benchmark::State& state) {
  const bool asPage = state.range(0) == 1;
  const fs::path file = projectFolder() / "SkinMaker.bmp";
  const SIZE box = pagesOf(0).load.pictureBoxSize();
  decodeSeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    if (asPage) {
      ImageStatus status = ImageStatus::kOk;
      benchmark::DoNotOptimize(PictureSource::open(file, box, status));
    } else {
      CImage picture;
      benchmark::DoNotOptimize(picture.Load(file));
    }
  }
  reportAgainstDecode(state, seconds(Clock::now() - start));
  state.SetLabel(asPage ? "BMP decode, fitted and reduced copies" : "BMP decode");
}

// --- Skins made by the command line's job -----------------------------------

constexpr int kCopies = 16;

// A 2000 x 1500 photo made from the large one, written as a JPEG (quality
// 90) 16 times under different names.
std::vector<fs::path> smallPhotos() {
  static const std::vector<fs::path> files = [] {
    const fs::path folder = installation().base / "photos";
    fs::create_directories(folder);
    CImage large;
    large.Load(photoFiles().bmpPath);
    CImage small;
    small.Create(2000, 1500, 24);
    large.Draw(small, RECT{0, 0, 2000, 1500}, RECT{0, 0, large.GetWidth(), large.GetHeight()},
               Interpolation::kBilinear);

    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(small.GetWidth());
    c.image_height = static_cast<JDIMENSION>(small.GetHeight());
    c.in_color_space = JCS_EXT_BGR;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = small.GetBits() + static_cast<std::ptrdiff_t>(c.next_scanline) * small.GetPitch();
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);

    std::vector<fs::path> made;
    for (int i = 0; i < kCopies; ++i) {
      made.push_back(folder / ("photo" + std::to_string(i) + ".jpg"));
      std::ofstream(made.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(size));
    }
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return made;
  }();
  return files;
}

// 16 skins from 16 pictures, each through MakeSkin, on a number of threads
// taking the next picture as the command line's make does.
void MakeSkins(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const std::vector<fs::path> pictures = smallPhotos();
  const AppEnvironment environment = installation().environment();
  const fs::path folder = installation().output / "made";
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    std::vector<MakeOptions> work;
    for (const fs::path& picture : pictures) {
      MakeOptions job;
      job.picture = picture;
      job.skinType = skinType;
      job.output = folder / (picture.stem().string() + ".ssk");
      work.push_back(job);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    state.ResumeTiming();

    const auto start = Clock::now();
    const auto worker = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < work.size();)
        if (!MakeSkin(work[i], environment).ok) ++failures;
    };
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t) running.emplace_back(worker);
    worker();
    for (std::thread& t : running) t.join();
    total += seconds(Clock::now() - start);

    if (failures != 0) {
      state.SkipWithError("a skin could not be made");
      break;
    }
  }
  if (state.iterations() > 0 && total > 0)
    state.counters["skins_per_s"] = kCopies * static_cast<double>(state.iterations()) / total;
  std::error_code ec;
  fs::remove_all(folder, ec);
  state.SetLabel("type " + std::to_string(skinType) + ", " + std::to_string(threads) + " thread" +
                 (threads == 1 ? "" : "s"));
}

// Argument: skin type. A chip edit on step 2 (the equalizer's text colour,
// as a colour chip sets it) and the finished skin drawn again as the
// previews, the viewer and the readability check see it: the save's writers
// run in memory on copies of the layouts, then every window is drawn with
// its sample texts.
void RedrawFinishedSkinAfterChipEdit(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enter();
  std::size_t windows = 0;
  int edit = 0;
  for (auto _ : state) {
    pages.setting.panel().setColour(1, ColourItem::kFont, (++edit & 1) ? RGB(20, 30, 40) : RGB(220, 230, 240));
    const FinishedSkin drawn = DrawSkinBeingEdited(pages.setting.sheetSources(), pages.setting.skinpress(),
                                                   pages.setting.imageControl());
    windows = drawn.windows.size();
    benchmark::DoNotOptimize(drawn.windows.data());
  }
  state.counters["windows"] = static_cast<double>(windows);
  state.SetLabel("type " + std::to_string(skinType));
}

// Argument: skin type. `check` of a saved package (unpacking it, reading
// its layouts and bitmaps, drawing every window and judging every text)
// against decoding the photo it was made from.
void CheckSavedPackage(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enter();
  const fs::path chosen = installation().output / ("Checked" + std::to_string(skinType) + ".ssk");
  removeSave(chosen);
  if (!pages.save(chosen)) {
    state.SkipWithError("the save failed");
    return;
  }
  decodeSeconds();
  std::size_t texts = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const PackageCheck check = CheckPackageReadability(chosen, pages.environment);
    texts = check.items.size();
    benchmark::DoNotOptimize(check.items.data());
  }
  reportAgainstDecode(state, seconds(Clock::now() - start));
  state.counters["texts"] = static_cast<double>(texts);
  state.SetLabel("type " + std::to_string(skinType));
  removeSave(chosen);
}

// Argument: skin type. The viewer's answer to the mouse over a finished skin:
// the mouse onto a button and off again (each redraws the main window into
// the docked picture), and a step of a dragged seek bar.
void ViewerHoverAndDrag(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enter();
  const FinishedSkin drawn = DrawSkinBeingEdited(pages.setting.sheetSources(), pages.setting.skinpress(),
                                                 pages.setting.imageControl());
  ViewerState viewer(drawn.files, SkinDrawOptions{});
  const std::optional<RECT> play = viewer.controlRect(0, u"Play");
  const std::optional<RECT> seek = viewer.controlRect(0, u"Seek");
  if (!play || !seek) {
    state.SkipWithError("the main window has no Play or Seek");
    return;
  }
  const POINT onPlay{(play->left + play->right) / 2, (play->top + play->bottom) / 2};
  const POINT off{0, 0};
  const std::int32_t y = (seek->top + seek->bottom) / 2;
  viewer.press(POINT{seek->left + 1, y});
  std::int32_t x = seek->left;
  for (auto _ : state) {
    x = x + 7 < seek->right ? x + 7 : seek->left;
    benchmark::DoNotOptimize(viewer.drag(POINT{x, y}));
  }
  viewer.release(POINT{x, y});
  std::int64_t redrawn = 0;  // pixels reported changed, to show the hovers did redraw
  const auto start = Clock::now();
  for (int i = 0; i < 50; ++i) {
    for (const POINT at : {onPlay, off}) {
      const RECT changed = viewer.hover(at);
      redrawn += std::int64_t{changed.right - changed.left} * (changed.bottom - changed.top);
    }
  }
  state.counters["hover_ms"] = seconds(Clock::now() - start) / 100 * 1e3;
  state.counters["hover_px"] = static_cast<double>(redrawn) / 100;
  state.SetLabel("type " + std::to_string(skinType) + ", per drag step; hover_ms per hover");
}
BENCHMARK(ViewerHoverAndDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(RedrawFinishedSkinAfterChipEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckSavedPackage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(DecodeWithLibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ProjectPictureBmpWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PackProjectFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReopenProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(UnpackProject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeProjectPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MakeSkins)
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
