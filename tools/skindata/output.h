#pragma once

#include <filesystem>
#include <string>

#include "tools/skindata/canvas.h"
#include "tools/skindata/layout.h"

// Writing the generated files, with one error count for the whole run.

struct _tagXMLNode;

namespace skindata {

/// Collects failures of one generator run.
struct Output {
  std::filesystem::path root;
  int failures = 0;

  /// Saves a drawing rendered with a palette as a 24-bit BMP.
  void bitmap(const std::filesystem::path& relative, const RoleCanvas& art, const Palette& palette);
  /// Saves an image as a 24-bit BMP.
  void image(const std::filesystem::path& relative, const CImage& image);
  /// Writes a layout in the player's format.
  void layout(const std::filesystem::path& relative, const LayoutPlan& plan);
  /// Writes an element tree in the player's format.
  void tree(const std::filesystem::path& relative, const _tagXMLNode& root);
  /// Writes a text file as it stands.
  void text(const std::filesystem::path& relative, const std::string& content);
};

/// The theme folder "theme/Basic13": layouts, window bitmaps, samples, strips.
void WriteTheme(Output& out);
/// The band bitmaps, and with `withLayouts` its six layouts, into `folder`
/// (relative to the root).
void WriteBand(Output& out, const std::filesystem::path& folder, bool withLayouts = true);
/// The templates folder "template/template".
void WriteTemplates(Output& out);
/// "stream/" files, "sample/" photo, theme Preview.bmp and newbg.bmp.
void WriteExtras(Output& out);

/// The generated sample photo (a landscape), width x height.
CImage SamplePhoto(int width, int height);
/// File name of the sample photo under "sample/".
inline constexpr const char* kSamplePhotoName = "landscape.bmp";

}  // namespace skindata
