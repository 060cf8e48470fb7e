// The bundled data folders against the engine that reads them, and the
// generator against the committed files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"
#include "platform/text.h"
#include "tests/support/layout_faults.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Defined in this order because the two paths below are built from it while the file's globals are
// initialised. The comparison with the generator treats everything under this folder as committed
// data.
const fs::path kData = fs::path(SKINPRESS_SOURCE_DIR) / "data";
const fs::path kTheme = kData / "theme" / "Basic13";
const fs::path kTemplates = kData / "template" / "template";

std::u16string u16(const fs::path& p) { return Utf8ToUtf16(p.string()); }
std::string u8(const std::u16string& s) { return Utf16ToUtf8(s); }

// A missing node or attribute reads as 0, so chained lookups need no null checks of their own. A
// rectangle that could not be found then has zero width and fails in inside() instead of crashing.
int num(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? parseDecimal(*v) : 0;
}
// Same rule as num(): a null node or an absent attribute gives an empty string. The result is a
// copy, so it stays usable apart from the tree.
std::u16string text(const _tagXMLNode* node, std::size_t index) {
  const std::u16string* v = node ? node->attributeValueAt(index) : nullptr;
  return v ? *v : std::u16string();
}

// The bitmap entries sit two levels down, under the root's first child, while the control list is
// the root's second child. Either can be null, so tests assert both before walking them.
const _tagXMLNode* group(const _tagXMLNode& root) { return root.childAt(0) ? root.childAt(0)->childAt(0) : nullptr; }
const _tagXMLNode* controls(const _tagXMLNode& root) { return root.childAt(1); }

// Attribute 0 of an entry is its name; attributes 1 to 4 are x, y, width and height within the
// window's bitmap. With duplicate names the first entry wins.
const _tagXMLNode* entryNamed(const _tagXMLNode& root, const std::u16string& name) {
  const _tagXMLNode* g = group(root);
  if (!g) return nullptr;
  for (const auto& e : g->children)
    if (text(e.get(), 0) == name) return e.get();
  return nullptr;
}

// Returns every match in document order, or an empty vector when the root has no control list. The
// pointers belong to the tree behind root and die with it, so check for emptiness before taking
// element 0.
std::vector<const _tagXMLNode*> controlsNamed(const _tagXMLNode& root, const std::u16string& name) {
  std::vector<const _tagXMLNode*> found;
  if (const _tagXMLNode* list = controls(root))
    for (const auto& c : list->children)
      if (text(c.get(), 0) == name) found.push_back(c.get());
  return found;
}

// The bitmap names a control addresses: state children, slider parts and
// "bitmap" properties.
std::vector<std::u16string> bitmapsOf(const _tagXMLNode& control) {
  std::vector<std::u16string> names;
  // Child 0 is the control's position, so the search starts at 1.
  for (std::size_t k = 1; k < control.childCount(); ++k) {
    const _tagXMLNode* part = control.childAt(k);
    const _tagXMLAttribute* a = part->attributeAt(0);
    // A name comes in two shapes. A state or slider part carries it as the value of a first
    // attribute called "bitmap"; a property has "bitmap" as its second value and the name as its
    // third, as in the Spectrum control's child 15, which yields MIRSKIN_SPECTRUM.
    if (a && a->name == u"bitmap") names.push_back(a->value);
    if (text(part, 1) == u"bitmap") names.push_back(text(part, 2));
  }
  return names;
}

