#include "app/core/helpers/colour_suggestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;

constexpr COLORREF kRed = RGB(220, 30, 40);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kOlive = RGB(128, 128, 0);
constexpr COLORREF kLightGrey = RGB(211, 211, 211);

// Vertical stripes, left to right, each `percent` of the width.
struct Stripe {
  COLORREF colour;
  int percent;
};

// Each boundary comes from the running sum of the percentages, so rounding does not add up from
// stripe to stripe. At width 1200 the parts 40, 30, 20 and 10 end at columns 480, 840, 1080 and
// 1200. The percentages must not total more than 100, or x would run past the right edge.
CImage stripes(std::int32_t width, std::int32_t height, const std::vector<Stripe>& parts) {
  CImage image = makeImage(width, height);
  std::int32_t x0 = 0;
  int sum = 0;
  for (const Stripe& s : parts) {
    sum += s.percent;
    const std::int32_t x1 = width * sum / 100;
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = x0; x < x1; ++x) testing_support::setPixelAt(image, x, y, s.colour);
    x0 = x1;
  }
  return image;
}

// A photo-like picture: bands of sky, cloud, grass, earth and shadow, each
// shaded across and grainy, so that the clustering has real work and many
// near colours to choose between.
CImage photoLike(std::int32_t width, std::int32_t height) {
  const COLORREF bands[] = {RGB(110, 160, 220), RGB(235, 235, 240), RGB(60, 140, 50), RGB(120, 80, 40),
                            RGB(30, 30, 35)};
  CImage image = makeImage(width, height);
  // The fixed seed paints the same picture in each run, so a failure can be repeated.
  std::uint32_t noise = 7;
  for (std::int32_t y = 0; y < height; ++y) {
    // Multiplying before dividing keeps the index within 0 to 4: at height 600 a band has 120
    // rows, and the last row gives 599 * 5 / 600 = 4.
    const COLORREF base = bands[y * 5 / height];
    for (std::int32_t x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps by definition, so the overflow here is harmless. The grain is
      // taken from the top byte.
      noise = noise * 1103515245u + 12345u;
      // Grain of -10 to 10 plus a ramp that climbs from -15 at the left edge to at most 14 at the
      // right, so -25 to 24 in all.
      const int shade = static_cast<int>((noise >> 24) % 21) - 10 + 30 * x / width - 15;
      // All three channels get the same shade. Without the clamp the bright band would wrap: 240 +
      // 24 = 264 would become 8 as a byte.
      auto channel = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + shade, 0, 255)); };
      testing_support::setPixelAt(image, x, y,
                                  RGB(channel(GetRValue(base)), channel(GetGValue(base)), channel(GetBValue(base))));
    }
  }
  return image;
}

std::shared_ptr<const PictureSource> sourceOf(CImage picture) {
  return PictureSource::fromImage(std::move(picture), SIZE{100, 100});
}

// What every result promises, whatever the picture.
void expectWellFormed(const std::vector<ColourSuggestion>& result, int count) {
  // A negative count is raised to 0 first; cast directly to size_t it would become a huge limit
  // that no result could exceed.
  EXPECT_LE(result.size(), static_cast<std::size_t>(std::max(count, 0)));
  double sum = 0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "candidate " << i << " " << describeColour(result[i].colour));
    EXPECT_GE(result[i].share, kMinSuggestionShare);
    if (i > 0) {
      // Equal shares are allowed; their order is not checked here.
      EXPECT_LE(result[i].share, result[i - 1].share) << "ordered by share";
    }
    sum += result[i].share;
    // Comparing with the earlier candidates only still covers each pair once.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GE(DeltaE(result[i].colour, result[j].colour), kMinSuggestionDistance)
          << "too near " << describeColour(result[j].colour);
  }
  // The shares may add up to less than 1, because small colours can be left out. The slack covers
  // rounding in the addition.
  EXPECT_LE(sum, 1.0 + 1e-12);
}

