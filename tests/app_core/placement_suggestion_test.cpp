#include "app/core/helpers/placement_suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::makeImage;
using testing_support::TempFolder;
using wizard_testing::AnsweredDialogs;
using wizard_testing::FileBitmaps;
using wizard_testing::TestEnvironment;

constexpr COLORREF kBackground = RGB(40, 60, 90);
constexpr COLORREF kSubjectColour = RGB(250, 230, 120);

// One bright disc on a flat background: the whole subject is the pixels
// within `radius` of the centre.
struct Disc {
  std::int32_t width, height;
  std::int32_t cx, cy, radius;
};

CImage discPicture(const Disc& d) {
  CImage image = makeImage(d.width, d.height, kBackground);
  for (std::int32_t y = std::max(0, d.cy - d.radius); y <= std::min(d.height - 1, d.cy + d.radius); ++y) {
    for (std::int32_t x = std::max(0, d.cx - d.radius); x <= std::min(d.width - 1, d.cx + d.radius); ++x) {
      const std::int64_t dx = x - d.cx, dy = y - d.cy;
      if (dx * dx + dy * dy <= std::int64_t{d.radius} * d.radius)
        testing_support::setPixelAt(image, x, y, kSubjectColour);
    }
  }
  return image;
}

// A busy background: fine texture of many colours, with no place that
// stands out (a fixed generator, so every run draws the same picture).
CImage busyPicture(std::int32_t width, std::int32_t height) {
  CImage image = makeImage(width, height, kBackground);
  std::uint32_t state = 12345;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (std::int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 26) - 32;
      row[3 * x + 0] = static_cast<std::uint8_t>(std::clamp(90 + grain + (x / 7 % 2) * 20, 0, 255));
      row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(110 + grain + (y / 5 % 2) * 20, 0, 255));
      row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(80 + grain, 0, 255));
    }
  }
  return image;
}

void fillEllipse(CImage& image, double cx, double cy, double rx, double ry, COLORREF colour) {
  for (std::int32_t y = std::max(0, static_cast<std::int32_t>(cy - ry));
       y <= std::min(image.GetHeight() - 1, static_cast<std::int32_t>(cy + ry)); ++y) {
    for (std::int32_t x = std::max(0, static_cast<std::int32_t>(cx - rx));
         x <= std::min(image.GetWidth() - 1, static_cast<std::int32_t>(cx + rx)); ++x) {
      const double u = (x - cx) / rx, v = (y - cy) / ry;
      if (u * u + v * v <= 1) testing_support::setPixelAt(image, x, y, colour);
    }
  }
}

// A face as a cascade sees one: a light oval, dark eyes and brows, a nose
// shadow and a mouth, inside `box`.
void drawFace(CImage& image, const RECT& box) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  const double cx = box.left + w / 2, cy = box.top + h / 2;
  fillEllipse(image, cx, cy, w / 2, h / 2, RGB(224, 180, 150));
  for (const double side : {-1.0, 1.0}) {
    fillEllipse(image, cx + side * w * 0.2, cy - h * 0.22, w * 0.13, h * 0.035, RGB(60, 40, 30));
    fillEllipse(image, cx + side * w * 0.2, cy - h * 0.1, w * 0.1, h * 0.06, RGB(35, 25, 20));
  }
  fillEllipse(image, cx, cy + h * 0.08, w * 0.07, h * 0.1, RGB(190, 140, 115));
  fillEllipse(image, cx, cy + h * 0.28, w * 0.18, h * 0.05, RGB(150, 60, 60));
}

void drawBrightObject(CImage& image, const RECT& box) {
  const double w = box.right - box.left, h = box.bottom - box.top;
  fillEllipse(image, box.left + w / 2, box.top + h / 2, w / 2, h / 2, kSubjectColour);
}