// A colour text as the writers leave it: six lower-case hex digits.
bool isColourText(const std::u16string& v) {
  // The length is tested too, so empty or shortened text fails, and so do upper-case digits.
  return v.size() == 6 && std::all_of(v.begin(), v.end(),
                                      [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// Attribute `index` of child `k` of a control holds a colour text now, so a
// writer that replaces it replaces a colour, not a name or a number.
void expectColourSlot(const _tagXMLNode* control, std::size_t k, std::size_t index, const std::string& what) {
  // An ASSERT in a helper returns from the helper only. The calling test carries on with its next
  // check after this failure.
  const _tagXMLNode* child = control ? control->childAt(k) : nullptr;
  ASSERT_NE(child, nullptr) << what << " child " << k;
  EXPECT_TRUE(isColourText(text(child, index)))
      << what << " child " << k << " attribute " << index << " is \"" << u8(text(child, index)) << "\"";
}

// Touching the right or bottom edge is allowed: x 0 with width 275 fits a bitmap 275 wide, x 1
// does not. Empty and negative sizes are refused, which is what turns num()'s 0 for a missing
// value into a failure.
bool inside(int x, int y, int w, int h, int width, int height) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= width && y + h <= height;
}

// Binary mode keeps line endings as they are on disk, so the comparison is byte for byte.
std::vector<char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The number is the digit in the file name, which also leads to the template's preview and its
// folder. Width and height are those of the main window.
struct TemplateFile {
  int number;
  fs::path layout;
  int width, height;
};

// Probes the numbers 1 to 9 and skips gaps and files whose Load does not return 1, so a broken
// template shows up only through the checks on the list. Results are in ascending order, which
// lets a test expect template 1 at the front.
std::vector<TemplateFile> templates() {
  std::vector<TemplateFile> list;
  for (int n = 1; n <= 9; ++n) {
    const fs::path p = kTemplates / ("template" + std::to_string(n) + ".xml");
    if (!fs::exists(p)) continue;
    CTemplateMake t;
    if (t.Load(u16(p), nullptr, 0, 0) != 1) continue;
    // The window is the first control, and its first child is the position node: x, y, width,
    // height in attributes 0 to 3.
    const _tagXMLNode* pos = controls(*t.GetTemplateXml())->childAt(0)->childAt(0);
    list.push_back({n, p, num(pos, 2), num(pos, 3)});
  }
  return list;
}

// Every control's bitmaps exist in the window's bitmap group and lie inside
// its bitmap; for main windows and sheets the rectangle matches the control.
void expectControlsInside(const _tagXMLNode& root, const CImage& bitmap, const std::string& what) {
  // These three guards protect the dereferences below, but they leave only this helper; the
  // calling test goes on.
  ASSERT_NE(group(root), nullptr) << what;
  ASSERT_NE(controls(root), nullptr) << what;
  ASSERT_FALSE(bitmap.IsNull()) << what;
  for (const auto& e : group(root)->children) {
    EXPECT_TRUE(inside(num(e.get(), 1), num(e.get(), 2), num(e.get(), 3), num(e.get(), 4), bitmap.GetWidth(),
                       bitmap.GetHeight()))
        << what << ": bitmap " << u8(text(e.get(), 0)) << " outside its bitmap";
  }
  for (const auto& c : controls(root)->children)
    for (const std::u16string& name : bitmapsOf(*c))
      EXPECT_NE(entryNamed(root, name), nullptr)
          << what << ": " << u8(text(c.get(), 0)) << " names missing " << u8(name);
}

// The union of the key lists used by the tests, 13 colours in all. A file with a shorter list of
// its own must therefore keep away from the remaining ones as well. It is built once, on first
// use.
const std::vector<COLORREF>& allKeys() {
  static const std::vector<COLORREF> keys = {
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(255, 0, 0),     RGB(128, 0, 0), RGB(0, 128, 0),
      RGB(0, 0, 128),     RGB(28, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0), RGB(255, 255, 0),
      RGB(255, 0, 255),   RGB(0, 255, 255),  RGB(128, 128, 128),
  };
  return keys;
}

// Pixels are either one of the file's own key colours or clearly none of
// any table's (no blending into a key: at least 4 units off in some channel).
void expectKeysClean(const fs::path& file, const std::vector<COLORREF>& own) {
  CImage image;
  ASSERT_EQ(image.Load(file), ImageStatus::kOk) << file;
  std::set<COLORREF> bad;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const COLORREF c = image.GetPixel(x, y);
      // An exact key of the file's own table is fine and needs no distance test; any other pixel,
      // even one that differs from its own key by a single unit, is measured against all keys.
      if (std::find(own.begin(), own.end(), c) != own.end()) continue;
      for (COLORREF k : allKeys()) {
        // The distance is the largest difference over the three channels. Against black, (3, 2, 0)
        // gives 3 and is reported, while (4, 0, 0) gives 4 and passes. A foreign key itself gives
        // 0.
        const int d = std::max({std::abs(GetRValue(c) - GetRValue(k)), std::abs(GetGValue(c) - GetGValue(k)),
                                std::abs(GetBValue(c) - GetBValue(k))});
        if (d < 4) bad.insert(c);
      }
    }
  // The set holds distinct colours, so the count in the message is of colours and not of pixels.
  EXPECT_TRUE(bad.empty()) << file << " has " << bad.size() << " colours at or next to a foreign key colour";
}

}  // namespace

