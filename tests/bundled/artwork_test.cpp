// The wizard's artwork: the generator must reproduce the committed files
// byte for byte, and every mask must hold only its page's key colours or
// colours plainly apart from them, since a near-key colour (an anti-aliased
// edge, a rounding slip) is silently read as "leave the pixel alone".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

namespace fs = std::filesystem;
using testing_support::describeColour;
using testing_support::pixelAt;

const fs::path kResources = ARTWORK_RESOURCES;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPureBlue = RGB(0, 0, 255);

// How a file is read by the program.
enum class Use {
  kPicture,           // shown as it is
  kPng,               // the desktop entry's icon
  kDialogMask,        // preview dialog: white lightens, black darkens, blue = main colour
  kDialogMaskNoMain,  // preview dialog's equalizer area: white and black only
  kLoadMask,          // image load page: black lightens, white darkens, blue = first pixel
};

struct Expected {
  int id;
  const char* path;
  int width;
  int height;
  Use use;
};

constexpr Expected kFiles[] = {
    {130, "bitmaps/130_skin_type_main_only.bmp", 262, 170, Use::kPicture},
    {132, "bitmaps/132_skin_type_all_windows.bmp", 262, 170, Use::kPicture},
    {131, "bitmaps/131_layout_550x500.bmp", 220, 172, Use::kPicture},
    {133, "bitmaps/133_layout_275x500.bmp", 220, 172, Use::kPicture},
    {135, "bitmaps/135_layout_550x300.bmp", 220, 172, Use::kPicture},
    {138, "bitmaps/138_icon_32.bmp", 32, 32, Use::kPicture},
    {138, "bitmaps/138_icon_48.bmp", 48, 48, Use::kPicture},
    {138, "icon/MireloSkinMaker.png", 256, 256, Use::kPng},
    {138, "icon/hicolor/16x16/apps/MireloSkinMaker.png", 16, 16, Use::kPng},
    {138, "icon/hicolor/24x24/apps/MireloSkinMaker.png", 24, 24, Use::kPng},
    {138, "icon/hicolor/32x32/apps/MireloSkinMaker.png", 32, 32, Use::kPng},
    {138, "icon/hicolor/48x48/apps/MireloSkinMaker.png", 48, 48, Use::kPng},
    {138, "icon/hicolor/64x64/apps/MireloSkinMaker.png", 64, 64, Use::kPng},
    {138, "icon/hicolor/128x128/apps/MireloSkinMaker.png", 128, 128, Use::kPng},
    {138, "icon/hicolor/256x256/apps/MireloSkinMaker.png", 256, 256, Use::kPng},
    {138, "icon/hicolor/512x512/apps/MireloSkinMaker.png", 512, 512, Use::kPng},
    // Preview dialog masks: the size of the area each one covers.
    {150, "bitmaps/150_preview_mask_equalizer.bmp", 275, 100, Use::kDialogMaskNoMain},
    {159, "bitmaps/159_preview_mask_lyric_550.bmp", 550, 200, Use::kDialogMask},
    {160, "bitmaps/160_preview_mask_lyric_275.bmp", 275, 200, Use::kDialogMask},
    {161, "bitmaps/161_preview_mask_playlist_550x200.bmp", 550, 200, Use::kDialogMask},
    {162, "bitmaps/162_preview_mask_playlist_275x200.bmp", 275, 200, Use::kDialogMask},
    {163, "bitmaps/163_preview_mask_playlist_275x300.bmp", 275, 300, Use::kDialogMask},
    // Image load page masks: half the whole skin (275 / 2 rounded up).
    {152, "bitmaps/152_load_mask_550x500.bmp", 275, 250, Use::kLoadMask},
    {153, "bitmaps/153_load_mask_275x500.bmp", 138, 250, Use::kLoadMask},
    {154, "bitmaps/154_load_mask_550x300.bmp", 275, 150, Use::kLoadMask},
};

bool isMask(Use use) { return use == Use::kDialogMask || use == Use::kDialogMaskNoMain || use == Use::kLoadMask; }

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under `root`, as "/"-separated relative paths.
std::set<std::string> listFiles(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::is_directory(root)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
  }
  return files;
}

// What the generator wrote: the CTest fixture artwork_generate runs it once per
// test run (ctest -R ArtworkTest runs it first; so does a whole run).
class ArtworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(generated())) << generated() << " is missing: run the cases through ctest";
  }

  static fs::path generated() { return ARTWORK_OUTPUT; }
};

TEST_F(ArtworkTest, GeneratorRebuildsExactlyTheCommittedFiles) {
  std::set<std::string> expected;
  for (const Expected& e : kFiles) expected.insert(e.path);
  // Nothing missing and nothing unlisted in the output...
  EXPECT_EQ(listFiles(generated()), expected);
  // ...each file identical to the committed one...
  for (const std::string& path : expected) {
    const std::string made = readBytes(generated() / path);
    ASSERT_FALSE(made.empty()) << path;
    EXPECT_TRUE(made == readBytes(kResources / path)) << path << " differs from app/resources; run the generator";
  }
  // ...and no stale drawn file left in the committed folders.
  for (const char* folder : {"bitmaps", "icon"}) {
    for (const std::string& path : listFiles(kResources / folder)) {
      EXPECT_TRUE(expected.count(std::string(folder) + "/" + path) == 1) << path << " is not made by the generator";
    }
  }
}

