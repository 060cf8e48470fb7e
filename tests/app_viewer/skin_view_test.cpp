// The skin viewer's core: windows drawn as the player shows them, pixel by
// pixel against pictures computed in the fixture; the disagreements between a
// layout and its bitmap; packages unpacked with the archive component into a
// temporary folder that is gone afterwards; damaged and hostile packages.

#include "app/core/drawing/skin_view.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/xml/xml_node.h"
#include "engine/xml/xml_text.h"
#include "platform/text.h"
#include "tests/app_viewer/skin_fixture.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::imagesEqual;
using testing_support::pixelAt;
using testing_support::TempFolder;
using namespace viewer_testing;

using Kind = SkinFindingKind;
using FindingKey = std::pair<Kind, std::string>;

// Keeps only kind and subject, in the order found, so comparing two key lists also checks the
// order, the number and any duplicates of the findings. The wording of the messages stays out of
// the comparison.
std::vector<FindingKey> keysOf(const std::vector<SkinFinding>& findings) {
  std::vector<FindingKey> keys;
  for (const SkinFinding& f : findings) keys.emplace_back(f.kind, f.subject);
  return keys;
}

// Failure text only. Each finding starts on a new indented line, so the list reads well after
// gtest's own message; no findings give an empty string.
std::string describe(const std::vector<SkinFinding>& findings) {
  std::string out;
  for (const SkinFinding& f : findings) out += "\n  " + FormatSkinFinding(f);
  return out;
}

// Owns the tree of one layout text. The constructor looks at no result from the parser: whatever
// is in `root` afterwards goes to the drawing, which is how the hostile layouts below get there.
// The object must outlive the uses of `root`.
struct Parsed {
  _tagXMLNode root;
  explicit Parsed(std::string_view text) { ParseLayoutText(Utf8ToUtf16(text), &root); }
};

