// The viewer as a stand-in player, driven headless: a hovered or pressed
// button shows that state's pixels from its bitmap at its place, a toggle
// switches by a click, a dragged thumb follows the mouse and stops at the
// ends of its track (across and upright), and the shade buttons switch the
// main window to its shaded form and back.

#include "app/core/drawing/viewer_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"
#include "tests/app_viewer/skin_fixture.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::imagesEqual;
using testing_support::pixelAt;
using namespace viewer_testing;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(90, 90, 90);

// Main window 60 x 20: Shade (normal red, over green, down blue), Shuffle
// (off yellow, on magenta), Seek across (track grey 30 x 3 at (4, 12),
// thumb cyan 4 x 3, held white).
constexpr std::string_view kMain =
    "<Control ><BitmapList ><Bitmaps >"
    "<Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"60\" height=\"20\" ></Bitmap>"
    "<Bitmap name=\"SHADE_N\" x=\"1\" y=\"22\" width=\"5\" height=\"4\" ></Bitmap>"
    "<Bitmap name=\"SHADE_O\" x=\"7\" y=\"22\" width=\"5\" height=\"4\" ></Bitmap>"
    "<Bitmap name=\"SHADE_D\" x=\"13\" y=\"22\" width=\"5\" height=\"4\" ></Bitmap>"
    "<Bitmap name=\"SHUF_OFF\" x=\"19\" y=\"22\" width=\"6\" height=\"4\" ></Bitmap>"
    "<Bitmap name=\"SHUF_ON\" x=\"26\" y=\"22\" width=\"6\" height=\"4\" ></Bitmap>"
    "<Bitmap name=\"SEEK_BG\" x=\"1\" y=\"28\" width=\"30\" height=\"3\" ></Bitmap>"
    "<Bitmap name=\"SEEK_T\" x=\"32\" y=\"28\" width=\"4\" height=\"3\" ></Bitmap>"
    "<Bitmap name=\"SEEK_TD\" x=\"37\" y=\"28\" width=\"4\" height=\"3\" ></Bitmap>"
    "</Bitmaps></BitmapList><Controls >"
    "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"60\" height=\"20\" ></Position></Control>"
    "<Control name=\"Shade\" type=\"Button\" ><Position left=\"50\" top=\"2\" width=\"5\" height=\"4\" ></Position>"
    "<State bitmap=\"SHADE_N\" ></State><State bitmap=\"SHADE_O\" ></State><State bitmap=\"SHADE_D\" ></State></Control>"
    "<Control name=\"Shuffle\" type=\"Toggle\" ><Position left=\"2\" top=\"2\" width=\"6\" height=\"4\" ></Position>"
    "<State bitmap=\"SHUF_OFF\" ></State><State bitmap=\"SHUF_ON\" ></State></Control>"
    "<Control name=\"Seek\" type=\"Slider\" ><Position left=\"4\" top=\"12\" width=\"30\" height=\"3\" ></Position>"
    "<bground bitmap=\"SEEK_BG\" ></bground><thumb bitmap=\"SEEK_T\" ></thumb><thumbDown bitmap=\"SEEK_TD\" ></thumbDown>"
    "</Control></Controls></Control>";

// Equalizer 20 x 30 with an upright band: track grey 3 x 20 at (8, 4), thumb
// cyan 3 x 4.
constexpr std::string_view kEqualizer =
    "<Equalizer ><BitmapList ><Bitmaps >"
    "<Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"20\" height=\"30\" ></Bitmap>"
    "<Bitmap name=\"BAND_BG\" x=\"1\" y=\"32\" width=\"3\" height=\"20\" ></Bitmap>"
    "<Bitmap name=\"BAND_T\" x=\"5\" y=\"32\" width=\"3\" height=\"4\" ></Bitmap>"
    "</Bitmaps></BitmapList><Controls >"
    "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"20\" height=\"30\" ></Position></Control>"
    "<Control name=\"Band0\" type=\"Slider\" ><Position left=\"8\" top=\"4\" width=\"3\" height=\"20\" ></Position>"
    "<bground bitmap=\"BAND_BG\" ></bground><thumb bitmap=\"BAND_T\" ></thumb></Control>"
    "</Controls></Equalizer>";

// The shaded main window 60 x 8 with Restore (normal red).
constexpr std::string_view kMainShade =
    "<Control_Shade ><BitmapList ><Bitmaps >"
    "<Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"60\" height=\"8\" ></Bitmap>"
    "<Bitmap name=\"RESTORE_N\" x=\"1\" y=\"10\" width=\"5\" height=\"4\" ></Bitmap>"
    "</Bitmaps></BitmapList><Controls >"
    "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"60\" height=\"8\" ></Position></Control>"
    "<Control name=\"Restore\" type=\"Button\" ><Position left=\"50\" top=\"2\" width=\"5\" height=\"4\" ></Position>"
    "<State bitmap=\"RESTORE_N\" ></State></Control>"
    "</Controls></Control_Shade>";

