#include "app/core/pages/image_load_page.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/desktop/environment.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/template/template_make.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::imagesEqual;
using testing_support::TempFolder;
using wizard_testing::AnsweredDialogs;
using wizard_testing::FileBitmaps;
using wizard_testing::TestEnvironment;
using wizard_testing::WritePicture;

// RECT's right and bottom lie one past the last pixel, so the plain difference is the pixel count,
// with no + 1.
std::int32_t width(const RECT& r) { return r.right - r.left; }
std::int32_t height(const RECT& r) { return r.bottom - r.top; }

// A page over a program folder (the bundled data by default), with the
// user's folders and pictures in a temporary folder.
class ImageLoadPageTest : public ::testing::Test {
 protected:
  // The program folder is a parameter so that a derived fixture can supply its own templates; the
  // user's folders still come from this object's own temporary home.
  explicit ImageLoadPageTest(std::filesystem::path program = wizard_testing::kBundledProgram)
      : environment(TestEnvironment(program, home.path())), page(context, environment, dialogs, bitmaps) {}

  /// Opens a pattern picture of the given size through the answered dialog.
  bool open(std::int32_t w, std::int32_t h, int skinType = ST_USEONLYMAIN) {
    // The skin type has to be stored before LoadImage, because the minimum size and the list of
    // offered items depend on it. The result tells whether a picture was read, not whether its
    // size was accepted: a 254 x 129 picture also gives true.
    context.skinData.SkinType = skinType;
    dialogs.files.push_back(WritePicture(home.path() / "pictures", w, h));
    return page.LoadImage();
  }
  // Keeps the list's order, so comparing with a vector checks the order of the offered items as
  // well as which ones are there.
  std::vector<std::uint32_t> listedValues() const {
    std::vector<std::uint32_t> values;
    for (const auto& item : page.templateList().items()) values.push_back(item.value);
    return values;
  }
  // Integer halves are enough here: the point only has to fall inside the frame so that a press
  // there grabs it.
  POINT centreOf(const RECT& r) const { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  /// Drags the selection frame by (dx, dy) from its centre.
  void dragBy(std::int32_t dx, std::int32_t dy) {
    // dragTo grabs the frame at this same centre, so the pointer travels exactly (dx, dy); the
    // frame may travel less where the picture's edge holds it.
    const POINT from = centreOf(page.selectionFrame());
    dragTo(POINT{from.x + dx, from.y + dy});
  }
  /// Grabs the frame at its centre and lets go at `to`.
  void dragTo(POINT to) {
    // The centre is taken from the frame as it is now, so several drags in a row each start with a
    // valid grab.
    page.mousePress(centreOf(page.selectionFrame()));
    page.mouseMove(to);
    page.mouseRelease(to);
  }
  /// The picture rectangle's far corner, its last pixel inside.
  POINT farCorner() const { return POINT{page.pictureRect().right - 1, page.pictureRect().bottom - 1}; }
  // Reads the same object the page writes to, so a value fetched through it is current after each
  // page call.
  const SkinData& data() const { return context.skinData; }

  // Members are constructed in the order they are declared, whatever the initializer list says.
  // The environment needs the path of home, and the page is given the context, the environment,
  // the dialogs and the bitmaps, so home must stay first and page last.
  TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  FileBitmaps bitmaps;
  AppEnvironment environment;
  ImageLoadPage page;
};

// One picture size with the expected verdict; items is empty for a refused picture, since then no
// list is built.
struct SizeCase {
  std::int32_t w, h;
  int skinType;
  bool accepted;
  std::vector<std::uint32_t> items;  // template numbers (type 0) or layouts (type 1)
};

TEST_F(ImageLoadPageTest, MinimumSizesAndWhatIsOffered) {
  const SizeCase cases[] = {
      {200, 130, 0, true, {3}},
      {254, 129, 0, false, {}},
      {255, 100, 0, true, {2}},
      {260, 110, 0, true, {2}},  // templates whose preview is larger are not listed
      {400, 300, 0, true, {1, 2, 3, 4, 5}},
      {549, 499, 1, false, {}},
      {275, 500, 1, true, {1}},
      {550, 300, 1, true, {2}},
      {550, 500, 1, true, {0, 1, 2}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " type " << c.skinType);
    dialogs.messages.clear();
    ASSERT_TRUE(open(c.w, c.h, c.skinType));
    EXPECT_EQ(page.listBuilt(), c.accepted);
    EXPECT_EQ(listedValues(), c.items);
    EXPECT_EQ(page.zoomEnabled(), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(dialogs.messages.empty());
    } else {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      const int id = c.skinType == 0 ? strings::kImageTooSmall : strings::kImageTooSmallAllWindows;
      const std::string sizes = c.skinType == 0 ? "200 × 130 또는 255 × 100" : "275 × 500 또는 550 × 300";
      EXPECT_EQ(dialogs.messages[0], strings::text(id) + sizes);
      EXPECT_EQ(page.currentTemplate(), nullptr);
      // The path stays, but Next must not build from a refused picture.
      EXPECT_FALSE(data().ImagePath.empty());
      EXPECT_EQ(page.nextRefusal(), dialogs.messages[0]);
    }
  }
}

TEST_F(ImageLoadPageTest, TheFirstListedTemplateIsTheOneStored) {
  // 260 x 110 lists only template 2; step 2 must build template 2, not 1.
  ASSERT_TRUE(open(260, 110));
  EXPECT_EQ(data().Template, 2);
  EXPECT_EQ(data().SkinSize, (SIZE{255, 100}));
  EXPECT_EQ(page.previewImage().GetWidth(), 255);
}

// With one item on offer, its row is 0 but its value is 1. Code that mixed up the two would store
// layout 0 and a whole size other than 275 x 500.
TEST_F(ImageLoadPageTest, SingleLayoutVariantIsSelectedByItsValue) {
  ASSERT_TRUE(open(275, 500, ST_USEALLWINDOW));
  EXPECT_EQ(data().DetailSkinType, 1);
  EXPECT_EQ(data().SkinWholeSize, (SIZE{275, 500}));
  // Clicking the only item (index 0) keeps layout 1 and its size.
  ASSERT_TRUE(page.templateList().click(0));
  page.SelectTemplate();
  EXPECT_EQ(data().DetailSkinType, 1);
  EXPECT_EQ(data().SkinWholeSize, (SIZE{275, 500}));
  EXPECT_EQ(data().SkinSize, (SIZE{275, 100}));
  EXPECT_EQ(data().Template, 1);
}

TEST_F(ImageLoadPageTest, OpeningPlacesPictureFrameAndPreview) {
  ASSERT_TRUE(open(800, 400));
  const RECT box = page.pictureBox();
  const RECT pic = page.pictureRect();
  // A relatively wide picture fills the box's width and is centred vertically.
  EXPECT_EQ(pic.left, box.left);
  EXPECT_EQ(width(pic), width(box));
  // Multiplies before dividing, as the page must: dividing 400 by 800 first would give 0 in
  // integers.
  EXPECT_EQ(height(pic), 400 * width(box) / 800);
  EXPECT_EQ(pic.top, box.top + (height(box) - height(pic)) / 2);
  // Template 1 (275 x 100) is listed first: the frame shows its area.
  EXPECT_EQ(data().Template, 1);
  // The frame is the 275 x 100 skin area scaled from image pixels to screen pixels. The start
  // point is (0, 0) after opening, so its corner coincides with the picture's corner.
  EXPECT_EQ(page.selectionFrame(),
            (RECT{pic.left, pic.top, pic.left + 275 * width(pic) / 800, pic.top + 100 * height(pic) / 400}));
  const RECT preview = page.previewRect();
  EXPECT_EQ(width(preview), 275);
  EXPECT_EQ(preview.left, page.previewBox().left + (width(page.previewBox()) - 275) / 2);
  EXPECT_EQ(data().UsedImageSize, (SIZE{800, 400}));
  EXPECT_EQ(page.pictureSizeText(), "800 × 400");
  EXPECT_EQ(page.skinSizeText(), "275 × 100");
}

TEST_F(ImageLoadPageTest, DragKeepsTheFrameFlushWithTheEdges) {
  ASSERT_TRUE(open(800, 400));
  dragTo(farCorner());
  const RECT pic = page.pictureRect();
  EXPECT_EQ(page.selectionFrame().right, pic.right);
  EXPECT_EQ(page.selectionFrame().bottom, pic.bottom);
  // The start point never lets the skin area pass the used picture.
  EXPECT_LE(data().StartPoint.x + 275, 800);
  EXPECT_LE(data().StartPoint.y + 100, 400);
  // One screen pixel stands for about 800 / width(pic) image pixels, so the start may fall short
  // of the limit 800 - 275 = 525 by that much, and by one more for rounding.
  EXPECT_GE(data().StartPoint.x, 800 - 275 - 800 / width(pic) - 1);
  // A move outside the picture rectangle is not followed.
  const RECT flush = page.selectionFrame();
  // The target lies far outside the picture, so the move is ignored as a whole, and the frame
  // stays where the last followed move put it.
  dragBy(10000, 10000);
  EXPECT_EQ(page.selectionFrame(), flush);
  // Putting the frame's centre on the corner would push half of it outside; it is held at the edge
  // instead, which gives a start point of exactly (0, 0).
  dragTo(POINT{pic.left, pic.top});
  EXPECT_EQ(page.selectionFrame().left, pic.left);
  EXPECT_EQ(page.selectionFrame().top, pic.top);
  EXPECT_EQ(data().StartPoint, (POINT{0, 0}));
  EXPECT_FALSE(page.dragging());
}

TEST_F(ImageLoadPageTest, PressOutsideTheFrameDoesNotDrag) {
  ASSERT_TRUE(open(800, 400));
  const RECT frame = page.selectionFrame();
  // Five pixels past the far corner misses the frame, so no drag begins and the move after it
  // reports that nothing changed.
  page.mousePress(POINT{frame.right + 5, frame.bottom + 5});
  EXPECT_FALSE(page.dragging());
  EXPECT_FALSE(page.mouseMove(POINT{frame.right + 50, frame.bottom + 5}));
  EXPECT_EQ(page.selectionFrame(), frame);
}

TEST_F(ImageLoadPageTest, AllWindowsDragLeavesTheWholeSkinInsideThePicture) {
  // 550 x 600 with the 550 x 500 layout: the skin may start at most 100 down.
  ASSERT_TRUE(open(550, 600, ST_USEALLWINDOW));
  ASSERT_EQ(data().SkinWholeSize, (SIZE{550, 500}));
  dragTo(farCorner());
  // The limit is the picture less the whole skin, 600 - 500 = 100, not less the 100 high main
  // window, which would allow 500. Across, 550 - 550 leaves no room at all.
  EXPECT_EQ(data().StartPoint.y, 100);
  EXPECT_EQ(data().StartPoint.x, 0);
}

TEST_F(ImageLoadPageTest, ZoomAboveAtAndBelowHundred) {
  ASSERT_TRUE(open(800, 400));
  page.zoomTo(150);
  // Above 100 both sides grow by the plain percentage: 800 * 150 / 100 = 1200 and 400 * 150 / 100
  // = 600.
  EXPECT_EQ(data().UsedImageSize, (SIZE{1200, 600}));
  EXPECT_EQ(data().Zoomed, 1);
  EXPECT_EQ(data().ZoomPosition, 150);
  page.zoomTo(100);
  EXPECT_EQ(data().UsedImageSize, (SIZE{800, 400}));
  EXPECT_EQ(data().Zoomed, 0);
  // Below 100 the size runs from the smallest cover of 275 x 100 up to the
  // picture: the skin's ratio (275) is above the picture's (200), so width
  // leads: w = 275 + 525 * 50 / 99, h = m + (400 - m) * 50 / 99, m = 137.
  page.zoomTo(50);
  // In integers 525 * 50 / 99 is 265 and 263 * 50 / 99 is 132, so the used size is 540 x 269. Each
  // product must be divided once, at the end, to match.
  EXPECT_EQ(data().UsedImageSize, (SIZE{275 + 525 * 50 / 99, 137 + (400 - 137) * 50 / 99}));
  page.zoomTo(1);
  // The lowest position still adds one step of 99 to the smallest cover: 275 + 525 / 99 = 280 and
  // 137 + 263 / 99 = 139.
  EXPECT_EQ(data().UsedImageSize, (SIZE{280, 139}));
  EXPECT_EQ(data().Zoomed, 1);
}

TEST_F(ImageLoadPageTest, ZoomingThereAndBackReturnsToTheStart) {
  ASSERT_TRUE(open(1000, 600));
  // Drag until the start point is (300, 100).
  const RECT pic = page.pictureRect();
  // Grabs near the frame's top left corner rather than its centre; what counts is the distance
  // moved, here 300 and 100 image pixels turned into screen pixels, plus one against rounding
  // down.
  const POINT from{page.selectionFrame().left + 2, page.selectionFrame().top + 2};
  page.mousePress(from);
  page.mouseMove(POINT{from.x + 300 * width(pic) / 1000 + 1, from.y + 100 * height(pic) / 600 + 1});
  // The release point is (0, 0) on purpose of the check below: a release ends the drag without
  // moving the frame, or the start would not stay near 300.
  page.mouseRelease(POINT{});
  const POINT start = data().StartPoint;
  ASSERT_NEAR(start.x, 300, 3);
  // Each zoom has to scale from the placed point, not from the result of the zoom before. Chained
  // rounding would drift: 301 becomes 451 at 150, 454 at 151 and then 300 at 100.
  for (const int position : {150, 151, 100}) page.zoomTo(position);
  EXPECT_EQ(data().StartPoint, start);
  // At 12 the used width is 275 + 725 * 12 / 99 = 362, which leaves 87 for the start, while 300
  // scaled down would be 108. A point held back by such a limit must not replace the placed one,
  // or 100 could not restore it.
  for (const int position : {37, 199, 12, 100}) page.zoomTo(position);
  EXPECT_EQ(data().StartPoint, start);
  page.zoomTo(200);
  EXPECT_EQ(data().StartPoint, (POINT{start.x * 2, start.y * 2}));
}

TEST_F(ImageLoadPageTest, UsedSizeNeverDropsBelowTheSkinArea) {
  // 278 x 101 with template 1 (275 x 100): the integer ratio test picks
  // height as the leading axis and the width would fall to 275 x 99.
  ASSERT_TRUE(open(278, 101));
  ASSERT_EQ(data().SkinSize, (SIZE{275, 100}));
  // The low positions come closest to the smallest cover, where rounding bites: 275 * 101 / 278 is
  // 99 in integers, one row less than the skin needs.
  for (const int position : {1, 20, 50, 99}) {
    page.zoomTo(position);
    EXPECT_GE(data().UsedImageSize.cx, 275) << position;
    EXPECT_GE(data().UsedImageSize.cy, 100) << position;
    EXPECT_GE(data().StartPoint.x, 0);
    EXPECT_GE(data().StartPoint.y, 0);
    EXPECT_LE(data().StartPoint.y + 100, data().UsedImageSize.cy);
  }
}

TEST_F(ImageLoadPageTest, ZoomIsDisabledForARefusedPicture) {
  ASSERT_TRUE(open(254, 129));
  EXPECT_FALSE(page.zoomEnabled());
  // zoomTo returns the position actually in force, so a disabled zoom answers 100 and leaves the
  // used size equal to the picture.
  EXPECT_EQ(page.zoomTo(50), 100);
  EXPECT_EQ(data().UsedImageSize, (SIZE{254, 129}));
}

TEST_F(ImageLoadPageTest, ALargePhotoOpensWithTheFrameSeen) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    SCOPED_TRACE(skinType);
    context.skinData.SkinType = skinType;
    page.ResetPage();
    // 5120 x 2880: at zoom 100 the main-window skin's frame would be 20 x 7
    // pixels in a corner; the all-windows skin's is 40 x 37 and stays.
    ASSERT_TRUE(page.openDecodedImage(home.path() / "large.bmp",
                                      PictureSource::fromImage(wizard_testing::PatternPicture(5120, 2880),
                                                               page.pictureBoxSize()),
                                      ImageStatus::kOk));
    const auto expectSeen = [&] {
      const RECT frame = page.selectionFrame();
      EXPECT_GE(frame.right - frame.left, ZoomPlacement::kVisibleFrameSide);
      EXPECT_GE(frame.bottom - frame.top, ZoomPlacement::kVisibleFrameSide);
      const int zoom = page.zoomPosition();
      EXPECT_EQ(zoom < ImageLoadPage::kZoomNeutral, skinType == ST_USEONLYMAIN);
      EXPECT_EQ(data().ZoomPosition, zoom);
      if (zoom == ImageLoadPage::kZoomNeutral) {
        EXPECT_EQ(data().StartPoint, (POINT{0, 0}));
        return;
      }
      EXPECT_EQ(data().Zoomed, 1);
      // The least zoomed-out such zoom: one step closer the frame is not seen.
      const RECT closer = ZoomPlacement::FrameAt(page.pictureRect(), page.usedSizeAt(zoom + 1), page.skinArea(), {});
      EXPECT_TRUE(closer.right - closer.left < ZoomPlacement::kVisibleFrameSide ||
                  closer.bottom - closer.top < ZoomPlacement::kVisibleFrameSide);
      // In the middle of the zoomed photo.
      const SIZE used = data().UsedImageSize;
      const SIZE area = page.skinArea();
      EXPECT_EQ(data().StartPoint, (POINT{(used.cx - area.cx) / 2, (used.cy - area.cy) / 2}));
      EXPECT_EQ(page.selectionFrame(), ZoomPlacement::FrameAt(page.pictureRect(), used, area, data().StartPoint));
    };
    expectSeen();
    // Choosing a template resets the placement the same way.
    page.SelectTemplate();
    expectSeen();
  }
  // A photo whose frame is seen at 100 opens as it always did.
  ASSERT_TRUE(open(1920, 1080));
  EXPECT_EQ(page.zoomPosition(), ImageLoadPage::kZoomNeutral);
  EXPECT_EQ(data().StartPoint, (POINT{0, 0}));
  EXPECT_EQ(page.selectionFrame().left, page.pictureRect().left);
}