// A page over the bundled program, with the user's folders and pictures in
// a temporary folder.
class PlacementSuggestionTest : public ::testing::Test {
 protected:
  PlacementSuggestionTest()
      : environment(TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        page(context, environment, dialogs, bitmaps) {}

  /// Opens `picture` through Load Image.
  bool open(const CImage& picture, int skinType = ST_USEONLYMAIN) {
    context.skinData.SkinType = skinType;
    const std::filesystem::path path = home.path() / ("picture" + std::to_string(++opened) + ".bmp");
    if (picture.Save(path) != ImageStatus::kOk) ADD_FAILURE() << "cannot write " << path;
    dialogs.files.push_back(path);
    return page.LoadImage() && page.listBuilt();
  }
  /// Selects list item `index` as a click does (a click on the selected
  /// item is not routed).
  void select(std::size_t index) {
    if (page.templateList().click(index)) page.SelectTemplate();
    ASSERT_EQ(static_cast<std::uint32_t>(data().Template), page.templateList().items()[index].value);
  }
  std::vector<std::uint32_t> listedValues() const {
    std::vector<std::uint32_t> values;
    for (const auto& item : page.templateList().items()) values.push_back(item.value);
    return values;
  }
  const SkinData& data() const { return context.skinData; }

  TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  FileBitmaps bitmaps;
  AppEnvironment environment;
  ImageLoadPage page;
  int opened = 0;
};

struct SubjectCase {
  const char* what;
  bool face, busy;
  SIZE picture;
  RECT box;
};

// What some zoom and start point can do for `box` with a fifth of its size
// to spare on every side: show it whole and large, and also clear. Every
// other zoom the page allows, start points a few pixels apart.
struct Allowed {
  bool wholeAndLarge = false, clear = false;
};
Allowed layoutAllows(const PlacementInput& input, SIZE photo, const RECT& box, double large) {
  const PlacementJudge judge(input);
  const std::int32_t dx = (box.right - box.left) / 5, dy = (box.bottom - box.top) / 5;
  const RECT framed = IntersectRects(RECT{box.left - dx, box.top - dy, box.right + dx, box.bottom + dy},
                                     RECT{0, 0, photo.cx, photo.cy});
  Allowed allowed;
  for (std::size_t i = 0; i < input.usedSizes.size(); i += 2) {
    const SIZE used = input.usedSizes[i];
    const std::int32_t rx = std::max(0, used.cx - input.area.cx), ry = std::max(0, used.cy - input.area.cy);
    for (std::int32_t y = 0; y <= ry; y += std::max(1, ry / 40)) {
      for (std::int32_t x = 0; x <= rx; x += std::max(1, rx / 40)) {
        const PlacementJudgement j = judge(photo, box, used, POINT{x, y});
        if (judge(photo, framed, used, POINT{x, y}).inside < 0.98 || j.height < large) continue;
        allowed.wholeAndLarge = true;
        if (j.clear >= 0.8) {
          allowed.clear = true;
          return allowed;
        }
      }
    }
  }
  return allowed;
}

TEST_F(PlacementSuggestionTest, FacesAndObjectsEndWholeLargeAndClearInEveryLayout) {
  const SubjectCase cases[] = {
      {"a face on a flat background", true, false, {800, 600}, {420, 180, 540, 330}},
      {"a face on a busy background", true, true, {800, 600}, {200, 260, 320, 410}},
      {"a bright object on a flat background", false, false, {800, 600}, {520, 330, 610, 410}},
      {"a bright object on a busy background", false, true, {800, 600}, {300, 120, 390, 200}},
      {"a bright object near a corner", false, false, {900, 600}, {20, 20, 110, 100}},
  };
  for (const SubjectCase& c : cases) {
    SCOPED_TRACE(c.what);
    CImage picture = c.busy ? busyPicture(c.picture.cx, c.picture.cy) : makeImage(c.picture.cx, c.picture.cy, kBackground);
    if (c.face) {
      drawFace(picture, c.box);
    } else {
      drawBrightObject(picture, c.box);
    }
    for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
      ASSERT_TRUE(open(picture, skinType));
      for (std::size_t item = 0; item < page.templateList().items().size(); ++item) {
        if (page.templateList().click(item)) page.SelectTemplate();
        SCOPED_TRACE(::testing::Message() << "skin type " << skinType << ", item " << item);
        const PlacementInput input = PlacementInputOf(page.placementScene());
        const PlacementSuggestion s = SuggestPlacementFor(input, FindSubject(*page.picture()));
        if (c.face) {
          EXPECT_EQ(s.subject, SubjectKind::kFace);
        }
        ApplySuggestion(page, s);
        const double large = c.face ? 0.4 : 0.3;
        const SIZE photo = page.picture()->size();
        const PlacementJudgement j = PlacementJudge(input)(photo, c.box, data().UsedImageSize, data().StartPoint);
        SCOPED_TRACE(::testing::Message() << "zoom " << s.zoom << ", start (" << s.start.x << ", " << s.start.y
                                          << "): inside " << j.inside << ", height " << j.height << ", clear "
                                          << j.clear << "; found " << s.subjectBox.left << ", " << s.subjectBox.top
                                          << " - " << s.subjectBox.right << ", " << s.subjectBox.bottom);
        EXPECT_GE(j.inside, 0.9);
        // Large and clear wherever the layout and the zooms leave room for
        // it: the smaller main windows have no open part that tall.
        const Allowed allowed = layoutAllows(input, photo, c.box, large);
        if (allowed.wholeAndLarge) {
          EXPECT_GE(j.height, large);
        }
        if (allowed.clear) {
          EXPECT_GE(j.clear, 0.8);
        }
      }
    }
  }
}

