// mirelo-skinmaker make's job (MakeSkin) on 6000 x 4000 photos, each row
// against a yardstick measured in the same run: libjpeg-turbo decoding the
// same photo, and for the output on disk the floor (that decode, then the
// 72 MB picture written and synced beside the output). Photos: the grainy
// one of photo_files.h (its BMP barely deflates, so it is stored), a smooth
// one (no grain: its BMP deflates), and the grainy one reduced to 6 MP and
// 2.5 MP. Peak memory of one make is measured in a child process (the
// program runs itself with --peak-child) and set against the decoded
// picture. Last, 16 makes on 1 and on 8 threads: the batch's efficiency.
//
// Everything lies in /dev/shm but the output on disk, which goes into the
// system's temporary folder (set TMPDIR to choose the disk).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>

#include "app/core/desktop/environment.h"
#include "app/core/jobs/skin_maker_job.h"
#include "bench/photo_files.h"
#include "platform/packwell_loader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kSource = SKINPRESS_SOURCE_DIR;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A program folder as installed (links to the bundled data and the built
// component) and a home of its own; `base` is kept when it is given.
struct Installation {
  fs::path base;
  fs::path program;
  std::map<std::string, std::string> variables;
  bool owned = true;

  explicit Installation(fs::path at = {}) {
    owned = at.empty();
    base = owned ? fs::path("/dev/shm") / ("bench_make_" + std::to_string(::getpid())) : at;
    program = base / "program" / "mirelo-skinmaker";
    const fs::path home = base / "home";
    variables = {{"HOME", home.string()},
                 {"XDG_CONFIG_HOME", (home / "config").string()},
                 {"XDG_DATA_HOME", (home / "data").string()},
                 {"XDG_CONFIG_DIRS", (home / "etc").string()},
                 {"XDG_RUNTIME_DIR", (home / "run").string()}};
    if (!owned) return;
    fs::create_directories(base / "program");
    for (const char* name : {"theme", "template", "stream"})
      fs::create_directory_symlink(kSource / "data" / name, base / "program" / name);
    fs::create_symlink(PACKWELL_LIBRARY, base / "program" / PackwellLibrary::kFileName);
    fs::create_directories(home);
    fs::create_directories(base / "out");
    fs::create_directories(base / "photos");
  }
  ~Installation() {
    std::error_code ec;
    if (owned) fs::remove_all(base, ec);
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  AppEnvironment environment() const {
    return AppEnvironment(program, [vars = variables](std::string_view name) -> std::optional<std::string> {
      const auto found = vars.find(std::string(name));
      if (found == vars.end()) return std::nullopt;
      return found->second;
    });
  }
};

const Installation& installation() {
  static const Installation made;
  return made;
}

std::vector<std::uint8_t> encodeJpeg(const CImage& image) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(image.GetWidth());
  c.image_height = static_cast<JDIMENSION>(image.GetHeight());
  c.in_color_space = JCS_EXT_BGR;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row =
        const_cast<std::uint8_t*>(image.GetBits()) + static_cast<std::ptrdiff_t>(c.next_scanline) * image.GetPitch();
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return bytes;
}

// One photo of the run: its JPEG in memory and on disk.
struct Photo {
  fs::path path;
  std::vector<std::uint8_t> jpeg;
  double decode = 0;  // libjpeg-turbo's best of five, seconds
};

enum PhotoKind { kGrainy, kSmooth, kSixMegapixels, kTwoAndAHalfMegapixels, kPhotoKinds };

