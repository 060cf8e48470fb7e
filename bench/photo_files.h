#pragma once

// A 6000 x 4000 photo as the benchmarks that open the user's photo need it:
// made once per program, as a JPEG in memory and on disk and as a BMP.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <jpeglib.h>

#include "platform/image.h"

namespace bench_support {

// A 6000 x 4000 photo-like picture (smooth light, fine texture), its JPEG
// (quality 90, 4:2:0, as cameras write) in memory and both it and the BMP on
// disk: in /dev/shm where there is one, since the disk is not measured.
struct PhotoFiles {
  static constexpr std::int32_t kWidth = 6000;
  static constexpr std::int32_t kHeight = 4000;
  std::filesystem::path folder;
  std::filesystem::path jpegPath;
  std::filesystem::path bmpPath;
  std::vector<std::uint8_t> jpeg;

  PhotoFiles() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path(ec);
    folder = base / ("bench_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    jpegPath = folder / "photo.jpg";
    bmpPath = folder / "photo.bmp";

    CImage photo;
    photo.Create(kWidth, kHeight, 24);
    std::uint32_t noise = 1;
    for (std::int32_t y = 0; y < kHeight; ++y) {
      std::uint8_t* row = photo.GetBits() + static_cast<std::ptrdiff_t>(y) * photo.GetPitch();
      for (std::int32_t x = 0; x < kWidth; ++x) {
        noise = noise * 1103515245u + 12345u;
        const int grain = static_cast<int>(noise >> 28) - 8;
        row[3 * x] = static_cast<std::uint8_t>(std::clamp(40 + x / 40 + grain, 0, 255));
        row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(60 + y / 20 + grain, 0, 255));
        row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(200 - (x + y) / 60 + grain, 0, 255));
      }
    }
    photo.Save(bmpPath);

    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.in_color_space = JCS_EXT_BGR;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = photo.GetBits() + static_cast<std::ptrdiff_t>(c.next_scanline) * photo.GetPitch();
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg.assign(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    std::ofstream(jpegPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  ~PhotoFiles() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  PhotoFiles(const PhotoFiles&) = delete;
  PhotoFiles& operator=(const PhotoFiles&) = delete;
};

inline const PhotoFiles& photoFiles() {
  static const PhotoFiles files;
  return files;
}

/// libjpeg-turbo on its own: the bytes from memory, rows in blue, green, red
/// order, as many rows per call as it gives, into `into` (3 bytes a pixel,
/// rows packed) or into a new buffer when it is null. Returns the first
/// pixel byte, so that the work cannot be optimised away.
inline std::uint8_t decodeWithLibjpeg(const std::vector<std::uint8_t>& jpeg, std::uint8_t* into) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d);
  const std::size_t stride = std::size_t{d.output_width} * 3;
  std::unique_ptr<std::uint8_t[]> fresh(into ? nullptr : new std::uint8_t[stride * d.output_height]);
  std::uint8_t* pixels = into ? into : fresh.get();
  std::vector<JSAMPROW> rows(d.output_height);
  for (JDIMENSION y = 0; y < d.output_height; ++y) rows[y] = pixels + y * stride;
  while (d.output_scanline < d.output_height)
    jpeg_read_scanlines(&d, rows.data() + d.output_scanline, d.output_height - d.output_scanline);
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels[0];
}

}  // namespace bench_support
