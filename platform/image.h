#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"

// A device-independent bitmap as the desktop platform keeps it: 24 or 32 bits
// per pixel, rows padded to 4 bytes and stored bottom-up. GetBits() points at
// the TOP row and GetPitch() is negative, so pixel (x, y), counted from the
// top-left corner, starts at GetBits() + x * GetBPP() / 8 + y * GetPitch().
// A pixel's bytes are blue, green, red (and an unused or alpha byte at 32 bits).

/// Why a load or save failed. The text for the user is made by the caller.
enum class ImageStatus {
  kOk,
  kCannotOpen,     // the file cannot be opened or read
  kCannotWrite,    // the file cannot be created or written
  kUnknownFormat,  // neither a BMP nor a JPEG
  kMalformed,      // truncated or inconsistent data
  kUnsupported,    // a valid file of a variant we do not decode
  kTooLarge,       // dimensions beyond kMaxImagePixels
};

/// Short English description of a status, for logs and tests.
const char* ImageStatusText(ImageStatus status);

/// How Draw scales.
enum class Interpolation { kNearest, kBilinear, kBicubic };

/// Largest image that Create or a decoder accepts, in pixels (width * height).
/// 100 megapixels: a 6000 x 4000 photo (24 MP) fits with room to spare, and a
/// hostile header cannot make us allocate more than about 400 MB.
inline constexpr std::int64_t kMaxImagePixels = 100'000'000;
/// Largest width or height accepted, whatever the pixel count.
inline constexpr std::int32_t kMaxImageSide = 65'535;
/// A compressed file (RLE bitmap, JPEG) may claim at most this many pixels per
/// byte of its data beyond kPixelsAlwaysAllowed; more means a header that lies
/// (a few bytes claiming a huge picture), refused before anything is allocated.
/// Real encoders stay far below it: an RLE run of 255 pixels takes 2 bytes.
inline constexpr std::int64_t kMaxPixelsPerByte = 1024;
/// Pixel count a compressed file may always claim, however short it is.
inline constexpr std::int64_t kPixelsAlwaysAllowed = std::int64_t{1} << 22;
/// A JPEG in several scans (progressive) makes the decoder walk every pixel
/// once per scan, however little a scan holds: scans * pixels may be at most
/// this much per byte of the file beyond kScanPixelsAlwaysAllowed, or the file
/// is refused before its coefficients are allocated. A camera's 24 MP
/// progressive file of 3-10 MB in about 10 scans comes to 25-80; a flat grey
/// 24 MP picture in 10 scans, the smallest such file, to about 1,700.
inline constexpr std::int64_t kMaxScanPixelsPerByte = 8192;
/// Scans * pixels a JPEG may always come to: 16 scans of kPixelsAlwaysAllowed.
inline constexpr std::int64_t kScanPixelsAlwaysAllowed = 16 * kPixelsAlwaysAllowed;
/// Pixel buffers of this many bytes and more (a 1183 x 1183 picture at 24
/// bits) are aligned to 2 MB and advised for transparent huge pages: the
/// first touch of a fresh 6000 x 4000 photo then takes about 9 ms instead of
/// 50. Smaller ones come from the ordinary heap.
inline constexpr std::size_t kHugePageBufferBytes = std::size_t{4} << 20;

class CImage {
 public:
  CImage() = default;
  ~CImage() = default;
  /// Images own their pixels; a copy duplicates them.
  CImage(const CImage& other);
  CImage& operator=(const CImage& other);
  /// A moved-from image is empty (IsNull, all sizes 0).
  CImage(CImage&& other) noexcept;
  CImage& operator=(CImage&& other) noexcept;

  /// Makes a black bottom-up image, replacing any previous one. bpp is 24 or
  /// 32. Returns false (and leaves the image empty) for other depths, a side
  /// <= 0, sizes beyond the limits or when the memory cannot be had. Buffers
  /// of kHugePageBufferBytes and more start on a 2 MB boundary and are
  /// advised for transparent huge pages (where the kernel has them).
  bool Create(std::int32_t width, std::int32_t height, std::int32_t bpp);
  /// As Create, but the pixel bytes (row padding included) are left as the
  /// allocator gives them: only for a caller that writes every byte itself
  /// before the image is read or saved, to spare clearing what it overwrites.
  bool createUncleared(std::int32_t width, std::int32_t height, std::int32_t bpp);
  /// Frees the pixels; the image is then empty (IsNull).
  void Destroy();
  /// True when the image holds no pixels (never created, destroyed, or a failed load).
  bool IsNull() const { return size_ == 0; }