CImage faceSheet(std::int32_t w, std::int32_t h, std::int32_t sheetH) {
  CImage sheet = testing_support::makeImage(w, sheetH);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) testing_support::setPixelAt(sheet, x, y, controlFace(x, y));
  return sheet;
}

SkinFiles testSkin(bool withShade = true) {
  SkinFiles files;
  const auto add = [&](std::size_t index, std::string_view layout, CImage sheet) {
    ParseLayoutText(Utf8ToUtf16(layout), &files.layouts->layoutRoots[index]);
    files.present[index] = true;
    files.bitmaps[index] = std::move(sheet);
  };
  CImage main = faceSheet(60, 20, 32);
  fill(main, 1, 22, 5, 4, kRed);
  fill(main, 7, 22, 5, 4, kGreen);
  fill(main, 13, 22, 5, 4, kBlue);
  fill(main, 19, 22, 6, 4, kYellow);
  fill(main, 26, 22, 6, 4, kMagenta);
  fill(main, 1, 28, 30, 3, kGrey);
  fill(main, 32, 28, 4, 3, kCyan);
  fill(main, 37, 28, 4, 3, kWhite);
  add(0, kMain, main);
  CImage equalizer = faceSheet(20, 30, 54);
  fill(equalizer, 1, 32, 3, 20, kGrey);
  fill(equalizer, 5, 32, 3, 4, kCyan);
  add(1, kEqualizer, equalizer);
  if (withShade) {
    CImage shade = faceSheet(60, 8, 16);
    fill(shade, 1, 10, 5, 4, kRed);
    add(4, kMainShade, shade);
  }
  return files;
}

SkinDrawOptions atRest() {
  SkinDrawOptions options;
  options.atRest = true;
  return options;
}

POINT inside(const RECT& r, std::int32_t dx = 1, std::int32_t dy = 1) { return POINT{r.left + dx, r.top + dy}; }

// Every pixel of `r` (picture pixels) is `colour`; names the first that is not.
::testing::AssertionResult filledWith(const CImage& picture, const RECT& r, COLORREF colour) {
  for (std::int32_t y = r.top; y < r.bottom; ++y)
    for (std::int32_t x = r.left; x < r.right; ++x)
      if (pixelAt(picture, x, y) != colour)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                             << testing_support::describeColour(pixelAt(picture, x, y)) << ", not "
                                             << testing_support::describeColour(colour);
  return ::testing::AssertionSuccess();
}

TEST(ViewerState, StartsAsTheDrawingWithTheShadedFormsHidden) {
  const SkinFiles files = testSkin();
  const ViewerState state(files, atRest());
  std::vector<SkinWindowView> windows = DrawSkinFiles(files, atRest());
  std::erase_if(windows, [](const SkinWindowView& w) { return w.index == 4; });
  EXPECT_TRUE(imagesEqual(MakeSkinDockSheet(windows).image, state.picture()));
  EXPECT_FALSE(state.windowRect(4));
}

TEST(ViewerState, AButtonShowsItsOverAndDownStatesFromTheBitmap) {
  const SkinFiles files = testSkin();
  ViewerState state(files, atRest());
  const RECT shade = *state.controlRect(0, u"shade");
  ASSERT_TRUE(filledWith(state.picture(), shade, kRed));

  const RECT changed = state.hover(inside(shade));
  EXPECT_TRUE(filledWith(state.picture(), shade, kGreen));
  EXPECT_TRUE(state.overControl());
  // The change covers the button.
  EXPECT_LE(changed.left, shade.left);
  EXPECT_GE(changed.right, shade.right);

  // Held down it shows pressed; dragged off it, normal; back on, pressed.
  state.press(inside(shade));
  EXPECT_TRUE(filledWith(state.picture(), shade, kBlue));
  state.drag(POINT{shade.left - 20, shade.top});
  EXPECT_TRUE(filledWith(state.picture(), shade, kRed));
  state.drag(inside(shade, 2, 2));
  EXPECT_TRUE(filledWith(state.picture(), shade, kBlue));
  // Released elsewhere: no click, the window stays unshaded.
  state.release(POINT{0, 0});
  EXPECT_TRUE(filledWith(state.picture(), shade, kRed));
  EXPECT_FALSE(state.shaded(0));

  // Leaving takes the light off.
  state.hover(inside(shade));
  EXPECT_TRUE(state.leave().right > 0);
  EXPECT_TRUE(filledWith(state.picture(), shade, kRed));
  EXPECT_FALSE(state.overControl());
  EXPECT_EQ(state.hover(POINT{0, 0}).right, 0) << "nothing changes off the controls";
}

TEST(ViewerState, AClickSwitchesAToggleOnAndOff) {
  const SkinFiles files = testSkin();
  ViewerState state(files, atRest());
  const RECT shuffle = *state.controlRect(0, u"Shuffle");
  ASSERT_TRUE(filledWith(state.picture(), shuffle, kYellow));
  for (const auto& [on, colour] : {std::pair{true, kMagenta}, std::pair{false, kYellow}}) {
    state.press(inside(shuffle));
    state.release(inside(shuffle));
    EXPECT_EQ(state.toggleOn(0, u"Shuffle"), on);
    EXPECT_TRUE(filledWith(state.picture(), shuffle, colour));
  }
}

