#pragma once

// A small hand-made skin for the viewer's tests: a 40 x 20 main window and a
// 30 x 12 equalizer whose sheets hold a patterned background and flat-coloured
// state images, with the pictures the player would show for them, computed
// here pixel by pixel and independently of the viewer.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/packwell_loader.h"
#include "tests/support/image_testing.h"

namespace viewer_testing {

inline constexpr COLORREF kRed = RGB(220, 20, 20);
inline constexpr COLORREF kGreen = RGB(20, 200, 40);
inline constexpr COLORREF kBlue = RGB(30, 40, 230);
inline constexpr COLORREF kYellow = RGB(240, 220, 0);
inline constexpr COLORREF kMagenta = RGB(200, 0, 200);
inline constexpr COLORREF kCyan = RGB(0, 210, 210);

// Every background pixel differs from its neighbours, so a background cut from
// the wrong place or shifted by one shows.
inline COLORREF controlFace(std::int32_t x, std::int32_t y) {
  return RGB(static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 12), 100);
}
inline COLORREF equalizerFace(std::int32_t x, std::int32_t y) {
  return RGB(50, static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 20));
}

inline void fill(CImage& image, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, COLORREF colour) {
  for (std::int32_t j = y; j < y + h; ++j) {
    for (std::int32_t i = x; i < x + w; ++i) testing_support::setPixelAt(image, i, j, colour);
  }
}

// Main window 40 x 20. Play shows its first state (red, not the green second
// one); the hidden toggle is skipped; Close stands at (-10, -6), that is
// (30, 14); the slider shows its track with its thumb; the Static without a
// state draws nothing.
inline constexpr std::string_view kControlLayout =
    "<Control >\r\n"
    "\t<BitmapList >\r\n"
    "\t\t<Bitmaps >\r\n"
    "\t\t\t<Bitmap name=\"BG\" x=\"0\" y=\"0\" width=\"40\" height=\"20\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"PLAY_N\" x=\"1\" y=\"22\" width=\"6\" height=\"5\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"PLAY_O\" x=\"8\" y=\"22\" width=\"6\" height=\"5\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"HIDE_N\" x=\"15\" y=\"22\" width=\"4\" height=\"4\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"CLOSE_N\" x=\"20\" y=\"22\" width=\"8\" height=\"4\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"SEEK_BG\" x=\"1\" y=\"28\" width=\"20\" height=\"3\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"SEEK_THUMB\" x=\"22\" y=\"28\" width=\"3\" height=\"3\" ></Bitmap>\r\n"
    "\t\t</Bitmaps>\r\n"
    "\t</BitmapList>\r\n"
    "\t<Controls >\r\n"
    "\t\t<Control name=\"Window\" type=\"Border\" >\r\n"
    "\t\t\t<Position left=\"0\" top=\"0\" width=\"40\" height=\"20\" ></Position>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"Frame\" type=\"Frame\" >\r\n"
    "\t\t\t<Position left=\"0\" top=\"0\" width=\"40\" height=\"20\" ></Position>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"Play\" type=\"Button\" >\r\n"
    "\t\t\t<Position left=\"2\" top=\"3\" width=\"6\" height=\"5\" ></Position>\r\n"
    "\t\t\t<State bitmap=\"PLAY_N\" ></State>\r\n"
    "\t\t\t<State bitmap=\"PLAY_O\" ></State>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"LyricToggle\" type=\"Toggle\" >\r\n"
    "\t\t\t<Position left=\"10\" top=\"3\" width=\"4\" height=\"4\" visible=\"false\" ></Position>\r\n"
    "\t\t\t<State bitmap=\"HIDE_N\" ></State>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"Close\" type=\"Button\" >\r\n"
    "\t\t\t<Position left=\"-10\" top=\"-6\" width=\"8\" height=\"4\" ></Position>\r\n"
    "\t\t\t<State bitmap=\"CLOSE_N\" ></State>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"Seek\" type=\"Slider\" >\r\n"
    "\t\t\t<Position left=\"2\" top=\"12\" width=\"20\" height=\"3\" ></Position>\r\n"
    "\t\t\t<bground bitmap=\"SEEK_BG\" ></bground>\r\n"
    "\t\t\t<thumb bitmap=\"SEEK_THUMB\" ></thumb>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"Title\" type=\"Static\" >\r\n"
    "\t\t\t<Position left=\"0\" top=\"0\" width=\"40\" height=\"2\" ></Position>\r\n"
    "\t\t\t<Property name=\"FontColor\" type=\"color\" value=\"ffffff\" ></Property>\r\n"
    "\t\t</Control>\r\n"
    "\t</Controls>\r\n"
    "</Control>\r\n";

inline CImage controlSheet() {
  CImage sheet = testing_support::makeImage(40, 32);
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) testing_support::setPixelAt(sheet, x, y, controlFace(x, y));
  }
  fill(sheet, 1, 22, 6, 5, kRed);
  fill(sheet, 8, 22, 6, 5, kGreen);
  fill(sheet, 15, 22, 4, 4, kBlue);
  fill(sheet, 20, 22, 8, 4, kYellow);
  fill(sheet, 1, 28, 20, 3, kMagenta);
  fill(sheet, 22, 28, 3, 3, kCyan);
  return sheet;
}

