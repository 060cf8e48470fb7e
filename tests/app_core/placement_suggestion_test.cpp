#include "app/core/helpers/placement_suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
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

std::ostream& operator<<(std::ostream& out, const Disc& d) {
  return out << d.width << "x" << d.height << " disc at (" << d.cx << ", " << d.cy << ") radius " << d.radius;
}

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

std::int32_t attribute(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node->attributeValueAt(index);
  return v ? parseDecimal(*v) : 0;
}

// The template's visible controls in skin coordinates, read as the preview
// reads them: control entries from the fourth on, position entry x, y,
// width, height, hidden when a fifth attribute says "false".
std::vector<RECT> visibleControls(const ImageLoadPage& page) {
  std::vector<RECT> rects;
  const _tagXMLNode* controls = page.currentTemplate()->GetTemplateXml()->childAt(1);
  const SIZE skin = page.context().skinData.SkinSize;
  for (std::size_t c = 3; c < controls->childCount(); ++c) {
    const _tagXMLNode* position = controls->childAt(c)->childAt(0);
    if (position->attributeCount() == 5 && equalsIgnoreCase(*position->attributeValueAt(4), u"false")) continue;
    std::int32_t x = attribute(position, 0), y = attribute(position, 1);
    if (x < 0) x += skin.cx;
    if (y < 0) y += skin.cy;
    rects.push_back(RECT{x, y, x + attribute(position, 2), y + attribute(position, 3)});
  }
  return rects;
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
  /// The disc's bounding rectangle on the zoomed picture, rounded outwards,
  /// relative to the start point: where it lies in the skin.
  RECT subjectInSkin(const Disc& d) const {
    const SIZE used = data().UsedImageSize;
    const POINT start = data().StartPoint;
    const double sx = static_cast<double>(used.cx) / d.width, sy = static_cast<double>(used.cy) / d.height;
    return RECT{static_cast<std::int32_t>(std::floor((d.cx - d.radius) * sx)) - start.x,
                static_cast<std::int32_t>(std::floor((d.cy - d.radius) * sy)) - start.y,
                static_cast<std::int32_t>(std::ceil((d.cx + d.radius + 1) * sx)) - start.x,
                static_cast<std::int32_t>(std::ceil((d.cy + d.radius + 1) * sy)) - start.y};
  }
  /// Applies the suggestion and checks that the subject shows whole and that
  /// no visible control covers any of it. Returns the suggestion.
  PlacementSuggestion expectSubjectClear(const Disc& d) {
    const PlacementSuggestion s = SuggestPlacement(page);
    ApplySuggestion(page, s);
    EXPECT_EQ(data().ZoomPosition, s.zoom);
    EXPECT_EQ(data().StartPoint, s.start);
    // Nothing salient is lost or hidden.
    const RECT subject = subjectInSkin(d);
    const SIZE area = page.skinArea();
    SCOPED_TRACE(::testing::Message() << "zoom " << s.zoom << ", start (" << s.start.x << ", " << s.start.y
                                      << "), subject " << subject.left << ", " << subject.top << " - " << subject.right
                                      << ", " << subject.bottom);
    EXPECT_GE(subject.left, 0);
    EXPECT_GE(subject.top, 0);
    EXPECT_LE(subject.right, area.cx);
    EXPECT_LE(subject.bottom, area.cy);
    for (const RECT& control : visibleControls(page)) {
      EXPECT_TRUE(IsRectEmpty(IntersectRects(control, subject)))
          << "under the control at " << control.left << ", " << control.top << " - " << control.right << ", "
          << control.bottom;
    }
    return s;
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

TEST_F(PlacementSuggestionTest, SubjectShowsWholeAndClearOfEveryTemplatesControls) {
  const Disc discs[] = {
      {800, 600, 400, 300, 8},   // small, in the middle
      {800, 600, 120, 90, 12},   // near the top-left corner
      {800, 600, 690, 520, 6},   // near the bottom-right corner
      {800, 600, 760, 300, 10},  // at the right edge
      {1200, 500, 300, 350, 9},  // a wide picture
      {400, 400, 150, 280, 5},   // a square one
  };
  for (const Disc& d : discs) {
    SCOPED_TRACE(::testing::Message() << d);
    ASSERT_TRUE(open(discPicture(d)));
    ASSERT_EQ(listedValues(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    for (std::size_t item = 0; item < 5; ++item) {
      select(item);
      SCOPED_TRACE(::testing::Message() << "template " << data().Template);
      expectSubjectClear(d);
    }
  }
}

TEST_F(PlacementSuggestionTest, AllWindowsSkinKeepsTheSubjectOffTheMainWindowsControls) {
  // The whole skin is the area; the template's controls lie in its top-left
  // main window, and the rest of the skin is free.
  const Disc discs[] = {
      {1100, 1000, 300, 120, 40},  // where the main window would cover it at zoom 100
      {1100, 1000, 800, 700, 25},
  };
  for (const Disc& d : discs) {
    SCOPED_TRACE(::testing::Message() << d);
    ASSERT_TRUE(open(discPicture(d), ST_USEALLWINDOW));
    ASSERT_EQ(listedValues(), (std::vector<std::uint32_t>{0, 1, 2}));
    for (std::size_t item = 0; item < 3; ++item) {
      if (page.templateList().click(item)) page.SelectTemplate();
      SCOPED_TRACE(::testing::Message() << "layout " << data().DetailSkinType);
      // With that much free room nothing of the subject is lost.
      EXPECT_GT(expectSubjectClear(d).score, 0.99);
    }
  }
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