// Compares the shares bit for bit rather than within a tolerance, since repeated runs have to
// agree exactly. Order counts too.
bool sameResult(const std::vector<ColourSuggestion>& x, const std::vector<ColourSuggestion>& y) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i].colour != y[i].colour || x[i].share != y[i].share) return false;
  return true;
}

TEST(ColourSpace, KnownColoursAndDistances) {
  struct Known {
    COLORREF colour;
    OkLab lab;
  };
  // Reference OKLab values of the sRGB primaries and the two ends of grey.
  const Known known[] = {
      {RGB(0, 0, 0), {0, 0, 0}},
      {RGB(255, 255, 255), {1, 0, 0}},
      {RGB(255, 0, 0), {0.62796, 0.22486, 0.12585}},
      {RGB(0, 255, 0), {0.86644, -0.23389, 0.17950}},
      {RGB(0, 0, 255), {0.45201, -0.03246, -0.31153}},
  };
  // The reference values are rounded to five decimals, so the tolerance of 1e-4 leaves room for
  // that rounding.
  for (const Known& k : known) {
    SCOPED_TRACE(describeColour(k.colour));
    const OkLab lab = SrgbToOkLab(k.colour);
    EXPECT_NEAR(lab.L, k.lab.L, 1e-4);
    EXPECT_NEAR(lab.a, k.lab.a, 1e-4);
    EXPECT_NEAR(lab.b, k.lab.b, 1e-4);
  }
  // Black and white differ by 1 in L and by nothing in a and b, which fixes the scale of DeltaE at
  // 100 per unit of OKLab.
  EXPECT_NEAR(DeltaE(RGB(0, 0, 0), RGB(255, 255, 255)), 100.0, 1e-3);
  EXPECT_EQ(DeltaE(kOlive, kOlive), 0.0);
  EXPECT_DOUBLE_EQ(DeltaE(kRed, kNavy), DeltaE(kNavy, kRed));
}

TEST(ColourSpace, EveryColourSurvivesTheRoundTripAndFarPointsClamp) {
  // Steps of 3 reach both ends, as 255 = 3 * 85, and give 86 values per channel or 636056 colours.
  // ASSERT stops at the first mismatch instead of reporting thousands.
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 3) {
        const COLORREF c =
            RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
        ASSERT_EQ(OkLabToSrgb(SrgbToOkLab(c)), c) << describeColour(c);
      }
  EXPECT_EQ(OkLabToSrgb(OkLab{2, 0, 0}), RGB(255, 255, 255));
  EXPECT_EQ(OkLabToSrgb(OkLab{-1, 0, 0}), RGB(0, 0, 0));
  // Far beyond the reddest sRGB colour: each channel clamps on its own.
  const COLORREF farRed = OkLabToSrgb(OkLab{0.6, 0.5, 0});
  EXPECT_EQ(GetRValue(farRed), 255);
  EXPECT_EQ(GetGValue(farRed), 0);
}

TEST(ColourSuggestions, FourBlocksGiveTheirColoursInOrderOfArea) {
  // Reduced on the way (used at half size, sample below the used size), so
  // the pyramid, the filter and the block edges' mixed pixels all take part.
  const auto source = sourceOf(stripes(1200, 900, {{kRed, 40}, {kNavy, 30}, {kOlive, 20}, {kLightGrey, 10}}));
  const auto result = SuggestBackgroundColours(*source, SIZE{600, 450}, POINT{0, 0}, SIZE{600, 450});
  expectWellFormed(result, 5);
  // At least four rather than exactly four: a blend from the block edges may be offered as a
  // fifth. It has to be an ASSERT because the loop below indexes the first four.
  ASSERT_GE(result.size(), 4u);
  const Stripe expected[] = {{kRed, 40}, {kNavy, 30}, {kOlive, 20}, {kLightGrey, 10}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(::testing::Message() << "block " << i << " " << describeColour(expected[i].colour) << ", got "
                                      << describeColour(result[i].colour));
    // Resampling may shift a colour slightly and move some edge pixels, hence a tolerance of 2 in
    // colour and of 3 percentage points in share.
    EXPECT_LT(DeltaE(result[i].colour, expected[i].colour), 2.0);
    EXPECT_NEAR(result[i].share, expected[i].percent / 100.0, 0.03);
  }
}