TEST_F(ArtworkTest, EveryFileHasItsSize) {
  for (const Expected& e : kFiles) {
    SCOPED_TRACE(e.path);
    if (e.use == Use::kPng) {
      // Signature, then the IHDR chunk: width and height big-endian, 8-bit RGBA.
      const std::string png = readBytes(generated() / e.path);
      ASSERT_GE(png.size(), 33u);
      EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
      EXPECT_EQ(png.substr(12, 4), "IHDR");
      const auto be32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
      };
      EXPECT_EQ(be32(16), std::uint32_t(e.width));
      EXPECT_EQ(be32(20), std::uint32_t(e.height));
      EXPECT_EQ(png[24], 8);
      EXPECT_EQ(png[25], 6);
      continue;
    }
    CImage image;
    ASSERT_EQ(image.Load(generated() / e.path), ImageStatus::kOk);
    EXPECT_EQ(image.GetWidth(), e.width);
    EXPECT_EQ(image.GetHeight(), e.height);
    // The file itself must be a 24-bit bitmap: bits per pixel at offset 28.
    const std::string bytes = readBytes(generated() / e.path);
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(std::uint8_t(bytes[28]), 24);
  }
}

// The desktop icons have round corners: (almost) clear in the corner, opaque in the
// middle and along the middle of each edge, partly clear on the curve.
TEST_F(ArtworkTest, DesktopIconsAreClearOutsideTheirRoundCorners) {
  for (const Expected& e : kFiles) {
    if (e.use != Use::kPng) continue;
    SCOPED_TRACE(e.path);
    QImage icon(QString::fromStdString((generated() / e.path).string()));
    ASSERT_FALSE(icon.isNull());
    ASSERT_TRUE(icon.hasAlphaChannel());
    const int last = e.width - 1, mid = e.width / 2;
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      EXPECT_LT(qAlpha(icon.pixel(x, y)), 32) << x << ", " << y;  // at 16 px the curve touches the corner pixel
    for (const auto& [x, y] : {std::pair{mid, mid}, {mid, 0}, {0, mid}, {last, mid}, {mid, last}})
      EXPECT_EQ(qAlpha(icon.pixel(x, y)), 255) << x << ", " << y;
    bool partly = false;
    for (int x = 0; x < mid && !partly; ++x) partly = qAlpha(icon.pixel(x, 0)) > 0 && qAlpha(icon.pixel(x, 0)) < 255;
    EXPECT_TRUE(partly) << "the corner's curve is not smooth";
  }
}

// The largest difference of one channel between two colours.
int distance(COLORREF a, COLORREF b) {
  const auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return std::max({d(GetRValue(a), GetRValue(b)), d(GetGValue(a), GetGValue(b)), d(GetBValue(a), GetBValue(b))});
}

// A colour that is not a key must differ from every key colour by at least
// this much in some channel, so that it plainly was not meant as one.
constexpr int kKeyMargin = 32;

TEST_F(ArtworkTest, MasksHoldOnlyTheirKeysOrColoursApartFromThem) {
  for (const Expected& e : kFiles) {
    if (!isMask(e.use)) continue;
    SCOPED_TRACE(e.path);
    CImage mask;
    ASSERT_EQ(mask.Load(generated() / e.path), ImageStatus::kOk);
    std::vector<COLORREF> keys = {kWhite, kBlack};
    if (e.use != Use::kDialogMaskNoMain) keys.push_back(kPureBlue);
    std::set<COLORREF> seen;
    int faults = 0;
    for (std::int32_t y = 0; y < mask.GetHeight() && faults < 5; ++y) {
      for (std::int32_t x = 0; x < mask.GetWidth() && faults < 5; ++x) {
        const COLORREF c = pixelAt(mask, x, y);
        seen.insert(c);
        // Pure blue in the equalizer mask would do nothing there; it counts as a
        // key that this mask must keep clear of, like the others.
        for (COLORREF key : {kWhite, kBlack, kPureBlue}) {
          const bool allowed = std::find(keys.begin(), keys.end(), key) != keys.end();
          const int d = distance(c, key);
          if ((d == 0 && !allowed) || (d > 0 && d < kKeyMargin)) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << describeColour(c) << ", too near the key "
                          << describeColour(key);
            ++faults;
          }
        }
      }
    }
    // Each key of the rule is used: a mask without one would, for example,
    // show no title bar in the main colour, or have its channels swapped.
    for (COLORREF key : keys) EXPECT_EQ(seen.count(key), 1u) << "never uses " << describeColour(key);
  }
}

TEST_F(ArtworkTest, MasksLightenTheWindowsTopLeftEdgeUnderTheirOwnRule) {
  // The two pages read black and white the opposite way round. Every mask
  // starts with a window's lit top-left bevel, so its first pixel is the key
  // that lightens under its page's rule: white for the dialog, black for the
  // image load page. A mask written with the other page's rule fails here.
  for (const Expected& e : kFiles) {
    if (!isMask(e.use)) continue;
    CImage mask;
    ASSERT_EQ(mask.Load(generated() / e.path), ImageStatus::kOk) << e.path;
    const COLORREF lightens = e.use == Use::kLoadMask ? kBlack : kWhite;
    EXPECT_EQ(pixelAt(mask, 0, 0), lightens) << e.path << ": " << describeColour(pixelAt(mask, 0, 0));
    EXPECT_EQ(pixelAt(mask, 1, 0), lightens) << e.path;
    EXPECT_EQ(pixelAt(mask, 0, 1), lightens) << e.path;
  }
}

}  // namespace
