#include "app/core/helpers/readability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/base/picture_source.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/window_colour_panel.h"
#include "engine/image/colour.h"
#include "engine/layout/skin_data.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::setPixelAt;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

/// The angle between two hues, 0 to pi.
double hueDistance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 2 * std::numbers::pi);
  return std::min(d, 2 * std::numbers::pi - d);
}

/// Every contrast between a text and the pixels of a picture's rectangle,
/// ascending: what the backdrop's percentile must agree with.
std::vector<double> everyContrast(const CImage& picture, const RECT& r, COLORREF text) {
  std::vector<double> out;
  for (std::int32_t y = std::max(r.top, 0); y < std::min(r.bottom, picture.GetHeight()); ++y) {
    for (std::int32_t x = std::max(r.left, 0); x < std::min(r.right, picture.GetWidth()); ++x) {
      out.push_back(ContrastRatio(text, testing_support::pixelAt(picture, x, y)));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------
// Contrast and colour space

TEST(ReadabilityContrast, LuminanceAndRatioOfKnownColours) {
  const struct {
    COLORREF colour;
    double luminance;
  } luminances[] = {
      {kBlack, 0.0},
      {kWhite, 1.0},
      {RGB(255, 0, 0), 0.2126},
      {RGB(0, 255, 0), 0.7152},
      {RGB(0, 0, 255), 0.0722},
      {RGB(128, 128, 128), 0.2158605},        // mid grey is far darker than half
      {RGB(10, 10, 10), 10 / 255.0 / 12.92},  // the straight part of the curve
  };
  for (const auto& row : luminances) {
    SCOPED_TRACE(describeColour(row.colour));
    EXPECT_NEAR(RelativeLuminance(row.colour), row.luminance, 1e-6);
  }

  const struct {
    COLORREF a, b;
    double ratio;
  } ratios[] = {
      {kBlack, kWhite, 21.0},
      {kWhite, kWhite, 1.0},
      {RGB(0x77, 0x77, 0x77), kWhite, 4.478},  // the grey that just fails AA
      {RGB(0x76, 0x76, 0x76), kWhite, 4.542},  // the lightest grey that passes
      {RGB(255, 0, 0), kWhite, 3.998},
      {RGB(0, 0, 255), kWhite, 8.592},
  };
  for (const auto& row : ratios) {
    SCOPED_TRACE(describeColour(row.a) + " on " + describeColour(row.b));
    EXPECT_NEAR(ContrastRatio(row.a, row.b), row.ratio, 1e-3);
    EXPECT_DOUBLE_EQ(ContrastRatio(row.a, row.b), ContrastRatio(row.b, row.a));
  }
}

TEST(ReadabilityContrast, OkLchOfKnownColoursAndBack) {
  const struct {
    COLORREF colour;
    double L, C, hueDegrees;  // hue not compared for greys
  } known[] = {
      {kWhite, 1.0, 0.0, 0},
      {kBlack, 0.0, 0.0, 0},
      {RGB(255, 0, 0), 0.62796, 0.25768, 29.23},
      {RGB(0, 0, 255), 0.45201, 0.31321, 264.05},
  };
  for (const auto& row : known) {
    SCOPED_TRACE(describeColour(row.colour));
    const OkLch c = ToOkLch(row.colour);
    EXPECT_NEAR(c.L, row.L, 1e-3);
    EXPECT_NEAR(c.C, row.C, 1e-3);
    if (row.C > 0) {
      EXPECT_NEAR(hueDistance(c.h, row.hueDegrees * std::numbers::pi / 180), 0, 1e-3);
    }
  }

  // Every colour comes back as itself: it is inside the gamut, so no chroma is cut.
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const COLORREF colour = rng() & 0xFFFFFF;
    const OkLch c = ToOkLch(colour);
    ASSERT_EQ(FromOkLchInGamut(c.L, c.C, c.h), colour) << describeColour(colour);
  }
}

TEST(ReadabilityContrast, OutOfGamutChromaIsCutAndHueKept) {
  const OkLch red = ToOkLch(RGB(255, 0, 0));
  // A light red of the full red's chroma does not exist: chroma gives way.
  const OkLch light = ToOkLch(FromOkLchInGamut(0.9, red.C, red.h));
  EXPECT_NEAR(light.L, 0.9, 0.005);
  EXPECT_LT(light.C, red.C - 0.1);
  EXPECT_NEAR(hueDistance(light.h, red.h), 0, 0.05);
  // The ends of the lightness scale hold one colour each, and the scale is clamped.
  EXPECT_EQ(FromOkLchInGamut(1.0, red.C, red.h), kWhite);
  EXPECT_EQ(FromOkLchInGamut(0.0, red.C, red.h), kBlack);
  EXPECT_EQ(FromOkLchInGamut(1.7, 0.2, 1.0), kWhite);
  EXPECT_EQ(FromOkLchInGamut(-0.3, 0.2, 1.0), kBlack);
}

// ---------------------------------------------------------------------------
// The fix of one pair

TEST(ReadabilityFix, KnownPairs) {
  const struct {
    const char* why;
    COLORREF text, background, fixed;
  } cases[] = {
      {"a grey moves to the nearest grey that passes", RGB(0x77, 0x77, 0x77), kWhite, RGB(0x76, 0x76, 0x76)},
      {"up as well as down", RGB(0x50, 0x50, 0x50), kBlack, RGB(0x75, 0x75, 0x75)},
      {"black on white passes and stays", kBlack, kWhite, kBlack},
      {"4.54 already passes", RGB(0x76, 0x76, 0x76), kWhite, RGB(0x76, 0x76, 0x76)},
      {"equal to its background, and black is too close", RGB(0x20, 0x20, 0x20), RGB(0x20, 0x20, 0x20),
       RGB(0x87, 0x87, 0x87)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(describeColour(FixTextColour(c.text, c.background)), describeColour(c.fixed));
  }

  // Red on white becomes a darker red, not a grey or black.
  const COLORREF red = FixTextColour(RGB(255, 0, 0), kWhite);
  EXPECT_GE(ContrastRatio(red, kWhite), 4.5);
  EXPECT_LT(ContrastRatio(red, kWhite), 4.7);  // no darker than needed
  EXPECT_NEAR(hueDistance(ToOkLch(red).h, ToOkLch(RGB(255, 0, 0)).h), 0, 0.02);
  EXPECT_GT(ToOkLch(red).C, 0.15);
}

TEST(ReadabilityFix, UnreachableTargetGivesTheBetterOfBlackAndWhite) {
  // On a mid grey neither end reaches 7:1; white comes closer on this one,
  // black on a slightly lighter one.
  EXPECT_EQ(FixTextColour(RGB(100, 100, 100), RGB(110, 110, 110), 7.0), kWhite);
  EXPECT_EQ(FixTextColour(RGB(140, 140, 140), RGB(130, 130, 130), 7.0), kBlack);
  // A higher target that can be reached is: 7:1 on white.
  EXPECT_GE(ContrastRatio(FixTextColour(RGB(0x77, 0x77, 0x77), kWhite, 7.0), kWhite), 7.0);
}

// Over many random pairs: a passing pair is left alone, a failing one ends
// at 4.5:1 or more, with no chroma gained, its hue where chroma survives,
// and no coarser walk along its lightness finds a passing colour nearer.
TEST(ReadabilityFix, RandomPairsAreFixedWithTheSmallestLightnessChange) {
  std::mt19937 rng(20'000);
  int fixedPairs = 0;
  for (int i = 0; i < 20'000; ++i) {
    const COLORREF text = rng() & 0xFFFFFF;
    const COLORREF background = rng() & 0xFFFFFF;
    const COLORREF fixed = FixTextColour(text, background);
    const auto pair = [&] { return describeColour(text) + " on " + describeColour(background); };
    if (ContrastRatio(text, background) >= kReadableContrast) {
      ASSERT_EQ(fixed, text) << pair();
      continue;
    }
    ++fixedPairs;
    ASSERT_GE(ContrastRatio(fixed, background), kReadableContrast) << pair();

    const OkLch before = ToOkLch(text);
    const OkLch after = ToOkLch(fixed);
    ASSERT_LE(after.C, before.C + 0.01) << pair();
    if (after.C > 0.05) {
      ASSERT_LT(hueDistance(after.h, before.h), 0.1) << pair();
    }

    const double change = std::abs(after.L - before.L);
    double coarsest = 2;
    for (const double direction : {1.0, -1.0}) {
      for (int k = 1; k <= 50; ++k) {
        const COLORREF c = FromOkLchInGamut(before.L + direction * k * 0.02, before.C, before.h);
        if (ContrastRatio(c, background) < kReadableContrast) continue;
        coarsest = std::min(coarsest, std::abs(ToOkLch(c).L - before.L));
        break;
      }
    }
    // 8-bit rounding moves a colour's lightness by up to a few thousandths.
    ASSERT_LE(change, coarsest + 0.005) << pair() << " fixed to " << describeColour(fixed);
  }
  EXPECT_GT(fixedPairs, 5000);  // the sample exercises the fix, not only the pass-through
}

// ---------------------------------------------------------------------------
// Texts over pictures

TEST(ReadabilityBackdrop, TheWorstTenthOfThePixelsDecides) {
  // White text over 100 pixels, some of them white: up to ten white pixels
  // are the worst tenth and decide alone; an eleventh makes it fail.
  const struct {
    int whitePixels;
    COLORREF worstPixel;
    double ratio;
  } cases[] = {{0, kBlack, 21}, {9, kBlack, 21}, {10, kWhite, 1}, {11, kWhite, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.whitePixels);
    CImage picture = makeImage(10, 10, kBlack);
    for (int i = 0; i < c.whitePixels; ++i) setPixelAt(picture, i % 10, i / 10, kWhite);
    const PictureBackdrop backdrop(&picture, RECT{0, 0, 10, 10});
    EXPECT_EQ(backdrop.pixelCount(), 100u);
    const PictureBackdrop::Worst worst = backdrop.worst(kWhite);
    EXPECT_EQ(describeColour(worst.pixel), describeColour(c.worstPixel));
    EXPECT_DOUBLE_EQ(worst.ratio, c.ratio);
  }
  // 9 white pixels in 100 pass; the tenth turns the percentile.
}

TEST(ReadabilityBackdrop, AgreesWithSortingEveryPixelsContrast) {
  std::mt19937 rng(99);
  for (const int bpp : {24, 32}) {
    CImage picture = makeImage(37, 23, 0, bpp);
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) setPixelAt(picture, x, y, rng() & 0xFFFFFF);
    }
    const struct {
      const char* what;
      RECT area;
    } areas[] = {
        {"whole", {0, 0, 37, 23}},
        {"one pixel", {5, 5, 6, 6}},
        {"partly outside", {-10, 15, 12, 40}},
        {"a strip of 7", {30, 3, 37, 4}},
    };
    for (const auto& a : areas) {
      SCOPED_TRACE(std::string(a.what) + ", " + std::to_string(bpp) + " bits");
      const PictureBackdrop backdrop(&picture, a.area);
      for (int k = 0; k < 200; ++k) {
        const COLORREF text = rng() & 0xFFFFFF;
        const std::vector<double> contrasts = everyContrast(picture, a.area, text);
        ASSERT_EQ(backdrop.pixelCount(), contrasts.size());
        const std::size_t rank = (contrasts.size() + 9) / 10;
        const PictureBackdrop::Worst worst = backdrop.worst(text);
        ASSERT_NEAR(worst.ratio, contrasts[rank - 1], 1e-9) << describeColour(text);
        ASSERT_NEAR(ContrastRatio(text, worst.pixel), worst.ratio, 1e-9);
      }
    }
  }
}

TEST(ReadabilityBackdrop, EmptyAreasMeasureNothing) {
  CImage picture = makeImage(8, 8, kWhite);
  const CImage empty;
  EXPECT_TRUE(PictureBackdrop(&picture, RECT{8, 0, 12, 8}).empty());
  EXPECT_TRUE(PictureBackdrop(&picture, RECT{4, 4, 4, 6}).empty());
  EXPECT_TRUE(PictureBackdrop(&empty, RECT{0, 0, 8, 8}).empty());
  EXPECT_TRUE(PictureBackdrop(nullptr, RECT{0, 0, 8, 8}).empty());
  EXPECT_EQ(FixTextColour(kWhite, PictureBackdrop()), kWhite);
}

TEST(ReadabilityBackdrop, FixOverAPictureReachesTheTargetAtThePercentile) {
  // A dark picture with mid-grey stripes (one column in eight) and a few
  // light ones (one in sixteen, under a tenth): the light ones may be
  // ignored, the mid ones may not.
  const auto stripes = [](int lightEvery) {
    CImage picture = makeImage(40, 20, RGB(30, 40, 60));
    for (int y = 0; y < 20; ++y) {
      for (int x = 3; x < 40; x += 8) setPixelAt(picture, x, y, RGB(80, 90, 100));
      for (int x = 0; x < 40; x += lightEvery) setPixelAt(picture, x, y, RGB(200, 190, 170));
    }
    return picture;
  };
  const CImage picture = stripes(16);
  const PictureBackdrop backdrop(&picture, RECT{0, 0, 40, 20});
  const COLORREF text = RGB(120, 110, 100);
  ASSERT_LT(backdrop.worst(text).ratio, kReadableContrast);
  const COLORREF fixed = FixTextColour(text, backdrop);
  const std::vector<double> contrasts = everyContrast(picture, RECT{0, 0, 40, 20}, fixed);
  EXPECT_GE(contrasts[contrasts.size() / 10 - 1], kReadableContrast) << describeColour(fixed);
  EXPECT_LT(contrasts[contrasts.size() / 10 - 1], 5.0);                    // no lighter than needed
  EXPECT_LT(ContrastRatio(fixed, RGB(200, 190, 170)), kReadableContrast);  // the few light pixels lose
  EXPECT_EQ(FixTextColour(fixed, backdrop), fixed);

  // With light stripes one column in eight no colour reads over nine pixels
  // in ten: white comes closest.
  const CImage busier = stripes(8);
  const PictureBackdrop busy(&busier, RECT{0, 0, 40, 20});
  EXPECT_EQ(FixTextColour(text, busy), kWhite);
  EXPECT_GT(busy.worst(kWhite).ratio, busy.worst(kBlack).ratio);
}

// ---------------------------------------------------------------------------
// The check over a skin, from hand-made input

class QuietListener : public PanelListener {
 public:
  void recolourSelected() override {}
  void undoMove() override {}
  void setPickMode(bool) override {}
  void setButtonMode(bool) override {}
  void chooseBackgroundColour() override {}
  void windowColoursChanged(const WindowColor&, int) override {}
};

/// window:item of every checked text, in the check's order.
std::vector<std::string> keysOf(const std::vector<ReadabilityItem>& items) {
  std::vector<std::string> keys;
  for (const ReadabilityItem& item : items) keys.push_back(std::to_string(item.window) + ":" + narrow(item.item));
  return keys;
}

bool allPass(const std::vector<ReadabilityItem>& items) {
  return std::all_of(items.begin(), items.end(), [](const ReadabilityItem& i) { return i.passes; });
}

/// Every field of a scheme but the two text colours the fix may change.
std::vector<std::u16string> untouchedFields(const WindowColor& c) {
  return {c.Bg, c.Bg2, c.Bg3, c.FocusBg, c.FocusTop, c.FocusBottom, c.Etc1, c.Etc2, c.Etc3, c.Etc4};
}

// A dark photo's corner colour given to the panel's own derivation: Font is
// DelValue of the background, darker still, and the lyric and playlist focus
// texts equal their focus backgrounds, so every scheme text fails. The fix
// changes exactly those, and the check then passes throughout.
TEST(ReadabilityCheck, DarkPhotoDefaultsAreReportedAndFixed) {
  QuietListener listener;
  wizard_testing::AnsweredDialogs dialogs;
  WindowColourPanel panel(listener, dialogs);
  const COLORREF dark = RGB(40, 32, 24);
  panel.DeriveWindowColors(dark);

  ReadabilityInput input;
  for (int w = 0; w < 7; ++w) input.colours[static_cast<std::size_t>(w)] = panel.colours(w);
  const std::vector<ReadabilityItem> items = CheckReadability(input);
  EXPECT_EQ(keysOf(items),
            (std::vector<std::string>{"1:Font", "2:Font", "2:FocusFont", "3:Font", "3:FocusFont", "6:Font"}));
  for (const ReadabilityItem& item : items) {
    SCOPED_TRACE(std::to_string(item.window) + ":" + narrow(item.item));
    EXPECT_FALSE(item.passes);
    EXPECT_LT(item.ratio, kReadableContrast);
    const WindowColor& scheme = panel.colours(item.window);
    const bool focus = item.item == u"FocusFont";
    EXPECT_EQ(item.backdrop, focus ? Backdrop::kFocusBg : Backdrop::kBg);
    EXPECT_EQ(item.text, HexToColor(focus ? scheme.FocusFont : scheme.Font));
    EXPECT_EQ(item.background, HexToColor(focus ? scheme.FocusBg : scheme.Bg));
    EXPECT_DOUBLE_EQ(item.ratio, ContrastRatio(item.text, item.background));
  }

  const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  ASSERT_EQ(fixes.size(), items.size());
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    SCOPED_TRACE(keysOf(items)[i]);
    EXPECT_EQ(fixes[i].window, items[i].window);
    EXPECT_EQ(fixes[i].item, items[i].item);
    EXPECT_EQ(fixes[i].before, items[i].text);
    EXPECT_EQ(fixes[i].after, FixTextColour(items[i].text, items[i].background));
    const WindowColor& now = input.colours[static_cast<std::size_t>(fixes[i].window)];
    EXPECT_EQ(HexToColor(fixes[i].item == u"Font" ? now.Font : now.FocusFont), fixes[i].after);
  }
  // Black text on a dark background can only go lighter.
  EXPECT_GT(RelativeLuminance(HexToColor(input.colours[1].Font)), RelativeLuminance(dark));
  for (int w = 0; w < 7; ++w) {
    EXPECT_EQ(untouchedFields(input.colours[static_cast<std::size_t>(w)]), untouchedFields(panel.colours(w))) << w;
  }
  // Windows the check does not read keep their texts.
  EXPECT_EQ(input.colours[0].Font, panel.colours(0).Font);
  EXPECT_EQ(input.colours[4].Font, panel.colours(4).Font);

  EXPECT_TRUE(allPass(CheckReadability(input)));
  EXPECT_TRUE(ApplyReadabilityFixes(input).empty());
}

TEST(ReadabilityCheck, OnlyFailingTextsAreChanged) {
  ReadabilityInput input;
  for (WindowColor& c : input.colours) {
    c.Bg = u"ffffff";
    c.Font = u"000000";  // 21:1
    c.FocusBg = u"303030";
    c.FocusFont = u"404040";  // fails
  }
  input.colours[6].Font = u"c0c0c0";  // fails on white
  const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  std::vector<std::string> changed;
  for (const ReadabilityFix& f : fixes) changed.push_back(std::to_string(f.window) + ":" + narrow(f.item));
  EXPECT_EQ(changed, (std::vector<std::string>{"2:FocusFont", "3:FocusFont", "6:Font"}));
  for (int w : {1, 2, 3}) EXPECT_EQ(input.colours[static_cast<std::size_t>(w)].Font, u"000000");
  // The equalizer and band windows show no focus colours: not checked, not changed.
  EXPECT_EQ(input.colours[1].FocusFont, u"404040");
  EXPECT_EQ(input.colours[6].FocusFont, u"404040");
}

TEST(ReadabilityCheck, DisplayTextsAreMeasuredOverTheMainPicture) {
  // The left half of the main picture is black, the right white.
  CImage main = makeImage(100, 40, kBlack);
  for (int y = 0; y < 40; ++y) {
    for (int x = 50; x < 100; ++x) setPixelAt(main, x, y, kWhite);
  }
  ReadabilityInput input;
  input.mainPicture = &main;
  input.colours[1].Font = u"ffffff";  // the scheme items pass: black on...
  input.colours[1].Bg = u"000000";
  for (int w : {2, 3, 6}) input.colours[static_cast<std::size_t>(w)] = input.colours[1];
  for (int w : {2, 3}) input.colours[static_cast<std::size_t>(w)].FocusFont = u"ffffff";
  input.displays = {
      {u"Display", kWhite, RECT{5, 5, 45, 15}},        // over black only: passes
      {u"DispBitrate", kWhite, RECT{40, 20, 90, 30}},  // mostly over white: fails
      {u"DispFreq", kWhite, RECT{95, 35, 130, 60}},    // clipped to (95, 35)-(100, 40)
      {u"display", kWhite, RECT{100, 0, 120, 10}},     // outside the picture: left out
  };
  std::vector<ReadabilityItem> items = CheckReadability(input);
  ASSERT_GE(items.size(), 3u);
  items.resize(3);
  EXPECT_EQ(keysOf(items), (std::vector<std::string>{"0:Display", "0:DispBitrate", "0:DispFreq"}));
  EXPECT_TRUE(items[0].passes);
  EXPECT_EQ(items[0].background, kBlack);
  EXPECT_FALSE(items[1].passes);
  EXPECT_EQ(items[1].background, kWhite);
  EXPECT_EQ(items[2].area, (RECT{95, 35, 100, 40}));
  for (const ReadabilityItem& item : items) EXPECT_EQ(item.backdrop, Backdrop::kPicture);

  const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  ASSERT_EQ(fixes.size(), 2u);
  EXPECT_EQ(fixes[0].item, u"DispBitrate");
  EXPECT_EQ(fixes[1].item, u"DispFreq");
  EXPECT_EQ(input.displays[0].colour, kWhite);
  EXPECT_EQ(input.displays[1].colour, fixes[0].after);
  EXPECT_EQ(input.displays[3].colour, kWhite);
  EXPECT_TRUE(allPass(CheckReadability(input)));
}

TEST(ReadabilityCheck, PictureSkinsMeasureLyricAndPlaylistTextsOverThePhoto) {
  CImage lyric = makeImage(60, 50, RGB(20, 20, 20));
  CImage playlist = makeImage(60, 50, RGB(240, 240, 240));
  ReadabilityInput input;
  for (WindowColor& c : input.colours) {
    c.Bg = u"ffffff";
    c.Font = u"101010";  // readable on the schemes' white, not on the dark lyric photo
    c.FocusBg = c.FocusFont = u"808080";
  }
  input.lyricText = {&lyric, RECT{10, 10, 50, 40}, std::nullopt};
  input.playlistText = {&playlist, RECT{10, 10, 50, 40}, std::nullopt};

  // Skin type 0 never looks at the photo areas.
  EXPECT_EQ(keysOf(CheckReadability(input)),
            (std::vector<std::string>{"1:Font", "2:Font", "2:FocusFont", "3:Font", "3:FocusFont", "6:Font"}));

  input.skinType = ST_USEALLWINDOW;
  const std::vector<ReadabilityItem> items = CheckReadability(input);
  ASSERT_EQ(keysOf(items), (std::vector<std::string>{"1:Font", "2:Font", "3:Font", "6:Font"}));
  EXPECT_EQ(items[1].backdrop, Backdrop::kPicture);
  EXPECT_EQ(items[1].background, RGB(20, 20, 20));
  EXPECT_EQ(items[1].area, (RECT{10, 10, 50, 40}));
  EXPECT_FALSE(items[1].passes);
  EXPECT_EQ(items[2].backdrop, Backdrop::kPicture);
  EXPECT_TRUE(items[2].passes);

  const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  ASSERT_EQ(fixes.size(), 1u);
  EXPECT_EQ(fixes[0].window, 2);
  EXPECT_EQ(HexToColor(input.colours[2].Font), fixes[0].after);
  EXPECT_GE(ContrastRatio(fixes[0].after, RGB(20, 20, 20)), kReadableContrast);
  EXPECT_EQ(input.colours[3].Font, u"101010");

  // Without a picture the text is left out rather than guessed.
  input.playlistText.picture = nullptr;
  EXPECT_EQ(keysOf(CheckReadability(input)), (std::vector<std::string>{"1:Font", "2:Font", "6:Font"}));
}

// ---------------------------------------------------------------------------
// The input read from a skin being edited

/// A picture of dark, slightly varied pixels, as a night photo.
CImage darkPhoto(std::int32_t width, std::int32_t height) {
  CImage image = makeImage(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      setPixelAt(image, x, y,
                 RGB(static_cast<std::uint8_t>(20 + (x * 7 + y) % 30), static_cast<std::uint8_t>(25 + (x + y * 3) % 20),
                     static_cast<std::uint8_t>(35 + (x ^ y) % 25)));
    }
  }
  return image;
}