TEST(ZoomPlacementDrawnFrame, GrowsAboutItsCentreAndStaysInside) {
  struct Case {
    RECT frame, bounds, expected;
  };
  const Case cases[] = {
      {{10, 10, 40, 30}, {0, 0, 100, 100}, {10, 10, 40, 30}},    // large enough: as it is
      {{50, 50, 52, 52}, {0, 0, 100, 100}, {45, 45, 57, 57}},    // a dot: grown about its centre
      {{0, 0, 2, 2}, {0, 0, 100, 100}, {0, 0, 12, 12}},          // at the top-left: moved inside
      {{98, 98, 100, 100}, {0, 0, 100, 100}, {88, 88, 100, 100}},  // at the far corner
      {{20, 5, 60, 7}, {0, 0, 100, 100}, {20, 0, 60, 12}},       // only the short side grows
      {{0, 0, 2, 2}, {0, 0, 8, 8}, {-5, -5, 7, 7}},              // bounds smaller than the side
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoomPlacement::DrawnFrame(c.frame, c.bounds, 12), c.expected)
        << c.frame.left << "," << c.frame.top << "," << c.frame.right << "," << c.frame.bottom;
  }
}

TEST_F(ImageLoadPageTest, ZoomStopsAtTheImageLimits) {
  // 40000 wide: zoom 200 would make a side beyond 65535 pixels.
  ASSERT_TRUE(open(40000, 130));
  const int most = page.maxZoomPosition();
  // The last position whose width fits: 40000 * 163 / 100 = 65200, while 164 would give 65600,
  // above 65535.
  EXPECT_EQ(most, 163);
  EXPECT_EQ(page.zoomTo(200), most);
  EXPECT_LE(data().UsedImageSize.cx, kMaxImageSide);
  EXPECT_EQ(data().ZoomPosition, most);
}

