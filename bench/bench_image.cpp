// BMP reading and writing from memory at the wizard's two typical sizes: a
// main-window picture (550 x 500) and a large phone photo (6000 x 4000). A
// plain memcpy of the same byte count shows how close the codec is to the
// memory bandwidth; the bicubic preview is what the wizard draws when a
// large photo is opened. The photo is also loaded from files, as the wizard
// opens it: a JPEG next to libjpeg-turbo decoding the same bytes on its own
// (the floor for our decoder), and a BMP.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <jpeglib.h>

#include "bench/photo_files.h"
#include "platform/image.h"

namespace {

using bench_support::PhotoFiles;
using bench_support::photoFiles;

CImage patterned(std::int32_t width, std::int32_t height) {
  CImage image;
  image.Create(width, height, 24);
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (std::int32_t x = 0; x < width * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  return image;
}

void setSize(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void BmpLoad(benchmark::State& state) {
  setSize(state);
  std::vector<std::uint8_t> file;
  patterned(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1))).SaveToMemory(file);
  for (auto _ : state) {
    CImage image;
    if (image.LoadFromMemory(file) != ImageStatus::kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.GetBits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

void BmpSave(benchmark::State& state) {
  setSize(state);
  const CImage image = patterned(static_cast<std::int32_t>(state.range(0)), static_cast<std::int32_t>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> file;
    if (image.SaveToMemory(file) != ImageStatus::kOk) state.SkipWithError("save failed");
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The same number of bytes as the 24-bit BMP file, copied between two
// buffers that already exist.
void Memcpy(benchmark::State& state) {
  setSize(state);
  const std::size_t bytes = 54 + static_cast<std::size_t>((state.range(0) * 3 + 3) / 4 * 4 * state.range(1));
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The same copy into a new buffer each time, as a load or save must do: the
// difference to Memcpy is the cost of first touching fresh memory.
void MemcpyToNewBuffer(benchmark::State& state) {
  setSize(state);
  const std::size_t bytes = 54 + static_cast<std::size_t>((state.range(0) * 3 + 3) / 4 * 4 * state.range(1));
  std::vector<std::uint8_t> from(bytes, 1);
  for (auto _ : state) {
    std::vector<std::uint8_t> to(from);
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// What the wizard does with the user's photo.
void JpegLoadFile(benchmark::State& state) {
  const PhotoFiles& files = photoFiles();
  for (auto _ : state) {
    CImage image;
    if (image.Load(files.jpegPath) != ImageStatus::kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.GetBits());
  }
  state.SetLabel(std::to_string(files.jpeg.size() / 1024) + " KB");
}

void JpegLoadFromMemory(benchmark::State& state) {
  const PhotoFiles& files = photoFiles();
  for (auto _ : state) {
    CImage image;
    if (image.LoadFromMemory(files.jpeg) != ImageStatus::kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.GetBits());
  }
}

// libjpeg-turbo on its own: the same bytes from memory, rows in blue, green,
// red order, as many rows per call as it gives. Into a new buffer each time
// (argument 0), as a load must, or into one that is already warm (1): the
// difference is the cost of first touching 72 MB on small pages.
void JpegLibjpegOnly(benchmark::State& state) {
  const PhotoFiles& files = photoFiles();
  const bool warm = state.range(0) != 0;
  const std::size_t stride = std::size_t{PhotoFiles::kWidth} * 3;
  std::unique_ptr<std::uint8_t[]> reused(warm ? new std::uint8_t[stride * PhotoFiles::kHeight]() : nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(files.jpeg, reused.get()));
  state.SetLabel(warm ? "warm buffer" : "new buffer");
}

void BmpLoadFile(benchmark::State& state) {
  const PhotoFiles& files = photoFiles();
  for (auto _ : state) {
    CImage image;
    if (image.Load(files.bmpPath) != ImageStatus::kOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.GetBits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(files.bmpPath)));
}

void BicubicPreview(benchmark::State& state) {
  const CImage photo = patterned(6000, 4000);
  CImage preview;
  preview.Create(550, 367, 24);
  for (auto _ : state) {
    photo.Draw(preview, RECT{0, 0, 550, 367}, RECT{0, 0, 6000, 4000}, Interpolation::kBicubic);
    benchmark::DoNotOptimize(preview.GetBits());
  }
  state.SetLabel("6000x4000 -> 550x367");
}

}  // namespace

BENCHMARK(BmpLoad)->Args({550, 500})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BmpSave)->Args({550, 500})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Args({550, 500})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyToNewBuffer)->Args({550, 500})->Args({6000, 4000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BicubicPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLibjpegOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpLoadFile)->Unit(benchmark::kMillisecond);
