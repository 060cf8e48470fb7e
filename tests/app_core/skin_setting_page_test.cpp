#include "app/core/pages/skin_setting_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/layout_faults.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::imagesEqual;
using testing_support::pixelAt;
using testing_support::TempFolder;
using wizard_testing::AnsweredDialogs;
using wizard_testing::PatternPicture;
using wizard_testing::TestEnvironment;

// The main window sizes of the bundled templates.
const std::map<int, SIZE> kTemplateSizes = {
    {1, {275, 100}}, {2, {255, 100}}, {3, {200, 130}}, {4, {300, 120}}, {5, {340, 140}}};
// The whole skin sizes of an all-windows skin by detail type.
constexpr SIZE kWholeSizes[3] = {{550, 500}, {275, 500}, {550, 300}};

std::u16string attr(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* value = node ? node->attributeValueAt(index) : nullptr;
  return value ? *value : u"<none>";
}

// The layouts hold UTF-16 text, while test messages and the expected name lists are narrow
// strings.
std::string narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// Passes a null node on as null, so calls can be nested several levels deep without a check at
// each level.
_tagXMLNode* child(_tagXMLNode* node, std::size_t index) { return node ? node->childAt(index) : nullptr; }

/// The control entry of the Control layout named exactly `name`.
_tagXMLNode* controlNamed(CSkinpress& layouts, std::u16string_view name) {
  // A layout root has its bitmap list as child 0 and its control list as child 1.
  _tagXMLNode* list = layouts.layoutRoots[0].childAt(1);
  if (!list) return nullptr;
  for (const auto& c : list->children) {
    // Attribute 0 of an entry is its name. The comparison is case-sensitive and the first match
    // wins.
    if (attr(c.get(), 0) == name) return c.get();
  }
  return nullptr;
}

std::string nameOf(const _tagXMLNode* control) { return narrow(attr(control, 0)); }

/// Every control of the Control layout with the four position attributes.
std::vector<std::vector<std::u16string>> positions(CSkinpress& layouts) {
  std::vector<std::vector<std::u16string>> out;
  _tagXMLNode* list = layouts.layoutRoots[0].childAt(1);
  for (std::size_t k = 0; list && k < list->childCount(); ++k) {
    const _tagXMLNode* c = list->childAt(k);
    const _tagXMLNode* p = c->childAt(0);
    out.push_back({attr(c, 0), attr(p, 0), attr(p, 1), attr(p, 2), attr(p, 3)});
  }
  return out;
}

// Searches row by row from the top left and gives the first match, or nothing if the colour does
// not occur; callers must check before using the point.
std::optional<POINT> findPixel(const CImage& image, COLORREF colour) {
  for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
      if (pixelAt(image, x, y) == colour) return POINT{x, y};
    }
  }
  return std::nullopt;
}

// Right and bottom are exclusive, and the halves are cut off: a span from 10 to 15 gives 12, which
// is still inside it.
POINT centreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

/// Where a control's layout rectangle lies in page coordinates.
RECT layoutRectOnPage(SkinSettingPage& page, const _tagXMLNode* control) {
  // The layout rectangle is relative to the picture, so the corner of the skin area is added. With
  // a 275 x 100 skin in the default frame the area starts at (122, 175), and a control at (234,
  // 79) lies at (356, 254) on the page.
  const ImageRect r = page.imageControl().GetLayoutRect(control);
  const RECT area = page.skinArea();
  return RECT{area.left + r.left, area.top + r.top, area.left + r.left + r.width, area.top + r.top + r.height};
}

/// The skin setting page over a program folder (the bundled data unless a
/// test makes its own), with SkinData set as the image load page leaves it.
class SkinSettingPageTest : public ::testing::Test {
 protected:
  explicit SkinSettingPageTest(std::filesystem::path program = wizard_testing::kBundledProgram)
      : environment(TestEnvironment(program, home.path())), page(context, environment, dialogs) {}

  // The defaults describe the simplest entry: a main-window-only skin from template 1, cut at the
  // top left of an unzoomed 400 x 300 picture. Tests override just the leading fields they need.
  struct Placement {
    int skinType = ST_USEONLYMAIN;
    int templ = 1;
    int detail = 0;
    SIZE picture{400, 300};
    POINT start{0, 0};
    std::optional<SIZE> used{};  // zoomed to this size
  };

  /// Fills SkinData for a placement and enters the page with a pattern picture.
  void build(const Placement& p) {
    // All of SkinData has to be in place before enter(), which takes the skin type, sizes and
    // start point from it.
    SkinData& d = context.skinData;
    d.SkinType = p.skinType;
    d.Template = p.templ;
    d.DetailSkinType = p.detail;
    // An all-windows skin has a 275 x 100 main window whatever the template. Otherwise the
    // template decides, and at() throws for a number outside 1 to 5 instead of inventing a size.
    d.SkinSize = p.skinType == ST_USEALLWINDOW ? SIZE{275, 100} : kTemplateSizes.at(p.templ);
    // The detail type indexes the table, so it must be 0 to 2. A main-window-only skin has no
    // whole size and leaves it zero.
    d.SkinWholeSize = p.skinType == ST_USEALLWINDOW ? kWholeSizes[p.detail] : SIZE{};
    d.StartPoint = p.start;
    d.Zoomed = p.used ? 1 : 0;
    // Without a zoom the used size is the picture's own size, so start points then count in source
    // pixels.
    d.UsedImageSize = p.used.value_or(p.picture);
    picture = PictureSource::fromImage(PatternPicture(p.picture.cx, p.picture.cy), SIZE{380, 295});
    page.enter(picture);
  }
  void buildMainOnly(int templ = 1) { build(Placement{ST_USEONLYMAIN, templ}); }

  _tagXMLNode* control(std::u16string_view name) { return controlNamed(page.skinpress(), name); }
  POINT centreOfControl(std::u16string_view name) { return centreOf(layoutRectOnPage(page, control(name))); }
  // Sends no move between press and release, so a click can select or toggle but gives the page no
  // distance to move a control by.
  void click(POINT at, bool controlKey = false) {
    page.mousePress(at, controlKey);
    page.mouseRelease(at);
  }
  // Passes through the midpoint before the target, so the page handles more than one move per drag
  // and must not add up their distances wrongly.
  void drag(POINT from, POINT to, bool controlKey = false) {
    page.mousePress(from, controlKey);
    page.mouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    page.mouseMove(to);
    page.mouseRelease(to);
  }
  // Keeps the order in which the controls were selected. Tests compare whole vectors, so that
  // order is part of what they check.
  std::vector<std::string> selectedNames() const {
    std::vector<std::string> names;
    for (const auto& s : page.selection()) names.push_back(nameOf(s.control));
    return names;
  }
  /// Every selected control's rectangle and size are where its layout says.
  void expectSelectionMatchesLayout() {
    // An empty selection passes without a check, so tests that need a selection also compare its
    // names.
    for (const auto& s : page.selection()) {
      SCOPED_TRACE(nameOf(s.control));
      EXPECT_EQ(s.rect, layoutRectOnPage(page, s.control));
      const ImageRect r = page.imageControl().GetLayoutRect(s.control);
      // The extra parentheses are needed because the preprocessor would otherwise split the
      // macro's arguments at the comma inside the braces.
      EXPECT_EQ(s.size, (SIZE{r.width, r.height}));
    }
  }
  std::string colourText(COLORREF c) const { return narrow(ColorToHex(c)); }