TEST_F(ImageLoadPageTest, PlacingAtAPointHoldsTheAreaInsideLikeADrag) {
  ASSERT_TRUE(open(800, 400));
  page.zoomTo(150);  // used 1200 x 600
  EXPECT_EQ(page.placeAt(POINT{300, 100}), (POINT{300, 100}));
  const RECT pic = page.pictureRect();
  EXPECT_EQ(page.selectionFrame().left, pic.left + (pic.right - pic.left) * 300 / 1200);
  // Each axis is held separately: 5000 comes back as the largest start, 1200 - 275 = 925, and -7
  // as 0.
  EXPECT_EQ(page.placeAt(POINT{5000, -7}), (POINT{1200 - 275, 0}));
  // Zooming back rescales from the placed point, as after a drag.
  page.placeAt(POINT{300, 100});
  page.zoomTo(100);
  // Going from 150 to 100 gives 300 * 100 / 150 = 200 and 100 * 100 / 150 = 66, rounded down.
  EXPECT_EQ(data().StartPoint, (POINT{200, 66}));
}

TEST_F(ImageLoadPageTest, SelectingATemplateResetsThePlacement) {
  ASSERT_TRUE(open(800, 400));
  dragBy(40, 30);
  page.zoomTo(170);
  // Rows count from 0, so row 3 is template 4. The click marks the row, and SelectTemplate then
  // takes it over into the skin data.
  ASSERT_TRUE(page.templateList().click(3));
  page.SelectTemplate();
  EXPECT_EQ(data().Template, 4);
  EXPECT_EQ(data().SkinSize, (SIZE{300, 120}));
  EXPECT_EQ(data().ZoomPosition, 100);
  // The position is readable both from the skin data and from the page, and the two must agree
  // after the reset.
  EXPECT_EQ(page.zoomPosition(), 100);
  EXPECT_EQ(data().Zoomed, 0);
  EXPECT_EQ(data().StartPoint, (POINT{0, 0}));
  EXPECT_EQ(data().UsedImageSize, (SIZE{800, 400}));
  EXPECT_EQ(page.selectionFrame().left, page.pictureRect().left);
}