// Runs the generator into an empty temporary folder, then compares first the sets of relative
// paths and then the bytes of the files found on both sides. Changing the generator or a data file
// alone makes it fail; both have to change together.
TEST(BundledData, GeneratorReproducesCommittedFiles) {
  testing_support::TempFolder temp;
  // Both paths are quoted so that spaces in them survive the shell.
  const std::string command = std::string("\"") + SKINDATA_EXE + "\" \"" + temp.path().string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::set<fs::path> generated, committed;
  for (const auto& e : fs::recursive_directory_iterator(temp.path()))
    if (e.is_regular_file()) generated.insert(fs::relative(e.path(), temp.path()));
  // README.md is left out on this side only, so the generator must not write one. Storing paths
  // relative to each root makes the two sets comparable.
  for (const auto& e : fs::recursive_directory_iterator(kData))
    if (e.is_regular_file() && e.path().filename() != "README.md") committed.insert(fs::relative(e.path(), kData));
  EXPECT_EQ(generated, committed);
  for (const fs::path& f : generated)
    if (committed.count(f)) {
      // Files present on one side only were already reported by the set comparison. Comparing
      // inside EXPECT_TRUE makes a failure print the file name instead of two long byte lists.
      EXPECT_TRUE(readBytes(temp.path() / f) == readBytes(kData / f)) << f << " differs";
    }
}

TEST(BundledData, TemplatesAreListedAndSized) {
  const std::vector<TemplateFile> list = templates();
  // Also guards list.front() below, which needs a non-empty list.
  ASSERT_GE(list.size(), 5u);
  std::set<std::pair<int, int>> sizes;
  for (const TemplateFile& t : list) sizes.insert({t.width, t.height});
  EXPECT_EQ(list.front().number, 1);
  EXPECT_EQ(list.front().width, 275);
  EXPECT_EQ(list.front().height, 100);
  EXPECT_TRUE(sizes.count({255, 100}));
  EXPECT_TRUE(sizes.count({200, 130}));
  // Both dimensions must be larger in the same template; a wide one of height 100 does not count.
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s.first > 275 && s.second > 100; }));
  // The wizard finds a template by its preview: "Preview" in the name, the
  // digit as ninth character, the window's size.
  std::map<int, fs::path> previews;
  for (const auto& e : fs::directory_iterator(kTemplates)) {
    const std::string name = e.path().filename().string();
    // The size check keeps index 8 in range. Subtracting '0' turns the digit into the map key, and
    // a second preview with the same digit would replace the first, so each number needs exactly
    // one file.
    if (name.find("Preview") != std::string::npos && name.size() > 8) previews[name[8] - '0'] = e.path();
  }
  for (const TemplateFile& t : list) {
    // Checked first because operator[] below would insert an empty path for a missing number.
    ASSERT_TRUE(previews.count(t.number)) << "no preview for template " << t.number;
    CImage p;
    ASSERT_EQ(p.Load(previews[t.number]), ImageStatus::kOk);
    EXPECT_EQ(p.GetWidth(), t.width);
    EXPECT_EQ(p.GetHeight(), t.height);
    for (const char* file : {"MireloBand.xml", "MireloBand_Vert.xml", "MireloBandChild.xml", "MireloBandChild_Vert.xml",
                             "MireloBandInfo.xml", "MireloBandNotify.xml", "MireloBand.bmp", "MireloBandSample.bmp"})
      EXPECT_TRUE(fs::exists(kTemplates / ("template" + std::to_string(t.number)) / file)) << file;
  }
}

TEST(BundledData, TemplatePreviewClassesLieInsideClassBitmap) {
  for (const TemplateFile& t : templates()) {
    CTemplateMake make;
    ASSERT_EQ(make.Load(u16(t.layout), nullptr, 0, 0), 1);
    // Converts the sizes in the tree itself, so it has to run before any rectangle is read from
    // it.
    ConvertNegativeSize(make.GetTemplateXml());
    CImage classes;
    // replace_extension changes the path in place, hence the copy of the layout path.
    fs::path bmp = t.layout;
    ASSERT_EQ(classes.Load(bmp.replace_extension(".bmp")), ImageStatus::kOk);
    const _tagXMLNode& root = *make.GetTemplateXml();
    ASSERT_GT(group(root)->childCount(), 3u);
    // The first three entries of the group are not class images; the reader keeps one image for
    // each entry after them. With 10 entries that makes 7.
    EXPECT_EQ(make.GetEachImageContents()->size(), group(root)->childCount() - 3);
    for (std::size_t k = 3; k < group(root)->childCount(); ++k) {
      // Because of the shift by one, an entry at (1, 1) is read from (0, 0), and one at x 0 or y 0
      // would start outside the bitmap.
      const _tagXMLNode* e = group(root)->childAt(k);
      // The template reader looks one pixel up and left of the entry.
      EXPECT_TRUE(inside(num(e, 1) - 1, num(e, 2) - 1, num(e, 3), num(e, 4), classes.GetWidth(), classes.GetHeight()))
          << "template " << t.number << ": " << u8(text(e, 0));
    }
  }
}