  // Members are constructed in the order declared here, whatever the initialiser list says. The
  // environment needs the home folder's path, and the page needs the context, environment and
  // dialogs, so the page must stay below all of them.
  TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  AppEnvironment environment;
  SkinSettingPage page;
  std::shared_ptr<const PictureSource> picture;
};

// --- Entry routine ---------------------------------------------------------

struct GeometryCase {
  const char* what;
  int skinType, templ, detail;
  std::u16string width, height;
  // Lyric and playlist sizes (child 1 of the window's position entry); empty:
  // the theme's own values stay.
  std::u16string lyricWidth, lyricHeight, playlistHeight;
};

TEST_F(SkinSettingPageTest, EntryWritesTheSkinGeometryIntoTheLayouts) {
  const GeometryCase cases[] = {
      {"main only, template 1", 0, 1, 0, u"275", u"100", {}, {}, {}},
      {"main only, template 3", 0, 3, 0, u"200", u"130", {}, {}, {}},
      {"main only, template 5", 0, 5, 0, u"340", u"140", {}, {}, {}},
      {"all windows 550 x 500", 1, 1, 0, u"275", u"100", u"550", u"200", u"200"},
      {"all windows 275 x 500", 1, 1, 1, u"275", u"100", u"275", u"200", u"200"},
      {"all windows 550 x 300", 1, 1, 2, u"275", u"100", u"275", u"200", u"300"},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SIZE pictureSize = c.skinType == 1 ? kWholeSizes[c.detail] : SIZE{400, 300};
    build(Placement{c.skinType, c.templ, c.detail, pictureSize});
    CSkinpress& l = page.skinpress();
    _tagXMLNode* control = &l.layoutRoots[0];
    _tagXMLNode* equalizer = &l.layoutRoots[1];
    _tagXMLNode* bitmaps = child(child(control, 0), 0);
    _tagXMLNode* eqBitmaps = child(child(equalizer, 0), 0);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(attr(child(bitmaps, k), 3), c.width) << "Control bitmap " << k;
      EXPECT_EQ(attr(child(eqBitmaps, k), 3), c.width) << "Equalizer bitmap " << k;
    }
    EXPECT_EQ(attr(child(bitmaps, 0), 4), c.height);
    EXPECT_EQ(attr(child(bitmaps, 2), 2), c.height);
    _tagXMLNode* windowPosition = child(child(child(control, 1), 0), 0);
    EXPECT_EQ(attr(child(windowPosition, 2), 2), c.width);
    EXPECT_EQ(attr(child(windowPosition, 2), 3), c.height);
    EXPECT_EQ(attr(child(child(child(equalizer, 1), 0), 0)->childAt(2), 2), c.width);
    for (std::size_t k = 1; k < 3; ++k) {
      EXPECT_EQ(attr(child(child(child(control, 1), k), 0), 2), c.width) << "Control entry " << k;
      EXPECT_EQ(attr(child(child(child(equalizer, 1), k), 0), 2), c.width) << "Equalizer entry " << k;
    }
    for (int shade : {4, 5}) {
      EXPECT_EQ(attr(child(child(child(&l.layoutRoots[shade], 1), 0), 0), 2), c.width) << "shade " << shade;
    }

    // The lyric and playlist sizes, against a plain read of the same layouts.
    CSkinpress theme;
    theme.ReadXmlFile(EnginePath(environment.themeFolder()),
                      EnginePath(environment.templatesFolder() / "template1.xml"), c.skinType, c.detail);
    const auto sizeOf = [](CSkinpress& s, int root, std::size_t a) {
      return attr(child(child(child(child(&s.layoutRoots[root], 1), 0), 0), 1), a);
    };
    EXPECT_EQ(sizeOf(l, 2, 2), c.lyricWidth.empty() ? sizeOf(theme, 2, 2) : c.lyricWidth);
    EXPECT_EQ(sizeOf(l, 3, 2), c.lyricWidth.empty() ? sizeOf(theme, 3, 2) : c.lyricWidth);

    // The windows' own sizes agree with their faces: the equalizer and the
    // shaded windows as wide as the main window, an all-window skin's lyric
    // and playlist as large as their pictures.
    const auto windowSize = [](CSkinpress& s, int root, std::size_t a) {
      return attr(child(child(child(&s.layoutRoots[root], 1), 0), 0), a);
    };
    EXPECT_EQ(windowSize(l, 1, 2), c.width);
    for (int shade : {4, 5}) EXPECT_EQ(attr(child(child(child(&l.layoutRoots[shade], 0), 0), 0), 3), c.width);
    EXPECT_EQ(windowSize(l, 2, 2), c.lyricWidth.empty() ? windowSize(theme, 2, 2) : c.lyricWidth);
    EXPECT_EQ(windowSize(l, 2, 3), c.lyricHeight.empty() ? windowSize(theme, 2, 3) : c.lyricHeight);
    EXPECT_EQ(windowSize(l, 3, 2), c.lyricWidth.empty() ? windowSize(theme, 3, 2) : c.lyricWidth);
    EXPECT_EQ(windowSize(l, 3, 3), c.playlistHeight.empty() ? windowSize(theme, 3, 3) : c.playlistHeight);

    // Every window that follows these sizes is drawn whole at them: its drag,
    // snap and client areas, frames and title bars are the window's, and
    // no control lies outside or over another.
    for (int w = 1; w <= 5; ++w) {
      const int width = parseDecimal(windowSize(l, w, 2)), height = parseDecimal(windowSize(l, w, 3));
      for (const std::string& fault : testing_support::LayoutFaults(l.layoutRoots[w], width, height))
        ADD_FAILURE() << "window " << w << " at " << width << " x " << height << ": " << fault;
    }
  }
}

TEST_F(SkinSettingPageTest, ASuggestedColourActsAsThatColourChosenByHand) {
  // The suggestions are worked out from the picture on the page, so their colours and number are
  // not fixed here; the test relies just on there being at least one.
  build(Placement{ST_USEONLYMAIN, 1, 0, {400, 300}});
  const auto& suggestions = page.suggestedColours();
  ASSERT_FALSE(suggestions.empty());
  for (const auto& s : suggestions) {
    EXPECT_EQ(s.preview.GetWidth(), SkinSettingPage::kSuggestionPreviewSize.cx);
    EXPECT_EQ(s.preview.GetPixel(0, 0), s.colour) << "the proposal's picture is framed in its colour";
  }
  // Takes the last proposal, and copies the colour because the list belongs to the page and may
  // change once a colour is chosen.
  const COLORREF chosen = suggestions.back().colour;
  // The samples are the current colour's again after the proposals were drawn.
  const CImage samplesBefore = page.imageControl().sampleImages[1];
  page.chooseSuggestedColour(suggestions.size() - 1);
  // Turning the tree into text lets one string comparison cover every attribute of the equalizer
  // layout.
  const std::u16string suggestedLayouts = MakeXmlString(&page.skinpress().layoutRoots[1]);
  const WindowColor suggestedLyric = page.panel().colours(2);
  const CImage suggestedSample = page.imageControl().sampleImages[1];
  EXPECT_EQ(page.currentColour(), chosen);
  EXPECT_EQ(context.skinData.MainColor, chosen);

  // The same colour through the colour dialog on a fresh entry.
  build(Placement{ST_USEONLYMAIN, 1, 0, {400, 300}});
  // The saved sample was copied after asking for the suggestions, while this one comes from an
  // entry where nothing asked for them. Equal pictures show that drawing the proposals left no
  // trace in the samples.
  EXPECT_TRUE(testing_support::imagesEqual(samplesBefore, page.imageControl().sampleImages[1]));
  dialogs.colours.push_back(chosen);
  page.chooseBackgroundColour();
  EXPECT_EQ(MakeXmlString(&page.skinpress().layoutRoots[1]), suggestedLayouts);
  EXPECT_EQ(page.panel().colours(2).Font, suggestedLyric.Font);
  EXPECT_EQ(page.panel().colours(2).Bg, suggestedLyric.Bg);
  EXPECT_TRUE(testing_support::imagesEqual(suggestedSample, page.imageControl().sampleImages[1]));
  EXPECT_EQ(context.skinData.MainColor, chosen);
}