TEST_F(ImageLoadPageTest, ResetClearsPlacementButKeepsSkinTypeAndColour) {
  ASSERT_TRUE(open(800, 400, ST_USEALLWINDOW));
  // Set by hand so that the checks show which fields ResetPage overwrites, the folder and the
  // project flag, and which it leaves, the colour.
  context.skinData.MainColor = 0x123456;
  context.skinData.IsProject = 1;
  context.skinData.OpenedFolder = u"/somewhere/";
  page.ResetPage();
  EXPECT_TRUE(data().ImagePath.empty());
  EXPECT_TRUE(data().OpenedFolder.empty());
  EXPECT_EQ(data().IsProject, 0);
  EXPECT_EQ(data().Template, 1);
  EXPECT_EQ(data().PageMarker, -1);
  EXPECT_EQ(data().ZoomPosition, 100);
  EXPECT_EQ(data().SkinWholeSize, (SIZE{0, 0}));
  EXPECT_EQ(data().SkinType, ST_USEALLWINDOW);
  EXPECT_EQ(data().MainColor, 0x123456u);
  EXPECT_FALSE(page.zoomEnabled());
  EXPECT_TRUE(page.templateList().empty());
}

TEST_F(ImageLoadPageTest, OpenDialogStartsInRecentFolderOrTheSamples) {
  // An empty optional plays the user cancelling the dialog; LoadImage then gives false, but the
  // folder it would have started in is still recorded.
  dialogs.files.push_back(std::nullopt);
  EXPECT_FALSE(page.LoadImage());
  ASSERT_EQ(dialogs.openFolders.size(), 1u);
  EXPECT_EQ(dialogs.openFolders[0], wizard_testing::kBundledProgram.parent_path() / "sample");
  // With a settings file, the chosen folder is remembered and used next time.
  std::filesystem::create_directories(home.path() / "config/Quillon");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before open() makes the page use the settings.
  std::ofstream(home.path() / "config/Quillon/MireloSkinMaker.conf") << "[General]\n";
  ASSERT_TRUE(open(300, 200));
  dialogs.files.push_back(std::nullopt);
  page.LoadImage();
  // Appending an empty name adds a trailing separator. Paths with and without one compare unequal,
  // so the remembered folder is expected to end in a separator.
  EXPECT_EQ(dialogs.openFolders.back(), home.path() / "pictures" / "");
}