TEST_F(PlacementSuggestionTest, APhotoWithoutASubjectIsNotJustShrunk) {
  const CImage pictures[] = {busyPicture(900, 600), wizard_testing::PatternPicture(800, 600)};
  for (const CImage& picture : pictures) {
    ASSERT_TRUE(open(picture));
    for (std::size_t item = 0; item < page.templateList().items().size(); ++item) {
      if (page.templateList().click(item)) page.SelectTemplate();
      SCOPED_TRACE(::testing::Message() << "item " << item);
      const PlacementSuggestion s = SuggestPlacement(page);
      EXPECT_GT(s.zoom, ImageLoadPage::kZoomMin);
    }
  }
}

TEST_F(PlacementSuggestionTest, SameAnswerOnEveryThread) {
  CImage picture = busyPicture(800, 600);
  drawFace(picture, RECT{300, 200, 420, 350});
  drawBrightObject(picture, RECT{600, 100, 660, 150});
  ASSERT_TRUE(open(picture));
  select(2);
  const PlacementInput input = PlacementInputOf(page.placementScene());
  const PlacementSuggestion first = SuggestPlacement(input);
  std::vector<std::future<PlacementSuggestion>> others;
  for (int t = 0; t < 4; ++t) others.push_back(std::async(std::launch::async, [&] { return SuggestPlacement(input); }));
  for (auto& other : others) EXPECT_EQ(other.get(), first);
  EXPECT_EQ(FindSubject(*page.picture()), FindSubject(*page.picture()));
}

TEST_F(PlacementSuggestionTest, SameAnswerWhateverThePagesPlacement) {
  const Disc d{800, 600, 300, 420, 10};
  ASSERT_TRUE(open(discPicture(d)));
  select(3);
  const PlacementSuggestion first = SuggestPlacement(page);
  EXPECT_EQ(SuggestPlacement(page), first);
  page.zoomTo(150);
  page.placeAt(POINT{40, 30});
  EXPECT_EQ(SuggestPlacement(page), first);
  ApplySuggestion(page, first);
  EXPECT_EQ(SuggestPlacement(page), first);
  // The same picture opened again.
  ASSERT_TRUE(open(discPicture(d)));
  select(3);
  EXPECT_EQ(SuggestPlacement(page), first);
}

struct RulesCase {
  const char* what;
  CImage picture;
  int skinType;
};

TEST_F(PlacementSuggestionTest, SuggestionIsAPlacementTheSliderAndTheDragKeep) {
  RulesCase cases[] = {
      {"a subject", discPicture(Disc{800, 600, 500, 200, 30}), ST_USEONLYMAIN},
      {"no edges at all", makeImage(640, 480, kBackground), ST_USEONLYMAIN},
      {"edges everywhere", wizard_testing::PatternPicture(640, 480), ST_USEONLYMAIN},
      {"the smallest picture", wizard_testing::PatternPicture(200, 130), ST_USEONLYMAIN},
      {"as wide as the skin", discPicture(Disc{255, 100, 100, 50, 8}), ST_USEONLYMAIN},
      {"a tall picture", discPicture(Disc{300, 900, 150, 700, 20}), ST_USEONLYMAIN},
      {"one layout", discPicture(Disc{550, 300, 400, 200, 20}), ST_USEALLWINDOW},
  };
  for (RulesCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(open(c.picture, c.skinType));
    for (std::size_t item = 0; item < page.templateList().items().size(); ++item) {
      if (page.templateList().click(item)) page.SelectTemplate();
      const PlacementSuggestion s = SuggestPlacement(page);
      SCOPED_TRACE(::testing::Message() << "item " << item << ", zoom " << s.zoom << ", start (" << s.start.x << ", "
                                        << s.start.y << ")");
      EXPECT_GE(s.zoom, ImageLoadPage::kZoomMin);
      EXPECT_LE(s.zoom, page.maxZoomPosition());
      EXPECT_EQ(page.zoomTo(s.zoom), s.zoom);
      EXPECT_EQ(page.placeAt(s.start), s.start);
      // Applied from another placement, it lands on the same one.
      page.zoomTo(ImageLoadPage::kZoomNeutral);
      page.placeAt(POINT{});
      ApplySuggestion(page, s);
      EXPECT_EQ(data().ZoomPosition, s.zoom);
      EXPECT_EQ(data().StartPoint, s.start);
    }
  }
}

TEST_F(PlacementSuggestionTest, WithoutTemplatesThePlacementStays) {
  // No picture yet, then one refused as too small.
  for (const bool withPicture : {false, true}) {
    SCOPED_TRACE(withPicture ? "refused picture" : "no picture");
    if (withPicture) {
      EXPECT_FALSE(open(makeImage(150, 90, kBackground)));
    }
    const PlacementSuggestion s = SuggestPlacement(page);
    EXPECT_EQ(s, (PlacementSuggestion{ImageLoadPage::kZoomNeutral, POINT{0, 0}, 0.0}));
    ApplySuggestion(page, s);
    EXPECT_EQ(data().ZoomPosition, ImageLoadPage::kZoomNeutral);
    EXPECT_EQ(data().StartPoint, (POINT{0, 0}));
  }
}

}  // namespace