// Points the system's temporary folder at a test folder for one scope, so
// that a test sees what the viewer leaves behind there.
class ScopedTemporaryFolder {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid once the environment changes.
  explicit ScopedTemporaryFolder(const fs::path& folder) {
    if (const char* old = ::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  // Also runs when a failed ASSERT leaves the test early, so one test's folder does not leak into
  // the next. Declare the object after the TempFolder it points at: it is then destroyed first,
  // and TMPDIR is restored while that folder object still exists.
  ~ScopedTemporaryFolder() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  // Empty when TMPDIR was not set at all. That differs from a variable set to an empty string,
  // which has to be put back as such rather than removed.
  std::optional<std::string> old_;
};

// The directory test comes first because is_empty throws for a path that does not exist; a missing
// folder gives false here instead. It also keeps out a regular file of size zero, which is_empty
// would accept.
bool isEmptyFolder(const fs::path& folder) { return fs::is_directory(folder) && fs::is_empty(folder); }

// ---------------------------------------------------------------------------
// One window.

TEST(SkinWindowDrawing, BackgroundThenTheFirstStateOfEveryVisibleControl) {
  // `index` tells DrawSkinWindow which window the layout describes; `sheet` is the bitmap the
  // pieces are cut from, and `expected` is painted without reading that sheet.
  struct Case {
    const char* what;
    std::int32_t index;
    std::string_view layout;
    CImage sheet;
    CImage expected;
  };
  const Case cases[] = {
      // Hidden toggle skipped, Close at (-10, -6) from the far edges, the
      // slider's track rather than its thumb, a Static without state ignored.
      {"main window", 0, kControlLayout, controlSheet(), expectedControlWindow()},
      // The background is cut from entry 0's own place, (1, 1).
      {"equalizer", 1, kEqualizerLayout, equalizerSheet(), expectedEqualizerWindow()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed layout(c.layout);
    std::vector<SkinFinding> findings;
    // The findings start empty for each row and must stay so: a correct picture with a needless
    // complaint fails as well.
    const CImage window = DrawSkinWindow(c.index, layout.root, c.sheet, &findings);
    EXPECT_TRUE(imagesEqual(c.expected, window));
    EXPECT_TRUE(findings.empty()) << describe(findings);
  }
}

TEST(SkinWindowDrawing, SliderThumbsStandAtTheirPlaceAlongTheLongerSide) {
  struct Case {
    const char* what;
    RECT slider;
    SIZE thumb;
    double fraction;
    RECT expected;
  };
  const Case cases[] = {
      {"across, at the start", {8, 58, 267, 66}, {14, 8}, 0.0, {8, 58, 22, 66}},
      {"across, at the end", {8, 58, 267, 66}, {14, 8}, 1.0, {253, 58, 267, 66}},
      {"across, 0.4 of the travel", {8, 58, 267, 66}, {14, 8}, 0.4, {106, 58, 120, 66}},
      {"a lower thumb is centred across", {0, 0, 100, 9}, {10, 5}, 0.5, {45, 2, 55, 7}},
      {"upright, fraction past the end", {5, 20, 13, 120}, {8, 10}, 3.0, {5, 110, 13, 120}},
      {"upright, before the start", {5, 20, 13, 120}, {8, 10}, -1.0, {5, 20, 13, 30}},
      {"a thumb longer than the track stays at its start", {0, 0, 10, 4}, {16, 4}, 0.7, {0, 0, 16, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT got = SliderThumbRect(c.slider, c.thumb, c.fraction);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
  }

  // Drawn: the sample place, and at rest the start; the thumb is the cyan
  // 3 x 3 entry of the fixture.
  const Parsed layout(kControlLayout);
  EXPECT_TRUE(imagesEqual(expectedControlWindow(9), DrawSkinWindow(0, layout.root, controlSheet())));
  SkinDrawOptions rest;
  rest.atRest = true;
  EXPECT_TRUE(imagesEqual(expectedControlWindow(2), DrawSkinWindow(0, layout.root, controlSheet(), nullptr, rest)));
}

TEST(SkinWindowDrawing, TheFilledPartRunsFromTheTrackStartToTheThumbCentre) {
  // Track 20 x 3 at (2, 12): "bground" magenta, "advanced" green, thumb cyan.
  std::string text(kControlLayout);
  const std::size_t at = text.find("<thumb bitmap");
  ASSERT_NE(at, std::string::npos);
  text.insert(at, "<advanced bitmap=\"SEEK_ADV\" ></advanced>");
  const std::size_t group = text.find("</Bitmaps>");
  text.insert(group, "<Bitmap name=\"SEEK_ADV\" x=\"1\" y=\"32\" width=\"20\" height=\"3\" ></Bitmap>");
  // The fixture's sheet with three more rows for the filled part.
  const CImage base = controlSheet();
  CImage sheet = testing_support::makeImage(40, 35);
  base.BitBlt(sheet, 0, 0, 40, 32);
  fill(sheet, 1, 32, 20, 3, kGreen);
  const Parsed layout(text);
  SkinDrawOptions options;
  options.sliderPosition = 1.0;  // thumb at x 19..21, centre 20
  CImage expected = expectedControlWindow(19);
  fill(expected, 2, 12, 17, 3, kGreen);
  EXPECT_TRUE(imagesEqual(expected, DrawSkinWindow(0, layout.root, sheet, nullptr, options)));
  // At rest nothing is filled.
  options.atRest = true;
  EXPECT_TRUE(imagesEqual(expectedControlWindow(2), DrawSkinWindow(0, layout.root, sheet, nullptr, options)));
}

TEST(SkinWindowDrawing, SampleTextsInTheSkinsOwnColoursInsideTheirAreasOnly) {
  // A 60 x 20 main window on black with a title, a bitrate and a frequency
  // whose colours stand in child 2; "DispTime" has none and is left out.
  const std::string layout =
      "<Control ><BitmapList ><Bitmaps ><Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"60\" height=\"20\" >"
      "</Bitmap></Bitmaps></BitmapList><Controls >"
      "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"60\" height=\"20\" >"
      "</Position></Control>"
      "<Control name=\"Display\" type=\"Static\" ><Position left=\"2\" top=\"1\" width=\"56\" height=\"9\" >"
      "</Position><Property name=\"X\" type=\"int\" value=\"1\" ></Property>"
      "<Property name=\"FontColor\" type=\"color\" value=\"ff0000\" ></Property></Control>"
      "<Control name=\"DispBitrate\" type=\"Static\" ><Position left=\"2\" top=\"11\" width=\"30\" "
      "height=\"9\" ></Position><Property /><Property name=\"FontColor\" type=\"color\" value=\"00ff00\" >"
      "</Property></Control>"
      "<Control name=\"DispTime\" type=\"Static\" ><Position left=\"34\" top=\"11\" width=\"20\" "
      "height=\"9\" ></Position></Control>"
      "</Controls></Control>";
  const Parsed parsed(layout);
  const CImage sheet = testing_support::makeImage(60, 20);
  std::vector<SampleText> texts;
  const CImage drawn = DrawSkinWindow(0, parsed.root, sheet, nullptr, {}, &texts);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].control, u"Display");
  EXPECT_EQ(texts[0].colour, RGB(255, 0, 0));
  EXPECT_EQ(texts[0].area.left, 2);
  EXPECT_EQ(texts[0].area.bottom, 10);
  EXPECT_EQ(texts[1].control, u"DispBitrate");
  EXPECT_EQ(texts[1].colour, RGB(0, 255, 0));
  // Every lit pixel lies in the area of the text of its colour, and both
  // texts show.
  std::int32_t red = 0, green = 0;
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 60; ++x) {
      const COLORREF p = pixelAt(drawn, x, y);
      if (p == RGB(0, 0, 0)) continue;
      const RECT& area = p == RGB(255, 0, 0) ? texts[0].area : texts[1].area;
      ASSERT_TRUE(p == RGB(255, 0, 0) || p == RGB(0, 255, 0)) << x << ", " << y;
      EXPECT_TRUE(x >= area.left && x < area.right && y >= area.top && y < area.bottom) << x << ", " << y;
      (p == RGB(255, 0, 0) ? red : green) += 1;
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  // At rest, and without texts, the areas show what lies behind them.
  for (const bool atRest : {true, false}) {
    SkinDrawOptions options;
    options.atRest = atRest;
    options.texts = false;
    std::vector<SampleText> none;
    EXPECT_TRUE(imagesEqual(sheet, DrawSkinWindow(0, parsed.root, sheet, nullptr, options, &none)));
    EXPECT_TRUE(none.empty());
  }
}

TEST(SkinWindowDrawing, LyricAndPlaylistFacesAreTheUnionOfTheirFacePieces) {
  // The face pieces (17 for the lyric, 9 for the playlist window) are one row
  // each under one another; the state image that follows lies below the face
  // and must not widen it. Each face row has its own colour.
  struct Case {
    // The window index decides how many leading bitmap entries make up the face, so index and
    // piece count have to stay paired as they are in the loop.
    std::int32_t index;
    std::int32_t pieces;
  };
  for (const Case c : {Case{2, 17}, Case{3, 9}}) {
    SCOPED_TRACE(c.index);
    const std::int32_t faceW = 20;
    // Each piece is one pixel high, so the face is as many rows high as there are pieces: 17 for
    // index 2, 9 for index 3.
    const std::int32_t faceH = c.pieces;
    std::string layout = "<L ><BitmapList ><Bitmaps >";
    // Piece k lies at (1, 1 + k) on the sheet. For 17 pieces the union is columns 1 to 20 and rows
    // 1 to 17, exactly the window's 20 x 17.
    for (std::int32_t k = 0; k < c.pieces; ++k) {
      layout += "<Bitmap name=\"FACE" + std::to_string(k) + "\" x=\"1\" y=\"" + std::to_string(1 + k) + "\" width=\"" +
                std::to_string(faceW) + "\" height=\"1\" ></Bitmap>";
    }
    // Leaves two blank rows under the face. With 17 pieces the face ends in row 17 and the state
    // image starts in row 20; with 9 it ends in row 9 and the state starts in row 12.
    const std::int32_t stateY = faceH + 3;
    // The state entry is 30 wide against a face of 20, so counting it as a face piece would change
    // the face's size and no longer match the window. It is also larger than the 4 x 3 button that
    // shows it, which must not count as a disagreement.
    layout += "<Bitmap name=\"CLOSE_N\" x=\"1\" y=\"" + std::to_string(stateY) +
              "\" width=\"30\" height=\"4\" ></Bitmap></Bitmaps></BitmapList><Controls >"
              "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"" +
              std::to_string(faceW) + "\" height=\"" + std::to_string(faceH) +
              "\" ></Position></Control>"
              "<Control name=\"Close\" type=\"Button\" ><Position left=\"-5\" top=\"0\" width=\"4\" height=\"3\" >"
              "</Position><State bitmap=\"CLOSE_N\" ></State></Control></Controls></L>";

    // The sheet ends exactly with the state image's last row: 24 rows for 17 pieces, 16 for 9. One
    // row less and the entry would reach outside the sheet and cause a finding.
    CImage sheet = testing_support::makeImage(40, stateY + 4);
    CImage expected = testing_support::makeImage(faceW, faceH);
    for (std::int32_t y = 0; y < faceH; ++y) {
      // The same colour goes to sheet row 1 + y and window row y, so a face cut one row too high
      // or too low shows. The largest value is 10 * 16 = 160, which fits a colour byte without
      // wrapping.
      fill(sheet, 1, 1 + y, faceW, 1, RGB(10, static_cast<std::uint8_t>(10 * y), 90));
      fill(expected, 0, y, faceW, 1, RGB(10, static_cast<std::uint8_t>(10 * y), 90));
    }
    fill(sheet, 1, stateY, 30, 4, kYellow);
    // The button's left of -5 counts from the window's right edge: 20 - 5 = 15. Only the control's
    // own 4 x 3 pixels turn yellow, although the entry behind it is 30 x 4.
    fill(expected, 15, 0, 4, 3, kYellow);

    const Parsed parsed(layout);
    std::vector<SkinFinding> findings;
    EXPECT_TRUE(imagesEqual(expected, DrawSkinWindow(c.index, parsed.root, sheet, &findings)));
    EXPECT_TRUE(findings.empty()) << describe(findings);
  }
}

TEST(SkinWindowDrawing, EveryDisagreementIsReported) {
  // One sample point, chosen so that the possible outcomes differ there. At (30, 14), for
  // instance, yellow means Close was drawn and the background colour means it was not.
  struct Pixel {
    std::int32_t x;
    std::int32_t y;
    COLORREF colour;
  };
  // A row makes a single text replacement in the good layout, so whatever is reported comes from
  // that change. `from` must be long enough that its first match is the element meant, as only
  // that match is replaced.
  struct Case {
    const char* what;
    std::string_view from;
    std::string_view to;
    std::vector<FindingKey> expected;
    // Left empty where the row only checks the findings; the drawing must still exist.
    std::optional<Pixel> pixel;  // what the drawing shows there
  };
  // Worked positions: Close moved to left 36 covers columns 36 to 43 of a window ending at 39, so
  // column 39 is still yellow. A top of -21 gives 20 - 21 = -1, one row above the window. SEEK_BG
  // with height 9 reaches row 28 + 9 = 37 on a sheet of 32, and SEEK_THUMB at 38 reaches column 41
  // of 40. The window row matches the Window control first, not Frame, whose position has the same
  // text.
  const Case cases[] = {
      {"a control partly outside is drawn as far as the window reaches",
       "left=\"-10\" top=\"-6\"",
       "left=\"36\" top=\"-6\"",
       {{Kind::kControlOutsideWindow, "Close"}},
       Pixel{39, 14, kYellow}},
      {"a control wholly outside",
       "left=\"-10\" top=\"-6\"",
       "left=\"45\" top=\"-6\"",
       {{Kind::kControlOutsideWindow, "Close"}},
       Pixel{30, 14, controlFace(30, 14)}},
      {"a control above the window",
       "left=\"-10\" top=\"-6\"",
       "left=\"-10\" top=\"-21\"",
       {{Kind::kControlOutsideWindow, "Close"}},
       std::nullopt},
      {"an entry reaching below the sheet",
       "y=\"28\" width=\"20\" height=\"3\"",
       "y=\"28\" width=\"20\" height=\"9\"",
       {{Kind::kEntryOutsideSheet, "SEEK_BG"}},
       Pixel{2, 12, kMagenta}},
      {"an entry beyond the sheet's right edge",
       "name=\"SEEK_THUMB\" x=\"22\"",
       "name=\"SEEK_THUMB\" x=\"38\"",
       {{Kind::kEntryOutsideSheet, "SEEK_THUMB"}},
       std::nullopt},
      {"a later state naming a missing entry still draws the first",
       "bitmap=\"PLAY_O\"",
       "bitmap=\"PLAY_X\"",
       {{Kind::kMissingBitmapEntry, "Play"}},
       Pixel{2, 3, kRed}},
      // Names are matched exactly, as the player's lookups do.
      {"a first state naming a missing entry draws nothing",
       "<State bitmap=\"CLOSE_N\"",
       "<State bitmap=\"close_n\"",
       {{Kind::kMissingBitmapEntry, "Close"}},
       Pixel{30, 14, controlFace(30, 14)}},
      {"a hidden control is checked though not drawn",
       "<State bitmap=\"HIDE_N\"",
       "<State bitmap=\"HIDE_X\"",
       {{Kind::kMissingBitmapEntry, "LyricToggle"}},
       Pixel{10, 3, controlFace(10, 3)}},
      {"a window larger than its background entry",
       "<Position left=\"0\" top=\"0\" width=\"40\" height=\"20\" >",
       "<Position left=\"0\" top=\"0\" width=\"40\" height=\"24\" >",
       {{Kind::kWindowSizeMismatch, "BG"}},
       std::nullopt},
      {"a background entry larger than the window",
       "name=\"BG\" x=\"0\" y=\"0\" width=\"40\" height=\"20\"",
       "name=\"BG\" x=\"0\" y=\"0\" width=\"40\" height=\"21\"",
       {{Kind::kWindowSizeMismatch, "BG"}},
       std::nullopt},
      {"an entry without width",
       "name=\"CLOSE_N\" x=\"20\" y=\"22\" width=\"8\"",
       "name=\"CLOSE_N\" x=\"20\" y=\"22\" width=\"0\"",
       {{Kind::kEmptyRectangle, "CLOSE_N"}},
       Pixel{30, 14, controlFace(30, 14)}},
      {"a control without height",
       "width=\"6\" height=\"5\" ></Position>",
       "width=\"6\" height=\"0\" ></Position>",
       {{Kind::kEmptyRectangle, "Play"}},
       Pixel{2, 3, controlFace(2, 3)}},
      // An entry's negative x counts from the window's right edge: 40 - 20.
      {"a negative entry value resolves against the window",
       "name=\"CLOSE_N\" x=\"20\"",
       "name=\"CLOSE_N\" x=\"-20\"",
       {},
       Pixel{30, 14, kYellow}},
      // Visibility is the fifth attribute only when there are exactly five.
      {"a sixth attribute makes the control visible",
       "visible=\"false\" >",
       "visible=\"false\" extra=\"1\" >",
       {},
       Pixel{10, 3, kBlue}},
      {"visibility ignores case", "visible=\"false\" >", "visible=\"FALSE\" >", {}, Pixel{10, 3, controlFace(10, 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed layout(edited(kControlLayout, c.from, c.to));
    std::vector<SkinFinding> findings;
    // The sheet is the unedited one in every row, so layout and bitmap disagree only through the
    // edit.
    const CImage window = DrawSkinWindow(0, layout.root, controlSheet(), &findings);
    // The whole list is compared, so one mistake must not set off further findings, and the rows
    // with an empty list must pass without any.
    EXPECT_EQ(keysOf(findings), c.expected) << describe(findings);
    // A reader of the message alone must be able to tell which control or entry is meant, so the
    // subject has to appear in it; the window is named after index 0.
    for (const SkinFinding& f : findings) {
      EXPECT_EQ(f.window, "Control");
      EXPECT_NE(f.message.find(f.subject), std::string::npos) << f.message;
    }
    // Even a layout with disagreements gives a picture. This has to stop the test, since the pixel
    // check below reads from the image.
    ASSERT_FALSE(window.IsNull());
    if (c.pixel) {
      // Compares the colours as text so that a failure shows them in readable form.
      EXPECT_EQ(testing_support::describeColour(pixelAt(window, c.pixel->x, c.pixel->y)),
                testing_support::describeColour(c.pixel->colour));
    }
  }
}

TEST(SkinWindowDrawing, HostileLayoutsGiveFindingsNotCrashes) {
  // A valid 40 x 20 window as the first control. Rows that use it get past the size check, so
  // their bad entries and controls are really reached.
  const std::string window40 =
      "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"40\" height=\"20\" >"
      "</Position></Control>";
  struct Case {
    const char* what;
    std::string layout;
    // Broken input may lead to several findings at once, so the row names just one kind that must
    // be there.
    Kind expected;  // among the findings
    // Whether a picture comes back at all. The three rows built on window40 give one; the others
    // have no usable window size and must return a null image.
    bool drawn;
  };
  // In the extreme row, a position and a size of 2147483647 each add up to 4294967294, twice what
  // a signed 32-bit value can hold. The values beyond 32 bits, such as 99999999999, test the
  // reading of numbers as well as the sums.
  const Case cases[] = {
      {"nothing at all", "", Kind::kLayoutDamaged, false},
      {"not XML", "\x01\x02 garbage <<<>>> \"", Kind::kLayoutDamaged, false},
      {"no control list", "<Control ><BitmapList ><Bitmaps ></Bitmaps></BitmapList></Control>", Kind::kLayoutDamaged,
       false},
      {"a window entry without position", "<C ><B ></B><Controls ><Control name=\"Window\" ></Control></Controls></C>",
       Kind::kLayoutDamaged, false},
      {"a huge window",
       "<C ><B ></B><Controls ><Control ><Position left=\"0\" top=\"0\" width=\"99999999999\" height=\"20\" >"
       "</Position></Control></Controls></C>",
       Kind::kWindowUnusable, false},
      {"a negative window",
       "<C ><B ></B><Controls ><Control ><Position left=\"0\" top=\"0\" width=\"-40\" height=\"20\" >"
       "</Position></Control></Controls></C>",
       Kind::kWindowUnusable, false},
      {"a window without numbers", "<C ><B ></B><Controls ><Control ><Position ></Position></Control></Controls></C>",
       Kind::kWindowUnusable, false},
      {"no bitmap group", "<C ><B ></B><Controls >" + window40 + "</Controls></C>", Kind::kLayoutDamaged, true},
      // Sums of saturated values would overflow 32 bits.
      {"extreme numbers",
       "<C ><B ><G ><Bitmap name=\"BG\" x=\"2147483647\" y=\"-2147483648\" width=\"2147483647\" height=\"99999999999\" "
       ">"
       "</Bitmap></G></B><Controls >" +
           window40 +
           "<Control name=\"X\" ><Position left=\"-2147483648\" top=\"2147483647\" width=\"2147483647\" "
           "height=\"2147483647\" ></Position><State bitmap=\"BG\" ></State></Control>"
           "<Control name=\"Y\" ><Position left=\"-99999999999\" top=\"0\" width=\"99999999999\" height=\"5\" >"
           "</Position><State bitmap=\"BG\" ></State></Control></Controls></C>",
       Kind::kEntryOutsideSheet, true},
      {"entries and states without attributes",
       "<C ><B ><G ><Bitmap ></Bitmap></G></B><Controls >" + window40 +
           "<Control ><Position ></Position><State ></State><State bitmap=\"\" ></State></Control><Control ></Control>"
           "</Controls></C>",
       Kind::kEmptyRectangle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Parsed layout(c.layout);
    std::vector<SkinFinding> findings;
    const CImage window = DrawSkinWindow(0, layout.root, controlSheet(), &findings);
    // A null image is the agreed answer for an unusable window, so both directions are checked: no
    // picture where none is possible, and a picture where only the details are bad.
    EXPECT_EQ(!window.IsNull(), c.drawn);
    const std::vector<FindingKey> keys = keysOf(findings);
    // Searches by kind only and ignores the subject, since elements here may have no name to
    // report.
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const FindingKey& k) { return k.first == c.expected; }))
        << describe(findings);
  }
}

TEST(SkinWindowDrawing, NamesFromTheLayoutArePrintedHarmlessly) {
  // Long enough that the name cannot be copied whole into a message that must stay under 200
  // characters.
  const std::string name(200, 'N');
  // Changes Play's second state to a name that no entry has, which gives exactly one finding, and
  // that finding quotes the name. The hex escape ends at the bracket, so the string holds one
  // escape character followed by plain text.
  const Parsed layout(edited(kControlLayout, "<State bitmap=\"PLAY_O\"", "<State bitmap=\"\x1b[31m" + name + "\""));
  std::vector<SkinFinding> findings;
  DrawSkinWindow(0, layout.root, controlSheet(), &findings);
  // Has to stop the test, because the next line takes the first finding.
  ASSERT_EQ(findings.size(), 1u);
  const std::string& message = findings[0].message;
  // The escape character would let a layout send commands to the terminal. It must turn into a
  // question mark while the printable rest of the sequence stays visible.
  EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
  EXPECT_NE(message.find("?[31m"), std::string::npos) << message;
  // The name alone has 205 characters, so this holds only if the message shortens it.
  EXPECT_LT(message.size(), 200u) << message;
}

// ---------------------------------------------------------------------------
// The contact sheet.

TEST(SkinContactSheetTest, WindowsDockedAsThePlayerDocksThem) {
  // Margin 8, a label row of 7 + 3, a 1-pixel frame: the first window's
  // pixels at (9, 19). Main window, equalizer and playlist stack in the
  // first column, the lyric window beside them, the shaded window beyond.
  std::vector<SkinWindowView> windows;
  const struct {
    std::int32_t index;
    const char* name;
    std::int32_t w, h;
    POINT expected;
  } rows[] = {
      {0, "Control", 40, 20, {9, 19}},
      {1, "Equalizer", 30, 12, {9, 19 + 20 + 2 + 8 + 10}},
      // Column 0 is as wide as the label "Equalizer" (9 * 6 - 1 = 53), so
      // column 1 starts at 8 + 53 + 8 = 69.
      {2, "Lyric", 25, 30, {70, 19}},
      {3, "Playlist", 30, 10, {9, 19 + 20 + 2 + 8 + 10 + 12 + 2 + 8 + 10}},
      // Column 2 at 69 + the label "Lyric" (29, wider than 25 + 2) + 8.
      {4, "Control_Shade", 10, 4, {107, 19}},
  };
  for (const auto& r : rows)
    windows.push_back(SkinWindowView{r.index, r.name, testing_support::makeImage(r.w, r.h, kGreen), {}});
  const SkinContactSheet sheet = MakeSkinDockSheet(windows);
  ASSERT_FALSE(sheet.image.IsNull());
  ASSERT_EQ(sheet.places.size(), windows.size());
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(windows[i].name);
    EXPECT_EQ(sheet.places[i], rows[i].expected);
    EXPECT_EQ(pixelAt(sheet.image, sheet.places[i].x, sheet.places[i].y), kGreen);
    EXPECT_EQ(pixelAt(sheet.image, sheet.places[i].x - 1, sheet.places[i].y), RGB(0, 0, 0));  // the frame
  }
  EXPECT_TRUE(MakeSkinDockSheet({}).image.IsNull());
}

TEST(SkinContactSheetTest, WindowsSideBySideFramedOnGrey) {
  std::vector<SkinWindowView> windows;
  windows.push_back(SkinWindowView{0, "Control", expectedControlWindow(), {}});
  windows.push_back(SkinWindowView{1, "Equalizer", expectedEqualizerWindow(), {}});
  // A window narrower than its name.
  windows.push_back(SkinWindowView{6, "MireloBand", testing_support::makeImage(3, 2, kGreen), {}});
  const SkinContactSheet sheet = MakeSkinContactSheet(windows);
  ASSERT_FALSE(sheet.image.IsNull());
  ASSERT_EQ(sheet.places.size(), windows.size());

  EXPECT_EQ(pixelAt(sheet.image, 0, 0), RGB(128, 128, 128));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(windows[i].name);
    const CImage& window = windows[i].image;
    const POINT p = sheet.places[i];
    // The window's pixels, exactly.
    CImage copy;
    ASSERT_TRUE(copy.Create(window.GetWidth(), window.GetHeight(), 24));
    sheet.image.BitBlt(copy, 0, 0, window.GetWidth(), window.GetHeight(), p.x, p.y);
    EXPECT_TRUE(imagesEqual(window, copy));
    // A 1-px black frame around it, inside the sheet.
    for (std::int32_t x = -1; x <= window.GetWidth(); ++x) {
      EXPECT_EQ(pixelAt(sheet.image, p.x + x, p.y - 1), RGB(0, 0, 0));
      EXPECT_EQ(pixelAt(sheet.image, p.x + x, p.y + window.GetHeight()), RGB(0, 0, 0));
    }
    for (std::int32_t y = -1; y <= window.GetHeight(); ++y) {
      EXPECT_EQ(pixelAt(sheet.image, p.x - 1, p.y + y), RGB(0, 0, 0));
      EXPECT_EQ(pixelAt(sheet.image, p.x + window.GetWidth(), p.y + y), RGB(0, 0, 0));
    }
    // Side by side, left to right, without touching.
    if (i > 0) {
      EXPECT_EQ(p.y, sheet.places[0].y);
      EXPECT_GT(p.x - 1, sheet.places[i - 1].x + windows[i - 1].image.GetWidth());
    }
    // Its name in white between the sheet's top and the frame.
    bool labelled = false;
    for (std::int32_t y = 0; y < p.y - 1 && !labelled; ++y) {
      for (std::int32_t x = p.x - 1; x < p.x - 1 + 5 && !labelled; ++x)
        labelled = pixelAt(sheet.image, x, y) == RGB(255, 255, 255);
    }
    EXPECT_TRUE(labelled);
  }
  const POINT last = sheet.places.back();
  EXPECT_GE(sheet.image.GetWidth(), last.x + 3 + 1);
  EXPECT_TRUE(MakeSkinContactSheet({}).image.IsNull());
}

// ---------------------------------------------------------------------------
// Packages.

TEST(SkinViewPackage, ViewsEveryWindowFromThePackageAlone) {
  // Two separate folders: `work` holds the skin and its package, `temporary` receives only what is
  // unpacked. Sharing one would make the check for an empty folder useless.
  TempFolder work;
  TempFolder temporary;
  writeSkinFolder(work.path() / "skin");
  pack(work.path() / "skin", work.path() / "Sunset.ssk");

  // Set only after packing, so anything left in the folder comes from the viewer and not from the
  // preparation.
  const ScopedTemporaryFolder scoped(temporary.path());
  SkinView view;
  ASSERT_EQ(view.load(work.path() / "Sunset.ssk", archive()), SkinViewStatus::kOk) << view.errorMessage();
  EXPECT_TRUE(view.errorMessage().empty());
  EXPECT_TRUE(view.findings().empty()) << describe(view.findings());
  // The name comes from the Name element of SkinConfig. Title and the package's file name both say
  // just "Sunset", so taking either of them would show.
  EXPECT_EQ(view.skinName(), "Sunset Glow");
  // The five band layouts are in the package too, but without bitmaps they add no window, and as
  // checked above they cause no finding.
  ASSERT_EQ(view.windows().size(), 2u);
  EXPECT_EQ(view.windows()[0].name, "Control");
  EXPECT_TRUE(imagesEqual(expectedControlWindow(), view.windows()[0].image));
  EXPECT_EQ(view.windows()[1].name, "Equalizer");
  EXPECT_TRUE(imagesEqual(expectedEqualizerWindow(), view.windows()[1].image));
  // The lookup ignores case and returns null for an unknown name, so the pointer is checked before
  // it is used.
  ASSERT_NE(view.findWindow("equalizer"), nullptr);
  EXPECT_EQ(view.findWindow("equalizer")->index, 1);
  EXPECT_EQ(view.findWindow("Lyric"), nullptr);
  EXPECT_EQ(view.contactSheet().places.size(), 2u);
  // Unpacked into a fresh folder that is gone again; the package is untouched.
  EXPECT_TRUE(isEmptyFolder(temporary.path()));
  EXPECT_TRUE(fs::is_regular_file(work.path() / "Sunset.ssk"));

  // The same files read from a folder give the same windows.
  SkinView folderView;
  // The folder way needs no archive component, so it shows that unpacking adds nothing to the
  // result and takes nothing away.
  ASSERT_EQ(folderView.loadFolder(work.path() / "skin"), SkinViewStatus::kOk);
  EXPECT_TRUE(imagesEqual(view.windows()[0].image, folderView.windows()[0].image));
}

TEST(SkinViewPackage, MissingAndDamagedFilesGiveClearResults) {
  struct Case {
    const char* what;
    // Runs on the finished skin folder before it is packed, so the damage reaches the viewer
    // inside a valid package.
    std::function<void(const fs::path& skin)> damage;
    SkinViewStatus status;
    // The subjects are empty in all rows because these findings concern a whole file or window,
    // not a named entry or control.
    std::vector<FindingKey> findings;
    std::vector<std::string> windows;
    std::string name;
  };
  auto remove = [](const char* file) { return [file](const fs::path& skin) { fs::remove(skin / file); }; };
  // The returned function holds its own copy of the bytes, since it runs long after this call has
  // ended. The file name stays a pointer, which is fine for the string literals passed here.
  // Opening the stream cuts the old contents off.
  auto replace = [](const char* file, std::string bytes) {
    return [file, bytes](const fs::path& skin) { std::ofstream(skin / file, std::ios::binary) << bytes; };
  };
  const Case cases[] = {
      {"a window without its bitmap is left out",
       remove("Equalizer.bmp"),
       SkinViewStatus::kOk,
       {{Kind::kBitmapMissing, ""}},
       {"Control"},
       "Sunset Glow"},
      {"a bitmap without its layout",
       remove("Equalizer.xml"),
       SkinViewStatus::kOk,
       {{Kind::kLayoutMissing, ""}},
       {"Control"},
       "Sunset Glow"},
      {"a missing band layout",
       remove("MireloBandInfo.xml"),
       SkinViewStatus::kOk,
       {{Kind::kLayoutMissing, ""}},
       {"Control", "Equalizer"},
       "Sunset Glow"},
      {"without SkinConfig the package names the skin",
       remove("SkinConfig.xml"),
       SkinViewStatus::kOk,
       {{Kind::kLayoutMissing, ""}},
       {"Control", "Equalizer"},
       "Sunset"},
      {"a bitmap that is no picture",
       replace("Control.bmp", "BM not really a bitmap"),
       SkinViewStatus::kOk,
       {{Kind::kBitmapUnreadable, ""}},
       {"Equalizer"},
       "Sunset Glow"},
      {"a layout that is no layout",
       replace("Control.xml", "\x89PNG\r\n\x1a\n garbage"),
       SkinViewStatus::kOk,
       {{Kind::kLayoutDamaged, ""}},
       {"Equalizer"},
       "Sunset Glow"},
      {"a bitmap claiming a huge picture",
       [](const fs::path& skin) {
         // The good Control.bmp is already there, and without the overwrite option copy_file would
         // fail on it.
         fs::copy_file(fs::path(SKINPRESS_TEST_DATA) / "malformed/image_huge_dimensions.bmp", skin / "Control.bmp",
                       fs::copy_options::overwrite_existing);
       },
       SkinViewStatus::kOk,
       {{Kind::kBitmapUnreadable, ""}},
       {"Equalizer"},
       "Sunset Glow"},
      {"a layout with a huge window",
       replace("Control.xml", edited(kControlLayout, "width=\"40\" height=\"20\" ></Position>",
                                     "width=\"4000000\" height=\"20\" ></Position>")),
       SkinViewStatus::kOk,
       {{Kind::kWindowUnusable, ""}},
       {"Equalizer"},
       "Sunset Glow"},
      {"no window can be drawn",
       [](const fs::path& skin) {
         // Takes a different half from each window: Control keeps its layout and Equalizer its
         // bitmap. Neither pair is complete, so nothing can be drawn even though files of both
         // remain.
         fs::remove(skin / "Control.bmp");
         fs::remove(skin / "Equalizer.xml");
       },
       SkinViewStatus::kNoWindow,
       {{Kind::kBitmapMissing, ""}, {Kind::kLayoutMissing, ""}},
       {},
       "Sunset Glow"},
      {"file names in another case",
       [](const fs::path& skin) {
         // Both a layout and a bitmap are renamed. The files must still be found without a
         // finding, and the window names keep their usual spelling whatever the file is called.
         fs::rename(skin / "Control.xml", skin / "CONTROL.XML");
         fs::rename(skin / "Equalizer.bmp", skin / "equalizer.Bmp");
       },
       SkinViewStatus::kOk,
       {},
       {"Control", "Equalizer"},
       "Sunset Glow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder work;
    TempFolder temporary;
    writeSkinFolder(work.path() / "skin");
    // The order matters: write a good skin, damage it, then pack. Fresh folders in each round keep
    // one row's damage away from the next.
    c.damage(work.path() / "skin");
    pack(work.path() / "skin", work.path() / "Sunset.ssk");

    const ScopedTemporaryFolder scoped(temporary.path());
    SkinView view;
    // Does not stop on a mismatch, so the findings, windows and name of the same row are still
    // shown to explain it.
    EXPECT_EQ(view.load(work.path() / "Sunset.ssk", archive()), c.status) << view.errorMessage();
    EXPECT_EQ(keysOf(view.findings()), c.findings) << describe(view.findings());
    std::vector<std::string> windows;
    for (const SkinWindowView& w : view.windows()) windows.push_back(w.name);
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(view.skinName(), c.name);
    // A failure must be told in one line that names the package, so it can be printed as it is.
    // Successful rows may have findings, which are checked separately.
    if (c.status != SkinViewStatus::kOk) {
      EXPECT_NE(view.errorMessage().find("Sunset.ssk"), std::string::npos) << view.errorMessage();
      EXPECT_EQ(view.errorMessage().find('\n'), std::string::npos);
    }
    // Holds for the failing row as well: the unpacked files must go whatever the outcome.
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
  }
}

TEST(SkinViewPackage, PackagesThatCannotBeUnpackedAreErrors) {
  TempFolder work;
  TempFolder temporary;
  std::ofstream(work.path() / "garbage.ssk", std::ios::binary) << "PK\x03\x04 then nothing useful";
  // Opening the stream creates the file and the temporary closes it at once, leaving zero bytes.
  std::ofstream(work.path() / "empty.ssk", std::ios::binary);
  fs::create_directories(work.path() / "notes");
  std::ofstream(work.path() / "notes/readme.txt") << "no skin here";
  pack(work.path() / "notes", work.path() / "notes.ssk");
  // A directory with a package's name: the path exists, but it must be treated like a missing
  // package.
  fs::create_directories(work.path() / "folder.ssk");
  // Its load() is not called, which makes it a library without the component.
  PackwellLibrary unloaded;

  struct Case {
    const char* what;
    const char* package;
    // A reference, so the rows share the library that archive() loads once. `unloaded` is declared
    // before the table and therefore outlives it.
    const PackwellLibrary& archive;
    SkinViewStatus status;
  };
  // notes.ssk appears twice on purpose. It unpacks well with the component and then has no window,
  // so in the last row only the missing component can be the cause.
  const Case cases[] = {
      {"no such file", "missing.ssk", archive(), SkinViewStatus::kPackageMissing},
      {"a folder", "folder.ssk", archive(), SkinViewStatus::kPackageMissing},
      {"garbage bytes", "garbage.ssk", archive(), SkinViewStatus::kUnpackFailed},
      {"an empty file", "empty.ssk", archive(), SkinViewStatus::kUnpackFailed},
      {"an archive without a skin", "notes.ssk", archive(), SkinViewStatus::kNoWindow},
      {"no archive component", "notes.ssk", unloaded, SkinViewStatus::kComponentMissing},
  };
  const ScopedTemporaryFolder scoped(temporary.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinView view;
    EXPECT_EQ(view.load(work.path() / c.package, c.archive), c.status);
    // The status is also kept in the object, and it has to agree with what load() returned.
    EXPECT_EQ(view.status(), c.status);
    EXPECT_NE(view.errorMessage().find(c.package), std::string::npos) << view.errorMessage();
    EXPECT_EQ(view.errorMessage().find('\n'), std::string::npos);
    EXPECT_TRUE(view.windows().empty());
    // After a failed load the view must still answer: no windows, and a null contact sheet.
    EXPECT_TRUE(view.contactSheet().image.IsNull());
    EXPECT_TRUE(isEmptyFolder(temporary.path()));
  }
}

}  // namespace