// Loads each template in six combinations, two skin types by three details, and checks the places
// that engine code addresses by fixed index or name. Moving a child or attribute in the data
// breaks those lookups, so most checks here pin positions and not just content.
TEST(BundledData, EveryTemplateLoadsForEverySkinTypeAndDetail) {
  const std::u16string theme = u16(kTheme) + u"/";
  for (const TemplateFile& t : templates())
    for (int skinType = 0; skinType <= 1; ++skinType)
      for (int detail = 0; detail <= 2; ++detail) {
        const std::string what = "template " + std::to_string(t.number) + " type " + std::to_string(skinType) +
                                 " detail " + std::to_string(detail);
        SCOPED_TRACE(what);
        CSkinpress layouts;
        layouts.ReadXmlFile(theme, u16(t.layout), skinType, detail);
        // The all-windows skin always takes template 1 (275 x 100); the others
        // are still read for that type, against their own size.
        const int W = t.width, H = t.height;
        layouts.ConvertNegativeSize(0, W, H, 0);
        // Later lines walk into these trees without null checks, so an empty layout has to stop
        // the test here.
        for (int i = 0; i < kLayoutCount; ++i) ASSERT_GT(layouts.layoutRoots[i].childCount(), 0u) << "layout " << i;
        CImageControl images;
        images.ReadImageSet(theme, layouts.layoutRoots, u16(t.layout), skinType);
        // Points into layouts and is not a copy: the conversions of windows 2 and 3 further down
        // are seen through it too.
        const _tagXMLNode* roots = layouts.layoutRoots;

        // Main window: what the wizard, the preview and the sheet writer address.
        const _tagXMLNode& main = roots[0];
        ASSERT_GE(group(main)->childCount(), 3u);
        ASSERT_GE(controls(main)->childCount(), 3u);
        const _tagXMLNode* windowPos = controls(main)->childAt(0)->childAt(0);
        ASSERT_NE(windowPos->childAt(2), nullptr);
        // The window's size is stored twice, in the position node and in that node's third child.
        // The second copy must agree with the first, from which the template's size was taken.
        EXPECT_EQ(num(windowPos->childAt(2), 2), t.width);
        EXPECT_EQ(num(windowPos->childAt(2), 3), t.height);
        EXPECT_EQ(num(controls(main)->childAt(1)->childAt(0), 2), t.width);
        EXPECT_EQ(num(controls(main)->childAt(2)->childAt(0), 2), t.width);
        expectControlsInside(main, images.windowImages[0], "Control");
        for (const char16_t* name : {u"Display", u"DispBitrate", u"DispFreq"}) {
          ASSERT_EQ(controlsNamed(main, name).size(), 1u) << u8(name);
          expectColourSlot(controlsNamed(main, name)[0], 2, 2, u8(name));
        }
        const auto spectrum = controlsNamed(main, u"Spectrum");
        ASSERT_EQ(spectrum.size(), 1u);
        EXPECT_EQ(text(spectrum[0], 1), u"Custom");
        ASSERT_EQ(spectrum[0]->childCount(), 16u);
        // Children 4 to 14 are eleven colour slots, and child 15 is the bitmap property. That
        // fixes the count of 16 children, with the position as child 0.
        for (int k = 4; k <= 14; ++k) expectColourSlot(spectrum[0], k, 2, "Spectrum");
        EXPECT_EQ(text(spectrum[0]->childAt(15), 1), u"bitmap");
        EXPECT_EQ(text(spectrum[0]->childAt(15), 2), u"MIRSKIN_SPECTRUM");
        // Looks up the way back, from bitmap entry to control; comparing pointers proves it lands
        // on this very node.
        EXPECT_EQ(CSkinpress::FindBitmaptoLayout(entryNamed(main, u"MIRSKIN_SPECTRUM")), spectrum[0]);
        std::set<std::u16string> kinds;
        bool hidden = false, outline = false, sliderParts = false;
        for (const auto& c : controls(main)->children) {
          const std::u16string kind = text(c.get(), 1);
          kinds.insert(kind);
          const _tagXMLNode* pos = c->childAt(0);
          // A hidden control is marked by a fifth attribute, "false", on its position. At least
          // one control in the layout must have it.
          hidden |= pos->attributeCount() == 5 && text(pos, 4) == u"false";
          for (const auto& a : c->attributes) outline |= kind == u"Static" && a->name == u"drawOutline";
          if (kind == u"Slider") {
            std::set<std::u16string> parts;
            for (std::size_t k = 1; k < c->childCount(); ++k) parts.insert(c->childAt(k)->name);
            // Assigned and not accumulated, so the flag ends up describing the last slider; the
            // check below covers each one. It stays false when the layout has no slider, which
            // fails after the loop.
            sliderParts = parts.count(u"bground") && parts.count(u"advanced") && parts.count(u"thumb") &&
                          parts.count(u"thumbDown");
            EXPECT_TRUE(sliderParts) << u8(text(c.get(), 0));
          }
          // The preview draws a control's classes over its whole rectangle:
          // its first bitmap must have the control's size (spectrum included).
          const int cw = num(pos, 2), ch = num(pos, 3);
          EXPECT_TRUE(inside(num(pos, 0), num(pos, 1), cw, ch, W, H)) << u8(text(c.get(), 0));
          if (kind == u"Button" || kind == u"Toggle" || kind == u"MenuButton" || kind == u"Static") {
            for (const std::u16string& b : bitmapsOf(*c)) {
              // A name without an entry reads as 0 here and fails the comparison, without a null
              // dereference.
              EXPECT_EQ(num(entryNamed(main, b), 3), cw) << u8(b);
              EXPECT_EQ(num(entryNamed(main, b), 4), ch) << u8(b);
              EXPECT_NE(images.FindImage(b, 0), nullptr) << u8(b);
            }
          }
        }
        for (const char16_t* kind : {u"Button", u"Toggle", u"Static", u"Slider", u"Frame", u"Custom"})
          EXPECT_TRUE(kinds.count(kind)) << u8(kind);
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(outline);
        EXPECT_TRUE(sliderParts);

        // The wizard makes the equalizer's first three entries and the shaded
        // windows as wide as the main window.
        for (int e = 0; e < 3; ++e) {
          const _tagXMLNode* entry = group(roots[1])->childAt(e);
          // Uses the template's width in place of the entry's own, since the entry will be
          // stretched to it. An entry at x 0 under a 275 wide template needs an equalizer bitmap
          // at least 275 wide.
          EXPECT_TRUE(inside(num(entry, 1), num(entry, 2), t.width, num(entry, 4), images.windowImages[1].GetWidth(),
                             images.windowImages[1].GetHeight()))
              << "equalizer entry " << e;
        }
        EXPECT_GE(images.windowImages[4].GetWidth(), t.width);
        EXPECT_GE(images.windowImages[5].GetWidth(), t.width);

        // Equalizer and shaded windows, band.
        expectControlsInside(roots[1], images.windowImages[1], "Equalizer");
        ASSERT_FALSE(controlsNamed(roots[1], u"StaticEQName").empty());
        expectColourSlot(controlsNamed(roots[1], u"StaticEQName")[0], 2, 2, "StaticEQName");
        EXPECT_NE(controls(roots[1])->childAt(0)->childAt(0)->childAt(2), nullptr);
        for (int w = 4; w <= 5; ++w) {
          const CImage& bmp = images.windowImages[w];
          expectControlsInside(roots[w], bmp, w == 4 ? "Control_Shade" : "Lyric_Shade");
          const auto display = controlsNamed(roots[w], u"Display");
          ASSERT_FALSE(display.empty());
          // The two shaded windows keep the display colour in different places: child 2, attribute
          // 2 in one, and child 3, attribute 0 in the other.
          if (w == 4) {
            expectColourSlot(display[0], 2, 2, "Control_Shade Display");
          } else {
            expectColourSlot(display[0], 3, 0, "Lyric_Shade Display");
          }
          const auto grad = controlsNamed(roots[w], u"Gradation");
          ASSERT_FALSE(grad.empty());
          for (const _tagXMLNode* g : grad) {
            const _tagXMLNode* p = g->childAt(0);
            EXPECT_TRUE(inside(num(p, 0), num(p, 1), num(p, 2), num(p, 3), bmp.GetWidth(), bmp.GetHeight()));
            EXPECT_GT(num(p, 3), 1);
          }
          EXPECT_NE(images.windowImages[w].GetWidth(), 0);
        }
        expectControlsInside(roots[6], images.windowImages[6], "MireloBand");
        const auto mini = controlsNamed(roots[6], u"miniImage");
        ASSERT_EQ(mini.size(), 1u);
        const int mw = num(mini[0]->childAt(0), 2), mh = num(mini[0]->childAt(0), 3);
        // The mini picture goes one row lower in the window bitmap than in the sample. For a
        // picture 20 high they need at least 46 and 45 rows.
        EXPECT_TRUE(inside(1, 26, mw, mh, images.windowImages[6].GetWidth(), images.windowImages[6].GetHeight()));
        EXPECT_TRUE(inside(1, 25, mw, mh, images.sampleSources[6].GetWidth(), images.sampleSources[6].GetHeight()));
        const _tagXMLNode* bandList = controls(roots[8]);
        // Zero doubles as "not found", so the title must not be the first control.
        std::size_t title = 0;
        for (std::size_t k = 0; k < bandList->childCount(); ++k)
          if (text(bandList->childAt(k), 0) == u"StaticTitle") title = k;
        ASSERT_GT(title, 0u);
        expectColourSlot(bandList->childAt(title), 2, 2, "StaticTitle");
        // Uses the index found in layout 8 on layout 9, so StaticTitle has to stand at the same
        // position in both lists.
        expectColourSlot(controls(roots[9])->childAt(title), 2, 2, "vertical StaticTitle");
        for (const auto& c : bandList->children)
          if (text(c.get(), 0) == u"Gradation") {
            const _tagXMLNode* p = c->childAt(0);
            EXPECT_TRUE(inside(num(p, 0), num(p, 1), num(p, 2), num(p, 3), images.windowImages[6].GetWidth(),
                               images.windowImages[6].GetHeight()));
          }
        // Skin information slots of SkinConfig.
        for (int k = 0; k < 6; ++k) EXPECT_NE(roots[12].childAt(k)->attributeAt(0), nullptr) << "SkinConfig " << k;

        // Lyric and playlist: named controls and their colour slots.
        const auto expectSlots = [&](int w, const char16_t* name, std::vector<int> kids) {
          // Only the first control of that name is checked, always at attribute 2. The ASSERT
          // leaves just this lambda.
          const auto found = controlsNamed(roots[w], name);
          ASSERT_FALSE(found.empty()) << u8(name);
          for (int k : kids) expectColourSlot(found[0], k, 2, u8(name));
        };
        expectSlots(2, u"LyricCustomControl", {2, 3, 4, 5});
        expectSlots(2, u"RegisterWnd", {4, 5});
        expectSlots(3, u"Playlist", {4, 5, 6, 7});
        expectSlots(3, u"MireloNotice", {1, 2});
        expectSlots(3, u"TotalTime", {2});
        // This slot is at attribute 0, which expectSlots cannot reach.
        expectColourSlot(controlsNamed(roots[3], u"TotalTime")[0], 1, 0, "TotalTime");
        EXPECT_NE(controls(roots[2])->childAt(0)->childAt(0)->childAt(1)->attributeAt(3), nullptr);
        EXPECT_NE(controls(roots[3])->childAt(0)->childAt(0)->childAt(1)->attributeAt(3), nullptr);

        if (skinType == 0) {
          expectControlsInside(roots[2], images.windowImages[2], "Lyric");
          expectControlsInside(roots[3], images.windowImages[3], "Playlist");
        } else {
          // The image writer: picture at (1, 1), state images below it from
          // the strip. Picture sizes by arrangement.
          const int lw = detail == 0 ? 550 : 275, lh = 200, pw = detail == 0 ? 550 : 275, ph = detail == 2 ? 300 : 200;
          // Detail 0 gives both windows 550 x 200 and detail 1 gives both 275 x 200; detail 2
          // keeps the lyric window at 275 x 200 but makes the playlist 275 x 300. The rectangles
          // below are read after this conversion.
          layouts.ConvertNegativeSize(2, lw, lh, 0);
          layouts.ConvertNegativeSize(3, pw, ph, 0);
          const std::pair<int, const char*> windows[] = {{2, "Lyric_Image.bmp"}, {3, "Playlist_Image.bmp"}};
          for (const auto& [w, stripName] : windows) {
            CImage strip;
            ASSERT_EQ(strip.Load(kTheme / stripName), ImageStatus::kOk);
            // The picture fills rows 1 to picH and one row separates it from the strip, so the
            // strip starts at row picH + 2. For a height of 200 that is 202, and an entry at y 210
            // comes from strip row 8.
            const int picW = w == 2 ? lw : pw, picH = w == 2 ? lh : ph, h0 = picH + 2;
            // Index of the first entry that is cut from the strip. Entries before it only have to
            // fit the sheet, which is the picture plus 50 pixels each way.
            const std::size_t first = w == 2 ? 17 : 9;
            const _tagXMLNode& root = roots[w];
            ASSERT_GT(group(root)->childCount(), first);
            for (std::size_t k = 0; k < group(root)->childCount(); ++k) {
              const _tagXMLNode* e = group(root)->childAt(k);
              const int x = num(e, 1), y = num(e, 2), ew = num(e, 3), eh = num(e, 4);
              EXPECT_TRUE(inside(x, y, ew, eh, picW + 50, picH + 50)) << stripName << " " << u8(text(e, 0));
              if (k >= first) {
                EXPECT_TRUE(inside(x, y - h0, ew, eh, strip.GetWidth(), strip.GetHeight()))
                    << stripName << " " << u8(text(e, 0));
              }
            }
            for (const auto& c : controls(root)->children) {
              const _tagXMLNode* p = c->childAt(0);
              const std::u16string kind = text(c.get(), 1);
              if (kind != u"Button" && kind != u"Toggle" && kind != u"Slider") continue;
              // A slider's child 1 is passed over. Children that name no entry are skipped below;
              // for the rest, the image drawn at the control's corner must stay within the
              // picture.
              for (std::size_t j = kind == u"Slider" ? 2 : 1; j < c->childCount(); ++j) {
                const _tagXMLNode* e = entryNamed(root, text(c->childAt(j), 0));
                if (!e) continue;
                EXPECT_TRUE(inside(num(p, 0), num(p, 1), num(e, 3), num(e, 4), picW, picH)) << u8(text(c.get(), 0));
              }
            }
            for (const auto& c : controls(root)->children)
              if (text(c.get(), 1) == u"Custom")
                for (const std::u16string& b : bitmapsOf(*c)) {
                  // Bitmaps of custom controls must come from the strip whatever their index. This
                  // ASSERT is in the test body itself, so a missing entry ends the whole test.
                  const _tagXMLNode* e = entryNamed(root, b);
                  ASSERT_NE(e, nullptr) << u8(b);
                  EXPECT_TRUE(
                      inside(num(e, 1), num(e, 2) - h0, num(e, 3), num(e, 4), strip.GetWidth(), strip.GetHeight()))
                      << u8(b);
                }
          }
        }
      }
}