TEST_F(ImageLoadPageTest, UnreadablePictureIsNamedAndThePageStaysReset) {
  const std::filesystem::path damaged = home.path() / "broken.jpg";
  std::ofstream(damaged, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0 not really", 14);
  dialogs.files.push_back(damaged);
  EXPECT_FALSE(page.LoadImage());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("broken.jpg"), std::string::npos);
  EXPECT_TRUE(data().ImagePath.empty());
  EXPECT_FALSE(page.zoomEnabled());
  EXPECT_EQ(page.nextRefusal(), strings::text(strings::kNoImageSelected));
}

// A program folder with one small hand-made template: window 40 x 30, a
// button, a slider placed from the far edges, and a hidden button.
class HandTemplateTest : public ImageLoadPageTest {
 protected:
  // Builds the template folder beside the returned program path. The path's last part is not
  // created here; its parent is what leads to template/template.
  static std::filesystem::path makeProgram(const std::filesystem::path& root) {
    const std::filesystem::path folder = root / "template/template";
    std::filesystem::create_directories(folder);
    // Negative positions count from the window's far edges: the slider's -12 and -8 in a 40 x 30
    // window mean left 28 and top 22. Bitmap positions of the controls count from 1, so x="1"
    // y="32" is pixel (0, 31) of the class bitmap.
    std::ofstream(folder / "template7.xml") << R"(<Control >
<BitmapList ><Bitmaps >
<Bitmap name="BG" x="0" y="0" width="40" height="30" ></Bitmap>
<Bitmap name="T" x="0" y="0" width="40" height="5" ></Bitmap>
<Bitmap name="L" x="0" y="30" width="40" height="1" ></Bitmap>
<Bitmap name="B_N" x="1" y="32" width="6" height="4" ></Bitmap>
<Bitmap name="S_N" x="11" y="32" width="10" height="5" ></Bitmap>
</Bitmaps></BitmapList>
<Controls >
<Control name="Window" type="Border" ><Position left="0" top="0" width="40" height="30" ></Position></Control>
<Control name="TitleBar" type="Frame" ><Position left="0" top="0" width="40" height="5" ></Position></Control>
<Control name="Frame" type="Frame" ><Position left="0" top="0" width="40" height="30" ></Position></Control>
<Control name="Play" type="Button" ><Position left="5" top="6" width="6" height="4" ></Position><State bitmap="B_N" ></State></Control>
<Control name="Volume" type="Slider" ><Position left="-12" top="-8" width="10" height="5" ></Position><State bitmap="S_N" ></State></Control>
<Control name="Gone" type="Button" ><Position left="20" top="12" width="6" height="4" visible="FALSE" ></Position><State bitmap="B_N" ></State></Control>
</Controls>
</Control>
)";
    // Grey belongs to neither class, so pixels left grey keep the picture's colour in the preview.
    // The pattern below makes a third of the sums black, a third white and a third grey.
    CImage classes = testing_support::makeImage(50, 45, RGB(128, 128, 128));
    // B_N covers (0..5, 31..34), S_N (10..19, 31..35): a mix of both classes.
    for (int y = 31; y < 36; ++y) {
      for (int x = 0; x < 20; ++x) {
        if ((x + y) % 3 == 0) classes.SetPixel(x, y, RGB(0, 0, 0));
        if ((x + y) % 3 == 1) classes.SetPixel(x, y, RGB(255, 255, 255));
      }
    }
    classes.Save(folder / "template7.bmp");
    // "template" has eight characters, so the digit 7 is the ninth. The preview's size also
    // decides whether a picture is large enough for the template to be listed.
    testing_support::makeImage(40, 30, RGB(1, 2, 3)).Save(folder / "template7_Preview.bmp");
    // Not template files: no digit at the ninth character, a digit with no
    // name in the string table.
    testing_support::makeImage(40, 30).Save(folder / "notes_Preview.bmp");
    testing_support::makeImage(40, 30).Save(folder / "template9_Preview.bmp");
    return root / "MireloSkinMaker";
  }
  // Static because the base class receives the path before this class's own ordinary members
  // exist. The tests of this fixture share the folder, and each constructor writes the same files
  // again.
  static inline TempFolder programRoot;
  HandTemplateTest() : ImageLoadPageTest(makeProgram(programRoot.path())) {}

  // The preview computed the plain way: the whole picture scaled, the skin
  // part cut out, then each visible control's pixels reclassified straight
  // from the class bitmap, and the slider's outline.
  CImage expectedPreview(const CImage& picture) const {
    // Used size and start point come from the page's data, so this checks how the preview is drawn
    // for a placement, not whether the placement is right.
    const SIZE used = data().UsedImageSize;
    const POINT start = data().StartPoint;
    CImage whole;
    // EXPECT is used throughout this function because the ASSERT macros return without a value and
    // do not compile in a function that returns an image.
    EXPECT_TRUE(whole.Create(used.cx, used.cy, 32));
    // The whole picture is scaled before the part is cut out, with the page's own filter; another
    // filter or order would change pixels near the edges and break the exact comparison.
    picture.Draw(whole, RECT{0, 0, used.cx, used.cy}, RECT{0, 0, picture.GetWidth(), picture.GetHeight()},
                 kPlacementFilter);
    CImage preview;
    EXPECT_TRUE(preview.Create(40, 30, 24));
    whole.BitBlt(preview, 0, 0, 40, 30, start.x, start.y);
    CImage classes;
    EXPECT_EQ(classes.Load(programRoot.path() / "template/template/template7.bmp"), ImageStatus::kOk);
    // Each entry is the place in the window, the size and the zero-based place in the class
    // bitmap. The hidden button is left out, so the preview must show the bare picture there.
    const struct { int x, y, w, h, cx, cy; } controls[] = {{5, 6, 6, 4, 0, 31}, {28, 22, 10, 5, 10, 31}};
    for (const auto& c : controls) {
      for (int k = 0; k < c.h; ++k) {
        for (int i = 0; i < c.w; ++i) {
          const COLORREF cls = classes.GetPixel(c.cx + i, c.cy + k);
          const COLORREF p = preview.GetPixel(c.x + i, c.y + k);
          if (cls == RGB(0, 0, 0)) preview.SetPixel(c.x + i, c.y + k, AutoColorConvert(p));
          if (cls == RGB(255, 255, 255)) preview.SetPixel(c.x + i, c.y + k, ReverseAutoColorConvert(p));
        }
      }
    }
    // Drawn after the reclassifying, so the outline is not itself converted. The rectangle is the
    // slider's place plus its 10 x 5 size.
    DrawOutLine(&preview, RECT{28, 22, 38, 27}, 0, 0);
    return preview;
  }
};