TEST_F(SkinSettingPageTest, EntryTakesTheMainColourFromTheStartPointAndColoursTheTexts) {
  // The picture is not zoomed, so the start point (13, 7) names the same pixel in the source
  // pattern. It differs from the corner to tell a start point that is used from one that is
  // ignored.
  build(Placement{ST_USEONLYMAIN, 1, 0, {400, 300}, {13, 7}});
  const COLORREF expected = PatternPicture(400, 300).GetPixel(13, 7);
  EXPECT_EQ(page.currentColour(), expected);
  EXPECT_EQ(context.skinData.MainColor, expected);
  // Nothing has moved over the picture yet, so the colour under the mouse still has its starting
  // value even though the main colour is set.
  EXPECT_EQ(page.mouseColour(), SkinSettingPage::kInitialColour);
  EXPECT_TRUE(page.skinReady());

  // The display texts get the contrast colour of the main colour.
  const std::u16string t = ColorToHex(AutoColorConvert(expected));
  // Child 2 of a display control holds the text's settings, with the colour at index 2 as six hex
  // digits.
  for (const char16_t* name : {u"Display", u"DispBitrate", u"DispFreq"}) {
    EXPECT_EQ(attr(child(control(name), 2), 2), t) << narrow(name);
  }
  EXPECT_EQ(attr(child(control(u"DispTime"), 2), 2), u"dfe8f0") << "not a display text";
  _tagXMLNode* eqList = page.skinpress().layoutRoots[1].childAt(1);
  _tagXMLNode* eqName = nullptr;
  // The equalizer's title is looked up by name in its own layout, since controlNamed() searches
  // just the main window's.
  for (const auto& c : eqList->children) {
    if (attr(c.get(), 0) == u"StaticEQName") eqName = c.get();
  }
  ASSERT_NE(eqName, nullptr);
  EXPECT_EQ(attr(eqName->childAt(2), 2), t);

  // Every window's scheme is derived from it.
  for (int w = 0; w < 7; ++w) EXPECT_EQ(page.panel().colours(w).Bg, ColorToHex(expected)) << "window " << w;
}

TEST_F(SkinSettingPageTest, EntryMakesTheSamplesBySkinType) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    SCOPED_TRACE(skinType);
    build(Placement{skinType, 1, 0, {550, 500}, {20, 30}});
    CImageControl& images = page.imageControl();
    const COLORREF main = page.currentColour();
    // Starts at 1 because window 0 is shown as the composed skin picture and not as a recoloured
    // sample.
    for (int w = 1; w < 7; ++w) {
      SCOPED_TRACE(w);
      if (skinType == ST_USEALLWINDOW && (w == 2 || w == 3)) {
        // Pictured windows: the store loads no sample for them.
        EXPECT_TRUE(images.sampleImages[w].IsNull());
        continue;
      }
      // A yellow key pixel of the source sample takes the window's Bg.
      const std::optional<POINT> key = findPixel(images.sampleSources[w], RGB(255, 255, 0));
      ASSERT_TRUE(key);
      EXPECT_EQ(pixelAt(images.sampleImages[w], key->x, key->y), main);
    }
    // The gradations: Bg + 50 on the first row, Bg - 50 on the last.
    const auto shifted = [main](int by) {
      // Each channel is limited on its own: 230 + 50 becomes 255 and 30 - 50 becomes 0. Without
      // the limit the narrowing to eight bits would wrap round to an unrelated colour.
      const auto channel = [by](int v) { return static_cast<std::uint8_t>(std::clamp(v + by, 0, 255)); };
      return RGB(channel(GetRValue(main)), channel(GetGValue(main)), channel(GetBValue(main)));
    };
    // Right and bottom are exclusive, so for window 4 the last gradation pixel is (211, 17).
    const struct {
      int window;
      RECT rect;
    } gradations[] = {{4, {97, 5, 212, 18}}, {5, {7, 7, 218, 28}}, {6, {3, 3, 101, 18}}};
    for (const auto& g : gradations) {
      EXPECT_EQ(pixelAt(images.sampleImages[g.window], g.rect.left, g.rect.top), shifted(50)) << g.window;
      EXPECT_EQ(pixelAt(images.sampleImages[g.window], g.rect.right - 1, g.rect.bottom - 1), shifted(-50)) << g.window;
    }
  }
}

struct CompositionCase {
  const char* what;
  int skinType, detail;
  SIZE picture;
  POINT start;
  std::optional<SIZE> used;
};

TEST_F(SkinSettingPageTest, ComposedPicturesAreCutFromTheWholeScaledPicture) {
  // Every block lies inside the picture at its used size, so no case depends on what is drawn
  // beyond an edge. The last one is the tightest: 49 + 550 = 599 of 600 pixels across and 19 + 300
  // = 319 of 320 down.
  const CompositionCase cases[] = {
      {"main only, unzoomed", 0, 0, {400, 300}, {31, 17}, std::nullopt},
      {"main only, zoomed in", 0, 0, {400, 300}, {37, 51}, SIZE{520, 390}},
      {"main only, zoomed out", 0, 0, {800, 600}, {5, 9}, SIZE{330, 247}},
      {"all windows, zoomed in", 1, 0, {560, 510}, {12, 40}, SIZE{700, 637}},
      {"all windows 550 x 300, unzoomed", 1, 2, {600, 320}, {49, 19}, std::nullopt},
  };
  for (const CompositionCase& c : cases) {
    SCOPED_TRACE(c.what);
    build(Placement{c.skinType, 1, c.detail, c.picture, c.start, c.used});
    // Independently: the whole picture drawn at the used size, the block cut
    // out of it at the start point.
    const CImage source = PatternPicture(c.picture.cx, c.picture.cy);
    // The start point counts in pixels of this size and not of the source. In the second case the
    // block begins at (37, 51) of a 520 x 390 picture.
    const SIZE used = c.used.value_or(c.picture);
    CImage whole;
    ASSERT_TRUE(whole.Create(used.cx, used.cy, 24));
    // The whole picture is scaled first and cut afterwards. The pixels are compared exactly, so
    // cutting first or using another filter could give different values near the block's edges.
    source.Draw(whole, RECT{0, 0, used.cx, used.cy}, RECT{0, 0, c.picture.cx, c.picture.cy}, kPlacementFilter);
    const SIZE block = c.skinType == 1 ? kWholeSizes[c.detail] : kTemplateSizes.at(1);
    CImage expected;
    ASSERT_TRUE(expected.Create(block.cx, block.cy, 24));
    whole.BitBlt(expected, 0, 0, block.cx, block.cy, c.start.x, c.start.y);

    // In both skin types the main window is the top left 275 x 100 of the block. For template 1
    // alone that is the entire block.
    CImage main;
    ASSERT_TRUE(main.Create(275, 100, 24));
    expected.BitBlt(main, 0, 0, 275, 100);
    // The clean picture is the background without controls drawn on it, which makes it comparable
    // with a plain cut.
    EXPECT_TRUE(imagesEqual(main, page.imageControl().cleanPictures[0]));
    EXPECT_EQ(page.currentColour(), expected.GetPixel(0, 0));
    if (c.skinType == 1) {
      // The playlist's region of the whole skin.
      const CImage& playlist = page.imageControl().skinPictures[3];
      // In the 550 x 300 skin the playlist is the right half, starting at x = 275. In the 550 x
      // 500 skin it lies at the bottom, starting at y = 300.
      const POINT at = c.detail == 2 ? POINT{275, 0} : POINT{0, 300};
      CImage region;
      ASSERT_TRUE(region.Create(playlist.GetWidth(), playlist.GetHeight(), 24));
      expected.BitBlt(region, 0, 0, region.GetWidth(), region.GetHeight(), at.x, at.y);
      EXPECT_TRUE(imagesEqual(region, playlist));
    }
  }
}

