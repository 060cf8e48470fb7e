#include "app/core/pages/region_select.h"

#include <gtest/gtest.h>

#include "app/strings/string_table.h"
#include "tests/app_core/wizard_testing.h"

namespace {

using wizard_testing::AnsweredDialogs;

std::shared_ptr<const PictureSource> pictureOf(std::int32_t w, std::int32_t h) {
  return PictureSource::fromImage(wizard_testing::PatternPicture(w, h), SIZE{100, 100});
}

// The model reports through dialogs, so dialogs is declared first and exists before the model is
// built.
struct Region {
  AnsweredDialogs dialogs;
  RegionSelectModel model;
  Region(SIZE area, std::int32_t w, std::int32_t h, std::filesystem::path path = "picture.bmp")
      : model(area, path, dialogs, RegionSelectLayout{}, pictureOf(w, h)) {}
  void dragTo(POINT p) {
    const RECT f = model.fittedRect();
    // One pixel inside the corner, because a press outside the fitted picture starts no drag.
    model.mousePress(POINT{f.left + 1, f.top + 1});
    model.mouseMove(p);
    model.mouseRelease(p);
  }
};

TEST(RegionSelect, CancelsWithoutPathOrArea) {
  EXPECT_EQ(Region(SIZE{0, 20}, 100, 100).model.start(), RegionSelectModel::Start::kCancelled);
  EXPECT_EQ(Region(SIZE{20, 20}, 100, 100, "").model.start(), RegionSelectModel::Start::kCancelled);
}

TEST(RegionSelect, PictureSmallerThanTheAreaIsRefusedWithAMessage) {
  // The height of 300 is ample for 20, but 97 is one short of 98: one side too small is enough.
  Region r(SIZE{98, 20}, 97, 300);
  EXPECT_EQ(r.model.start(), RegionSelectModel::Start::kCancelled);
  ASSERT_EQ(r.dialogs.messages.size(), 1u);
  EXPECT_EQ(r.dialogs.messages[0], strings::text(strings::kRegionPictureTooSmall));
  EXPECT_EQ(r.model.picture(), nullptr);
}

TEST(RegionSelect, FittingAndCaptions) {
  Region wide(SIZE{98, 20}, 600, 200);
  ASSERT_EQ(wide.model.start(), RegionSelectModel::Start::kReady);
  const RECT box = wide.model.wholeBox();
  const RECT fit = wide.model.fittedRect();
  // Wider than high: full width, centred vertically.
  EXPECT_EQ(fit.left, box.left);
  EXPECT_EQ(fit.right, box.right);
  // Multiplied before dividing to keep precision: a box 300 wide would give 200 * 300 / 600 = 100.
  EXPECT_EQ(fit.bottom - fit.top, 200 * (box.right - box.left) / 600);
  EXPECT_EQ(wide.model.selectionFrame().left, fit.left);
  EXPECT_EQ(wide.model.regionOrigin(), (POINT{0, 0}));
  EXPECT_EQ(wide.model.areaText(), "사용할 영역 크기 : 98 × 20");
  EXPECT_EQ(wide.model.pictureText(), "입력 이미지 크기 : 600 × 200");
  Region tall(SIZE{98, 20}, 200, 600);
  EXPECT_EQ(tall.model.fittedRect().top, tall.model.wholeBox().top);
  EXPECT_EQ(tall.model.fittedRect().bottom, tall.model.wholeBox().bottom);
}

TEST(RegionSelect, OnALargePhotoTheFrameStartsInTheMiddleAndIsDrawnLargeEnough) {
  // 5120 x 2880 for a 22 x 22 area: the true frame is one pixel wide.
  Region r(SIZE{22, 22}, 5120, 2880);
  ASSERT_EQ(r.model.start(), RegionSelectModel::Start::kReady);
  const RECT f = r.model.fittedRect();
  const RECT drawn = r.model.drawnFrame();
  EXPECT_GE(drawn.right - drawn.left, RegionSelectModel::kMinDrawnFrameSide);
  EXPECT_GE(drawn.bottom - drawn.top, RegionSelectModel::kMinDrawnFrameSide);
  EXPECT_TRUE(drawn.left >= f.left && drawn.top >= f.top && drawn.right <= f.right && drawn.bottom <= f.bottom);
  // The region in the photo's middle, to a drawn pixel's worth.
  const POINT origin = r.model.regionOrigin();
  const std::int32_t pixel = 5120 / (f.right - f.left) + 1;
  EXPECT_NEAR(origin.x, (5120 - 22) / 2, pixel);
  EXPECT_NEAR(origin.y, (2880 - 22) / 2, pixel);
  // A frame that is seen as it is starts at the corner as before.
  Region normal(SIZE{98, 40}, 600, 200);
  EXPECT_EQ(normal.model.regionOrigin(), (POINT{0, 0}));
  EXPECT_EQ(normal.model.drawnFrame(), normal.model.selectionFrame());
}

TEST(RegionSelect, PictureOfTheAreaSizeOnlyAllowsTheOrigin) {
  Region r(SIZE{98, 20}, 98, 20);
  const RECT f = r.model.fittedRect();
  for (const POINT p : {POINT{f.right - 1, f.bottom - 1}, POINT{(f.left + f.right) / 2, f.top}}) {
    r.dragTo(p);
    EXPECT_EQ(r.model.regionOrigin(), (POINT{0, 0}));
  }
}

TEST(RegionSelect, RegionStaysInsideThePicture) {
  // 1001 wide, 300 wide area: rounding of the fitted scale would put the
  // origin at 703, two pixels past the last place the area fits.
  for (const std::int32_t w : {1001, 1000, 777, 301}) {
    Region r(SIZE{300, 50}, w, 400);
    const RECT f = r.model.fittedRect();
    r.dragTo(POINT{f.right - 1, f.bottom - 1});
    EXPECT_EQ(r.model.selectionFrame().right, f.right) << w;
    EXPECT_LE(r.model.regionOrigin().x + 300, w) << w;
    EXPECT_LE(r.model.regionOrigin().y + 50, 400) << w;
    // The clamp must not stop far short either. For 1001 the last origin is 701; were the fit 400
    // wide, the slack of 1001 / 400 + 1 = 3 would accept 698 and up.
    EXPECT_GE(r.model.regionOrigin().x, w - 300 - w / (f.right - f.left) - 1) << w;
  }
}

TEST(RegionSelect, MovesOutsideThePictureAreIgnored) {
  Region r(SIZE{50, 20}, 600, 200);
  const RECT f = r.model.fittedRect();
  r.model.mousePress(POINT{f.left + 30, f.top + 10});
  EXPECT_TRUE(r.model.dragging());
  const RECT before = r.model.selectionFrame();
  EXPECT_FALSE(r.model.mouseMove(POINT{f.right + 20, f.top + 5}));
  EXPECT_EQ(r.model.selectionFrame(), before);
  // A release outside the picture still ends the drag, so no later move can go on dragging.
  r.model.mouseRelease(POINT{f.right + 20, f.top + 5});
  EXPECT_FALSE(r.model.dragging());
  // A press outside the fitted picture starts nothing.
  EXPECT_FALSE(r.model.mousePress(POINT{f.left - 3, f.top}));
  EXPECT_FALSE(r.model.dragging());
}

}  // namespace