TEST(ColourSuggestions, OnlyTheSkinAreaOfTheUsedPictureCounts) {
  // Red left half, navy right half, used at zoom 200.
  const auto source = sourceOf(stripes(300, 200, {{kRed, 50}, {kNavy, 50}}));
  // Twice the picture's 300x200, so in these coordinates red covers columns 0 to 299 and navy 300
  // to 599. The start and area of each case are in the same coordinates.
  const SIZE used{600, 400};
  struct Case {
    const char* what;
    POINT start;
    SIZE area;
    std::vector<COLORREF> colours;
  };
  // The mixed case spans columns 250 to 449: 50 red and 150 navy, so navy comes first with about
  // 75 per cent. The case past the edge asks for columns up to 999, of which only 450 to 599
  // exist. The tiny area is the very last pixel.
  const Case cases[] = {
      {"inside the red half", {20, 30}, {250, 200}, {kRed}},
      {"inside the navy half", {320, 0}, {275, 400}, {kNavy}},
      {"more navy than red", {250, 100}, {200, 100}, {kNavy, kRed}},
      {"running past the right edge: the rest is not black", {450, 0}, {550, 500}, {kNavy}},
      {"a tiny area", {599, 399}, {1, 1}, {kNavy}},
      {"a sliver", {10, 0}, {3, 400}, {kRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = SuggestBackgroundColours(*source, used, c.start, c.area);
    expectWellFormed(result, 5);
    // The exact size also shows that neither the missing part of an area nor the seam between the
    // halves adds a candidate of its own.
    ASSERT_EQ(result.size(), c.colours.size());
    for (std::size_t i = 0; i < c.colours.size(); ++i)
      EXPECT_LT(DeltaE(result[i].colour, c.colours[i]), 2.0) << describeColour(result[i].colour);
  }
}

TEST(ColourSuggestions, NothingToSuggest) {
  const auto source = sourceOf(makeImage(40, 30, kOlive));
  struct Case {
    const char* what;
    SIZE used;
    POINT start;
    SIZE area;
    int count;
  };
  // The two outside cases touch the picture without overlapping it: column 40 is the first one
  // past a width of 40, and an area of 20 from -20 ends just before column 0.
  const Case cases[] = {
      {"empty area", {40, 30}, {0, 0}, {0, 10}, 5},
      {"area beyond the used picture", {40, 30}, {40, 0}, {10, 10}, 5},
      {"area above and left of it", {40, 30}, {-20, -20}, {20, 20}, 5},
      {"no used size", {0, 0}, {0, 0}, {10, 10}, 5},
      {"no candidates asked for", {40, 30}, {0, 0}, {10, 10}, 0},
      {"a negative count", {40, 30}, {0, 0}, {10, 10}, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(SuggestBackgroundColours(*source, c.used, c.start, c.area, c.count).empty());
  }
}

TEST(ColourSuggestions, AFlatPictureGivesOneCandidateCoveringAll) {
  const auto source = sourceOf(makeImage(800, 600, kLightGrey));
  // One large area and one of only 21 pixels, both wholly inside the used picture.
  for (const SIZE area : {SIZE{550, 500}, SIZE{7, 3}}) {
    SCOPED_TRACE(::testing::Message() << area.cx << "x" << area.cy);
    const auto result = SuggestBackgroundColours(*source, SIZE{800, 600}, POINT{100, 50}, area);
    ASSERT_EQ(result.size(), 1u);
    // Exact equality: averaging equal pixels and converting to OKLab and back must not shift the
    // colour by even one step.
    EXPECT_EQ(result[0].colour, kLightGrey);
    EXPECT_DOUBLE_EQ(result[0].share, 1.0);
  }
}

TEST(ColourSuggestions, NearShadesCountWithTheLargerOne) {
  // Two colours in a 70 : 30 split, near or far apart: the near shade adds its
  // area to the larger colour instead of being offered on its own.
  struct Case {
    COLORREF larger;
    COLORREF smaller;
  };
  const Case cases[] = {
      {RGB(128, 128, 128), RGB(134, 134, 134)},  // about 2 apart
      {RGB(128, 128, 128), RGB(150, 150, 150)},  // about 7 apart
      {RGB(128, 128, 128), RGB(168, 168, 168)},  // about 12 apart
      {RGB(200, 40, 40), RGB(40, 40, 200)},      // far apart
  };
  for (const Case& c : cases) {
    const double apart = DeltaE(c.larger, c.smaller);
    SCOPED_TRACE(::testing::Message() << describeColour(c.larger) << " and " << describeColour(c.smaller) << ", "
                                      << apart << " apart");
    // The picture is used at its own size and the split falls on a whole column, 70 of 100, so no
    // blended pixels arise and the colours can be compared exactly.
    const auto source = sourceOf(stripes(100, 50, {{c.larger, 70}, {c.smaller, 30}}));
    const auto result = SuggestBackgroundColours(*source, SIZE{100, 50}, POINT{0, 0}, SIZE{100, 50});
    expectWellFormed(result, 5);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result[0].colour, c.larger);
    // The measured distance decides which outcome is expected, so the cases follow
    // kMinSuggestionDistance if that constant changes.
    if (apart < kMinSuggestionDistance) {
      ASSERT_EQ(result.size(), 1u);
      // The smaller colour's 30 per cent must be added to the larger one, not dropped, or the
      // share would stay at 0.7.
      EXPECT_DOUBLE_EQ(result[0].share, 1.0);
    } else {
      ASSERT_EQ(result.size(), 2u);
      EXPECT_EQ(result[1].colour, c.smaller);
      EXPECT_NEAR(result[0].share, 0.7, 1e-12);
    }
  }
}

TEST(ColourSuggestions, SmallPatchesAreOfferedFromOnePerCent) {
  struct Case {
    SIZE patch;
    std::size_t candidates;
  };
  // The area has 10000 pixels, so the patches of 50, 100 and 200 pixels cover 0.5, 1 and 2 per
  // cent. The middle case sits exactly on the limit and shows that the limit itself is included.
  const Case cases[] = {
      {{5, 10}, 1},   // half a per cent of the area: left out
      {{10, 10}, 2},  // one per cent
      {{10, 20}, 2},  // two per cent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "patch " << c.patch.cx << "x" << c.patch.cy);
    CImage picture = makeImage(100, 100, kLightGrey);
    for (std::int32_t y = 0; y < c.patch.cy; ++y)
      for (std::int32_t x = 0; x < c.patch.cx; ++x) testing_support::setPixelAt(picture, 40 + x, 30 + y, kRed);
    const auto source = sourceOf(std::move(picture));
    const auto result = SuggestBackgroundColours(*source, SIZE{100, 100}, POINT{0, 0}, SIZE{100, 100});
    expectWellFormed(result, 5);
    ASSERT_EQ(result.size(), c.candidates);
    EXPECT_EQ(result[0].colour, kLightGrey);
    if (c.candidates == 2) {
      EXPECT_EQ(result[1].colour, kRed);
      // The patch must keep its exact area, for example 10 * 20 / 10000 = 0.02.
      EXPECT_DOUBLE_EQ(result[1].share, c.patch.cx * c.patch.cy / 10000.0);
    }
  }
}

TEST(ColourSuggestions, APhotoGivesDistinctCandidatesUpToTheCountAsked) {
  const auto source = sourceOf(photoLike(900, 600));
  // Counts below, at and above the number of bands: asking for 3 must give exactly 3, while asking
  // for 8 must give between 5 and 8.
  for (const int count : {1, 3, 5, 8}) {
    SCOPED_TRACE(::testing::Message() << "count " << count);
    const auto result = SuggestBackgroundColours(*source, SIZE{900, 600}, POINT{0, 0}, SIZE{900, 600}, count);
    expectWellFormed(result, count);
    // Five bands of plainly different colours.
    EXPECT_GE(result.size(), static_cast<std::size_t>(std::min(count, 5)));
  }
}

TEST(ColourSuggestions, TheSameOnEveryRunAndThread) {
  const auto source = sourceOf(photoLike(900, 600));
  // The used size is 1.5 times the picture, so the runs also cover enlargement. The lambda holds
  // source by reference, which stays valid because both threads are joined before the test ends.
  auto run = [&] { return SuggestBackgroundColours(*source, SIZE{1350, 900}, POINT{300, 200}, SIZE{550, 500}); };
  const auto first = run();
  // Two empty results would compare as equal and prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(sameResult(first, run()));
  // Each thread writes only its own element, so no lock is needed; the results are read after both
  // joins. The threads share one source, so concurrent reading of it is tested as well.
  std::vector<ColourSuggestion> onThread[2];
  std::thread a([&] { onThread[0] = run(); });
  std::thread b([&] { onThread[1] = run(); });
  a.join();
  b.join();
  EXPECT_TRUE(sameResult(first, onThread[0]));
  EXPECT_TRUE(sameResult(first, onThread[1]));
}

// A flat area still gets five proposals: the area's own colour first, the
// photo's accents from elsewhere next, then tones of the first; every two
// plainly different.
TEST(ColourProposals, AFlatAreaIsFilledFromThePhotoAndWithTones) {
  struct Case {
    const char* what;
    CImage picture;
    std::vector<ColourOrigin> origins;
  };
  CImage skyAndBoat = makeImage(400, 300, RGB(120, 170, 230));
  for (std::int32_t y = 240; y < 280; ++y)
    for (std::int32_t x = 300; x < 380; ++x) testing_support::setPixelAt(skyAndBoat, x, y, kRed);
  const Case cases[] = {
      {"a sky with a red boat outside the area", std::move(skyAndBoat),
       {ColourOrigin::kArea, ColourOrigin::kPhoto, ColourOrigin::kTint, ColourOrigin::kTint, ColourOrigin::kTint}},
      {"one colour everywhere", makeImage(400, 300, kOlive),
       {ColourOrigin::kArea, ColourOrigin::kTint, ColourOrigin::kTint, ColourOrigin::kTint, ColourOrigin::kTint}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto source = sourceOf(CImage(c.picture));
    const auto result = ProposeBackgroundColours(*source, SIZE{400, 300}, POINT{10, 10}, SIZE{200, 100});
    std::vector<ColourOrigin> origins;
    for (const ColourProposal& p : result) origins.push_back(p.origin);
    EXPECT_EQ(origins, c.origins);
    EXPECT_EQ(result.front().colour, c.picture.GetPixel(20, 20)) << describeColour(result.front().colour);
    for (std::size_t i = 0; i < result.size(); ++i)
      for (std::size_t j = i + 1; j < result.size(); ++j)
        EXPECT_GE(DeltaE(result[i].colour, result[j].colour), kMinSuggestionDistance) << i << " and " << j;
  }
  // The boat's red is the accent.
  const auto boat = ProposeBackgroundColours(*sourceOf(CImage(cases[0].picture)), SIZE{400, 300}, POINT{10, 10},
                                             SIZE{200, 100});
  ASSERT_GE(boat.size(), 2u);
  EXPECT_LT(DeltaE(boat[1].colour, kRed), 3.0) << describeColour(boat[1].colour);
}

TEST(ColourProposals, AnAreaOfManyColoursKeepsItsOwn) {
  const auto source = sourceOf(photoLike(900, 600));
  const auto area = SuggestBackgroundColours(*source, SIZE{900, 600}, POINT{0, 0}, SIZE{900, 600});
  const auto proposed = ProposeBackgroundColours(*source, SIZE{900, 600}, POINT{0, 0}, SIZE{900, 600});
  ASSERT_EQ(proposed.size(), 5u);
  ASSERT_GE(area.size(), 5u);
  for (std::size_t i = 0; i < proposed.size(); ++i) {
    EXPECT_EQ(proposed[i].colour, area[i].colour);
    EXPECT_EQ(proposed[i].origin, ColourOrigin::kArea);
  }
}

}  // namespace