// `thumbX`: where the 3-pixel thumb stands on the 20-pixel track at (2, 12):
// 9 at the sample place (0.4 of the 17 pixels it travels), 2 at rest.
inline CImage expectedControlWindow(std::int32_t thumbX = 9) {
  CImage window = testing_support::makeImage(40, 20);
  for (std::int32_t y = 0; y < 20; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) testing_support::setPixelAt(window, x, y, controlFace(x, y));
  }
  fill(window, 2, 3, 6, 5, kRed);
  fill(window, 30, 14, 8, 4, kYellow);
  fill(window, 2, 12, 20, 3, kMagenta);
  fill(window, thumbX, 12, 3, 3, kCyan);
  return window;
}

// Equalizer 30 x 12 whose background entry lies at (1, 1) of its sheet, as
// the equalizer writer places it.
inline constexpr std::string_view kEqualizerLayout =
    "<Equalizer >\r\n"
    "\t<BitmapList >\r\n"
    "\t\t<Bitmaps >\r\n"
    "\t\t\t<Bitmap name=\"EQ_BG\" x=\"1\" y=\"1\" width=\"30\" height=\"12\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"EQ_ON_OFF\" x=\"1\" y=\"15\" width=\"5\" height=\"4\" ></Bitmap>\r\n"
    "\t\t\t<Bitmap name=\"EQ_ON_ON\" x=\"7\" y=\"15\" width=\"5\" height=\"4\" ></Bitmap>\r\n"
    "\t\t</Bitmaps>\r\n"
    "\t</BitmapList>\r\n"
    "\t<Controls >\r\n"
    "\t\t<Control name=\"Window\" type=\"Border\" >\r\n"
    "\t\t\t<Position left=\"0\" top=\"0\" width=\"30\" height=\"12\" ></Position>\r\n"
    "\t\t</Control>\r\n"
    "\t\t<Control name=\"EQOn\" type=\"Toggle\" >\r\n"
    "\t\t\t<Position left=\"3\" top=\"2\" width=\"5\" height=\"4\" ></Position>\r\n"
    "\t\t\t<State bitmap=\"EQ_ON_OFF\" ></State>\r\n"
    "\t\t\t<State bitmap=\"EQ_ON_ON\" ></State>\r\n"
    "\t\t</Control>\r\n"
    "\t</Controls>\r\n"
    "</Equalizer>\r\n";

inline CImage equalizerSheet() {
  CImage sheet = testing_support::makeImage(34, 22);
  for (std::int32_t y = 0; y < 12; ++y) {
    for (std::int32_t x = 0; x < 30; ++x) testing_support::setPixelAt(sheet, x + 1, y + 1, equalizerFace(x, y));
  }
  fill(sheet, 1, 15, 5, 4, kCyan);
  fill(sheet, 7, 15, 5, 4, kRed);
  return sheet;
}

inline CImage expectedEqualizerWindow() {
  CImage window = testing_support::makeImage(30, 12);
  for (std::int32_t y = 0; y < 12; ++y) {
    for (std::int32_t x = 0; x < 30; ++x) testing_support::setPixelAt(window, x, y, equalizerFace(x, y));
  }
  fill(window, 3, 2, 5, 4, kCyan);
  return window;
}

inline constexpr std::string_view kSkinConfig =
    "<SkinConfig >\r\n\t<Title value=\"Sunset\" ></Title>\r\n\t<Version value=\"1.0.0.4\" ></Version>\r\n"
    "\t<Maker value=\"Quillon\" ></Maker>\r\n\t<Date value=\"2026/1/1\" ></Date>\r\n"
    "\t<Name value=\"Sunset Glow\" ></Name>\r\n\t<Description value=\"Sunset\" ></Description>\r\n</SkinConfig>\r\n";

inline constexpr std::string_view kOtherLayouts[] = {"MireloBand_Vert", "MireloBandChild", "MireloBandChild_Vert",
                                                     "MireloBandInfo", "MireloBandNotify"};

// The layout text with `from` replaced by `to` once; the test fails when
// `from` is not in it, so a row cannot silently test the unchanged layout.
inline std::string edited(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  const std::size_t at = out.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "not in the layout: " << from;
    return out;
  }
  out.replace(at, from.size(), to);
  return out;
}

/// Writes the skin's files into `folder`: the two windows, SkinConfig and the
/// band layouts the save always writes (empty documents will do here).
inline void writeSkinFolder(const std::filesystem::path& folder, std::string_view controlLayout = kControlLayout) {
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& name, std::string_view text) {
    std::ofstream(folder / name, std::ios::binary) << text;
  };
  write("Control.xml", controlLayout);
  write("Equalizer.xml", kEqualizerLayout);
  write("SkinConfig.xml", kSkinConfig);
  for (std::string_view name : kOtherLayouts)
    write(std::string(name) + ".xml", "<" + std::string(name) + " ></" + std::string(name) + ">\r\n");
  if (controlSheet().Save(folder / "Control.bmp") != ImageStatus::kOk) ADD_FAILURE() << "cannot save Control.bmp";
  if (equalizerSheet().Save(folder / "Equalizer.bmp") != ImageStatus::kOk) ADD_FAILURE() << "cannot save Equalizer.bmp";
}

/// The archive component from the build tree, as the wizard loads it.
inline const PackwellLibrary& archive() {
  static PackwellLibrary library;
  static const bool loaded = [] {
    const PackwellLoadResult result = library.load(PACKWELL_MODULE_DIR);
    if (result.status != PackwellLoadStatus::kLoaded) ADD_FAILURE() << "no archive component: " << result.message;
    return result.status == PackwellLoadStatus::kLoaded;
  }();
  (void)loaded;
  return library;
}

/// Packs `folder` into `package` with the component.
inline void pack(const std::filesystem::path& folder, const std::filesystem::path& package) {
  ASSERT_EQ(archive().add(package, folder), PACKWELL_OK) << package;
}

}  // namespace viewer_testing