Photo makePhoto(PhotoKind kind) {
  Photo photo;
  const auto& large = bench_support::photoFiles();
  if (kind == kGrainy) {
    photo.jpeg = large.jpeg;
  } else if (kind == kSmooth) {
    CImage smooth;
    smooth.Create(6000, 4000, 24);
    for (std::int32_t y = 0; y < 4000; ++y) {
      std::uint8_t* row = smooth.GetBits() + static_cast<std::ptrdiff_t>(y) * smooth.GetPitch();
      for (std::int32_t x = 0; x < 6000; ++x) {
        row[3 * x] = static_cast<std::uint8_t>(40 + x / 40);
        row[3 * x + 1] = static_cast<std::uint8_t>(60 + y / 20);
        row[3 * x + 2] = static_cast<std::uint8_t>(200 - (x + y) / 60);
      }
    }
    photo.jpeg = encodeJpeg(smooth);
  } else {
    CImage whole;
    whole.Load(large.bmpPath);
    const SIZE size = kind == kSixMegapixels ? SIZE{3000, 2000} : SIZE{1936, 1296};
    CImage reduced;
    reduced.Create(size.cx, size.cy, 24);
    whole.Draw(reduced, RECT{0, 0, size.cx, size.cy}, RECT{0, 0, whole.GetWidth(), whole.GetHeight()},
               Interpolation::kBilinear);
    photo.jpeg = encodeJpeg(reduced);
  }
  photo.path = installation().base / "photos" / ("photo" + std::to_string(kind) + ".jpg");
  std::ofstream(photo.path, std::ios::binary)
      .write(reinterpret_cast<const char*>(photo.jpeg.data()), static_cast<std::streamsize>(photo.jpeg.size()));
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(photo.jpeg, nullptr));
    best = std::min(best, seconds(Clock::now() - start));
  }
  photo.decode = best;
  return photo;
}

const Photo& photo(PhotoKind kind) {
  static std::optional<Photo> photos[kPhotoKinds];
  if (!photos[kind]) photos[kind] = makePhoto(kind);
  return *photos[kind];
}

void removePair(const fs::path& package) {
  std::error_code ec;
  fs::remove(package, ec);
  fs::path project = package;
  fs::remove(project.replace_extension(".skm"), ec);
}

bool makeOne(const fs::path& picture, const fs::path& output, const AppEnvironment& environment) {
  MakeOptions job;
  job.picture = picture;
  job.output = output;
  return MakeSkin(job, environment).ok;
}

// One make of a photo, output in RAM, against that photo's decode.
void MakeInRam(benchmark::State& state) {
  const auto kind = static_cast<PhotoKind>(state.range(0));
  const Photo& input = photo(kind);
  const AppEnvironment environment = installation().environment();
  const fs::path output = installation().base / "out" / "Ram.ssk";
  double total = 0;
  for (auto _ : state) {
    removePair(output);
    const auto start = Clock::now();
    if (!makeOne(input.path, output, environment)) {
      state.SkipWithError("the skin could not be made");
      break;
    }
    total += seconds(Clock::now() - start);
  }
  removePair(output);
  if (state.iterations() == 0) return;
  state.counters["decode_ms"] = input.decode * 1e3;
  state.counters["x_decode"] = total / static_cast<double>(state.iterations()) / input.decode;
  static const char* const names[] = {"6000x4000 grainy", "6000x4000 smooth", "3000x2000", "1936x1296"};
  state.SetLabel(names[kind]);
}

// The floor of a make on disk: the decode, then the decoded picture's bytes
// written to a new file there and synced.
double floorOnDisk(const fs::path& folder, const Photo& input) {
  const std::size_t bytes = std::size_t{6000} * 3 * 4000 + 54;
  std::vector<std::uint8_t> picture(bytes);
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const fs::path file = folder / "floor.bin";
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bench_support::decodeWithLibjpeg(input.jpeg, picture.data()));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes) {
      const ssize_t n = ::write(fd, picture.data() + done, bytes - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    best = std::min(best, seconds(Clock::now() - start));
    ::unlink(file.c_str());
  }
  return best;
}

// One make of the grainy photo with the output on disk, against the floor.
void MakeOnDisk(benchmark::State& state) {
  const Photo& input = photo(kGrainy);
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec) / ("bench_make_disk_" + std::to_string(::getpid()));
  fs::create_directories(folder, ec);
  const double floor = floorOnDisk(folder, input);
  const AppEnvironment environment = installation().environment();
  const fs::path output = folder / "Disk.ssk";
  double total = 0;
  for (auto _ : state) {
    removePair(output);
    const auto start = Clock::now();
    if (!makeOne(input.path, output, environment)) {
      state.SkipWithError("the skin could not be made");
      break;
    }
    total += seconds(Clock::now() - start);
  }
  fs::remove_all(folder, ec);
  if (state.iterations() == 0) return;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
}

