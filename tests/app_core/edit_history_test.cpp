// Step 2's one history: every kind of edit, undone and redone, gives back
// exactly the skin the save would write before and after it.

#include "app/core/pages/edit_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/drawing/skin_sheets.h"
#include "app/core/pages/skin_setting_page.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
using wizard_testing::AnsweredDialogs;
using wizard_testing::PatternPicture;
using wizard_testing::TestEnvironment;

/// The skin as the save would write it: the thirteen layouts as text and
/// the seven window bitmaps.
struct Output {
  std::vector<std::u16string> layouts;
  std::array<CImage, kSkinSheetCount> bitmaps;
};

Output outputOf(SkinSettingPage& page) {
  SkinFiles files = WriteSkinInMemory(page.sheetSources(), page.skinpress(), page.imageControl());
  Output out;
  for (int i = 0; i < kLayoutCount; ++i)
    out.layouts.push_back(files.present[static_cast<std::size_t>(i)] ? MakeXmlString(&files.layouts->layoutRoots[i])
                                                                      : u"");
  for (std::size_t i = 0; i < kSkinSheetCount; ++i) out.bitmaps[i] = std::move(files.bitmaps[i]);
  return out;
}

/// Empty when equal, else what differs first.
std::string difference(const Output& a, const Output& b) {
  for (std::size_t i = 0; i < a.layouts.size(); ++i) {
    if (a.layouts[i] != b.layouts[i]) return "layout " + std::to_string(i);
  }
  for (std::size_t i = 0; i < kSkinSheetCount; ++i) {
    const CImage& x = a.bitmaps[i];
    const CImage& y = b.bitmaps[i];
    if (x.IsNull() != y.IsNull() || x.GetWidth() != y.GetWidth() || x.GetHeight() != y.GetHeight())
      return "bitmap " + std::to_string(i) + " size";
    for (std::int32_t py = 0; py < x.GetHeight(); ++py) {
      for (std::int32_t px = 0; px < x.GetWidth(); ++px) {
        if (x.GetPixel(px, py) != y.GetPixel(px, py))
          return "bitmap " + std::to_string(i) + " pixel " + std::to_string(px) + "," + std::to_string(py);
      }
    }
  }
  return {};
}

POINT centreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Public: the table of edits below drives the fixture.
class EditHistoryTest : public ::testing::Test {
 public:
  EditHistoryTest()
      : environment(TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        page(context, environment, dialogs) {}

  /// `noisy`: a picture of full-channel noise, over which no text colour
  /// reads (the readability fix lays panels).
  void build(int skinType = ST_USEONLYMAIN, bool noisy = false) {
    builtType = skinType;
    SkinData& d = context.skinData;
    d.SkinType = skinType;
    d.Template = 1;
    d.DetailSkinType = 0;
    d.SkinSize = SIZE{275, 100};
    d.SkinWholeSize = skinType == ST_USEALLWINDOW ? SIZE{550, 500} : SIZE{};
    d.StartPoint = POINT{3, 2};
    d.Zoomed = 0;
    d.UsedImageSize = SIZE{600, 520};
    page.enter(PictureSource::fromImage(noisy ? noise() : PatternPicture(600, 520), SIZE{380, 295}));
  }
  static CImage noise() {
    CImage image = PatternPicture(600, 520);
    std::uint32_t bits = 17;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
      for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
        bits = bits * 1664525u + 1013904223u;
        const std::uint32_t b = bits >> 24;
        testing_support::setPixelAt(image, x, y, RGB(b & 1 ? 255 : 0, b & 2 ? 255 : 0, b & 4 ? 255 : 0));
      }
    }
    return image;
  }
  int builtType = ST_USEONLYMAIN;

  POINT centreOfControl(std::u16string_view name) {
    _tagXMLNode* list = page.skinpress().layoutRoots[0].childAt(1);
    for (const auto& c : list->children) {
      const std::u16string* n = c->attributeValueAt(0);
      if (!n || *n != name) continue;
      const ImageRect r = page.imageControl().GetLayoutRect(c.get());
      const RECT area = page.skinArea();
      return POINT{area.left + r.left + r.width / 2, area.top + r.top + r.height / 2};
    }
    ADD_FAILURE() << "no control " << Utf16ToUtf8(std::u16string(name));
    return {};
  }
  void drag(POINT from, POINT to) {
    page.mousePress(from);
    page.mouseMove(to);
    page.mouseRelease(to);
  }
  void click(POINT at) {
    page.mousePress(at);
    page.mouseRelease(at);
  }
  void chip(int item, ColourItem which, COLORREF colour) {
    page.selectWindowItem(item);
    dialogs.colours.push_back(colour);
    page.panel().chipClicked(which);
  }

  TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  AppEnvironment environment;
  SkinSettingPage page;
};

struct EditCase {
  const char* name;
  EditKind kind;
  // Made before the edit, not part of it (undo stops at its end).
  std::function<void(EditHistoryTest&)> prepare;
  std::function<void(EditHistoryTest&)> edit;
};

