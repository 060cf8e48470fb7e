#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"

// Everything the generator writes, by resource id and file name under the
// resources folder.

namespace artwork {

/// One file of the artwork. Masks are written as BMP, like the pictures;
/// `png` marks the desktop icons (32-bit images, written as RGBA PNG).
struct ArtworkFile {
  int id;            ///< bitmap resource id
  std::string path;  ///< relative to the resources folder, "/"-separated
  CImage image;
  bool png = false;
};

/// The icon sizes of the desktop's icon theme ("hicolor").
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

/// Builds every file in memory, in a fixed order.
std::vector<ArtworkFile> buildArtwork();

/// Writes every file of buildArtwork() under `folder`, making its sub-folders.
/// False (with a line on stderr) when a file cannot be written.
bool writeArtwork(const std::filesystem::path& folder);

}  // namespace artwork