TEST_F(SkinSettingPageTest, EnteringFromTheImageLoadPageUsesItsPicture) {
  wizard_testing::FileBitmaps bitmaps;
  // Here the real image load page fills SkinData in place of build(). Both pages share one
  // context, which is how the placement gets from one to the other.
  ImageLoadPage load(context, environment, dialogs, bitmaps);
  // The queued path is the answer the file dialog gives when LoadImage() asks for a picture.
  dialogs.files.push_back(wizard_testing::WritePicture(home.path() / "pictures", 420, 310));
  ASSERT_TRUE(load.LoadImage());
  ASSERT_TRUE(load.listBuilt());
  page.enter(load.sharedPicture());
  const SIZE skin = context.skinData.SkinSize;
  EXPECT_EQ(page.imageControl().previewPictures[0].GetWidth(), skin.cx);
  EXPECT_EQ(page.imageControl().previewPictures[0].GetHeight(), skin.cy);
  // A freshly loaded picture starts unzoomed at its top left corner, so the main colour is pixel
  // (0, 0).
  EXPECT_EQ(context.skinData.MainColor, PatternPicture(420, 310).GetPixel(0, 0));
}

TEST_F(SkinSettingPageTest, WindowListAndNotesFollowTheSkinType) {
  buildMainOnly();
  EXPECT_TRUE(page.windowListEnabled());
  EXPECT_TRUE(page.panelShown());
  EXPECT_TRUE(page.frameChipsEnabled());
  EXPECT_EQ(page.notes().warningId, 0);
  EXPECT_EQ(page.notes().mainWindowOnlyNoteId, 0);
  EXPECT_FALSE(page.notes().mainWindowOnlyNoteShown);
  EXPECT_EQ(page.notes().backgroundScopeNoteId, 0);
  EXPECT_EQ(page.panel().setup().window, 0);
  EXPECT_EQ(page.layout().panel, (RECT{520, 50, 725, 700}));

  const int windows[] = {0, 1, 2, 3, 6};
  for (int item = 0; item < 5; ++item) {
    page.selectWindowItem(item);
    EXPECT_EQ(page.selectedWindow(), windows[item]);
    EXPECT_EQ(page.panel().setup().window, windows[item]);
    const CImage* shown = page.shownPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown,
              item == 0 ? &page.imageControl().previewPictures[0] : &page.imageControl().sampleImages[windows[item]]);
  }
  page.selectWindowItem(5);  // no such item
  EXPECT_EQ(page.selectedWindow(), 6);

  build(Placement{ST_USEALLWINDOW, 1, 0, {550, 500}});
  EXPECT_FALSE(page.windowListEnabled());
  EXPECT_EQ(page.selectedWindow(), 0);
  EXPECT_EQ(page.notes().warningId, strings::kWarningMark);
  EXPECT_EQ(page.notes().mainWindowOnlyNoteId, strings::kNoteMainWindowOnly);
  EXPECT_TRUE(page.notes().mainWindowOnlyNoteShown);
  EXPECT_EQ(page.notes().backgroundScopeNoteId, strings::kNoteBackgroundScope);
  page.selectWindowItem(2);  // only the main window can be edited
  EXPECT_EQ(page.selectedWindow(), 0);
}

TEST_F(SkinSettingPageTest, ChangingWindowSwitchesTheModesOffAndColourChangesRepaintTheSample) {
  buildMainOnly();
  // Goes through the panel's check box, not the page's setter, and so also shows that the panel
  // reports its change to the page.
  page.panel().setButtonBox(true);
  ASSERT_TRUE(page.buttonMode());
  page.selectWindowItem(1);
  EXPECT_FALSE(page.buttonMode());
  EXPECT_FALSE(page.pickMode());
  EXPECT_FALSE(page.showsSelection());
  // Takes away the repaint requests gathered so far, so the check at the end sees just what the
  // colour change asked for.
  page.takeRepaint();

  WindowColor colours = page.panel().colours(1);
  // The text has red first, whereas a COLORREF keeps red in its lowest byte. Three different
  // channel values would expose a swap.
  colours.Bg = u"102030";
  page.windowColoursChanged(colours, 1);
  const std::optional<POINT> key = findPixel(page.imageControl().sampleSources[1], RGB(255, 255, 0));
  ASSERT_TRUE(key);
  EXPECT_EQ(pixelAt(page.imageControl().sampleImages[1], key->x, key->y), RGB(0x10, 0x20, 0x30));
  EXPECT_TRUE(page.takeRepaint() & SkinSettingPage::kRepaintSkinArea);
}

TEST_F(SkinSettingPageTest, PicturesAreCentredAndDroppedFivePixels) {
  buildMainOnly(5);  // 340 x 140 in the default 500 x 360 frame at (10, 40)
  // Across, (500 - 340) / 2 = 80 added to 10 gives 90. Down, (360 - 140) / 2 = 110 added to 40,
  // plus the five pixels, gives 155.
  EXPECT_EQ(page.shownPictureRect(), (RECT{90, 155, 430, 295}));
  EXPECT_EQ(page.skinArea(), page.shownPictureRect());
  page.selectWindowItem(4);  // the band sample, 140 x 49
  // The height is odd: (360 - 49) / 2 is cut to 155, and 40 + 155 + 5 gives 200.
  EXPECT_EQ(page.shownPictureRect(), (RECT{190, 200, 330, 249}));
}

// Builds its own page instead of using the fixture, because the frame has to be passed to the
// constructor and the fixture's page uses the default layout.
TEST(SkinSettingPagePlacement, HalvingsTruncateTowardZero) {
  TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  const AppEnvironment environment = TestEnvironment(wizard_testing::kBundledProgram, home.path());
  SkinSettingLayout layout;
  layout.skinAreaFrame = RECT{0, 0, 100, 51};  // smaller than the 275 x 100 picture
  SkinSettingPage page(context, environment, dialogs, layout);
  EXPECT_EQ(page.shownPicture(), nullptr) << "nothing before the entry";
  // Just the skin size is set; the rest of SkinData keeps the values of a new context, which are
  // enough to enter the page.
  context.skinData.SkinSize = SIZE{275, 100};
  page.enter(PictureSource::fromImage(PatternPicture(300, 200), SIZE{300, 200}));
  // (100 - 275) / 2 = -87 and (51 - 100) / 2 = -24, not -88 and -25.
  EXPECT_EQ(page.shownPictureRect(), (RECT{-87, -19, 188, 81}));
}

