// Step 2 of the wizard on a 6000 x 4000 photo: the entry routine as a whole
// and the engine calls it makes, each timed alone in the routine's order,
// against libjpeg-turbo decoding the photo in the same run; then what the
// user does on the page: a drag step of three selected buttons, a move of
// the mouse in pick mode and a chip edit with its sample refresh (the edits
// with their step of the history), each with the copy of the shown picture
// the widget makes when it repaints; undo and redo of an edit.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/base/picture_source.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/window_colour_panel.h"
#include "bench/photo_files.h"
#include "bench/wizard_bench_support.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "platform/files.h"

namespace {

using bench_support::photoFiles;
using Clock = std::chrono::steady_clock;

using AnsweredDialogs = bench_support::BenchDialogs;
using bench_support::decodeSeconds;
using bench_support::NoBitmaps;
using bench_support::QuietListener;

// Reports the mean time of an iteration against the decode.
void reportAgainstDecode(benchmark::State& state, Clock::duration elapsed) {
  if (state.iterations() == 0) return;
  const double each = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["decode_ms"] = decodeSeconds() * 1e3;
  state.counters["x_decode"] = each / decodeSeconds();
}

// The photo decoded once with its reduced copies, shared by every page as
// the load page shares it with step 2.
std::shared_ptr<const PictureSource> sharedPhoto(SIZE box) {
  static const std::shared_ptr<const PictureSource> photo = [box] {
    ImageStatus status = ImageStatus::kOk;
    return PictureSource::open(photoFiles().jpegPath, box, status);
  }();
  return photo;
}

// The first two pages over the bundled templates, the photo opened on the
// first with its first template.
struct Pages {
  WizardContext context;
  AnsweredDialogs dialogs;
  NoBitmaps bitmaps;
  AppEnvironment environment = bench_support::BundledEnvironment();
  ImageLoadPage load{context, environment, dialogs, bitmaps};
  SkinSettingPage setting{context, environment, dialogs};

  explicit Pages(int skinType) {
    context.skinData.SkinType = skinType;
    load.ResetPage();
    load.openDecodedImage(photoFiles().jpegPath, sharedPhoto(load.pictureBoxSize()), ImageStatus::kOk);
  }

  // The zoom slider at `zoom` (held at the picture's limit); returns the
  // position kept.
  int placeAt(int zoom) {
    const int kept = load.zoomTo(zoom);
    context.skinData.PageMarker = 1;
    return kept;
  }
  // Next on the first page at `zoom`.
  int enterAt(int zoom) {
    const int kept = placeAt(zoom);
    setting.enter(load.sharedPicture());
    setting.takeRepaint();
    return kept;
  }
};

Pages& pagesOf(int skinType) {
  static std::unique_ptr<Pages> pages[2];
  if (!pages[skinType]) pages[skinType] = std::make_unique<Pages>(skinType);
  return *pages[skinType];
}

std::string typeZoomLabel(int skinType, int zoom) {
  return "type " + std::to_string(skinType) + ", zoom " + std::to_string(zoom);
}

// What the widget does on a repaint of the skin area: the shown picture
// copied row by row into the toolkit's image (3 bytes a pixel), and the
// selection frames read.
class Canvas {
 public:
  void paint(const SkinSettingPage& page) {
    const CImage* picture = page.shownPicture();
    if (!picture) return;
    const std::size_t row = static_cast<std::size_t>(picture->GetWidth()) * 3;
    bytes_.resize(row * static_cast<std::size_t>(picture->GetHeight()));
    for (std::int32_t y = 0; y < picture->GetHeight(); ++y)
      std::memcpy(bytes_.data() + row * static_cast<std::size_t>(y),
                  picture->GetBits() + static_cast<std::ptrdiff_t>(y) * picture->GetPitch(), row);
    benchmark::DoNotOptimize(page.selectionRects());
    benchmark::DoNotOptimize(bytes_.data());
  }
  // Repaints when the page asks for the skin area.
  void afterEvent(SkinSettingPage& page) {
    if (page.takeRepaint() & SkinSettingPage::kRepaintSkinArea) paint(page);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// --- The entry routine ------------------------------------------------------

// The yardstick: libjpeg-turbo decoding the photo into a new buffer.
void DecodeWithLibjpegAlone(benchmark::State& state) {
  const auto& files = photoFiles();
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, nullptr));
}

// The whole entry routine, as Next on the first page runs it.
void EntryRoutine(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  const int zoom = pages.placeAt(static_cast<int>(state.range(1)));
  decodeSeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    pages.setting.enter(pages.load.sharedPicture());
    benchmark::DoNotOptimize(pages.setting.shownPicture());
  }
  reportAgainstDecode(state, Clock::now() - start);
  state.SetLabel(typeZoomLabel(skinType, zoom));
}

