// BMP reading and writing from memory at the wizard's two typical sizes: a
// main-window picture (550 x 500) and a large phone photo (6000 x 4000). A
// plain memcpy of the same byte count shows how close the codec is to the
// memory bandwidth; the bicubic preview is what the wizard draws when a
// large photo is opened.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image.h"

namespace {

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
