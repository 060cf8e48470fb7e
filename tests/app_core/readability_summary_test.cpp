#include "app/core/pages/readability_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/strings/string_table.h"

namespace {

ReadabilityItem failing(int window, std::u16string item, double ratio) {
  ReadabilityItem r;
  r.window = window;
  r.item = std::move(item);
  r.ratio = ratio;
  r.passes = false;
  return r;
}

ReadabilityItem passing(int window, std::u16string item) {
  ReadabilityItem r = failing(window, std::move(item), 7.0);
  r.passes = true;
  return r;
}

using Line = ReadabilitySummary::Line;

TEST(ReadabilitySummary, OneLinePerWindowAndKindWithItsWorstRatio) {
  struct Case {
    const char* what;
    std::vector<ReadabilityItem> items;
    int selectedWindow;
    std::vector<Line> lines;
    std::vector<ColourItem> flagged;
  };
  const Case cases[] = {
      {"everything passes", {passing(0, u"Display"), passing(1, u"Font")}, 0, {}, {}},
      {"the main window's display texts make one line at their worst",
       {failing(0, u"Display", 3.1), failing(0, u"DispBitrate", 2.0), failing(0, u"DispFreq", 4.0)},
       0,
       {{strings::kWindowMain, strings::kReadabilityDisplayText, 2.0}},
       {ColourItem::kFont, ColourItem::kFont, ColourItem::kFont}},
      {"Font and FocusFont of a window are two lines; only the selected window is flagged",
       {failing(2, u"Font", 2.5), failing(2, u"FocusFont", 1.5), failing(6, u"Font", 3.0)},
       2,
       {{strings::kWindowLyric, strings::kColourFont, 2.5},
        {strings::kWindowLyric, strings::kColourFocusFont, 1.5},
        {strings::kWindowBand, strings::kColourFont, 3.0}},
       {ColourItem::kFont, ColourItem::kFocusFont}},
      {"passing texts neither make a line nor lower one",
       {failing(3, u"Font", 4.0), passing(3, u"Font"), passing(1, u"Font")},
       1,
       {{strings::kWindowPlaylist, strings::kColourFont, 4.0}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadabilitySummary summary(c.items, c.selectedWindow);
    for (const Line& l : summary.lines()) EXPECT_EQ(l.colourBest, 0);  // a colour fixes each
    EXPECT_EQ(summary.fails(), !c.lines.empty());
    EXPECT_EQ(summary.lines(), c.lines);
    EXPECT_EQ(summary.flagged(), c.flagged);
  }
}

TEST(ReadabilitySummary, TextsFillTheBoxAndCountTheRest) {
  EXPECT_EQ(ReadabilitySummary({}, 0).shownTexts(),
            std::vector<std::string>{strings::text(strings::kReadabilityAllGood)});

  const ReadabilitySummary one({failing(1, u"Font", 2.04)}, 0);
  ASSERT_EQ(one.shownTexts().size(), 1u);
  EXPECT_EQ(one.shownTexts()[0],
            strings::fill(strings::text(strings::kReadabilityItem), {},
                          {strings::text(strings::kWindowEqualizer), strings::text(strings::kColourFont), "2.0"}));

  // Four lines fit; a fifth makes the fourth "and 2 more".
  std::vector<ReadabilityItem> items = {failing(0, u"Display", 1.1), failing(1, u"Font", 1.2), failing(2, u"Font", 1.3),
                                        failing(3, u"Font", 1.4)};
  EXPECT_EQ(ReadabilitySummary(items, 0).shownTexts().size(), ReadabilitySummary::kShownLines);
  items.push_back(failing(6, u"Font", 1.5));
  const std::vector<std::string> shown = ReadabilitySummary(items, 0).shownTexts();
  ASSERT_EQ(shown.size(), ReadabilitySummary::kShownLines);
  EXPECT_EQ(shown.back(), strings::fill(strings::text(strings::kReadabilityMore), {2}));
  EXPECT_NE(shown[2].find("1.3"), std::string::npos);
}

TEST(ReadabilitySummary, ALineNoColourFixesSaysTheBestAColourReaches) {
  // Over a busy picture: the title reaches 3.9 at best, the bitrate 2.6;
  // the line takes the lower and says a panel goes behind.
  ReadabilityItem title = failing(0, u"Display", 1.4);
  title.colourCanFix = false;
  title.bestRatio = 3.9;
  ReadabilityItem bitrate = failing(0, u"DispBitrate", 1.2);
  bitrate.colourCanFix = false;
  bitrate.bestRatio = 2.6;
  const ReadabilityItem font = failing(1, u"Font", 2.0);  // a colour is enough
  const ReadabilitySummary summary({title, bitrate, font}, 0);
  ASSERT_EQ(summary.lines().size(), 2u);
  EXPECT_EQ(summary.lines()[0].colourBest, 2.6);
  EXPECT_EQ(summary.lines()[1].colourBest, 0);
  const std::vector<std::string> shown = summary.shownTexts();
  EXPECT_EQ(shown[0], strings::fill(strings::text(strings::kReadabilityNeedsPanel), {},
                                    {strings::text(strings::kWindowMain), strings::text(strings::kReadabilityDisplayText),
                                     "1.2", "2.6"}));
  EXPECT_EQ(shown[1].find("(", 0), std::string::npos);
}

}  // namespace