class ReadabilityPageTest : public ::testing::Test {
 protected:
  ReadabilityPageTest()
      : environment(wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        page(context, environment, dialogs) {}

  /// Enters the page with a dark photo: template 1, the given skin type.
  void build(int skinType) {
    SkinData& d = context.skinData;
    d.SkinType = skinType;
    d.Template = 1;
    d.DetailSkinType = 0;
    d.SkinSize = {275, 100};
    d.SkinWholeSize = skinType == ST_USEALLWINDOW ? SIZE{550, 500} : SIZE{};
    d.StartPoint = {0, 0};
    d.Zoomed = 0;
    d.UsedImageSize = {600, 520};
    page.enter(PictureSource::fromImage(darkPhoto(600, 520), SIZE{380, 295}));
  }

  testing_support::TempFolder home;
  WizardContext context;
  wizard_testing::AnsweredDialogs dialogs;
  AppEnvironment environment;
  SkinSettingPage page;
};

TEST_F(ReadabilityPageTest, InputComesFromTheLayoutsPicturesAndPanel) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    SCOPED_TRACE(skinType);
    build(skinType);
    const ReadabilityInput input = ReadabilityInputOf(page, skinType);
    CImageControl& images = page.imageControl();
    EXPECT_EQ(input.skinType, skinType);
    for (int w = 0; w < 7; ++w)
      EXPECT_EQ(input.colours[static_cast<std::size_t>(w)].Font, page.panel().colours(w).Font);
    // The pictures are the finished skin's windows as the save would write
    // them, drawn without their sample texts: not the editing view.
    const SkinFiles files = WriteSkinInMemory(page.sheetSources(), page.skinpress(), images);
    const std::vector<SkinWindowView> windows = DrawSkinFiles(files, kReadabilityDrawing);
    const auto drawn = [&windows](int index) -> const CImage& {
      for (const SkinWindowView& w : windows) {
        if (w.index == index) return w.image;
      }
      static const CImage none;
      return none;
    };
    ASSERT_NE(input.mainPicture, nullptr);
    EXPECT_TRUE(testing_support::imagesEqual(drawn(0), *input.mainPicture));
    EXPECT_FALSE(testing_support::imagesEqual(images.previewPictures[0], *input.mainPicture));