TEST_F(HandTemplateTest, TemplateDigitComesFromTheNinthCharacter) {
  ASSERT_TRUE(open(200, 140));
  // One item out of the files on disk: notes_Preview.bmp has a letter as its ninth character, and
  // 9 has no name in the string table.
  ASSERT_EQ(page.templateList().items().size(), 1u);
  EXPECT_EQ(page.templateList().items()[0].value, 7u);
  EXPECT_EQ(page.templateList().items()[0].text, strings::text(strings::kTemplateName7));
  EXPECT_EQ(data().Template, 7);
  EXPECT_EQ(data().SkinSize, (SIZE{40, 30}));
}

TEST_F(HandTemplateTest, PreviewEqualsThePlainComputation) {
  ASSERT_TRUE(open(200, 140));
  const CImage picture = wizard_testing::PatternPicture(200, 140);
  struct Step {
    int zoom;
    std::int32_t dx, dy;
  } steps[] = {{100, 0, 0}, {100, 37, 21}, {180, 0, 0}, {63, 5, 9}, {1, 0, 0}};
  // The steps build on each other: the point dragged in the second is rescaled by the zooms after
  // it, so later comparisons also cover starts that came from rescaling.
  for (const Step& s : steps) {
    page.zoomTo(s.zoom);
    if (s.dx || s.dy) dragBy(s.dx, s.dy);
    SCOPED_TRACE(::testing::Message() << "zoom " << s.zoom << " start " << data().StartPoint.x << ","
                                      << data().StartPoint.y);
    EXPECT_TRUE(imagesEqual(expectedPreview(picture), page.previewImage()));
  }
}

