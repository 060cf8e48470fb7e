// Packing and unpacking a skin-sized folder (13 layouts, 7 window bitmaps, a
// preview: about 2 MB) with the archive component, against the zip and unzip
// tools on the same folder in the same run.
//
// The component is loaded from ../components/archive beside this program's
// folder (its place in the build tree); build both targets:
//   cmake --build build/archive-bench --target bench_archive Packwell

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/packwell_loader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A 24-bit bottom-up BMP of a photo-like picture: smooth gradients with some
// noise, which compresses about as well as a real skin picture.
std::string makeBitmap(int width, int height, unsigned seed) {
  const int pitch = (width * 3 + 3) & ~3;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(pitch) * static_cast<std::uint32_t>(height);
  std::string out(54 + pixelBytes, '\0');
  auto put = [&out](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, static_cast<std::uint32_t>(out.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixelBytes, 4);
  std::mt19937 noise(seed);
  for (int y = 0; y < height; ++y) {
    char* row = out.data() + 54 + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const int jitter = static_cast<int>(noise() % 9) - 4;
      row[x * 3 + 0] = static_cast<char>((x * 255 / width + jitter) & 0xff);
      row[x * 3 + 1] = static_cast<char>((y * 255 / height + jitter) & 0xff);
      row[x * 3 + 2] = static_cast<char>(((x + y) * 128 / (width + height) + 64 + jitter) & 0xff);
    }
  }
  return out;
}

// A layout document of the player's shape: a bitmap list and many control
// entries with position attributes.
std::string makeLayout(const std::string& name, int controls) {
  std::string out = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<" + name + ">\r\n  <BitmapList>\r\n";
  for (int i = 0; i < 8; ++i) {
    out += "    <Bitmap Name=\"bmp" + std::to_string(i) + "\" File=\"" + name + ".bmp\" Left=\"" +
           std::to_string(i * 17) + "\" Top=\"" + std::to_string(i * 3) + "\" Width=\"40\" Height=\"20\"/>\r\n";
  }
  out += "  </BitmapList>\r\n  <ControlList>\r\n";
  for (int i = 0; i < controls; ++i) {
    out += "    <Control Name=\"button" + std::to_string(i) + "\" Type=\"Button\" Left=\"" + std::to_string(i % 400) +
           "\" Top=\"" + std::to_string(i % 120) + "\" Width=\"24\" Height=\"18\" Normal=\"bmp" +
           std::to_string(i % 8) + "\" Over=\"bmp" + std::to_string((i + 1) % 8) + "\" Color=\"a0b0c0\"/>\r\n";
  }
  out += "  </ControlList>\r\n</" + name + ">\r\n";
  return out;
}

class SkinFolder {
 public:
  SkinFolder() {
    std::string pattern = (fs::temp_directory_path() / "bench_archive_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    const fs::path skin = root_ / "Sunset";
    fs::create_directories(skin);
    const char* layouts[] = {
        "Control",        "Equalizer",        "Lyric",           "Playlist",        "Control_Shade",
        "Lyric_Shade",    "MireloBand",       "MireloBand_Vert", "MireloBandChild", "MireloBandChild_Vert",
        "MireloBandInfo", "MireloBandNotify", "SkinConfig"};
    for (const char* name : layouts) write(skin / (std::string(name) + ".xml"), makeLayout(name, 120));
    struct Picture {
      const char* name;
      int width, height;
    };
    const Picture pictures[] = {{"Control", 450, 200},  {"Equalizer", 350, 180},    {"Lyric", 400, 400},
                                {"Playlist", 400, 500}, {"Control_Shade", 450, 40}, {"Lyric_Shade", 350, 40},
                                {"MireloBand", 800, 60}};
    unsigned seed = 1;
    for (const Picture& p : pictures)
      write(skin / (std::string(p.name) + ".bmp"), makeBitmap(p.width, p.height, seed++));
    write(skin / "preview.bmp", makeBitmap(232, 114, 99));
    for (const auto& entry : fs::directory_iterator(skin)) bytes_ += static_cast<std::int64_t>(entry.file_size());
  }
  ~SkinFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path skin() const { return root_ / "Sunset"; }
  fs::path file(const char* name) const { return root_ / name; }
  std::int64_t bytes() const { return bytes_; }

 private:
  static void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  fs::path root_;
  std::int64_t bytes_ = 0;
};

const SkinFolder& skinFolder() {
  static const SkinFolder folder;
  return folder;
}

const PackwellLibrary& library() {
  static PackwellLibrary* loaded = [] {
    auto* library = new PackwellLibrary;
    const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
    const PackwellLoadResult result = library->load(programFolder.parent_path() / "components" / "archive");
    if (result.status != PackwellLoadStatus::kLoaded || library->init() != PACKWELL_OK) {
      std::fprintf(stderr, "libPackwell.so not loaded: %s\n", result.message.c_str());
      std::abort();
    }
    return library;
  }();
  return *loaded;
}

// Runs a tool in `folder` and waits for it; no shell in between.
bool runTool(const fs::path& folder, std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_PackSkin(benchmark::State& state) {
  const SkinFolder& folder = skinFolder();
  const fs::path archive = folder.file("component.ssk");
  for (auto _ : state) {
    if (library().add(archive, folder.skin()) != PACKWELL_OK) state.SkipWithError("AddEx failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK(BM_PackSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackSkinZipTool(benchmark::State& state) {
  const SkinFolder& folder = skinFolder();
  const fs::path archive = folder.file("tool.zip");
  for (auto _ : state) {
    // zip adds to an existing archive; start from none, as the component does.
    state.PauseTiming();
    fs::remove(archive);
    state.ResumeTiming();
    if (!runTool(folder.skin(), {"zip", "-qr", archive.string(), "."})) state.SkipWithError("zip failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK(BM_PackSkinZipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackSkin(benchmark::State& state) {
  const SkinFolder& folder = skinFolder();
  const fs::path archive = folder.file("component-source.ssk");
  if (library().add(archive, folder.skin()) != PACKWELL_OK) state.SkipWithError("AddEx failed");
  const fs::path target = folder.file("unpacked");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    if (library().extract(archive, target) != PACKWELL_OK) state.SkipWithError("ExtractEx failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
}
BENCHMARK(BM_UnpackSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackSkinUnzipTool(benchmark::State& state) {
  const SkinFolder& folder = skinFolder();
  const fs::path archive = folder.file("component-source.ssk");
  if (library().add(archive, folder.skin()) != PACKWELL_OK) state.SkipWithError("AddEx failed");
  const fs::path target = folder.file("unpacked-tool");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    if (!runTool(target, {"unzip", "-qo", archive.string(), "-d", target.string()}))
      state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
}
BENCHMARK(BM_UnpackSkinUnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