// --- Background colour ---------------------------------------------------

TEST_F(SkinSettingPageTest, PickModeSamplesTheFinishedMainWindow) {
  for (const int skinType : {ST_USEONLYMAIN, ST_USEALLWINDOW}) {
    SCOPED_TRACE(skinType);
    build(Placement{skinType, 1, 0, {550, 500}, {3, 4}});
    page.panel().setPickBox(true);
    ASSERT_TRUE(page.pickMode());
    const RECT area = page.skinArea();
    const COLORREF before = page.currentColour();

    page.mouseMove(POINT{area.left - 1, area.top});
    EXPECT_EQ(page.cursor(), SkinSettingPage::Cursor::kArrow);
    // Holds in the second round too, although the first one ended with the mouse on a button.
    EXPECT_EQ(page.mouseColour(), SkinSettingPage::kInitialColour);
    // The right edge is exclusive, so x = area.right is the first column outside the picture.
    page.mousePress(POINT{area.right, area.top});  // outside: no pick
    EXPECT_EQ(page.currentColour(), before);

    // A point on a button: the colour of the preview, not of the clean picture.
    const POINT at = centreOfControl(u"Play");
    // The preview is addressed from its own corner, so the area's origin is taken off the page
    // coordinates again.
    const COLORREF under = page.imageControl().previewPictures[0].GetPixel(at.x - area.left, at.y - area.top);
    page.mouseMove(at);
    EXPECT_EQ(page.cursor(), SkinSettingPage::Cursor::kCross);
    EXPECT_EQ(page.mouseColour(), under);
    page.mousePress(at);
    page.mouseRelease(at);
    EXPECT_EQ(page.currentColour(), under);
    EXPECT_EQ(context.skinData.MainColor, under);
    EXPECT_EQ(page.panel().colours(3).Bg, ColorToHex(under));
    EXPECT_EQ(page.panel().colours(3).FocusBg, ColorToHex(under));  // the playlist's rule

    // The samples follow for a main-window-only skin alone.
    const std::optional<POINT> key = findPixel(page.imageControl().sampleSources[1], RGB(255, 255, 0));
    ASSERT_TRUE(key);
    EXPECT_EQ(pixelAt(page.imageControl().sampleImages[1], key->x, key->y),
              skinType == ST_USEONLYMAIN ? under : before);
  }
}

TEST_F(SkinSettingPageTest, BackgroundColourDialog) {
  buildMainOnly();
  const COLORREF chosen = RGB(10, 200, 30);
  // Each queued colour answers one dialog. When the queue is empty, the dialog counts as
  // cancelled, which the second half of this test uses.
  dialogs.colours.push_back(chosen);
  page.chooseBackgroundColour();
  EXPECT_EQ(page.currentColour(), chosen);
  EXPECT_EQ(context.skinData.MainColor, chosen);
  // Window 6 has a second background colour that is derived from the chosen one and must follow
  // it.
  EXPECT_EQ(page.panel().colours(6).Bg2, ColorToHex(AddValue(chosen)));
  const std::optional<POINT> key = findPixel(page.imageControl().sampleSources[6], RGB(255, 255, 0));
  ASSERT_TRUE(key);
  EXPECT_EQ(pixelAt(page.imageControl().sampleImages[6], key->x, key->y), chosen);

  // Cancelled: the colour stays, and SkinData holds it again in every case.
  context.skinData.MainColor = RGB(1, 2, 3);
  page.chooseBackgroundColour();
  EXPECT_EQ(page.currentColour(), chosen);
  EXPECT_EQ(context.skinData.MainColor, chosen);
}

// --- Button mode ---------------------------------------------------------

class ButtonModeTest : public SkinSettingPageTest {
 protected:
  // Every button test starts from the 275 x 100 main window of template 1, with button mode on and
  // nothing selected.
  void SetUp() override {
    buildMainOnly();
    page.panel().setButtonBox(true);
    ASSERT_TRUE(page.buttonMode());
    ASSERT_TRUE(page.showsSelection());
  }
};

TEST_F(ButtonModeTest, PressSelectsOneControlAndControlClickToggles) {
  // A plain press on an unselected control replaces the selection, which is why Stop alone remains
  // after the next click.
  click(centreOfControl(u"Play"));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  expectSelectionMatchesLayout();
  click(centreOfControl(u"Stop"));
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Stop"});

  const auto before = positions(page.skinpress());
  // With the control key the new control is added at the end, so the order is Stop, then Play.
  click(centreOfControl(u"Play"), true);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Stop", "Play"}));
  // Control-click on a selected one removes it, also when the mouse is let
  // go elsewhere: nothing moves.
  drag(centreOfControl(u"Stop"), POINT{centreOfControl(u"Stop").x + 30, centreOfControl(u"Stop").y}, true);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  EXPECT_EQ(positions(page.skinpress()), before);
  // Selecting and deselecting add nothing to the undo history; just a real move does.
  EXPECT_EQ(page.undoDepth(), 0u);

  // A press outside the area clears the selection.
  click(POINT{page.skinArea().left - 3, page.skinArea().top});
  EXPECT_TRUE(page.selection().empty());
}

TEST_F(ButtonModeTest, RubberBandSkipsContainersAndHiddenControls) {
  const RECT area = page.skinArea();
  // The title bar and frame lie under this point, but they are containers and cannot be selected,
  // so the press starts a band instead.
  page.mousePress(POINT{area.left + 1, area.top + 1});
  EXPECT_TRUE(page.selection().empty());
  ASSERT_TRUE(page.rubberBand());
  // Dragged beyond the area, the band stays inside it.
  page.mouseMove(POINT{area.right + 40, area.bottom + 40});
  EXPECT_EQ(*page.rubberBand(), (RECT{area.left + 1, area.top + 1, area.right, area.bottom}));
  // A band still selects when the mouse is let go outside the area, whereas a drag of controls is
  // dropped there.
  page.mouseRelease(POINT{area.right + 40, area.bottom + 40});
  EXPECT_FALSE(page.rubberBand());

  std::set<std::string> expected;
  // Works out the expected names from the layout alone: every control except frames, borders and
  // those marked invisible.
  for (const auto& c : page.skinpress().layoutRoots[0].childAt(1)->children) {
    const std::u16string kind = attr(c.get(), 1);
    const _tagXMLNode* p = c->childAt(0);
    // The visibility is an optional fifth attribute of the position, at index 4. With four
    // attributes the control is shown.
    const bool hidden = p->attributeCount() == 5 && equalsIgnoreCase(attr(p, 4), u"false");
    if (kind != u"Frame" && kind != u"Border" && !hidden) expected.insert(nameOf(c.get()));
  }
  const std::vector<std::string> names = selectedNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // Putting the names into a set hides repeats, so the vector's length is compared as well.
  EXPECT_EQ(names.size(), expected.size()) << "a control is selected once";
  EXPECT_FALSE(expected.count("TitleBar") || expected.count("Frame") || expected.count("LyricToggle"));
  expectSelectionMatchesLayout();

  // A band over the title bar catches its buttons, not the bar itself.
  const RECT close = layoutRectOnPage(page, control(u"Close"));
  // The band starts beside the button, on the bare title bar. Starting on the button itself would
  // select and drag it.
  drag(POINT{close.left - 2, close.top - 1}, POINT{close.right + 1, close.bottom + 1});
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Close"});
}