const std::vector<EditCase>& editCases() {
  static const std::vector<EditCase> cases = {
      {"picked colour", EditKind::kPickedColour, [](EditHistoryTest& t) { t.page.setPickMode(true); },
       [](EditHistoryTest& t) { t.click(centreOf(t.page.skinArea())); }},
      {"suggested colour", EditKind::kSuggestedColour, nullptr,
       [](EditHistoryTest& t) { t.page.chooseSuggestedColour(t.page.suggestedColours().size() - 1); }},
      {"background colour dialog", EditKind::kBackgroundColour, nullptr,
       [](EditHistoryTest& t) {
         t.dialogs.colours.push_back(RGB(30, 140, 200));
         t.page.chooseBackgroundColour();
       }},
      {"lyric chip", EditKind::kWindowColour, nullptr,
       [](EditHistoryTest& t) { t.chip(2, ColourItem::kFont, RGB(250, 10, 120)); }},
      {"playlist chip", EditKind::kWindowColour, nullptr,
       [](EditHistoryTest& t) { t.chip(3, ColourItem::kFocusTop, RGB(9, 99, 199)); }},
      {"band picture", EditKind::kBandPicture, nullptr,
       [](EditHistoryTest& t) {
         t.page.selectWindowItem(4);
         const std::filesystem::path file = t.home.path() / "band.bmp";
         ASSERT_EQ(PatternPicture(90, 60).Save(file), ImageStatus::kOk);
         t.dialogs.files.push_back(file);
         t.page.panel().openBandPicture([](SIZE, const std::filesystem::path&) { return POINT{5, 4}; });
       }},
      {"readability fix", EditKind::kReadabilityFix,
       [](EditHistoryTest& t) {
         // A lyric text in its own background colour cannot be read.
         t.chip(2, ColourItem::kFont, t.page.panel().chipColour(ColourItem::kBg));
       },
       [](EditHistoryTest& t) { ASSERT_TRUE(t.page.fixReadability()); }},
      {"readability panel", EditKind::kReadabilityFix, [](EditHistoryTest& t) { t.build(t.builtType, true); },
       [](EditHistoryTest& t) { ASSERT_TRUE(t.page.fixReadability()); }},
      {"button move", EditKind::kButtonMove, [](EditHistoryTest& t) { t.page.panel().setButtonBox(true); },
       [](EditHistoryTest& t) {
         const POINT play = t.centreOfControl(u"Play");
         t.drag(play, POINT{play.x + 9, play.y - 4});
       }},
      {"button colour", EditKind::kButtonColour,
       [](EditHistoryTest& t) {
         t.page.panel().setButtonBox(true);
         t.click(t.centreOfControl(u"Stop"));
       },
       [](EditHistoryTest& t) {
         t.dialogs.colours.push_back(RGB(255, 128, 0));
         t.page.recolourSelected();
       }},
  };
  return cases;
}

TEST_F(EditHistoryTest, EveryEditUndoesAndRedoesToTheSavedSkinExactly) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    for (const EditCase& c : editCases()) {
      // The all-windows skin edits the main window only.
      if (skinType == ST_USEALLWINDOW && (c.kind == EditKind::kWindowColour || c.kind == EditKind::kBandPicture ||
                                          std::string(c.name) == "readability fix"))
        continue;
      SCOPED_TRACE(std::string(c.name) + (skinType == ST_USEALLWINDOW ? ", all windows" : ", main only"));
      build(skinType);
      if (c.prepare) c.prepare(*this);
      const std::size_t steps = page.history().size();
      const Output before = outputOf(page);
      const COLORREF colourBefore = page.currentColour();
      c.edit(*this);
      ASSERT_EQ(page.history().size(), steps + 1);
      EXPECT_EQ(page.undoKind(), c.kind);
      EXPECT_FALSE(page.canRedo());
      const Output after = outputOf(page);
      const COLORREF colourAfter = page.currentColour();
      ASSERT_NE(difference(before, after), "") << "the edit changed nothing";

      ASSERT_TRUE(page.undo());
      EXPECT_EQ(difference(outputOf(page), before), "");
      EXPECT_EQ(page.currentColour(), colourBefore);
      EXPECT_EQ(context.skinData.MainColor, colourBefore);
      EXPECT_EQ(page.redoKind(), c.kind);
      ASSERT_TRUE(page.redo());
      EXPECT_EQ(difference(outputOf(page), after), "");
      EXPECT_EQ(page.currentColour(), colourAfter);
      ASSERT_TRUE(page.undo());
      EXPECT_EQ(difference(outputOf(page), before), "");
    }
  }
}

TEST_F(EditHistoryTest, AllTheWayBackAndForwardThroughMixedEdits) {
  build();
  const Output entered = outputOf(page);
  std::vector<Output> states;
  for (const EditCase& c : editCases()) {
    if (std::string(c.name) == "readability panel") continue;  // it enters the step afresh
    if (c.prepare) c.prepare(*this);
    c.edit(*this);
    states.push_back(outputOf(page));
  }
  const std::size_t steps = page.history().size();
  while (page.canUndo()) ASSERT_TRUE(page.undo());
  EXPECT_FALSE(page.undo());
  EXPECT_EQ(difference(outputOf(page), entered), "");
  for (std::size_t i = 0; i < steps; ++i) ASSERT_TRUE(page.redo());
  EXPECT_FALSE(page.redo());
  EXPECT_EQ(difference(outputOf(page), states.back()), "");
}