  /// Size in pixels and bits per pixel (24 or 32); all 0 for an empty image.
  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  std::int32_t GetBPP() const { return bpp_; }
  /// Bytes from one row to the next one down: negative (bottom-up storage).
  std::int32_t GetPitch() const { return pitch_; }
  /// Address of the top row's first byte; null for an empty image.
  std::uint8_t* GetBits();
  const std::uint8_t* GetBits() const;

  /// The colour of pixel (x, y) as 0x00BBGGRR; 0 outside the image.
  COLORREF GetPixel(std::int32_t x, std::int32_t y) const;
  /// Sets pixel (x, y); ignored outside the image.
  void SetPixel(std::int32_t x, std::int32_t y, COLORREF colour);

  /// Copies the w x h block at (xSrc, ySrc) of this image to (xDest, yDest)
  /// of `dest` (a source copy). Clipped against both images; a block that
  /// falls outside either one copies nothing. Converts between 24 and 32 bits.
  void BitBlt(CImage& dest, std::int32_t xDest, std::int32_t yDest, std::int32_t w, std::int32_t h,
              std::int32_t xSrc = 0, std::int32_t ySrc = 0) const;
  /// BitBlt with 64-bit arguments, for blocks computed from untrusted
  /// numbers (sums of layout values): clipped the same way, never overflowing.
  void copyBlock(CImage& dest, std::int64_t xDest, std::int64_t yDest, std::int64_t w, std::int64_t h,
                 std::int64_t xSrc = 0, std::int64_t ySrc = 0) const;

  /// Draws the source rectangle of this image scaled into the target
  /// rectangle of `dest`, clipped to `dest`. Samples never leave the part of
  /// srcRect that lies inside this image (its edge pixels repeat), so a flat
  /// source stays flat. Bilinear and bicubic widen their filter when shrinking
  /// so that a reduced preview does not alias. Empty or inverted rectangles
  /// draw nothing; `dest` may be this image.
  void Draw(CImage& dest, const RECT& destRect, const RECT& srcRect, Interpolation mode) const;

  /// Loads a BMP or JPEG file (told apart by content, not by name) into a new
  /// 24-bit image; JPEGs are turned upright by their EXIF orientation. The
  /// name is matched without regard to case when the exact one does not
  /// exist. On failure the image is left empty. A BMP's pixel rows are read
  /// from the file straight into the image (a 72 MB photo is not held
  /// twice); a file that shrinks while it is read gives kCannotOpen.
  ImageStatus Load(const std::filesystem::path& path);
  /// As Load, from the bytes of a file held in memory.
  ImageStatus LoadFromMemory(std::span<const std::uint8_t> bytes);
  /// As Load, but a JPEG is decoded at a reduced scale that still covers
  /// `atLeast` (see decodeJpegReduced), for a first look at a photo while it
  /// is decoded whole; `wholeSize` receives the size Load would give, which
  /// is what measures the photo. A BMP is loaded whole. 0 x 0 on failure.
  ImageStatus LoadReduced(const std::filesystem::path& path, SIZE atLeast, SIZE& wholeSize);

  /// Saves as a 24-bit bottom-up BMP. An empty image cannot be saved.
  /// The file is written under exactly this name; a failed write removes it.
  ImageStatus Save(const std::filesystem::path& path) const;
  /// As Save, into `out` (its old contents are replaced).
  ImageStatus SaveToMemory(std::vector<std::uint8_t>& out) const;

 private:
  // Returns a pixel buffer to the allocator it came from (std::free for
  // every size: large buffers are only aligned differently).
  struct FreePixels {
    void operator()(std::uint8_t* pixels) const;
  };

  /// Create, but the pixel bytes are left as the allocator gives them unless
  /// `clear`; the caller then writes every byte, row padding included.
  bool allocate(std::int32_t width, std::int32_t height, std::int32_t bpp, bool clear);

  // Bottom row first, as the platform stores it; size_ bytes, none when empty.
  std::unique_ptr<std::uint8_t[], FreePixels> pixels_;
  std::size_t size_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bpp_ = 0;
  std::int32_t pitch_ = 0;
};
