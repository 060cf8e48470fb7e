#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CImage;

// PNG output for the developer tools (contact sheets, the desktop icon), which
// link no Qt. The skins and projects themselves hold only BMP and JPEG.

/// The image as an 8-bit RGB PNG (24- and 32-bit images; the fourth byte of a
/// 32-bit pixel is dropped). Empty for an empty image or another depth.
std::vector<std::uint8_t> EncodePng(const CImage& image);

/// Writes EncodePng of the image to `path`. False when there is nothing to
/// write or the file cannot be written.
bool WritePng(const CImage& image, const std::filesystem::path& path);