// Each family of bitmaps has its own key table, and a key from another table counts as an error:
// (0, 0, 255) is accepted in Control.bmp but not in Equalizer.bmp.
TEST(BundledData, KeyColoursAreExactAndOthersKeepClear) {
  const std::vector<COLORREF> window = {RGB(255, 255, 255), RGB(0, 0, 0),   RGB(255, 0, 0),   RGB(128, 0, 0),
                                        RGB(0, 128, 0),     RGB(0, 0, 128), RGB(28, 128, 128)};
  const std::vector<COLORREF> classes = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
  const std::vector<COLORREF> strip = {RGB(255, 255, 255), RGB(0, 0, 0)};
  // Samples may use all 13 keys, so for them only near misses can fail.
  const std::vector<COLORREF>& sample = allKeys();
  for (const char* f :
       {"Equalizer.bmp", "Lyric.bmp", "Playlist.bmp", "Control_Shade.bmp", "Lyric_Shade.bmp", "MireloBand.bmp"})
    expectKeysClean(kTheme / f, window);
  expectKeysClean(kTheme / "Control.bmp", classes);
  for (const char* f : {"Lyric_Image.bmp", "Playlist_Image.bmp"}) expectKeysClean(kTheme / f, strip);
  for (const char* f : {"ControlSample.bmp", "EqualizerSample.bmp", "LyricSample.bmp", "PlaylistSample.bmp",
                        "Control_ShadeSample.bmp", "Lyric_ShadeSample.bmp", "MireloBandSample.bmp"})
    expectKeysClean(kTheme / f, sample);
  for (const TemplateFile& t : templates()) {
    const fs::path base = kTemplates / ("template" + std::to_string(t.number));
    // concat appends in place, so it works on a copy of base. For template 1 this gives
    // template1.bmp beside the folder template1, while the band files lie inside that folder.
    expectKeysClean(fs::path(base).concat(".bmp"), classes);
    expectKeysClean(fs::path(base).concat("_Sample.bmp"), sample);
    expectKeysClean(base / "MireloBand.bmp", window);
    expectKeysClean(base / "MireloBandSample.bmp", sample);
  }
}