TEST(ViewerState, ADraggedThumbFollowsTheMouseAndStopsAtTheEnds) {
  const SkinFiles files = testSkin();
  ViewerState state(files, atRest());
  const RECT seek = *state.controlRect(0, u"Seek");
  // At rest the thumb stands at the start.
  ASSERT_TRUE(filledWith(state.picture(), RECT{seek.left, seek.top, seek.left + 4, seek.bottom}, kCyan));

  // Taken by the thumb it keeps its hold: 10 pixels right moves it 10 of its
  // 26 pixels of travel, drawn with its held image.
  state.press(inside(seek, 1, 1));
  state.drag(inside(seek, 11, 1));
  EXPECT_DOUBLE_EQ(*state.sliderPosition(0, u"Seek"), 10.0 / 26.0);
  EXPECT_TRUE(filledWith(state.picture(), RECT{seek.left + 10, seek.top, seek.left + 14, seek.bottom}, kWhite));
  EXPECT_TRUE(filledWith(state.picture(), RECT{seek.left, seek.top, seek.left + 10, seek.bottom}, kGrey));

  // Far beyond either end it stops there.
  struct Case {
    std::int32_t x;
    double position;
    std::int32_t thumbLeft;
  };
  for (const Case c : {Case{seek.right + 50, 1.0, seek.right - 4}, Case{seek.left - 50, 0.0, seek.left}}) {
    state.drag(POINT{c.x, seek.top + 40});
    EXPECT_DOUBLE_EQ(*state.sliderPosition(0, u"Seek"), c.position);
    EXPECT_TRUE(filledWith(state.picture(), RECT{c.thumbLeft, seek.top, c.thumbLeft + 4, seek.bottom}, kWhite));
  }

  // A press on the track brings the thumb's centre there; let go, the thumb
  // shows its own image again.
  state.release(POINT{0, 0});
  state.press(POINT{seek.left + 22, seek.top + 1});
  state.release(POINT{seek.left + 22, seek.top + 1});
  EXPECT_DOUBLE_EQ(*state.sliderPosition(0, u"Seek"), 20.0 / 26.0);
  EXPECT_TRUE(filledWith(state.picture(), RECT{seek.left + 20, seek.top, seek.left + 24, seek.bottom}, kCyan));
}

TEST(ViewerState, AnUprightThumbDragsAlongItsHeight) {
  const SkinFiles files = testSkin();
  ViewerState state(files, atRest());
  const RECT band = *state.controlRect(1, u"Band0");
  state.press(inside(band, 1, 1));
  state.drag(inside(band, 1, 9));
  EXPECT_DOUBLE_EQ(*state.sliderPosition(1, u"Band0"), 8.0 / 16.0);
  EXPECT_TRUE(filledWith(state.picture(), RECT{band.left, band.top + 8, band.right, band.top + 12}, kCyan));
  state.drag(POINT{band.left, band.bottom + 30});
  EXPECT_DOUBLE_EQ(*state.sliderPosition(1, u"Band0"), 1.0);
  EXPECT_TRUE(filledWith(state.picture(), RECT{band.left, band.bottom - 4, band.right, band.bottom}, kCyan));
}

TEST(ViewerState, TheShadeButtonSwitchesToTheShadedWindowAndRestoreBack) {
  const SkinFiles files = testSkin();
  ViewerState state(files, atRest());
  const RECT main = *state.windowRect(0);
  const CImage unshaded = state.picture();

  const RECT shade = *state.controlRect(0, u"Shade");
  state.press(inside(shade));
  const RECT changed = state.release(inside(shade));
  ASSERT_TRUE(state.shaded(0));
  EXPECT_EQ(changed.right, state.picture().GetWidth());
  EXPECT_FALSE(state.windowRect(0));
  // The shaded form takes the main window's place.
  const RECT shaded = *state.windowRect(4);
  EXPECT_EQ(shaded.left, main.left);
  EXPECT_EQ(shaded.top, main.top);
  EXPECT_EQ(shaded.bottom - shaded.top, 8);
  const RECT restore = *state.controlRect(4, u"Restore");
  EXPECT_TRUE(filledWith(state.picture(), restore, kRed));

  state.press(inside(restore));
  state.release(inside(restore));
  EXPECT_FALSE(state.shaded(0));
  // The mouse is now over Shade, which stands where Restore stood.
  EXPECT_TRUE(filledWith(state.picture(), shade, kGreen));
  state.leave();
  EXPECT_TRUE(imagesEqual(unshaded, state.picture()));
}

TEST(ViewerState, WithoutAShadedFormTheShadeButtonDoesNothing) {
  const SkinFiles files = testSkin(false);
  ViewerState state(files, atRest());
  const RECT shade = *state.controlRect(0, u"Shade");
  state.press(inside(shade));
  state.release(inside(shade));
  EXPECT_FALSE(state.shaded(0));
  EXPECT_TRUE(state.windowRect(0));
}

}  // namespace
