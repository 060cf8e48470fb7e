#include "platform/image.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/bmp_codec.h"
#include "platform/files.h"
#include "platform/jpeg_codec.h"

namespace {

// Bytes of one stored row: whole 32-bit words, as the platform pads them.
std::int64_t rowBytes(std::int32_t width, std::int32_t bpp) {
  return (static_cast<std::int64_t>(width) * bpp + 31) / 32 * 4;
}

// No image we accept needs a bigger file: 100 megapixels at 32 bits is 400 MB.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

// The size of a transparent huge page on x86-64 and most arm64 kernels.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// A pixel buffer of `size` bytes, zeroed when `clear`; null when the memory
// cannot be had. Large buffers start on a huge page boundary so that the
// kernel can back them with whole huge pages from the first byte on.
std::uint8_t* allocatePixels(std::size_t size, bool clear) {
  if (size < kHugePageBufferBytes) return static_cast<std::uint8_t*>(clear ? std::calloc(size, 1) : std::malloc(size));
  void* pixels = nullptr;
  if (::posix_memalign(&pixels, kHugePageBytes, size) != 0) return nullptr;
  // Only advice: where it fails (no huge pages in the kernel, a sanitizer's
  // own mapping) the buffer works the same on small pages.
  ::madvise(pixels, size, MADV_HUGEPAGE);
  if (clear) std::memset(pixels, 0, size);
  return static_cast<std::uint8_t*>(pixels);
}

// Closes a file descriptor when it goes out of scope.
struct FileHandle {
  int fd = -1;
  explicit FileHandle(int descriptor) : fd(descriptor) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads `count` bytes at `offset`; false when fewer can be had (a read
// error, or the file is shorter than it was).
bool readAt(int fd, std::uint64_t offset, std::uint8_t* to, std::size_t count) {
  while (count > 0) {
    const ::ssize_t n = ::pread(fd, to, count, static_cast<::off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    count -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// A BMP file read piece by piece, so that its rows go straight from the file
// into the image instead of through a copy of the whole file.
class FileBmpSource final : public BmpSource {
 public:
  explicit FileBmpSource(int fd) : fd_(fd) {}
  bool read(std::uint64_t offset, std::span<std::uint8_t> to) override {
    return readAt(fd_, offset, to.data(), to.size());
  }

 private:
  int fd_;
};

// Filter weights are fixed point with this many fraction bits; each output's
// weights sum to exactly 1 << kWeightBits, so a flat source stays flat.
constexpr int kWeightBits = 14;
constexpr std::int32_t kWeightOne = 1 << kWeightBits;
// Shrinking widens the filter by the reduction factor, but no further than
// this: it bounds the taps per output (and the row cache) for absurd ratios.
constexpr double kMaxFilterWidening = 32.0;

std::uint8_t clampByte(std::int32_t v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Offset of the source pixel under the centre of destination pixel `d` when
// `srcLen` pixels map onto `dstLen`: floor((d + 1/2) * srcLen / dstLen).
// Rectangle sides reach 2^32, so the product needs more than 64 bits.
std::int64_t nearestOffset(std::int64_t d, std::int64_t srcLen, std::int64_t dstLen) {
  const __int128 numerator = static_cast<__int128>(2 * d + 1) * srcLen;
  return static_cast<std::int64_t>(numerator / (2 * static_cast<__int128>(dstLen)));
}

double triangleKernel(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}

// Catmull-Rom (a = -0.5): sharp, no ringing to speak of, passes through samples.
double cubicKernel(double x) {
  x = std::fabs(x);
  if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
  if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
  return 0.0;
}

// Resampling taps of one axis: for every output position `count` source
// indexes (already clamped to the sampled range) and their weights.
struct AxisTaps {
  std::int32_t count = 0;
  std::vector<std::int32_t> index;
  std::vector<std::int32_t> weight;
};

// Taps for outputs [outFirst, outLast) of an axis that maps the destination
// span starting at dstStart with length dstLen onto the source span starting
// at srcStart with length srcLen; samples are clamped to [lo, hi).
AxisTaps makeTaps(std::int64_t outFirst, std::int64_t outLast, std::int64_t dstStart, std::int64_t dstLen,
                  std::int64_t srcStart, std::int64_t srcLen, std::int32_t lo, std::int32_t hi, bool cubic) {
  const double scale = static_cast<double>(srcLen) / static_cast<double>(dstLen);
  const double widen = std::clamp(scale, 1.0, kMaxFilterWidening);
  const double radius = (cubic ? 2.0 : 1.0) * widen;
  AxisTaps taps;
  taps.count = static_cast<std::int32_t>(std::ceil(2.0 * radius)) + 1;
  const std::size_t outputs = static_cast<std::size_t>(outLast - outFirst);
  taps.index.resize(outputs * static_cast<std::size_t>(taps.count));
  taps.weight.resize(taps.index.size());
  std::vector<double> raw(static_cast<std::size_t>(taps.count));
  for (std::size_t o = 0; o < outputs; ++o) {
    const double centre = static_cast<double>(srcStart) +
                          (static_cast<double>(outFirst + static_cast<std::int64_t>(o) - dstStart) + 0.5) * scale - 0.5;
    const std::int64_t first = static_cast<std::int64_t>(std::floor(centre - radius)) + 1;
    double sum = 0.0;
    for (std::int32_t t = 0; t < taps.count; ++t) {
      const double d = (static_cast<double>(first + t) - centre) / widen;
      raw[static_cast<std::size_t>(t)] = cubic ? cubicKernel(d) : triangleKernel(d);
      sum += raw[static_cast<std::size_t>(t)];
    }
    std::int32_t* index = taps.index.data() + o * static_cast<std::size_t>(taps.count);
    std::int32_t* weight = taps.weight.data() + o * static_cast<std::size_t>(taps.count);
    std::int32_t total = 0;
    std::int32_t largest = 0;
    for (std::int32_t t = 0; t < taps.count; ++t) {
      index[t] = static_cast<std::int32_t>(std::clamp<std::int64_t>(first + t, lo, hi - 1));
      weight[t] = static_cast<std::int32_t>(std::lround(raw[static_cast<std::size_t>(t)] / sum * kWeightOne));
      total += weight[t];
      if (weight[t] > weight[largest]) largest = t;
    }
    weight[largest] += kWeightOne - total;  // rounding remainder, so the weights sum to one exactly
  }
  return taps;
}

}  // namespace

const char* ImageStatusText(ImageStatus status) {
  switch (status) {
    case ImageStatus::kOk:
      return "ok";
    case ImageStatus::kCannotOpen:
      return "the file cannot be opened or read";
    case ImageStatus::kCannotWrite:
      return "the file cannot be written";
    case ImageStatus::kUnknownFormat:
      return "not a BMP or JPEG image";
    case ImageStatus::kMalformed:
      return "the image data is damaged or truncated";
    case ImageStatus::kUnsupported:
      return "this kind of image is not supported";
    case ImageStatus::kTooLarge:
      return "the image is too large";
  }
  return "unknown image status";
}

void CImage::FreePixels::operator()(std::uint8_t* pixels) const { std::free(pixels); }

CImage::CImage(const CImage& other)
    : width_(other.width_), height_(other.height_), bpp_(other.bpp_), pitch_(other.pitch_) {
  if (other.size_ != 0) {
    pixels_.reset(allocatePixels(other.size_, false));  // no clearing: every byte is copied next
    if (!pixels_) throw std::bad_alloc();               // as the copy of any other owning type does
    std::memcpy(pixels_.get(), other.pixels_.get(), other.size_);
    size_ = other.size_;
  }
}

CImage& CImage::operator=(const CImage& other) {
  if (this == &other) return *this;
  if (size_ == other.size_ && size_ != 0) {
    // Same buffer size: reuse it.
    std::memcpy(pixels_.get(), other.pixels_.get(), size_);
    width_ = other.width_;
    height_ = other.height_;
    bpp_ = other.bpp_;
    pitch_ = other.pitch_;
    return *this;
  }
  // Copy into a new buffer first so that a failed allocation leaves this
  // image as it was.
  CImage copy(other);
  *this = std::move(copy);
  return *this;
}

CImage::CImage(CImage&& other) noexcept
    : pixels_(std::move(other.pixels_)),
      size_(other.size_),
      width_(other.width_),
      height_(other.height_),
      bpp_(other.bpp_),
      pitch_(other.pitch_) {
  other.Destroy();
}

CImage& CImage::operator=(CImage&& other) noexcept {
  if (this != &other) {
    pixels_ = std::move(other.pixels_);
    size_ = other.size_;
    width_ = other.width_;
    height_ = other.height_;
    bpp_ = other.bpp_;
    pitch_ = other.pitch_;
    other.Destroy();
  }
  return *this;
}

bool CImage::Create(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  return allocate(width, height, bpp, true);
}

bool CImage::createUncleared(std::int32_t width, std::int32_t height, std::int32_t bpp) {
  return allocate(width, height, bpp, false);
}

bool CImage::allocate(std::int32_t width, std::int32_t height, std::int32_t bpp, bool clear) {
  Destroy();
  if (bpp != 24 && bpp != 32) return false;
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
  if (static_cast<std::int64_t>(width) * height > kMaxImagePixels) return false;
  const std::int64_t stride = rowBytes(width, bpp);
  const std::size_t size = static_cast<std::size_t>(stride * height);
  pixels_.reset(allocatePixels(size, clear));
  if (!pixels_) return false;
  size_ = size;
  width_ = width;
  height_ = height;
  bpp_ = bpp;
  pitch_ = -static_cast<std::int32_t>(stride);
  return true;
}

void CImage::Destroy() {
  pixels_.reset();
  size_ = 0;
  width_ = 0;
  height_ = 0;
  bpp_ = 0;
  pitch_ = 0;
}

std::uint8_t* CImage::GetBits() {
  if (size_ == 0) return nullptr;
  return pixels_.get() + static_cast<std::size_t>(height_ - 1) * static_cast<std::size_t>(-pitch_);
}

const std::uint8_t* CImage::GetBits() const {
  if (size_ == 0) return nullptr;
  return pixels_.get() + static_cast<std::size_t>(height_ - 1) * static_cast<std::size_t>(-pitch_);
}

COLORREF CImage::GetPixel(std::int32_t x, std::int32_t y) const {
  if (IsNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* p = GetBits() + static_cast<std::ptrdiff_t>(y) * pitch_ + x * (bpp_ / 8);
  return RGB(p[2], p[1], p[0]);
}

void CImage::SetPixel(std::int32_t x, std::int32_t y, COLORREF colour) {
  if (IsNull() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = GetBits() + static_cast<std::ptrdiff_t>(y) * pitch_ + x * (bpp_ / 8);
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
}

void CImage::BitBlt(CImage& dest, std::int32_t xDest, std::int32_t yDest, std::int32_t w, std::int32_t h,
                    std::int32_t xSrc, std::int32_t ySrc) const {
  copyBlock(dest, xDest, yDest, w, h, xSrc, ySrc);
}

void CImage::copyBlock(CImage& dest, std::int64_t xDest, std::int64_t yDest, std::int64_t w, std::int64_t h,
                       std::int64_t xSrc, std::int64_t ySrc) const {
  if (IsNull() || dest.IsNull() || w <= 0 || h <= 0) return;
  // Sums below stay far inside 64 bits for any arguments that come from
  // 32-bit values or their sums; larger ones are cut to a safe range first.
  constexpr std::int64_t kLimit = std::int64_t{1} << 40;
  std::int64_t dx = std::clamp(xDest, -kLimit, kLimit), dy = std::clamp(yDest, -kLimit, kLimit);
  std::int64_t sx = std::clamp(xSrc, -kLimit, kLimit), sy = std::clamp(ySrc, -kLimit, kLimit);
  std::int64_t cw = std::min(w, kLimit), ch = std::min(h, kLimit);
  // Cut off what lies left of / above either image, moving the other corner along.
  if (dx < 0) {
    sx -= dx;
    cw += dx;
    dx = 0;
  }
  if (sx < 0) {
    dx -= sx;
    cw += sx;
    sx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    ch += dy;
    dy = 0;
  }
  if (sy < 0) {
    dy -= sy;
    ch += sy;
    sy = 0;
  }
  cw = std::min({cw, dest.width_ - dx, width_ - sx});
  ch = std::min({ch, dest.height_ - dy, height_ - sy});
  if (cw <= 0 || ch <= 0) return;

  const std::int32_t sBytes = bpp_ / 8;
  const std::int32_t dBytes = dest.bpp_ / 8;
  const std::uint8_t* srcTop = GetBits() + sx * sBytes;
  std::uint8_t* dstTop = dest.GetBits() + dx * dBytes;
  if (sBytes == dBytes) {
    // A copy within one image whose target lies lower must run from the
    // bottom up, or it would read rows it has already overwritten; memmove
    // takes care of overlap within a row.
    const bool bottomUp = &dest == this && dy > sy;
    const std::size_t bytes = static_cast<std::size_t>(cw * sBytes);
    for (std::int64_t i = 0; i < ch; ++i) {
      const std::int64_t row = bottomUp ? ch - 1 - i : i;
      std::memmove(dstTop + (dy + row) * dest.pitch_, srcTop + (sy + row) * pitch_, bytes);
    }
    return;
  }
  // Different depths mean different images, so there is no overlap here. A
  // 32-bit target gets 0 in its fourth byte, as the platform's copy leaves it.
  for (std::int64_t row = 0; row < ch; ++row) {
    const std::uint8_t* s = srcTop + (sy + row) * pitch_;
    std::uint8_t* d = dstTop + (dy + row) * dest.pitch_;
    for (std::int64_t x = 0; x < cw; ++x, s += sBytes, d += dBytes) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      if (dBytes == 4) d[3] = 0;
    }
  }
}

void CImage::Draw(CImage& dest, const RECT& destRect, const RECT& srcRect, Interpolation mode) const {
  if (IsNull() || dest.IsNull()) return;
  if (&dest == this) {
    // Drawing onto itself would read pixels it has already written.
    const CImage source(*this);
    source.Draw(dest, destRect, srcRect, mode);
    return;
  }
  const std::int64_t dw = std::int64_t{destRect.right} - destRect.left;
  const std::int64_t dh = std::int64_t{destRect.bottom} - destRect.top;
  const std::int64_t sw = std::int64_t{srcRect.right} - srcRect.left;
  const std::int64_t sh = std::int64_t{srcRect.bottom} - srcRect.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // Samples stay in the part of the source rectangle that lies in this image.
  const std::int32_t loX = std::max(srcRect.left, 0), hiX = std::min(srcRect.right, width_);
  const std::int32_t loY = std::max(srcRect.top, 0), hiY = std::min(srcRect.bottom, height_);
  if (loX >= hiX || loY >= hiY) return;
  // The destination pixels that are actually written.
  const std::int32_t x0 = std::max(destRect.left, 0), x1 = std::min(destRect.right, dest.width_);
  const std::int32_t y0 = std::max(destRect.top, 0), y1 = std::min(destRect.bottom, dest.height_);
  if (x0 >= x1 || y0 >= y1) return;

  const std::int32_t sBytes = bpp_ / 8;
  const std::int32_t dBytes = dest.bpp_ / 8;
  const std::int32_t cols = x1 - x0;

  if (mode == Interpolation::kNearest) {
    // The source pixel under each destination pixel's centre, in exact
    // integer arithmetic so that an integer enlargement repeats pixels evenly.
    std::vector<std::int32_t> column(static_cast<std::size_t>(cols));
    for (std::int32_t i = 0; i < cols; ++i) {
      const std::int64_t u = srcRect.left + nearestOffset(std::int64_t{x0} + i - destRect.left, sw, dw);
      column[static_cast<std::size_t>(i)] =
          static_cast<std::int32_t>(std::clamp<std::int64_t>(u, loX, hiX - 1)) * sBytes;
    }
    for (std::int32_t y = y0; y < y1; ++y) {
      const std::int64_t v = srcRect.top + nearestOffset(std::int64_t{y} - destRect.top, sh, dh);
      const std::uint8_t* s = GetBits() + std::clamp<std::int64_t>(v, loY, hiY - 1) * pitch_;
      std::uint8_t* d = dest.GetBits() + static_cast<std::ptrdiff_t>(y) * dest.pitch_ + x0 * dBytes;
      for (std::int32_t i = 0; i < cols; ++i, d += dBytes) {
        const std::uint8_t* p = s + column[static_cast<std::size_t>(i)];
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
      }
    }
    return;
  }

  // Separable filter: each needed source row is filtered horizontally once
  // into a small ring of rows, then every destination row combines its rows.
  const bool cubic = mode == Interpolation::kBicubic;
  const AxisTaps xTaps = makeTaps(x0, x1, destRect.left, dw, srcRect.left, sw, loX, hiX, cubic);
  const AxisTaps yTaps = makeTaps(y0, y1, destRect.top, dh, srcRect.top, sh, loY, hiY, cubic);
  // The rows one output needs lie within yTaps.count consecutive rows, and
  // that window only moves down, so a ring of that many rows holds them.
  const std::size_t ringRows = static_cast<std::size_t>(yTaps.count);
  const std::size_t ringPitch = static_cast<std::size_t>(cols) * 3;
  std::vector<std::uint8_t> ring(ringRows * ringPitch);
  std::vector<std::int32_t> ringTag(ringRows, -1);

  for (std::int32_t y = y0; y < y1; ++y) {
    const std::size_t tapBase = static_cast<std::size_t>(y - y0) * ringRows;
    const std::int32_t* rowIndex = yTaps.index.data() + tapBase;
    const std::int32_t* rowWeight = yTaps.weight.data() + tapBase;
    for (std::int32_t t = 0; t < yTaps.count; ++t) {
      const std::int32_t r = rowIndex[t];
      const std::size_t slot = static_cast<std::size_t>(r) % ringRows;
      if (ringTag[slot] == r) continue;
      ringTag[slot] = r;
      const std::uint8_t* s = GetBits() + static_cast<std::ptrdiff_t>(r) * pitch_;
      std::uint8_t* out = ring.data() + slot * ringPitch;
      const std::int32_t* idx = xTaps.index.data();
      const std::int32_t* wgt = xTaps.weight.data();
      for (std::int32_t i = 0; i < cols; ++i, out += 3) {
        std::int32_t b = 0, g = 0, rr = 0;
        for (std::int32_t k = 0; k < xTaps.count; ++k, ++idx, ++wgt) {
          const std::uint8_t* p = s + *idx * sBytes;
          b += *wgt * p[0];
          g += *wgt * p[1];
          rr += *wgt * p[2];
        }
        out[0] = clampByte((b + kWeightOne / 2) >> kWeightBits);
        out[1] = clampByte((g + kWeightOne / 2) >> kWeightBits);
        out[2] = clampByte((rr + kWeightOne / 2) >> kWeightBits);
      }
    }
    std::uint8_t* d = dest.GetBits() + static_cast<std::ptrdiff_t>(y) * dest.pitch_ + x0 * dBytes;
    for (std::int32_t i = 0; i < cols; ++i, d += dBytes) {
      std::int32_t b = 0, g = 0, r = 0;
      const std::size_t offset = static_cast<std::size_t>(i) * 3;
      for (std::int32_t t = 0; t < yTaps.count; ++t) {
        const std::uint8_t* p = ring.data() + (static_cast<std::size_t>(rowIndex[t]) % ringRows) * ringPitch + offset;
        b += rowWeight[t] * p[0];
        g += rowWeight[t] * p[1];
        r += rowWeight[t] * p[2];
      }
      d[0] = clampByte((b + kWeightOne / 2) >> kWeightBits);
      d[1] = clampByte((g + kWeightOne / 2) >> kWeightBits);
      d[2] = clampByte((r + kWeightOne / 2) >> kWeightBits);
    }
  }
}

namespace {

/// Opens `path` (the exact name first, then without regard to case) and
/// decodes it: a BMP through `bmp`, a JPEG's bytes, read whole, through `jpeg`.
template <typename Bmp, typename Jpeg>
ImageStatus loadFile(const std::filesystem::path& path, Bmp bmp, Jpeg jpeg) {
  // The exact name is tried first and looked up without regard to case only
  // when it cannot be opened, so the common case costs one open. O_NONBLOCK:
  // a FIFO or device of that name must not block the open; it is refused
  // below as not being a regular file.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  FileHandle file{::open(path.c_str(), kFlags)};
  if (file.fd < 0) {
    const std::filesystem::path resolved = ResolvePath(path);
    if (resolved != path) file.fd = ::open(resolved.c_str(), kFlags);
    if (file.fd < 0) return ImageStatus::kCannotOpen;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return ImageStatus::kCannotOpen;
  const std::uintmax_t size = static_cast<std::uintmax_t>(info.st_size);
  if (size > kMaxFileBytes) return ImageStatus::kTooLarge;
  // The first bytes tell the format. A file that shrank while being read is
  // as unreadable as before, here and below.
  std::uint8_t magic[3] = {};
  const std::size_t magicBytes = static_cast<std::size_t>(std::min<std::uintmax_t>(size, sizeof magic));
  if (!readAt(file.fd, 0, magic, magicBytes)) return ImageStatus::kCannotOpen;
  const std::span<const std::uint8_t> start(magic, magicBytes);
  if (isBmp(start)) {
    FileBmpSource source(file.fd);
    return bmp(source, size);
  }
  if (!isJpeg(start)) return ImageStatus::kUnknownFormat;
  // libjpeg reads the compressed data from memory; it is a fraction of the
  // picture's size. Read, not mapped: a mapped file cut short by someone
  // else while we decode would kill the process with SIGBUS.
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size]);  // not cleared: read next
  if (!bytes) return ImageStatus::kTooLarge;
  if (!readAt(file.fd, 0, bytes.get(), static_cast<std::size_t>(size))) return ImageStatus::kCannotOpen;
  return jpeg(std::span<const std::uint8_t>(bytes.get(), static_cast<std::size_t>(size)));
}

}  // namespace

ImageStatus CImage::Load(const std::filesystem::path& path) {
  Destroy();
  return loadFile(
      path, [this](FileBmpSource& source, std::uintmax_t size) { return decodeBmp(source, size, *this); },
      [this](std::span<const std::uint8_t> bytes) { return decodeJpeg(bytes, *this); });
}

ImageStatus CImage::LoadReduced(const std::filesystem::path& path, SIZE atLeast, SIZE& wholeSize) {
  Destroy();
  wholeSize = SIZE{};
  const ImageStatus status = loadFile(
      path,
      [&](FileBmpSource& source, std::uintmax_t size) {
        const ImageStatus bmp = decodeBmp(source, size, *this);
        if (bmp == ImageStatus::kOk) wholeSize = SIZE{GetWidth(), GetHeight()};
        return bmp;
      },
      [&](std::span<const std::uint8_t> bytes) { return decodeJpegReduced(bytes, atLeast, *this, wholeSize); });
  if (status != ImageStatus::kOk) wholeSize = SIZE{};
  return status;
}

ImageStatus CImage::LoadFromMemory(std::span<const std::uint8_t> bytes) {
  Destroy();
  if (isBmp(bytes)) return decodeBmp(bytes, *this);
  if (isJpeg(bytes)) return decodeJpeg(bytes, *this);
  return ImageStatus::kUnknownFormat;
}

ImageStatus CImage::Save(const std::filesystem::path& path) const {
  std::vector<std::uint8_t> bytes;
  const ImageStatus status = SaveToMemory(bytes);
  if (status != ImageStatus::kOk) return status;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return ImageStatus::kCannotWrite;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    // A half-written bitmap would later load as damaged; leave nothing instead.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return ImageStatus::kCannotWrite;
  }
  return ImageStatus::kOk;
}

ImageStatus CImage::SaveToMemory(std::vector<std::uint8_t>& out) const { return encodeBmp(*this, out); }
