#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"

// Everything the generator writes, by resource id and file name under the
// resources folder.

namespace artwork {

/// One file of the artwork. Masks are written as BMP, like the pictures;
/// `png` marks the icon copy for the desktop entry.
struct ArtworkFile {
  int id;            ///< bitmap resource id
  std::string path;  ///< relative to the resources folder, "/"-separated
  CImage image;
  bool png = false;
};

/// Builds every file in memory, in a fixed order.
std::vector<ArtworkFile> buildArtwork();

/// Writes every file of buildArtwork() under `folder`, making its sub-folders.
/// False (with a line on stderr) when a file cannot be written.
bool writeArtwork(const std::filesystem::path& folder);

}  // namespace artwork