TEST(BundledData, SamplesHoldTheirGradationSlotsAndFixedFilesExist) {
  struct Slot {
    const char* file;
    RECT rect;
  };
  // Rectangles are left, top, right, bottom. The colour is probed one pixel in from the top left
  // corner, for the first slot at (98, 6).
  for (const Slot& s :
       {Slot{"Control_ShadeSample.bmp", {97, 5, 212, 18}}, Slot{"Lyric_ShadeSample.bmp", {7, 7, 218, 28}},
        Slot{"MireloBandSample.bmp", {3, 3, 101, 18}}}) {
    CImage image;
    ASSERT_EQ(image.Load(kTheme / s.file), ImageStatus::kOk) << s.file;
    // Right and bottom are exclusive, so they may equal the bitmap's size.
    EXPECT_LE(s.rect.right, image.GetWidth()) << s.file;
    EXPECT_LE(s.rect.bottom, image.GetHeight()) << s.file;
    // The slot is painted in Etc1, which is its sample key (128, 0, 0).
    EXPECT_EQ(image.GetPixel(s.rect.left + 1, s.rect.top + 1), RGB(128, 0, 0)) << s.file;
  }
  CImage preview;
  ASSERT_EQ(preview.Load(kTheme / "Preview.bmp"), ImageStatus::kOk);
  EXPECT_GE(preview.GetWidth(), 216);
  EXPECT_GE(preview.GetHeight(), 107);
  CImage photo;
  ASSERT_EQ(photo.Load(kData / "sample" / "landscape.bmp"), ImageStatus::kOk);
  EXPECT_GE(photo.GetWidth(), 550);
  EXPECT_GE(photo.GetHeight(), 500);
  for (const char* f :
       {"newbg.bmp", "Lyric_Image.bmp", "Playlist_Image.bmp", "SkinConfig.xml", "Lyric.xml", "Lyric_image.xml",
        "PlayList.xml", "PlayList_image.xml", "Equalizer.xml", "Control_Shade.xml", "Lyric_Shade.xml"})
    EXPECT_TRUE(fs::exists(kTheme / f)) << f;
  // is_empty throws when the folder does not exist, so a missing folder fails the test as well as
  // an empty one.
  EXPECT_FALSE(fs::is_empty(kData / "stream"));
}

