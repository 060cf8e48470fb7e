// Packing and unpacking a skin-sized folder (13 layouts, 7 window bitmaps, a
// preview: about 2 MB) with the archive component, against the zip and unzip
// tools on the same folder in the same run. Then a project folder as the save
// writes it: the user's 6000 x 4000 photo as a 72 MB BMP (two kinds of photo)
// beside a few small XML documents, packed and unpacked by the component and,
// as the yardstick, packed by libarchive the plain way (every entry deflated
// at the default level) and that archive unpacked by the component.
//
// The component is loaded from ../components/archive beside this program's
// folder (its place in the build tree); build both targets:
//   cmake --build build/archive-bench --target bench_archive Packwell

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/photo_files.h"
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

// The user's photo as the save stores it. kPhoto is bench_support's photo
// (its fine grain, the same in all three channels, deflates to about half);
// kGrainyPhoto is that picture with independent noise in every byte as a
// camera's sensor leaves it, which deflate hardly shrinks.
enum class Photo { kPhoto, kGrainyPhoto };

// The project folder of a save: the photo's BMP and the project document,
// plus a few layout documents so that the small entries weigh in too. Lies
// beside the photo (in memory where possible) and goes with it at exit.
class ProjectFolder {
 public:
  explicit ProjectFolder(Photo photo) {
    const bench_support::PhotoFiles& files = bench_support::photoFiles();
    root_ = files.folder / (photo == Photo::kPhoto ? "archive" : "archive-grainy");
    const fs::path project = root_ / "project";
    fs::create_directories(project);
    if (photo == Photo::kPhoto) {
      fs::copy_file(files.bmpPath, project / "SkinMaker.bmp", fs::copy_options::overwrite_existing);
    } else {
      std::ifstream in(files.bmpPath, std::ios::binary);
      std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::uint32_t noise = 7;
      for (std::size_t i = 54; i < bmp.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        const int grain = static_cast<int>(noise >> 26) - 32;
        bmp[i] = static_cast<char>(std::clamp(static_cast<unsigned char>(bmp[i]) + grain, 0, 255));
      }
      std::ofstream(project / "SkinMaker.bmp", std::ios::binary) << bmp;
    }
    std::ofstream(project / "SkinMaker.xml", std::ios::binary) << makeLayout("SkinMakerConfig", 40);
    for (const char* name : {"Control", "Equalizer", "Playlist"})
      std::ofstream(project / (std::string(name) + ".xml"), std::ios::binary) << makeLayout(name, 120);
    for (const auto& entry : fs::directory_iterator(project)) bytes_ += static_cast<std::int64_t>(entry.file_size());
  }
  fs::path project() const { return root_ / "project"; }
  fs::path file(const char* name) const { return root_ / name; }
  std::int64_t bytes() const { return bytes_; }

 private:
  fs::path root_;
  std::int64_t bytes_ = 0;
};

const ProjectFolder& projectFolder(Photo photo) {
  static const ProjectFolder smooth(Photo::kPhoto);
  if (photo == Photo::kPhoto) return smooth;
  static const ProjectFolder grainy(Photo::kGrainyPhoto);
  return grainy;
}

// The plain way with libarchive: every file of the (flat) folder deflated at
// zlib's default level, read in the same 256 KiB pieces as the component.
bool packDeflatingEverything(const fs::path& folder, const fs::path& archivePath) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  archive* writer = archive_write_new();
  archive_entry* entry = archive_entry_new();
  bool ok = archive_write_set_format_zip(writer) == ARCHIVE_OK &&
            archive_write_zip_set_compression_deflate(writer) == ARCHIVE_OK &&
            archive_write_open_filename(writer, archivePath.c_str()) == ARCHIVE_OK;
  std::vector<char> buffer(256 * 1024);
  for (const fs::path& path : files) {
    if (!ok) break;
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, path.filename().c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(fs::file_size(path)));
    ok = archive_write_header(writer, entry) == ARCHIVE_OK;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ok = ok && fd >= 0;
    for (ssize_t got = 0; ok && (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
      ok = archive_write_data(writer, buffer.data(), static_cast<size_t>(got)) == got;
    if (fd >= 0) ::close(fd);
  }
  ok = archive_write_close(writer) == ARCHIVE_OK && ok;
  archive_entry_free(entry);
  archive_write_free(writer);
  return ok;
}

bool packWithComponent(const fs::path& folder, const fs::path& archivePath) {
  return library().add(archivePath, folder) == PACKWELL_OK;
}

// Packs the project folder of `photo` with `pack` (the component or the
// plain way) again and again.
void BM_PackProject(benchmark::State& state, Photo photo, bool component) {
  const ProjectFolder& folder = projectFolder(photo);
  const fs::path archive = folder.file(component ? "component.skm" : "deflated.skm");
  for (auto _ : state) {
    if (!(component ? packWithComponent : packDeflatingEverything)(folder.project(), archive))
      state.SkipWithError("packing failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK_CAPTURE(BM_PackProject, photo_component, Photo::kPhoto, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PackProject, photo_deflating_everything, Photo::kPhoto, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PackProject, grainy_photo_component, Photo::kGrainyPhoto, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PackProject, grainy_photo_deflating_everything, Photo::kGrainyPhoto, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Unpacks, with the component, an archive of the project folder that the
// component or the plain way packed, into a fresh folder each time.
void BM_UnpackProject(benchmark::State& state, Photo photo, bool component) {
  const ProjectFolder& folder = projectFolder(photo);
  const fs::path archive = folder.file(component ? "component-source.skm" : "deflated-source.skm");
  if (!(component ? packWithComponent : packDeflatingEverything)(folder.project(), archive))
    state.SkipWithError("packing failed");
  const fs::path target = folder.file("unpacked");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    if (library().extract(archive, target) != PACKWELL_OK) state.SkipWithError("ExtractEx failed");
  }
  state.SetBytesProcessed(state.iterations() * folder.bytes());
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(archive));
}
BENCHMARK_CAPTURE(BM_UnpackProject, photo_component, Photo::kPhoto, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_UnpackProject, photo_deflated_everything, Photo::kPhoto, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UnpackProject, grainy_photo_component, Photo::kGrainyPhoto, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UnpackProject, grainy_photo_deflated_everything, Photo::kGrainyPhoto, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