// The engine calls the entry routine makes, in its order, on engine objects
// of their own, each run once so that the next one finds what it expects.
// A part is then timed by running it again over that state: each call
// rebuilds what it makes from its inputs, so a repeat costs what the first
// call cost.
class EntryCalls {
 public:
  enum class Part { kTemplate, kPlacing, kComposition, kButtons, kSamples };

  EntryCalls(const SkinData& data, const AppEnvironment& environment, std::shared_ptr<const PictureSource> picture)
      : data_(data),
        picture_(std::move(picture)),
        theme_(EnginePath(environment.themeFolder())),
        template_(EnginePath(environment.templatesFolder() / ("template" + std::to_string(data.Template) + ".xml"))) {
    panel_.attach(&skinpress_, &images_);
    for (const Part part : {Part::kTemplate, Part::kPlacing, Part::kComposition, Part::kButtons, Part::kSamples})
      run(part);
  }

  void run(Part part) {
    switch (part) {
      case Part::kTemplate:
        readTemplate();
        return;
      case Part::kPlacing:
        placePicture();
        return;
      case Part::kComposition:
        images_.SetBGImage(&part_, data_.SkinType);
        return;
      case Part::kButtons:
        images_.DisplayTransparentControlButtons(skinpress_.layoutRoots[0].childAt(1));
        return;
      case Part::kSamples:
        makeSamples();
        return;
    }
  }
  const CImage& mainPicture() const { return images_.previewPictures[0]; }

 private:
  // Clearing, the layouts of the template and the theme's images.
  void readTemplate() {
    skinpress_.ClearXml();
    images_.DestroyImage();
    skinpress_.SetUseTemplate(1);
    if (data_.UseEqualizerImage == 0) {
      images_.SetUseEqualizerImage(0);
      skinpress_.SetUseEqualizerImage(0);
    }
    skinpress_.ReadXmlFile(theme_, template_, data_.SkinType, data_.DetailSkinType);
    skinpress_.ConvertNegativeSize(0, data_.SkinSize.cx, data_.SkinSize.cy, 0);
    images_.ReadImageSet(theme_, skinpress_.layoutRoots, template_, data_.SkinType);
  }
  // The block of the placed picture the skin uses.
  void placePicture() {
    const SIZE block = data_.SkinType == ST_USEALLWINDOW ? data_.SkinWholeSize : data_.SkinSize;
    part_.Create(block.cx, block.cy, 24);
    if (data_.Zoomed) {
      picture_->renderExact(part_, data_.UsedImageSize, data_.StartPoint);
    } else {
      picture_->picture().copyBlock(part_, 0, 0, block.cx, block.cy, data_.StartPoint.x, data_.StartPoint.y);
    }
  }
  // The derived window colours, the samples with their gradation areas (the
  // page's own rectangles) and the panel set up for the main window.
  void makeSamples() {
    panel_.DeriveWindowColors(part_.GetPixel(0, 0));
    const bool allWindows = data_.SkinType == ST_USEALLWINDOW;
    for (int window = 1; window <= 6; ++window) {
      if (allWindows && (window == 2 || window == 3)) continue;
      images_.SetSampleBgColor(panel_.colours(window), window);
    }
    images_.SetSampleGradation(4, RECT{97, 5, 212, 18}, panel_.colours(4).Bg);
    images_.SetSampleGradation(5, RECT{7, 7, 218, 28}, panel_.colours(5).Bg);
    images_.SetSampleGradation(6, RECT{3, 3, 101, 18}, panel_.colours(6).Bg);
    panel_.SetupForWindow(0);
  }