    // Template 1's display texts, in the colour the page gave them, judged
    // on the band their letters take.
    // The time keeps the template's colour.
    const COLORREF display = images.AutoChangeValue(page.currentColour());
    ASSERT_EQ(input.displays.size(), 4u);
    const struct {
      const char16_t* name;
      RECT rect;
      COLORREF colour;
    } expected[] = {{u"Display", {10, 20, 265, 27}, display},
                    {u"DispTime", {10, 40, 52, 47}, RGB(0xdf, 0xe8, 0xf0)},
                    {u"DispBitrate", {60, 35, 94, 42}, display},
                    {u"DispFreq", {60, 46, 94, 53}, display}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(input.displays[i].name, expected[i].name);
      EXPECT_EQ(input.displays[i].rect, expected[i].rect);
      EXPECT_EQ(describeColour(input.displays[i].colour), describeColour(expected[i].colour));
    }

    if (skinType == ST_USEONLYMAIN) {
      EXPECT_EQ(input.lyricText.picture, nullptr);
      EXPECT_EQ(input.playlistText.picture, nullptr);
      continue;
    }
    // The text areas' far edges count from the window's, as the save
    // resolves them; the colour is the one the saved layout states, the
    // panel's Font.
    const CImage& lyric = drawn(2);
    const CImage& list = drawn(3);
    ASSERT_FALSE(lyric.IsNull());
    ASSERT_FALSE(list.IsNull());
    ASSERT_NE(input.lyricText.picture, nullptr);
    EXPECT_TRUE(testing_support::imagesEqual(lyric, *input.lyricText.picture));
    EXPECT_EQ(input.lyricText.rect, (RECT{12, 20, lyric.GetWidth() - 12, lyric.GetHeight() - 30}));
    ASSERT_TRUE(input.lyricText.colour.has_value());
    EXPECT_EQ(*input.lyricText.colour, HexToColor(page.panel().colours(2).Font));
    ASSERT_NE(input.playlistText.picture, nullptr);
    EXPECT_TRUE(testing_support::imagesEqual(list, *input.playlistText.picture));
    EXPECT_EQ(input.playlistText.rect, (RECT{10, 20, list.GetWidth() - 18, list.GetHeight() - 36}));
  }
}