TEST_F(EditHistoryTest, AfterUndoAndRedoTheFixKnowsWhichPanelsThereAre) {
  build(ST_USEONLYMAIN, true);
  ASSERT_TRUE(page.fixReadability());
  const Output fixed = outputOf(page);
  ASSERT_FALSE(page.canFixReadability(page.readability())) << "the panel leaves nothing to fix";
  // Undone: the panel is gone, and the fix lays it again, as the first time.
  page.undo();
  EXPECT_TRUE(page.canFixReadability(page.readability()));
  ASSERT_TRUE(page.fixReadability());
  EXPECT_EQ(difference(outputOf(page), fixed), "");
  // Undone and redone: the panel is back, the fix has nothing to add.
  page.undo();
  page.redo();
  EXPECT_EQ(difference(outputOf(page), fixed), "");
  EXPECT_FALSE(page.canFixReadability(page.readability()));
}

TEST_F(EditHistoryTest, ANewEditDropsRedoAndANoOpIsNotRecorded) {
  build();
  dialogs.colours.push_back(RGB(1, 2, 3));
  page.chooseBackgroundColour();
  chip(2, ColourItem::kFont, RGB(200, 0, 0));
  ASSERT_EQ(page.history().size(), 2u);
  page.undo();
  EXPECT_EQ(page.redoKind(), EditKind::kWindowColour);
  // A cancelled dialog changes nothing and is no edit: redo stays.
  page.chooseBackgroundColour();
  EXPECT_TRUE(page.canRedo());
  page.panel().chipClicked(ColourItem::kFont);
  EXPECT_TRUE(page.canRedo());
  chip(3, ColourItem::kFont, RGB(0, 200, 0));
  EXPECT_FALSE(page.canRedo());
  EXPECT_EQ(page.history().size(), 2u);
  EXPECT_EQ(page.undoKind(), EditKind::kWindowColour);
}

TEST_F(EditHistoryTest, TheToolUndoButtonsTakeBackOnlyTheirOwnKindOnTop) {
  build();
  page.panel().setButtonBox(true);
  const POINT play = centreOfControl(u"Play");
  drag(play, POINT{play.x + 6, play.y});
  const Output moved = outputOf(page);
  dialogs.colours.push_back(RGB(9, 9, 9));
  page.chooseBackgroundColour();
  // A later colour edit lies on top: the move button leaves it alone.
  EXPECT_EQ(page.undoDepth(), 0u);
  EXPECT_FALSE(page.canUndoReadabilityFix());
  page.undoMove();
  EXPECT_EQ(page.undoKind(), EditKind::kBackgroundColour);
  page.undo();
  EXPECT_EQ(difference(outputOf(page), moved), "");
  EXPECT_EQ(page.undoDepth(), 1u);
  page.undoMove();
  EXPECT_FALSE(page.canUndo());
  // The moved control is selected again, where its layout now says.
  ASSERT_EQ(page.selection().size(), 1u);
  EXPECT_EQ(page.selection().front().control->attributeValueAt(0) ? *page.selection().front().control->attributeValueAt(0)
                                                                    : u"",
            u"Play");
  EXPECT_EQ(centreOf(page.selection().front().rect), centreOfControl(u"Play"));
}

TEST_F(EditHistoryTest, EnteringTheStepAgainStartsAFreshHistory) {
  build();
  dialogs.colours.push_back(RGB(1, 2, 3));
  page.chooseBackgroundColour();
  ASSERT_TRUE(page.canUndo());
  build();
  EXPECT_FALSE(page.canUndo());
  EXPECT_FALSE(page.canRedo());
  EXPECT_FALSE(page.undo());
}

TEST(EditHistory, KeepsAtMostItsLimitAndSharesWhatDidNotChange) {
  EditHistory history;
  PageState first;
  first.colours.current = 1;
  history.start(first);
  for (std::size_t i = 0; i < EditHistory::kMaxSteps + 5; ++i) {
    PageState s;
    s.colours.current = static_cast<COLORREF>(i + 2);
    history.record(EditKind::kWindowColour, s);
  }
  EXPECT_EQ(history.size(), EditHistory::kMaxSteps);
  std::size_t undone = 0;
  while (history.undo().step) ++undone;
  EXPECT_EQ(undone, EditHistory::kMaxSteps);
  // Undo ends at the state after the fifth edit, the first five dropped.
  EXPECT_EQ(history.current().colours.current, 6u);
}

TEST_F(EditHistoryTest, AStepHoldsOnlyThePicturesItsEditChanged) {
  build();
  chip(2, ColourItem::kFont, RGB(200, 0, 0));
  page.undo();
  const PageState& start = page.history().current();
  page.redo();
  const PageState& after = page.history().current();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.pictures.size(); ++i) changed += after.pictures[i] != start.pictures[i];
  // The lyric sample only.
  EXPECT_EQ(changed, 1u);
}

}  // namespace