TEST_F(ImageLoadPageTest, AllWindowsPreviewEqualsThePlainComputation) {
  ASSERT_TRUE(open(700, 620, ST_USEALLWINDOW));
  const CImage picture = wizard_testing::PatternPicture(700, 620);
  for (const auto& [layout, zoom] : std::vector<std::pair<int, int>>{{0, 100}, {1, 140}, {2, 60}}) {
    ASSERT_TRUE(page.templateList().click(static_cast<std::size_t>(layout)));
    // Selecting puts the zoom back to 100 and the start to (0, 0), so the zoom and the drag must
    // follow it; this also makes the rounds independent of each other.
    page.SelectTemplate();
    page.zoomTo(zoom);
    dragBy(13, 17);
    SCOPED_TRACE(::testing::Message() << "layout " << layout << " zoom " << zoom);
    const SIZE whole = data().SkinWholeSize;
    const SIZE used = data().UsedImageSize;
    CImage scaled, part, expected;
    ASSERT_TRUE(scaled.Create(used.cx, used.cy, 32));
    picture.Draw(scaled, RECT{0, 0, used.cx, used.cy}, RECT{0, 0, 700, 620}, kPlacementFilter);
    ASSERT_TRUE(part.Create(whole.cx, whole.cy, 24));
    scaled.BitBlt(part, 0, 0, whole.cx, whole.cy, data().StartPoint.x, data().StartPoint.y);
    // The skin is cut out at full size and then halved, 550 x 500 to 275 x 250. Scaling the
    // picture straight to the half size would round differently.
    ASSERT_TRUE(expected.Create(whole.cx / 2, whole.cy / 2, 24));
    part.Draw(expected, RECT{0, 0, whole.cx / 2, whole.cy / 2}, RECT{0, 0, whole.cx, whole.cy}, kPlacementFilter);
    const auto mask = bitmaps.bitmap(152 + layout);
    ASSERT_TRUE(mask);
    // Read before the loop, since the mask may change pixel (0, 0) in the first pass, and blue
    // mask pixels must take the corner's colour from before that.
    const COLORREF corner = expected.GetPixel(0, 0);
    for (int y = 0; y < expected.GetHeight(); ++y) {
      for (int x = 0; x < expected.GetWidth(); ++x) {
        const COLORREF m = mask->GetPixel(x, y), p = expected.GetPixel(x, y);
        if (m == RGB(0, 0, 0)) expected.SetPixel(x, y, AddValue(p));
        if (m == RGB(255, 255, 255)) expected.SetPixel(x, y, DelValue(p));
        if (m == RGB(0, 0, 255)) expected.SetPixel(x, y, corner);
      }
    }
    EXPECT_TRUE(imagesEqual(expected, page.previewImage()));
  }
}

TEST_F(ImageLoadPageTest, GesturePreviewIsReplacedByTheExactOneWhenItSettles) {
  ASSERT_TRUE(open(900, 500));
  page.zoomTo(130);
  const CImage exact = page.previewImage();
  page.setGestureActive(true);
  const CImage fast = page.previewImage();
  // During a gesture just the width is compared, because the quick preview may differ in its
  // pixels; the exact image has to be back once the gesture ends.
  EXPECT_EQ(fast.GetWidth(), exact.GetWidth());
  page.setGestureActive(false);
  EXPECT_TRUE(imagesEqual(exact, page.previewImage()));
}

}  // namespace