TEST_F(ButtonModeTest, DragMovesTheSelectionAndUndoRestoresIt) {
  const auto before = positions(page.skinpress());
  const RECT play = layoutRectOnPage(page, control(u"Play"));
  const POINT from = centreOf(play);
  // One press both selects the control and takes hold of it, so no separate click is needed before
  // dragging.
  page.mousePress(from);
  page.mouseMove(POINT{from.x + 7, from.y - 5});
  // While dragging, the moving rectangles are shown; the layout stays.
  EXPECT_EQ(page.selectionRects(),
            (std::vector<RECT>{RECT{play.left + 7, play.top - 5, play.right + 7, play.bottom - 5}}));
  EXPECT_EQ(positions(page.skinpress()), before);
  page.mouseRelease(POINT{from.x + 7, from.y - 5});

  EXPECT_EQ(layoutRectOnPage(page, control(u"Play")), page.selectionRects().front());
  EXPECT_EQ(page.selectionRects().front(), (RECT{play.left + 7, play.top - 5, play.right + 7, play.bottom - 5}));
  // A drag leaves a single history entry on release, however many moves it consisted of.
  EXPECT_EQ(page.undoDepth(), 1u);

  page.undoMove();
  EXPECT_EQ(positions(page.skinpress()), before);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  expectSelectionMatchesLayout();
  // An empty history: nothing happens.
  page.undoMove();
  EXPECT_EQ(positions(page.skinpress()), before);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
}

// A button dragged over another and back by the undo leaves the main window
// picture as it was: the control it passed over is drawn whole again.
TEST_F(ButtonModeTest, AnUndoneMoveOverANeighbourLeavesThePictureAsBefore) {
  const CImage before = page.imageControl().previewPictures[0];
  const CImage skinBefore = page.imageControl().skinPictures[0];
  const RECT play = layoutRectOnPage(page, control(u"Play"));
  const RECT stop = layoutRectOnPage(page, control(u"Stop"));
  // Half over Stop, then on past it: both places are left again.
  drag(centreOf(play), POINT{centreOf(play).x + (stop.left - play.left) / 2, centreOf(play).y});
  // Pressed on its left edge, clear of Stop, so that Play stays the one moved.
  const RECT moved = layoutRectOnPage(page, control(u"Play"));
  const POINT grip{moved.left + 2, centreOf(moved).y};
  drag(grip, POINT{grip.x + 4, grip.y + 3});
  ASSERT_EQ(page.undoDepth(), 2u);
  page.undoMove();
  page.undoMove();
  EXPECT_TRUE(testing_support::imagesEqual(before, page.imageControl().previewPictures[0]));
  EXPECT_TRUE(testing_support::imagesEqual(skinBefore, page.imageControl().skinPictures[0]));
}

TEST_F(ButtonModeTest, ReleaseOutsideDropsTheMoveAndAClickKeepsTheSelection) {
  click(centreOfControl(u"Play"));
  click(centreOfControl(u"Stop"), true);
  const auto before = positions(page.skinpress());
  const RECT area = page.skinArea();
  // The release point is 50 pixels right of the area, so the controls must return to their places
  // while both stay selected.
  drag(centreOfControl(u"Play"), POINT{area.right + 50, area.top});
  EXPECT_EQ(positions(page.skinpress()), before);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Play", "Stop"}));
  expectSelectionMatchesLayout();
  // A click on a selected control (press and release at one point) moves nothing.
  click(centreOfControl(u"Stop"));
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Play", "Stop"}));
  EXPECT_EQ(positions(page.skinpress()), before);
  EXPECT_EQ(page.undoDepth(), 0u);
}

TEST_F(ButtonModeTest, DragsToEveryEdgeLandWhereTheLayoutSaysAndUndoRestoresExactly) {
  struct EdgeCase {
    const char* edge;
    POINT by;
  };
  // A distance of 1000 pixels is far more than the picture's size, so in each direction the edge
  // stops the move, not the mouse.
  const EdgeCase cases[] = {{"right", {1000, 0}}, {"left", {-1000, 0}}, {"bottom", {0, 1000}}, {"top", {0, -1000}}};
  const CImageControl& images = page.imageControl();
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.edge);
    const auto before = positions(page.skinpress());
    // Needed because the undo at the end of the previous round leaves both controls selected. A
    // plain click on Prev would then keep the pair, and the control-click on Open would remove it.
    click(POINT{page.skinArea().left - 1, page.skinArea().top});  // clears the selection
    click(centreOfControl(u"Prev"));
    click(centreOfControl(u"Open"), true);
    const POINT from = centreOfControl(u"Prev");
    const RECT area = page.skinArea();
    page.mousePress(from);
    page.mouseMove(POINT{from.x + c.by.x, from.y + c.by.y});
    // The page holds the dragged box flush with the area's edge...
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // Collects the outer bounds of all the moving rectangles. The page limits the group as a
    // whole, so just the outermost control touches the edge.
    for (const RECT& r : page.selectionRects()) {
      box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                 std::max(box.bottom, r.bottom)};
    }
    // Distance between the box and the edge in the drag's direction; 0 means they touch exactly.
    const std::int32_t flush = c.by.x > 0   ? box.right - area.right
                               : c.by.x < 0 ? box.left - area.left
                               : c.by.y > 0 ? box.bottom - area.bottom
                                            : box.top - area.top;
    EXPECT_EQ(flush, 0);
    // (let go on the area's last pixel: a release outside drops the move)
    const POINT to{std::clamp(from.x + c.by.x, area.left, area.right - 1),
                   std::clamp(from.y + c.by.y, area.top, area.bottom - 1)};
    page.mouseRelease(to);

    // ...and what it shows afterwards is where the engine put the controls,
    // one pixel inside the picture.
    expectSelectionMatchesLayout();
    // Starts at the far extreme, so the first control's value always replaces it in the maximum or
    // minimum below.
    std::int32_t edge = c.by.x < 0 || c.by.y < 0 ? INT32_MAX : INT32_MIN;
    for (const auto& s : page.selection()) {
      const ImageRect r = images.GetLayoutRect(s.control);
      if (c.by.x > 0) edge = std::max(edge, r.left + r.width);
      if (c.by.x < 0) edge = std::min(edge, r.left);
      if (c.by.y > 0) edge = std::max(edge, r.top + r.height);
      if (c.by.y < 0) edge = std::min(edge, r.top);
    }
    // For the 275 x 100 picture the group ends at 274 on the right or 99 at the bottom, and begins
    // at 1 on the left or top. This is one pixel less than the box shown during the drag.
    EXPECT_EQ(edge, c.by.x > 0 ? images.mainWidth - 1 : c.by.y > 0 ? images.mainHeight - 1 : 1);
    EXPECT_NE(positions(page.skinpress()), before);

    page.undoMove();
    EXPECT_EQ(positions(page.skinpress()), before);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Prev", "Open"}));
    expectSelectionMatchesLayout();
  }
}