  const SkinData& data_;
  std::shared_ptr<const PictureSource> picture_;
  std::u16string theme_;
  std::u16string template_;
  CSkinpress skinpress_;
  CImageControl images_;
  QuietListener listener_;
  AnsweredDialogs dialogs_;
  WindowColourPanel panel_{listener_, dialogs_};
  CImage part_;
};

template <EntryCalls::Part kPart>
void EntryPart(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  const int zoom = pages.placeAt(static_cast<int>(state.range(1)));
  EntryCalls calls(pages.context.skinData, pages.environment, pages.load.sharedPicture());
  if (calls.mainPicture().IsNull()) {
    state.SkipWithError("the entry calls made no main window picture");
    return;
  }
  decodeSeconds();
  const auto start = Clock::now();
  for (auto _ : state) {
    calls.run(kPart);
    benchmark::DoNotOptimize(calls.mainPicture().GetBits());
  }
  reportAgainstDecode(state, Clock::now() - start);
  state.SetLabel(typeZoomLabel(skinType, zoom));
}

void EntryTemplateAndImages(benchmark::State& state) { EntryPart<EntryCalls::Part::kTemplate>(state); }
void EntryPicturePlacing(benchmark::State& state) { EntryPart<EntryCalls::Part::kPlacing>(state); }
void EntryComposition(benchmark::State& state) { EntryPart<EntryCalls::Part::kComposition>(state); }
void EntryButtonDisplay(benchmark::State& state) { EntryPart<EntryCalls::Part::kButtons>(state); }
void EntrySamples(benchmark::State& state) { EntryPart<EntryCalls::Part::kSamples>(state); }

void typeZoomArgs(benchmark::internal::Benchmark* b) {
  for (const int type : {0, 1})
    for (const int zoom : {50, 100, 200}) b->Args({type, zoom});
}

// --- Editing on the page ----------------------------------------------------

// Points of the main window picture, in page coordinates, that hit three
// different controls, each far enough from the edges to move `room` pixels
// either way.
std::vector<POINT> threeControls(SkinSettingPage& page, std::int32_t room) {
  const RECT area = page.skinArea();
  std::vector<const _tagXMLNode*> found;
  std::vector<POINT> points;
  for (std::int32_t y = area.top + room; y < area.bottom - room && points.size() < 3; y += 2) {
    for (std::int32_t x = area.left + room; x < area.right - room && points.size() < 3; x += 2) {
      const POINT at{x - area.left, y - area.top};
      const _tagXMLNode* hit = page.imageControl().GetImageInPoint(&page.skinpress(), at, 0);
      if (!hit || std::find(found.begin(), found.end(), hit) != found.end()) continue;
      // Well inside the control, so that it is still hit after a move.
      const ImageRect r = page.imageControl().GetLayoutRect(hit);
      if (r.width < 6 || r.height < 6) continue;
      const POINT centre{area.left + r.left + r.width / 2, area.top + r.top + r.height / 2};
      if (page.imageControl().GetImageInPoint(&page.skinpress(), POINT{centre.x - area.left, centre.y - area.top}, 0) !=
          hit)
        continue;
      found.push_back(hit);
      points.push_back(centre);
    }
  }
  return points;
}

constexpr std::int32_t kStep = 4;

