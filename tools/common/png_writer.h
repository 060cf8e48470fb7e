#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CImage;

// PNG output for the developer tools (contact sheets, the desktop icon), which
// link no Qt. The skins and projects themselves hold only BMP and JPEG.

/// What becomes of the fourth byte of a 32-bit pixel.
enum class PngAlpha { kDrop, kKeep };

/// The image as an 8-bit RGB PNG (24- and 32-bit images; the fourth byte of a
/// 32-bit pixel is dropped), or with kKeep and a 32-bit image an 8-bit RGBA
/// PNG whose alpha is that byte. Empty for an empty image or another depth.
std::vector<std::uint8_t> EncodePng(const CImage& image, PngAlpha alpha = PngAlpha::kDrop);

/// Writes EncodePng of the image to `path`. False when there is nothing to
/// write or the file cannot be written.
bool WritePng(const CImage& image, const std::filesystem::path& path, PngAlpha alpha = PngAlpha::kDrop);