TEST_F(ButtonModeTest, UndoTakesMovesBackOneGroupAtATime) {
  const auto start = positions(page.skinpress());
  drag(centreOfControl(u"Play"), POINT{centreOfControl(u"Play").x, centreOfControl(u"Play").y - 3});
  const auto afterFirst = positions(page.skinpress());
  // Play is still selected after its drag, so this makes a group of two and the next drag is
  // recorded for both.
  click(centreOfControl(u"Stop"), true);
  drag(centreOfControl(u"Stop"), POINT{centreOfControl(u"Stop").x - 4, centreOfControl(u"Stop").y});
  EXPECT_EQ(page.undoDepth(), 2u);

  page.undoMove();
  EXPECT_EQ(positions(page.skinpress()), afterFirst);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Play", "Stop"}));
  // Undo also brings back the selection that belonged to the move, so after the first drag is
  // taken back just Play is selected.
  page.undoMove();
  EXPECT_EQ(positions(page.skinpress()), start);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  // A third undo finds an empty history and must leave layout and depth alone.
  page.undoMove();
  EXPECT_EQ(positions(page.skinpress()), start);
  EXPECT_EQ(page.undoDepth(), 0u);
}

TEST_F(ButtonModeTest, AnOverlapIsReportedButDoesNotBlockTheMove) {
  const RECT play = layoutRectOnPage(page, control(u"Play"));
  const RECT stop = layoutRectOnPage(page, control(u"Stop"));
  // Moves Play by the distance between the two centres, which puts it right on top of Stop.
  drag(centreOf(play), centreOf(stop));
  EXPECT_TRUE(page.lastMoveOverlapped());
  EXPECT_EQ(layoutRectOnPage(page, control(u"Play")).left, play.left + centreOf(stop).x - centreOf(play).x);
  // Back into its own old place, now free: not reported.
  drag(centreOfControl(u"Play"), centreOf(play));
  // The flag describes the latest move, so a move to a free place has to clear it.
  EXPECT_FALSE(page.lastMoveOverlapped());
  EXPECT_EQ(layoutRectOnPage(page, control(u"Play")), play);
}

TEST_F(ButtonModeTest, RecolourNeedsASelectionAndThenColoursEachSelectedControl) {
  // Switched off through the panel to show that the request turns button mode on again by itself,
  // and the panel's box with it.
  page.panel().setButtonBox(false);
  ASSERT_FALSE(page.buttonMode());
  // With nothing selected no colour is asked for; the user gets a message and is put into the mode
  // where a selection can be made.
  page.recolourSelected();
  ASSERT_EQ(dialogs.messages, std::vector<std::string>{strings::text(strings::kNoButtonSelected)});
  EXPECT_TRUE(page.buttonMode());
  EXPECT_TRUE(page.panel().buttonBox());

  click(centreOfControl(u"Play"));
  click(centreOfControl(u"Stop"), true);
  const auto before = positions(page.skinpress());
  // No colour is queued, so the dialog is cancelled and no control may gain a colour attribute.
  page.recolourSelected();  // cancelled
  for (const char16_t* name : {u"Play", u"Stop"}) EXPECT_NE(control(name)->attributes.back()->name, u"Color");

  dialogs.colours.push_back(RGB(255, 128, 0));
  page.recolourSelected();
  for (const char16_t* name : {u"Play", u"Stop"}) {
    const _tagXMLNode* c = control(name);
    EXPECT_EQ(c->attributes.back()->name, u"Color") << narrow(name);
    // The colour is added as the control's last attribute in red, green, blue order: 255, 128, 0
    // becomes ff8000.
    EXPECT_EQ(c->attributes.back()->value, u"ff8000") << narrow(name);
  }
  // Prev was not selected, so its attribute list still ends with its type.
  EXPECT_EQ(control(u"Prev")->attributes.back()->name, u"type");
  EXPECT_EQ(positions(page.skinpress()), before);
  EXPECT_EQ(page.undoDepth(), 0u);
  // The one message is the earlier one; recolouring with a selection shows none, whether cancelled
  // or not.
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(ButtonModeTest, PickModeClearsTheSelectionAndButtonModeOffKeepsIt) {
  click(centreOfControl(u"Play"));
  // Switching the mode off hides the selection marks but keeps the list, while pick mode below
  // empties it.
  page.setButtonMode(false);
  EXPECT_EQ(selectedNames(), std::vector<std::string>{"Play"});
  EXPECT_FALSE(page.showsSelection());
  page.setButtonMode(true);
  page.setPickMode(true);
  EXPECT_TRUE(page.selection().empty());
  EXPECT_FALSE(page.buttonMode());
  // Presses in pick mode pick colours; they select nothing.
  click(centreOfControl(u"Play"));
  EXPECT_TRUE(page.selection().empty());
}

TEST_F(ButtonModeTest, EnteringAgainDropsTheEditing) {
  drag(centreOfControl(u"Play"), POINT{centreOfControl(u"Play").x + 5, centreOfControl(u"Play").y});
  ASSERT_EQ(page.undoDepth(), 1u);
  // The second entry uses another template, so the layouts really are replaced under the old
  // selection and history.
  buildMainOnly(2);
  EXPECT_EQ(page.undoDepth(), 0u);
  EXPECT_TRUE(page.selection().empty());
  EXPECT_FALSE(page.buttonMode());
  EXPECT_FALSE(page.panel().buttonBox());
  page.undoMove();  // the old history pointed into the cleared layouts
  EXPECT_EQ(page.undoDepth(), 0u);
}

// --- Damaged templates -----------------------------------------------------

// The program folder is made before the page that reads it.
struct ProgramFolder {
  TempFolder program;
};

/// A program folder whose template 1 is the given text; the theme is the
/// bundled one unless `withTheme` is false.
class DamagedTemplateTest : protected ProgramFolder, public SkinSettingPageTest {
 protected:
  // Base classes are built from left to right, so ProgramFolder must stay first: its folder has to
  // exist when the path is passed on. The path names a program inside that folder, and install()
  // fills the folders beside it.
  DamagedTemplateTest() : SkinSettingPageTest(program.path() / "MireloSkinMaker") {}

  // Must run before the page is entered. The old folders are removed first, because a theme left
  // from an earlier case would spoil the case without one, and copying onto existing files fails.
  // The template's pictures are the bundled ones, so just its XML differs.
  void install(const std::string& templateText, bool withTheme = true) {
    namespace fs = std::filesystem;
    const fs::path bundled = wizard_testing::kBundledProgram.parent_path();
    fs::remove_all(program.path() / "theme");
    fs::remove_all(program.path() / "template");
    if (withTheme) fs::copy(bundled / "theme", program.path() / "theme", fs::copy_options::recursive);
    fs::create_directories(program.path() / "template/template");
    fs::copy(bundled / "template/template/template1", program.path() / "template/template/template1",
             fs::copy_options::recursive);
    fs::copy(bundled / "template/template/template1.bmp", program.path() / "template/template/template1.bmp");
    program.write("template/template/template1.xml", templateText);
  }

  /// Presses, drags, bands, recolours and undoes all over the page.
  void exercise() {
    page.panel().setButtonBox(true);
    const RECT area = page.skinArea();
    const RECT frame = page.layout().skinAreaFrame;
    // The grid covers the whole frame, not just the skin, so presses land on controls, on bare
    // picture and outside. With the default frame that is 14 columns by 16 rows.
    for (std::int32_t y = frame.top; y < frame.bottom; y += 23) {
      for (std::int32_t x = frame.left; x < frame.right; x += 37) {
        // The first drag starts anew at each point; the second uses the control key and ends far
        // away, so toggling and dropped moves are mixed in.
        drag(POINT{x, y}, POINT{x + 61, y - 17});
        drag(POINT{x, y}, POINT{x - 300, y + 300}, true);
      }
    }
    // A band over the whole picture selects everything selectable before the drag from the middle.
    drag(POINT{area.left, area.top}, POINT{area.right + 5, area.bottom + 5});
    drag(POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2}, POINT{area.right + 90, area.top - 90});
    dialogs.colours.push_back(RGB(1, 2, 3));
    page.recolourSelected();
    while (page.undoDepth() > 0) page.undoMove();
    // One more undo than there are moves, to cover the empty history.
    page.undoMove();
    page.setPickMode(true);
    page.mouseMove(centreOf(area));
    page.mousePress(centreOf(area));
    dialogs.colours.push_back(RGB(9, 8, 7));
    page.chooseBackgroundColour();
  }
};