// Button mode on the main window with three controls selected: a press on
// the first, Control-presses on the other two. Empty when the picture lacks
// three controls to take.
std::vector<POINT> selectThree(SkinSettingPage& page) {
  page.panel().setButtonBox(true);
  std::vector<POINT> points = threeControls(page, 2 * kStep);
  if (points.size() < 3) return {};
  page.mousePress(points[0]);
  page.mouseRelease(points[0]);
  page.mousePress(points[1], true);
  page.mouseRelease(points[1]);
  page.mousePress(points[2], true);
  page.mouseRelease(points[2]);
  if (page.selection().size() != 3) return {};
  page.takeRepaint();
  return points;
}

// A mouse move while the selection is held: the frames follow the mouse and
// the skin area is repainted. The mouse alternates between two places.
void DragStep(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enterAt(100);
  SkinSettingPage& page = pages.setting;
  const std::vector<POINT> points = selectThree(page);
  if (points.empty()) {
    state.SkipWithError("three controls could not be selected");
    return;
  }
  Canvas canvas;
  const POINT grab = points[0];
  page.mousePress(grab);
  page.takeRepaint();
  int i = 0;
  for (auto _ : state) {
    const std::int32_t d = (i++ % 2 == 0) ? kStep : -kStep;
    page.mouseMove(POINT{grab.x + d, grab.y + d / 2});
    canvas.afterEvent(page);
  }
  page.mouseRelease(grab);
  state.SetLabel("type " + std::to_string(skinType) + ", 3 buttons held");
}

// A whole move of the selection: press on it, move, release where the move
// ends, so that the engine redraws the main window picture and the layouts
// take the new places; the widget repaints after each event. Moves alternate
// right and left, so the selection stays where it started.
void DragAndDropStep(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enterAt(100);
  SkinSettingPage& page = pages.setting;
  const std::vector<POINT> points = selectThree(page);
  if (points.empty()) {
    state.SkipWithError("three controls could not be selected");
    return;
  }
  Canvas canvas;
  POINT at = points[0];
  const std::size_t undoBefore = page.undoDepth();
  int i = 0;
  for (auto _ : state) {
    const POINT to{at.x + ((i++ % 2 == 0) ? kStep : -kStep), at.y};
    page.mousePress(at);
    canvas.afterEvent(page);
    page.mouseMove(to);
    canvas.afterEvent(page);
    page.mouseRelease(to);
    canvas.afterEvent(page);
    at = to;
  }
  // Each move is a step of the history, which keeps its last kMaxSteps.
  const std::size_t recorded =
      std::min(undoBefore + static_cast<std::size_t>(state.iterations()), EditHistory::kMaxSteps);
  if (page.selection().size() != 3 || page.undoDepth() != recorded)
    state.SkipWithError("a step did not move the three buttons");
  state.SetLabel("type " + std::to_string(skinType) + ", 3 buttons moved");
}

// Pick mode: the mouse over the main window picture, alternating between two
// pixels, each move reading the colour under it for chip 1026.
void PickMove(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(skinType);
  pages.enterAt(100);
  SkinSettingPage& page = pages.setting;
  page.panel().setPickBox(true);
  const RECT area = page.skinArea();
  const POINT a{area.left + (area.right - area.left) / 3, area.top + (area.bottom - area.top) / 3};
  const POINT b{area.left + 2 * (area.right - area.left) / 3, area.top + 2 * (area.bottom - area.top) / 3};
  page.takeRepaint();
  int i = 0;
  unsigned repaints = 0;
  for (auto _ : state) {
    page.mouseMove(i++ % 2 == 0 ? a : b);
    repaints |= page.takeRepaint();
    benchmark::DoNotOptimize(page.mouseColour());
  }
  page.panel().setPickBox(false);
  if (page.cursor() != SkinSettingPage::Cursor::kArrow && !(repaints & SkinSettingPage::kRepaintMouseColour))
    state.SkipWithError("the mouse colour never changed");
  state.SetLabel("type " + std::to_string(skinType));
}