TEST_F(ReadabilityPageTest, ADarkPhotoSkinReadsEverywhereOnceFixed) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    SCOPED_TRACE(skinType);
    build(skinType);
    ReadabilityInput input = ReadabilityInputOf(page, skinType);
    const std::vector<ReadabilityItem> before = CheckReadability(input);
    const std::vector<std::string> expected =
        skinType == ST_USEONLYMAIN
            ? std::vector<std::string>{"0:Display", "0:DispTime", "0:DispBitrate", "0:DispFreq", "1:Font",
                                       "2:Font",    "2:FocusFont", "3:Font",        "3:FocusFont", "6:Font"}
            : std::vector<std::string>{"0:Display", "0:DispTime", "0:DispBitrate", "0:DispFreq",
                                       "1:Font",    "2:Font",     "3:Font",        "6:Font"};
    EXPECT_EQ(keysOf(before), expected);
    EXPECT_FALSE(allPass(before));
    const std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
    EXPECT_FALSE(fixes.empty());
    for (const ReadabilityItem& item : CheckReadability(input))
      EXPECT_TRUE(item.passes) << item.window << " " << Utf16ToUtf8(item.item) << " " << item.ratio << " "
                               << describeColour(item.text) << " on " << describeColour(item.background);
    // The page's own records are the caller's to change: the panel still
    // holds the colours from before.
    for (const ReadabilityFix& f : fixes) {
      if (f.window == 0) continue;
      const WindowColor& old = page.panel().colours(f.window);
      EXPECT_EQ(HexToColor(f.item == u"Font" ? old.Font : old.FocusFont), f.before);
    }
  }
}

}  // namespace