struct DamagedCase {
  const char* what;
  std::string text;
  bool theme = true;
};

TEST_F(DamagedTemplateTest, ThePageShowsWhatTheEngineMadeAndNeverFails) {
  // The cases go from no content at all, through missing children and attributes, to numbers at
  // the limits of a 32-bit integer, where adding a position and a size would overflow.
  const DamagedCase cases[] = {
      {"empty file", ""},
      {"root only", "<Control ></Control>"},
      {"no controls", "<Control ><BitmapList ><Bitmaps ></Bitmaps></BitmapList></Control>"},
      {"no theme folder", "<Control ></Control>", false},
      {"entries lacking children and attributes",
       "<Control ><BitmapList ><Bitmaps ><Bitmap name=\"MIRSKIN_BG\" ></Bitmap><Bitmap ></Bitmap></Bitmaps>"
       "</BitmapList><Controls ><Control ></Control><Control name=\"Display\" ><Position ></Position></Control>"
       "<Control name=\"Play\" type=\"Button\" ><Position left=\"5\" ></Position><State bitmap=\"MIRSKIN_BG\" >"
       "</State></Control></Controls></Control>"},
      {"zero sizes and far positions",
       "<Control ><BitmapList ><Bitmaps ><Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" ></Bitmap>"
       "<Bitmap name=\"B\" x=\"-99999\" y=\"2147483647\" width=\"-5\" height=\"99999999\" ></Bitmap></Bitmaps>"
       "</BitmapList><Controls ><Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" "
       "width=\"0\" height=\"0\" ></Position></Control><Control name=\"Far\" type=\"Button\" ><Position "
       "left=\"-2147483648\" top=\"2147483647\" width=\"2147483647\" height=\"-2147483648\" ></Position>"
       "<State bitmap=\"B\" ></State></Control><Control name=\"Zero\" type=\"Static\" ><Position left=\"3\" "
       "top=\"3\" width=\"0\" height=\"0\" ></Position><State bitmap=\"BG\" ></State></Control></Controls>"
       "</Control>"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.text, c.theme);
    // Each round enters the same page again, so leftovers from the previous damaged layout would
    // show up here as well.
    buildMainOnly();
    EXPECT_TRUE(page.skinReady());
    const CImage* shown = page.shownPicture();
    // A damaged layout may leave no picture to show, which is allowed; if there is one, its
    // rectangle must be as wide as the picture.
    if (shown) {
      EXPECT_EQ(page.shownPictureRect().right - page.shownPictureRect().left, shown->GetWidth());
    }
    exercise();
    expectSelectionMatchesLayout();
  }
}

TEST_F(DamagedTemplateTest, ControlsPartlyOutsideThePictureMoveAndRecolour) {
  // "Edge" reaches 15 pixels past the right edge and 10 past the bottom.
  install(
      "<Control ><BitmapList ><Bitmaps >"
      "<Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"275\" height=\"100\" ></Bitmap>"
      "<Bitmap name=\"EDGE\" x=\"1\" y=\"102\" width=\"40\" height=\"20\" ></Bitmap>"
      "<Bitmap name=\"KEEP\" x=\"1\" y=\"127\" width=\"20\" height=\"10\" ></Bitmap>"
      "</Bitmaps></BitmapList><Controls >"
      "<Control name=\"Window\" type=\"Border\" ><Position left=\"0\" top=\"0\" width=\"275\" height=\"100\" >"
      "<DragArea left=\"0\" top=\"0\" width=\"275\" height=\"14\" ></DragArea>"
      "</Position></Control>"
      "<Control name=\"TitleBar\" type=\"Frame\" ><Position left=\"0\" top=\"0\" width=\"275\" height=\"14\" >"
      "</Position></Control>"
      "<Control name=\"Frame\" type=\"Frame\" ><Position left=\"0\" top=\"0\" width=\"275\" height=\"100\" >"
      "</Position></Control>"
      "<Control name=\"Edge\" type=\"Button\" ><Position left=\"250\" top=\"90\" width=\"40\" height=\"20\" >"
      "</Position><State bitmap=\"EDGE\" ></State></Control>"
      "<Control name=\"Keep\" type=\"Button\" ><Position left=\"20\" top=\"20\" width=\"20\" height=\"10\" >"
      "</Position><State bitmap=\"KEEP\" ></State></Control>"
      "</Controls></Control>");
  buildMainOnly();
  page.panel().setButtonBox(true);
  const RECT area = page.skinArea();
  // A band over the bottom right corner catches the control that sticks out.
  drag(POINT{area.left + 245, area.top + 85}, POINT{area.right + 9, area.bottom + 9});
  // The band begins at (245, 85) in the picture, far from Keep at (20, 20), so just the control
  // that sticks out is caught.
  ASSERT_EQ(selectedNames(), std::vector<std::string>{"Edge"});
  expectSelectionMatchesLayout();

  dialogs.colours.push_back(RGB(0, 0, 255));
  page.recolourSelected();
  EXPECT_EQ(control(u"Edge")->attributes.back()->value, u"0000ff");
  // The engine pulled it inside the picture; the page shows it there.
  expectSelectionMatchesLayout();
  // Pulled in to end one pixel before each edge: 274 - 40 = 234 across and 99 - 20 = 79 down. The
  // size stays 40 x 20.
  EXPECT_EQ(page.imageControl().GetLayoutRect(control(u"Edge")), (ImageRect{234, 79, 40, 20}));

  const POINT from = centreOf(page.selection().front().rect);
  // Starts from the rectangle the page shows now, since the control has left its place in the
  // template. The move gives 234 - 100 = 134 and 79 - 30 = 49.
  drag(from, POINT{from.x - 100, from.y - 30});
  expectSelectionMatchesLayout();
  EXPECT_EQ(page.imageControl().GetLayoutRect(control(u"Edge")), (ImageRect{134, 49, 40, 20}));
  page.undoMove();
  expectSelectionMatchesLayout();
  // Undo returns to the place after the pull, not to (250, 90) from the file, because recolouring
  // is not a step in the history.
  EXPECT_EQ(page.imageControl().GetLayoutRect(control(u"Edge")), (ImageRect{234, 79, 40, 20}));
  EXPECT_EQ(page.imageControl().GetLayoutRect(control(u"Keep")), (ImageRect{20, 20, 20, 10}));
}

}  // namespace