// A chip of a window's colour panel clicked and the colour dialog answered:
// the window's text colours written into its layouts, its sample repainted
// and shown. Two colours alternate, so every click changes the sample.
void ChipEdit(benchmark::State& state) {
  const int window = static_cast<int>(state.range(0));
  Pages& pages = pagesOf(ST_USEONLYMAIN);
  pages.enterAt(100);
  SkinSettingPage& page = pages.setting;
  int item = -1;
  for (std::size_t i = 0; i < SkinSettingPage::kWindowList.size(); ++i)
    if (SkinSettingPage::kWindowList[i].window == window) item = static_cast<int>(i);
  page.selectWindowItem(item);
  if (page.selectedWindow() != window || page.panel().setup().items.empty()) {
    state.SkipWithError("the window shows no colour chips");
    return;
  }
  const ColourItem chip = page.panel().setup().items.front().item;
  Canvas canvas;
  page.takeRepaint();
  int i = 0;
  for (auto _ : state) {
    pages.dialogs.colours.push_back(i++ % 2 == 0 ? 0x3060C0 : 0xC06030);
    page.panel().chipClicked(chip);
    canvas.afterEvent(page);
  }
  page.selectWindowItem(0);
  state.SetLabel("type 0, window " + std::to_string(window));
}

// What a step of the history holds beyond the state before it: the pictures
// and layout values it does not share.
std::size_t bytesBeyond(const PageState& s, const PageState& before) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < s.pictures.size(); ++i) {
    const auto& p = s.pictures[i];
    if (!p || (i < before.pictures.size() && p == before.pictures[i])) continue;
    bytes += static_cast<std::size_t>(p->GetHeight()) * static_cast<std::size_t>(std::abs(p->GetPitch()));
  }
  for (std::size_t i = 0; i < s.layouts.size(); ++i) {
    const auto& layout = s.layouts[i];
    if (!layout || layout == before.layouts[i]) continue;
    for (const auto& v : layout->values) bytes += v.capacity() * sizeof(char16_t) + sizeof(v);
    for (const auto& n : layout->names) bytes += n.capacity() * sizeof(char16_t) + sizeof(n);
  }
  return bytes;
}

// The history on the page: an edit made (a background colour for every
// window, type 0 and 1, or a button move), then undo and redo in turn, each
// writing a whole state back and the widget repainting. Counters: the bytes
// the edit's step holds and the bytes of the state the step was entered with.
void UndoRedo(benchmark::State& state) {
  const int skinType = static_cast<int>(state.range(0));
  const bool move = state.range(1) != 0;
  Pages& pages = pagesOf(skinType);
  pages.enterAt(100);
  SkinSettingPage& page = pages.setting;
  if (move) {
    const std::vector<POINT> points = selectThree(page);
    if (points.empty()) {
      state.SkipWithError("three controls could not be selected");
      return;
    }
    page.mousePress(points[0]);
    page.mouseMove(POINT{points[0].x + kStep, points[0].y});
    page.mouseRelease(POINT{points[0].x + kStep, points[0].y});
  } else {
    pages.dialogs.colours.push_back(0x3060C0);
    page.chooseBackgroundColour();
  }
  if (!page.canUndo()) {
    state.SkipWithError("the edit was not recorded");
    return;
  }
  page.undo();
  const PageState entered = page.history().current();
  page.redo();
  state.counters["step_bytes"] = static_cast<double>(bytesBeyond(page.history().current(), entered));
  state.counters["entry_bytes"] = static_cast<double>(bytesBeyond(entered, PageState{}));
  Canvas canvas;
  page.takeRepaint();
  int i = 0;
  for (auto _ : state) {
    if (i++ % 2 == 0) {
      page.undo();
    } else {
      page.redo();
    }
    canvas.afterEvent(page);
  }
  state.SetLabel("type " + std::to_string(skinType) + (move ? ", button move" : ", background colour"));
}

BENCHMARK(DecodeWithLibjpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryRoutine)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryTemplateAndImages)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryPicturePlacing)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryComposition)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(EntryButtonDisplay)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(EntrySamples)->Apply(typeZoomArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragAndDropStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(PickMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChipEdit)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoRedo)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