// Peak memory of one make in a child process, against the decoded picture
// (3 bytes a pixel); an idle child (the program started, nothing made)
// shows what the program itself holds. The child reports its own VmHWM:
// the ru_maxrss that wait4 gives for a spawned child also counts the
// parent's resident memory before the child's exec.
long childPeakKiB(const std::vector<std::string>& args) {
  const fs::path report = installation().base / "peak.txt";
  std::vector<std::string> argv{"/proc/self/exe", "--peak-child", report.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, raw.data(), environ) != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  long peak = -1;
  std::ifstream(report) >> peak;
  return peak;
}

void PeakMemoryOfMake(benchmark::State& state) {
  const auto kind = static_cast<PhotoKind>(state.range(0));
  const Photo& input = photo(kind);
  const fs::path output = installation().base / "out" / "Peak.ssk";
  long peak = 0;
  long idle = 0;
  for (auto _ : state) {
    removePair(output);
    peak = childPeakKiB({installation().base.string(), input.path.string(), output.string()});
    idle = childPeakKiB({installation().base.string()});
    if (peak < 0 || idle < 0) {
      state.SkipWithError("the child failed");
      break;
    }
  }
  removePair(output);
  const double picture = 6000.0 * 4000 * 3;
  state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
  state.counters["idle_MB"] = static_cast<double>(idle) * 1024 / 1e6;
  state.counters["x_picture"] = static_cast<double>(peak) * 1024 / picture;
  state.counters["x_picture_less_idle"] = static_cast<double>(peak - idle) * 1024 / picture;
  state.SetLabel(kind == kGrainy ? "grainy" : "smooth");
}

// 16 makes of 2000 x 1500 photos, first on one thread, then on 8 taking
// the next photo as make --jobs does: efficiency = rate on 8 / (8 x rate on 1).
void BatchEfficiency(benchmark::State& state) {
  constexpr int kCopies = 16;
  const int threads = static_cast<int>(state.range(0));
  static const std::vector<fs::path> pictures = [] {
    CImage whole;
    whole.Load(bench_support::photoFiles().bmpPath);
    CImage small;
    small.Create(2000, 1500, 24);
    whole.Draw(small, RECT{0, 0, 2000, 1500}, RECT{0, 0, whole.GetWidth(), whole.GetHeight()},
               Interpolation::kBilinear);
    const std::vector<std::uint8_t> jpeg = encodeJpeg(small);
    std::vector<fs::path> made;
    for (int i = 0; i < kCopies; ++i) {
      made.push_back(installation().base / "photos" / ("batch" + std::to_string(i) + ".jpg"));
      std::ofstream(made.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    return made;
  }();
  const AppEnvironment environment = installation().environment();
  const fs::path folder = installation().base / "out" / "batch";
  const auto run = [&](int count) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    std::atomic<std::size_t> next{0};
    std::atomic<int> failures{0};
    const auto start = Clock::now();
    const auto worker = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < pictures.size();)
        if (!makeOne(pictures[i], folder / (pictures[i].stem().string() + ".ssk"), environment)) ++failures;
    };
    std::vector<std::thread> running;
    for (int t = 1; t < count; ++t) running.emplace_back(worker);
    worker();
    for (std::thread& t : running) t.join();
    return failures == 0 ? seconds(Clock::now() - start) : -1.0;
  };
  double one = 0;
  double many = 0;
  for (auto _ : state) {
    const double a = run(1);
    const double b = run(threads);
    if (a < 0 || b < 0) {
      state.SkipWithError("a skin could not be made");
      break;
    }
    one += a;
    many += b;
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (state.iterations() == 0 || one <= 0 || many <= 0) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["skins_per_s_1"] = kCopies * n / one;
  state.counters["skins_per_s_n"] = kCopies * n / many;
  state.counters["efficiency"] = (one / many) / threads;
}

BENCHMARK(MakeInRam)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(MakeOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(PeakMemoryOfMake)->Arg(kGrainy)->Arg(kSmooth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BatchEfficiency)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The child of PeakMemoryOfMake (--peak-child REPORT BASE [PICTURE OUTPUT]):
// makes the skin of a picture, or nothing, and writes its VmHWM in KiB.
int peakChild(int argc, char** argv) {
  if (argc < 4) return 1;
  const Installation shared{fs::path(argv[3])};
  if (argc >= 6 && !makeOne(argv[4], argv[5], shared.environment())) return 1;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      std::ofstream(argv[2]) << std::stol(line.substr(6));
      return 0;
    }
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--peak-child") == 0) return peakChild(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