// The equalizer and the shaded windows take the main window's width, which a
// template may choose from 200 to 340: at every width each control keeps
// inside, none lies over another, every picture is its control's size, and
// the face (cut from the left of a 340-wide drawing) holds nothing past the
// narrowest width that a narrower window would cut.
TEST(BundledData, WindowsThatFollowTheMainWindowFitEveryWidth) {
  const std::u16string theme = u16(kTheme) + u"/";
  CSkinpress layouts;
  layouts.ReadXmlFile(theme, u16(kTemplates / "template1.xml"), 0, 0);
  CImageControl images;
  images.ReadImageSet(theme, layouts.layoutRoots, u16(kTemplates / "template1.xml"), 0);
  constexpr int kNarrowest = 200, kWidest = 340;
  const std::pair<int, const char*> windows[] = {{1, "Equalizer"}, {4, "Control_Shade"}, {5, "Lyric_Shade"}};
  for (const auto& [index, name] : windows) {
    const _tagXMLNode& root = layouts.layoutRoots[index];
    ASSERT_NE(controls(root), nullptr) << name;
    const int height = num(controls(root)->childAt(0)->childAt(0), 3);
    for (int width = kNarrowest; width <= kWidest; width += 20) {
      // The wizard widens the window's areas and frames with the window.
      _tagXMLNode copy;
      CSkinpress::CopyXml(&copy, &root);
      _tagXMLNode* position = copy.childAt(1)->childAt(0)->childAt(0);
      for (const auto& area : position->children) area->attributes[2]->value = Utf8ToUtf16(std::to_string(width));
      for (const auto& c : copy.childAt(1)->children)
        if (text(c.get(), 1) == u"Frame") c->childAt(0)->attributes[2]->value = Utf8ToUtf16(std::to_string(width));
      for (const std::string& fault : testing_support::LayoutFaults(copy, width, height))
        ADD_FAILURE() << name << " at " << width << " x " << height << ": " << fault;
    }
    const CImage& bitmap = images.windowImages[index];
    ASSERT_GE(bitmap.GetWidth(), kWidest) << name;
    const _tagXMLNode* face = group(root)->childAt(0);
    for (int y = num(face, 2); y < num(face, 2) + height; ++y)
      for (int x = num(face, 1) + kNarrowest - 1; x < num(face, 1) + kWidest; ++x)
        if (bitmap.GetPixel(x, y) != bitmap.GetPixel(num(face, 1) + kNarrowest - 1, y)) {
          ADD_FAILURE() << name << ": the face has a drawing at (" << x << ", " << y << "), past the narrowest width";
          y = 1 << 20;
          break;
        }
  }
}
