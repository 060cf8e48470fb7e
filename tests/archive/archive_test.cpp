// The archive component through its exports, loaded from its build folder:
// packing and unpacking trees, refusing bad blocks, damaged and hostile
// archives, and never writing outside the target.

#include <archive.h>
#include <archive_entry.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bmp_codec.h"
#include "platform/image.h"
#include "platform/packwell_loader.h"
#include "tests/archive/zip_builder.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using archive_testing::buildZip;
using archive_testing::listZip;
using archive_testing::rawDeflate;
using archive_testing::ZipListing;
using archive_testing::ZipMember;
using testing_support::TempFolder;

// Everything under a folder: files by content, folders and links marked, so
// that one comparison shows any change anywhere in the tree.
using Snapshot = std::map<std::string, std::string>;

// Read in one piece: the pictures of the compression tests are megabytes.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Snapshot snapshot(const fs::path& root) {
  Snapshot out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      out[name] = "<link " + fs::read_symlink(it->path()).string() + ">";
    } else if (it->is_directory()) {
      out[name] = "<folder>";
    } else {
      out[name] = readFile(it->path());
    }
  }
  return out;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(generator() & 0xff);
  return out;
}

// Names left beside an archive or inside a target by an unfinished write.
std::vector<std::string> leftoverTemporaries(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".part") != std::string::npos) out.push_back(it->path().string());
  }
  return out;
}

// A tar archive made with libarchive's writer, for entry kinds ZIP cannot
// carry (hard links).
std::string buildTar(const std::function<void(archive*, archive_entry*)>& addEntries) {
  std::string out(1 << 20, '\0');
  size_t used = 0;
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  archive_entry* entry = archive_entry_new();
  addEntries(writer, entry);
  archive_entry_free(entry);
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

// Data of known compressibility for the packer's choice of method.

// A 24-bit bottom-up BMP whose pixel bytes, rows padded to four bytes, are
// byteAt(row counted from the file's first row, byte in the row).
template <typename ByteAt>
std::string bitmap(int width, int height, ByteAt byteAt) {
  const int pitch = (width * 3 + 3) & ~3;
  const auto pixelBytes = static_cast<std::uint32_t>(pitch * height);
  std::string out(54 + pixelBytes, '\0');
  auto put = [&out](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, static_cast<std::uint32_t>(out.size()));
  put(10, 54);
  put(14, 40);
  put(18, static_cast<std::uint32_t>(width));
  put(22, static_cast<std::uint32_t>(height));
  out[26] = 1;
  out[28] = 24;
  put(34, pixelBytes);
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < width * 3; ++i)
      out[54 + static_cast<std::size_t>(y) * pitch + i] = static_cast<char>(byteAt(y, i));
  }
  return out;
}

// A photo as a camera leaves it: smooth light with independent noise in every
// byte, which deflate hardly shrinks. The first `flatRows` rows in the file
// (the picture's bottom edge) are one flat colour instead.
std::string photoBitmap(int width, int height, int flatRows) {
  std::uint32_t noise = 12345;
  return bitmap(width, height, [&](int y, int i) {
    if (y < flatRows) return 20;
    noise = noise * 1103515245u + 12345u;
    const int grain = static_cast<int>(noise >> 25) - 64;
    return std::clamp(64 + i / 75 + y / 16 + grain, 0, 255);
  });
}

std::string flatBitmap(int width, int height) {
  return bitmap(width, height, [](int, int i) { return i % 3 == 0 ? 200 : 90; });
}

// Bytes drawn evenly from `alphabet` values: about log2(alphabet) bits each,
// so they deflate to a little more than that over eight.
std::string bytesFromAlphabet(std::size_t count, unsigned alphabet, unsigned seed) {
  std::mt19937 generator(seed);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(generator() % alphabet);
  return out;
}

std::string layoutXml(int controls) {
  std::string out = "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\r\n<Control>\r\n  <ControlList>\r\n";
  for (int i = 0; i < controls; ++i) {
    out += "    <Control Name=\"button" + std::to_string(i) + "\" Type=\"Button\" Left=\"" +
           std::to_string(i * 7 % 400) + "\" Top=\"" + std::to_string(i % 120) + "\" Width=\"24\" Height=\"18\"/>\r\n";
  }
  return out + "  </ControlList>\r\n</Control>\r\n";
}

std::map<std::string, ZipListing> listing(const fs::path& archive) {
  std::map<std::string, ZipListing> out;
  for (const ZipListing& entry : listZip(readFile(archive))) out[entry.name] = entry;
  return out;
}

// Output of a command run through the shell.
std::string commandOutput(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
  ::pclose(pipe);
  return out;
}

bool haveUnzip() { return std::system("command -v unzip >/dev/null 2>&1") == 0; }

class ArchiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = new PackwellLibrary;
    const PackwellLoadResult loaded = library_->load(PACKWELL_MODULE_DIR);
    ASSERT_EQ(loaded.status, PackwellLoadStatus::kLoaded) << loaded.message;
    ASSERT_EQ(library_->init(), PACKWELL_OK);
  }
  static void TearDownTestSuite() {
    delete library_;
    library_ = nullptr;
  }

  const PackwellLibrary& library() const { return *library_; }
  fs::path path(const fs::path& relative) const { return temp_.path() / relative; }

  // A skin-like tree: nested folders, an empty folder, empty files, binary
  // data of every byte value, Korean names and names with spaces.
  Snapshot makeTree(const fs::path& root) const {
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    writeFile(root / "Control.xml", "<Window Name=\"Control\"/>\r\n");
    writeFile(root / "Control.bmp", allBytes + randomBytes(300'000, 7));
    writeFile(root / "빈 파일.txt", "");
    writeFile(root / "레이아웃 폴더/한글 이름.xml", "<창 이름=\"재생목록\"/>");
    writeFile(root / "레이아웃 폴더/깊은/더 깊은/끝.bin", randomBytes(5000, 11));
    writeFile(root / "a b/c d/empty", "");
    fs::create_directories(root / "빈 폴더");
    return snapshot(root);
  }

  // One file of each kind the packer tells apart, made once per run: whether
  // it must come out stored, and why. Large means 4 MiB or more.
  struct MixedFile {
    std::string name;
    std::string bytes;
    bool stored;
  };
  static const std::vector<MixedFile>& mixedFiles() {
    static const std::vector<MixedFile> files = {
        {"random.bin", randomBytes(300'000, 21), true},  // noise
        // A large photo with sensor noise: deflate saves under a tenth.
        {"photo.bmp", photoBitmap(1600, 1000, 0), true},
        // The same with a flat tenth where the file starts: deflating the
        // start alone would promise far more than the whole gives.
        {"edge.bmp", photoBitmap(1600, 1000, 100), true},
        // Large, and deflate saves about a sixth: not worth the time.
        {"mid_large.bin", bytesFromAlphabet(4'500'000, 100, 6), true},
        // Past 16 MiB, halving is not worth a second of every save: stored.
        {"half_huge.bin", bytesFromAlphabet(17'000'000, 16, 7), true},
        {"empty.txt", "", true},
        {"Control.xml", layoutXml(300), false},
        {"flat.bmp", flatBitmap(1600, 1000), false},
        // Small, and deflate saves about a sixth.
        {"mid_small.bin", bytesFromAlphabet(200'000, 100, 5), false},
        {"폴더/설정.xml", layoutXml(20), false},
    };
    return files;
  }
  static const std::string& mixedBytes(const std::string& name) {
    for (const MixedFile& file : mixedFiles()) {
      if (file.name == name) return file.bytes;
    }
    throw std::out_of_range(name);
  }
  static Snapshot makeMixedFolder(const fs::path& root) {
    for (const MixedFile& file : mixedFiles()) writeFile(root / file.name, file.bytes);
    return snapshot(root);
  }

  TempFolder temp_;
  static PackwellLibrary* library_;
};

PackwellLibrary* ArchiveTest::library_ = nullptr;

TEST_F(ArchiveTest, RoundTripKeepsEveryNameAndByte) {
  const fs::path source = path("원본 스킨");
  const Snapshot original = makeTree(source);
  const fs::path archive = path("저장 폴더/My Skin.ssk");
  fs::create_directories(archive.parent_path());

  ASSERT_EQ(library().add(archive, source), PACKWELL_OK);
  EXPECT_EQ(snapshot(source), original) << "packing must not touch the source";
  EXPECT_EQ(snapshot(archive.parent_path()).size(), 1u) << "only the archive stays beside it";

  const fs::path target = path("풀 곳/현재 스킨");  // missing, with its parent
  ASSERT_EQ(library().extract(archive, target), PACKWELL_OK);
  EXPECT_EQ(snapshot(target), original);

  // The archive is real ZIP: the standard tool accepts its checksums.
  if (std::system("command -v unzip >/dev/null 2>&1") == 0) {
    const std::string command = "unzip -tqq '" + archive.string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST_F(ArchiveTest, UnpackReplacesSameNamesAndKeepsOtherFiles) {
  const fs::path source = path("source");
  writeFile(source / "SkinMaker.xml", "new project");
  writeFile(source / "SkinMaker.bmp", "new picture");
  const fs::path archive = path("project.skm");
  ASSERT_EQ(library().add(archive, source), PACKWELL_OK);

  const fs::path target = path("currentSkin");
  writeFile(target / "SkinMaker.xml", "old project, longer than the new one");
  writeFile(target / "unrelated.txt", "stays");
  ASSERT_EQ(library().extract(archive, target), PACKWELL_OK);
  EXPECT_EQ(readFile(target / "SkinMaker.xml"), "new project");
  EXPECT_EQ(readFile(target / "SkinMaker.bmp"), "new picture");
  EXPECT_EQ(readFile(target / "unrelated.txt"), "stays");
  EXPECT_TRUE(leftoverTemporaries(target).empty());
}

TEST_F(ArchiveTest, EmptyFolderAndLinkedFileRoundTrip) {
  const fs::path empty = path("empty");
  fs::create_directories(empty);
  ASSERT_EQ(library().add(path("empty.zip"), empty), PACKWELL_OK);
  ASSERT_EQ(library().extract(path("empty.zip"), path("out-empty")), PACKWELL_OK);
  EXPECT_TRUE(fs::is_directory(path("out-empty")));
  EXPECT_TRUE(snapshot(path("out-empty")).empty());

  // A link to a file is packed as the file it names.
  writeFile(path("elsewhere/stream.dat"), "stream bytes");
  fs::create_directories(path("linked"));
  fs::create_symlink(path("elsewhere/stream.dat"), path("linked/stream.dat"));
  ASSERT_EQ(library().add(path("linked.zip"), path("linked")), PACKWELL_OK);
  ASSERT_EQ(library().extract(path("linked.zip"), path("out-linked")), PACKWELL_OK);
  EXPECT_EQ(snapshot(path("out-linked")), (Snapshot{{"stream.dat", "stream bytes"}}));
}

TEST_F(ArchiveTest, ArchiveOfTheZipToolUnpacks) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  const Snapshot original = makeTree(path("tool/skin"));
  const std::string command = "cd '" + path("tool/skin").string() + "' && zip -qr ../skin.zip .";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(library().extract(path("tool/skin.zip"), path("tool/out")), PACKWELL_OK);
  EXPECT_EQ(snapshot(path("tool/out")), original);
}

TEST_F(ArchiveTest, EachFileIsStoredOrDeflatedByHowWellItCompresses) {
  const fs::path source = path("mixed");
  const Snapshot original = makeMixedFolder(source);
  ASSERT_EQ(library().add(path("mixed.skm"), source), PACKWELL_OK);

  const auto entries = listing(path("mixed.skm"));
  for (const MixedFile& file : mixedFiles()) {
    SCOPED_TRACE(file.name);
    ASSERT_EQ(entries.count(file.name), 1u);
    const ZipListing& entry = entries.at(file.name);
    EXPECT_EQ(entry.method, file.stored ? 0u : 8u);
    EXPECT_EQ(entry.size, file.bytes.size());
    if (file.stored) {
      EXPECT_EQ(entry.compressedSize, entry.size);
    }
  }
  EXPECT_EQ(entries.at("폴더/").method, 0u);

  ASSERT_EQ(library().extract(path("mixed.skm"), path("out")), PACKWELL_OK);
  EXPECT_EQ(snapshot(path("out")), original);
}

// Small entries are deflated at zlib's default level, also beside a large
// stored photo (the project file's usual case); a large file that is deflated
// gets the fast level. Levels are told apart by the size zlib gives the same
// bytes at each.
TEST_F(ArchiveTest, DeflateLevelIsFastOnlyForLargeDeflatedFiles) {
  const std::string& xml = mixedBytes("Control.xml");
  const std::string& flat = mixedBytes("flat.bmp");
  // A flat picture past 16 MiB still deflates: it saves nearly everything.
  const std::string flatHuge = flatBitmap(2600, 2400);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string probed;  // the file whose level is checked
    int level;
  };
  const Case cases[] = {
      {"text alone", {{"a.xml", xml}}, "a.xml", 6},
      {"text beside a large stored photo", {{"a.xml", xml}, {"photo.bmp", mixedBytes("photo.bmp")}}, "a.xml", 6},
      {"large flat picture", {{"a.xml", xml}, {"flat.bmp", flat}}, "flat.bmp", 1},
      {"huge flat picture", {{"flat.bmp", flatHuge}}, "flat.bmp", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    for (const auto& [name, bytes] : c.files) writeFile(temp.path() / "source" / name, bytes);
    ASSERT_EQ(library().add(temp.path() / "a.zip", temp.path() / "source"), PACKWELL_OK);
    const ZipListing entry = listing(temp.path() / "a.zip").at(c.probed);
    ASSERT_EQ(entry.method, 8u);
    const std::string& bytes = c.probed == "a.xml" ? xml : c.files.back().second;
    const auto fast = static_cast<long>(rawDeflate(bytes, 1).size());
    const auto normal = static_cast<long>(rawDeflate(bytes, 6).size());
    ASSERT_NE(fast, normal);
    const long actual = entry.compressedSize;
    EXPECT_EQ(std::abs(actual - fast) < std::abs(actual - normal) ? 1 : 6, c.level)
        << "compressed " << actual << ", level 1 gives " << fast << ", level 6 gives " << normal;
  }
}

// The standard tool reads both methods: it checks every entry's CRC, lists
// the methods the component chose, and unpacks the same bytes.
TEST_F(ArchiveTest, UnzipReadsStoredAndDeflatedEntries) {
  if (!haveUnzip()) GTEST_SKIP() << "unzip is not installed";
  const Snapshot original = makeMixedFolder(path("mixed"));
  const fs::path archive = path("mixed.skm");
  ASSERT_EQ(library().add(archive, path("mixed")), PACKWELL_OK);

  EXPECT_EQ(std::system(("unzip -tqq '" + archive.string() + "' >/dev/null").c_str()), 0);

  // zipinfo lines: permissions, version, system, size, type, method, date,
  // time, name; the names here have no blanks.
  std::map<std::string, std::string> methods;
  std::istringstream lines(commandOutput("unzip -Z '" + archive.string() + "'"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    if (field.size() == 9) methods[field[8]] = field[5];
  }
  for (const MixedFile& file : mixedFiles()) {
    SCOPED_TRACE(file.name);
    ASSERT_EQ(methods.count(file.name), 1u);
    if (file.stored) {
      EXPECT_EQ(methods[file.name], "stor");
    } else {
      EXPECT_EQ(methods[file.name].substr(0, 3), "def");
    }
  }

  const fs::path target = path("unzipped");
  fs::create_directories(target);
  ASSERT_EQ(std::system(("unzip -qo '" + archive.string() + "' -d '" + target.string() + "'").c_str()), 0);
  EXPECT_EQ(snapshot(target), original);
}

// Packing failures leave no archive, no temporary file, and an older archive
// at the same path as it was.
TEST_F(ArchiveTest, PackingFailuresLeaveNoHalfArchive) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& source)> prepare;
    std::string archive;  // relative to the temporary folder
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"missing source folder", [](const fs::path& s) { fs::remove_all(s); }, "out/a.zip", PACKWELL_ERR_SOURCE},
      {"source is a file",
       [](const fs::path& s) {
         fs::remove_all(s);
         writeFile(s, "x");
       },
       "out/a.zip", PACKWELL_ERR_SOURCE},
      {"pipe in the source", [](const fs::path& s) { ::mkfifo((s / "pipe").c_str(), 0644); }, "out/a.zip",
       PACKWELL_ERR_SOURCE},
      {"dangling link in the source", [](const fs::path& s) { fs::create_symlink(s / "nowhere", s / "dangling"); },
       "out/a.zip", PACKWELL_ERR_SOURCE},
      {"link to a folder in the source", [](const fs::path& s) { fs::create_directory_symlink("..", s / "up"); },
       "out/a.zip", PACKWELL_ERR_SOURCE},
      // Stat reports no size for it, reading yields bytes: fails after data
      // of earlier files was written.
      {"file that grows while read", [](const fs::path& s) { fs::create_symlink("/proc/self/status", s / "z_status"); },
       "out/a.zip", PACKWELL_ERR_SOURCE},
      {"file name that is not UTF-8", [](const fs::path& s) { writeFile(s / "bad\xff.txt", "x"); }, "out/a.zip",
       PACKWELL_ERR_SOURCE},
      {"archive folder missing", [](const fs::path&) {}, "missing/a.zip", PACKWELL_ERR_TARGET},
      {"archive folder is a file", [](const fs::path&) {}, "out/old.zip/a.zip", PACKWELL_ERR_TARGET},
      {"archive path is a folder", [](const fs::path&) {}, "out/folder", PACKWELL_ERR_TARGET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path source = temp.path() / "source";
    writeFile(source / "a.bin", randomBytes(200'000, 3));
    writeFile(temp.path() / "out/old.zip", "previous archive");
    fs::create_directories(temp.path() / "out/folder");
    c.prepare(source);
    const Snapshot before = snapshot(temp.path() / "out");

    EXPECT_EQ(library().add(temp.path() / c.archive, source), c.expected);
    EXPECT_EQ(snapshot(temp.path() / "out"), before);
    EXPECT_TRUE(leftoverTemporaries(temp.path()).empty());
  }
}

TEST_F(ArchiveTest, AFullDiskStopsPackingWithItsReasonAtEverySize) {
  // A file size limit makes every write past it fail as a full disk does
  // (EFBIG instead of ENOSPC), also for root. Cut at many sizes: inside a
  // stored entry, inside a deflated one, in the central directory. Each
  // failure must say why, leave nothing and leak nothing (the compressor of
  // the entry being written included).
  TempFolder temp;
  const fs::path source = temp.path() / "source";
  writeFile(source / "a_stored.bin", randomBytes(200'000, 3));
  writeFile(source / "b_deflated.xml", layoutXml(2000));
  writeFile(source / "c_small.txt", "small");
  ASSERT_EQ(library().add(temp.path() / "whole.zip", source), PACKWELL_OK);
  const std::uintmax_t whole = fs::file_size(temp.path() / "whole.zip");
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  for (std::uintmax_t limit = 0; limit < whole; limit += whole / 23 + 1) {
    SCOPED_TRACE(limit);
    rlimit cut = before;
    cut.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
    errno = 0;
    const std::int32_t status = library().add(temp.path() / "out.zip", source);
    const int reason = errno;
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(status, PACKWELL_ERR_TARGET);
    EXPECT_EQ(reason, EFBIG);
    EXPECT_FALSE(fs::exists(temp.path() / "out.zip"));
    EXPECT_TRUE(leftoverTemporaries(temp.path()).empty());
  }
  ::sigaction(SIGXFSZ, &previous, nullptr);
}

TEST_F(ArchiveTest, AMaskOfNamesUnpacksOnlyThoseEntries) {
  const fs::path source = path("source");
  writeFile(source / "SkinMaker.xml", "<Control />");
  writeFile(source / "SkinMaker.bmp", randomBytes(50'000, 4));
  writeFile(source / "pad.bin", randomBytes(400'000, 5));
  writeFile(source / "sub/inner.txt", "inner");
  ASSERT_EQ(library().add(path("project.skm"), source), PACKWELL_OK);
  ASSERT_EQ(library().extract(path("project.skm"), path("two"), "SkinMaker.xml;SkinMaker.bmp"), PACKWELL_OK);
  const Snapshot two = snapshot(path("two"));
  EXPECT_EQ(two.size(), 2u);
  EXPECT_EQ(two, (Snapshot{{"SkinMaker.bmp", snapshot(source).at("SkinMaker.bmp")}, {"SkinMaker.xml", "<Control />"}}));
  // A name inside a folder; a name the archive does not hold is no error.
  ASSERT_EQ(library().extract(path("project.skm"), path("inner"), "sub/inner.txt;missing.txt"), PACKWELL_OK);
  EXPECT_EQ(snapshot(path("inner")), (Snapshot{{"sub", "<folder>"}, {"sub/inner.txt", "inner"}}));
  // Wildcards other than the whole-archive ones, and empty names, are refused.
  for (const char* mask : {"*.xml", "SkinMaker.?mp", ";", "a;;b", ""}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(library().extract(path("project.skm"), path("refused"), mask), PACKWELL_ERR_MASK);
  }
  EXPECT_FALSE(fs::exists(path("refused")));
}

TEST_F(ArchiveTest, PackingRefusesWhatUnpackingWouldRefuse) {
  // More entries than the cap.
  const fs::path many = path("many");
  fs::create_directories(many);
  for (int i = 0; i <= PACKWELL_MAX_ENTRIES; ++i) std::ofstream(many / std::to_string(i));
  EXPECT_EQ(library().add(path("many.zip"), many), PACKWELL_ERR_LIMIT);
  EXPECT_FALSE(fs::exists(path("many.zip")));

  // A name longer than the cap, made of folders of legal length.
  fs::path deep = path("deep");
  for (int level = 0; level < 5; ++level) deep /= std::string(220, static_cast<char>('a' + level));
  writeFile(deep / "f", "x");
  EXPECT_EQ(library().add(path("deep.zip"), path("deep")), PACKWELL_ERR_UNSAFE_ENTRY);
  EXPECT_FALSE(fs::exists(path("deep.zip")));
}

TEST_F(ArchiveTest, UnpackingFailuresOfTheArchiveOrTarget) {
  const fs::path source = path("source");
  writeFile(source / "a.txt", "a");
  ASSERT_EQ(library().add(path("good.zip"), source), PACKWELL_OK);
  writeFile(path("text.zip"), "this is not an archive");
  writeFile(path("file"), "a plain file");

  struct Case {
    const char* what;
    const char* archive;
    const char* target;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"missing archive", "nothing.zip", "t1", PACKWELL_ERR_ARCHIVE},
      {"not an archive", "text.zip", "t2", PACKWELL_ERR_ARCHIVE},
      {"archive is a folder", "source", "t3", PACKWELL_ERR_ARCHIVE},
      {"target under a file", "good.zip", "file/sub", PACKWELL_ERR_TARGET},
      {"target is a file", "good.zip", "file", PACKWELL_ERR_TARGET},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(library().extract(path(c.archive), path(c.target)), c.expected);
  }
  EXPECT_EQ(readFile(path("file")), "a plain file");
  EXPECT_FALSE(fs::exists(path("t1")));
  EXPECT_FALSE(fs::exists(path("t2")));
}

TEST_F(ArchiveTest, TruncatedOrDamagedArchiveWritesNothingHalf) {
  const fs::path source = path("source");
  writeFile(source / "first.txt", "first");
  writeFile(source / "big.bin", randomBytes(100'000, 5));
  writeFile(source / "last.txt", "last");
  ASSERT_EQ(library().add(path("good.zip"), source), PACKWELL_OK);
  const std::string good = readFile(path("good.zip"));
  ASSERT_GT(good.size(), 100'000u);

  std::string damaged = good;
  for (std::size_t i = 60'000; i < 60'200; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"only the first bytes", good.substr(0, 30)},
      {"cut in the middle of the data", good.substr(0, good.size() / 2)},
      {"cut in the end record", good.substr(0, good.size() - 10)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"data damaged inside", damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    writeFile(temp.path() / "cut.zip", c.bytes);
    writeFile(temp.path() / "target/big.bin", "existing");
    EXPECT_EQ(library().extract(temp.path() / "cut.zip", temp.path() / "target"), PACKWELL_ERR_ARCHIVE);
    // Whatever was written is complete; the damaged file left nothing.
    const Snapshot after = snapshot(temp.path() / "target");
    for (const auto& [name, content] : after) {
      if (name == "big.bin") {
        EXPECT_EQ(content, "existing");
      } else {
        EXPECT_EQ(content, readFile(source / name)) << name;
      }
    }
  }
}

// The hostile cases: each archive also holds a plain "keep.txt" entry, and
// the target already holds "keep.txt"; a refusal must leave both the target
// and everything beside it as they were.
TEST_F(ArchiveTest, HostileArchivesAreRefusedAndNothingEscapes) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path& outside)> build;
    std::int32_t expected;
    // false where the refusal only shows while reading data, after earlier
    // entries were written.
    bool targetUnchanged = true;
  };
  const ZipMember keep{"keep.txt", "from the archive"};
  auto zip = [keep](std::vector<ZipMember> members) {
    members.insert(members.begin(), keep);
    return buildZip(members);
  };
  const std::vector<Case> cases = {
      {"absolute path",
       [&](const fs::path& outside) {
         return zip({{(outside / "absolute.txt").string(), "escaped"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"parent folder entry",
       [&](const fs::path&) {
         return zip({{"../escaped.txt", "escaped"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"parent folder inside the name",
       [&](const fs::path&) {
         return zip({{"sub/../../escaped.txt", "escaped"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"symbolic link pointing out, then a file through it",
       [&](const fs::path&) {
         return zip({{"up", "..", 0120777}, {"up/escaped.txt", "escaped"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"symbolic link to an absolute path",
       [&](const fs::path& outside) {
         return zip({{"escaped.txt", outside.string(), 0120777}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"character device",
       [&](const fs::path&) {
         return zip({{"device", "", 020644}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"block device",
       [&](const fs::path&) {
         return zip({{"disk", "", 060644}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"socket",
       [&](const fs::path&) {
         return zip({{"socket", "", 0140644}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"name with nothing in it",
       [&](const fs::path&) {
         return zip({{"./", "", 040755}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"name longer than the cap",
       [&](const fs::path&) {
         return zip({{std::string(PACKWELL_MAX_ENTRY_NAME + 1, 'n'), "x"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"names that are not UTF-8",
       [&](const fs::path&) {
         return zip({{"bad\xff.txt", "x"}, {"\xed\xa0\x80surrogate", "y"}});
       },
       PACKWELL_ERR_UNSAFE_ENTRY},
      {"huge declared size",
       [&](const fs::path&) {
         ZipMember huge{"huge.bin", "small"};
         huge.declaredSize = 0xfffffff0u;
         return zip({huge});
       },
       PACKWELL_ERR_LIMIT},
      {"declared sizes together beyond the cap",
       [&](const fs::path&) {
         std::vector<ZipMember> members;
         for (int i = 0; i < 3; ++i) {
           ZipMember part{"part" + std::to_string(i), "small"};
           part.declaredSize = 0x18000000u;  // 384 MiB each
           members.push_back(part);
         }
         return zip(members);
       },
       PACKWELL_ERR_LIMIT},
      {"more entries than the cap",
       [&](const fs::path&) {
         std::vector<ZipMember> members;
         for (int i = 0; i < PACKWELL_MAX_ENTRIES + 500; ++i) members.push_back({"e" + std::to_string(i), ""});
         return zip(members);
       },
       PACKWELL_ERR_LIMIT},
      {"tar archive with a hard link",
       [&](const fs::path& outside) {
         return buildTar([&](archive* w, archive_entry* e) {
           archive_entry_set_pathname(e, "keep.txt");
           archive_entry_set_filetype(e, AE_IFREG);
           archive_entry_set_perm(e, 0644);
           archive_entry_set_size(e, 0);
           archive_entry_set_hardlink(e, (outside / "secret").c_str());
           archive_write_header(w, e);
         });
       },
       PACKWELL_ERR_ARCHIVE},
      {"tar archive with a symbolic link",
       [&](const fs::path& outside) {
         return buildTar([&](archive* w, archive_entry* e) {
           archive_entry_set_pathname(e, "up");
           archive_entry_set_filetype(e, AE_IFLNK);
           archive_entry_set_symlink(e, outside.c_str());
           archive_write_header(w, e);
         });
       },
       PACKWELL_ERR_ARCHIVE},
      // Plain names whose data outgrows its declared size: refused while
      // writing, and the existing "keep.txt" is not replaced by the half file.
      {"stored data longer than declared",
       [&](const fs::path&) {
         ZipMember liar{"keep.txt", std::string(100'000, 'L')};
         liar.declaredSize = 10;
         return buildZip({{"first.txt", "first"}, liar});
       },
       PACKWELL_ERR_ARCHIVE, false},
      {"compressed data inflating beyond its declared size",
       [&](const fs::path&) {
         ZipMember bomb{"keep.txt", std::string(20'000'000, '\0')};
         bomb.deflate = true;
         bomb.declaredSize = 1000;
         return buildZip({{"first.txt", "first"}, bomb});
       },
       PACKWELL_ERR_ARCHIVE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path outside = temp.path() / "outside";
    const fs::path target = outside / "target";
    writeFile(outside / "secret", "outside the target");
    writeFile(target / "keep.txt", "original");
    writeFile(temp.path() / "hostile.zip", c.build(outside));
    const Snapshot before = snapshot(temp.path());

    EXPECT_EQ(library().extract(temp.path() / "hostile.zip", target), c.expected);
    Snapshot after = snapshot(temp.path());
    if (c.targetUnchanged) {
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(after.erase("outside/target/first.txt"), 1u) << "entries before the refused one stay";
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(ArchiveTest, SpecialModesComeOutPlain) {
  // The ZIP reader presents a pipe's mode as a plain file: what lands on disk
  // is that plain file, never a pipe that would block its reader. Set-uid,
  // set-gid and sticky bits are dropped; a folder stored without permissions
  // still takes its contents.
  writeFile(path("modes.zip"), buildZip({{"pipe", "", 010644},
                                         {"tool", "#!/bin/sh\n", 0106755},
                                         {"locked/", "", 040000},
                                         {"locked/inside.txt", "inside", 0100000}}));
  ASSERT_EQ(library().extract(path("modes.zip"), path("target")), PACKWELL_OK);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path("target/pipe"))));
  struct stat info {};
  ASSERT_EQ(::stat(path("target/tool").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07000, 0u);
  EXPECT_EQ(info.st_mode & 0700, 0700u);
  EXPECT_EQ(readFile(path("target/locked/inside.txt")), "inside");
}

TEST_F(ArchiveTest, PlainEntryThroughALinkInTheTargetIsRefused) {
  // The target already holds a link that leads out; a harmless-looking entry
  // below it must not be written through it.
  const fs::path outside = path("outside");
  const fs::path target = outside / "target";
  fs::create_directories(target);
  fs::create_directory_symlink(outside, target / "out");
  writeFile(path("a.zip"), buildZip({{"out/escaped.txt", "escaped"}}));
  const Snapshot before = snapshot(temp_.path());

  EXPECT_EQ(library().extract(path("a.zip"), target), PACKWELL_ERR_TARGET);
  EXPECT_EQ(snapshot(temp_.path()), before);
}

// The exports directly, with blocks the loader would never build.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(PACKWELL_MODULE_DIR "/libPackwell.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    init_ = reinterpret_cast<PackwellInitFunction>(dlsym(handle_, "ArkoDllInitEx2"));
    add_ = reinterpret_cast<PackwellAddFunction>(dlsym(handle_, "AddEx"));
    extract_ = reinterpret_cast<PackwellExtractFunction>(dlsym(handle_, "ExtractEx"));
    ASSERT_TRUE(init_ && add_ && extract_);
    writeFile(temp_.path() / "source/a.txt", "a");
    archive_ = (temp_.path() / "a.zip").string();
    source_ = (temp_.path() / "source").string();
    target_ = (temp_.path() / "target").string();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }

  PackwellAddBlock addBlock() const {
    PackwellAddBlock block{};
    block.size = sizeof block;
    block.archivePath = archive_.c_str();
    block.sourceFolder = source_.c_str();
    block.extra = "";
    return block;
  }
  PackwellExtractBlock extractBlock() const {
    PackwellExtractBlock block{};
    block.size = sizeof block;
    block.archivePath = archive_.c_str();
    block.targetFolder = target_.c_str();
    block.mask = "*.*";
    block.extra = "";
    return block;
  }

  void* handle_ = nullptr;
  PackwellInitFunction init_ = nullptr;
  PackwellAddFunction add_ = nullptr;
  PackwellExtractFunction extract_ = nullptr;
  TempFolder temp_;
  std::string archive_, source_, target_;
};

TEST_F(BlockTest, SizeWordMustBeThisComponentsBlockSize) {
  // A lone size word on the heap: a component that read further fields of a
  // block whose size it does not know would be caught by the sanitizer.
  const std::uint32_t sizes[] = {0, 24, 52, 1000, sizeof(PackwellAddBlock) - 1, sizeof(PackwellExtractBlock) + 8};
  for (const std::uint32_t size : sizes) {
    SCOPED_TRACE(size);
    auto word = std::make_unique<std::uint32_t>(size);
    EXPECT_EQ(add_(reinterpret_cast<const PackwellAddBlock*>(word.get())), PACKWELL_ERR_BLOCK);
    EXPECT_EQ(extract_(reinterpret_cast<const PackwellExtractBlock*>(word.get())), PACKWELL_ERR_BLOCK);
    if (size != sizeof(PackwellInitBlock)) {
      EXPECT_EQ(init_(reinterpret_cast<const PackwellInitBlock*>(word.get())), PACKWELL_ERR_BLOCK);
    }
  }
  EXPECT_EQ(init_(nullptr), PACKWELL_ERR_BLOCK);
  EXPECT_EQ(add_(nullptr), PACKWELL_ERR_BLOCK);
  EXPECT_EQ(extract_(nullptr), PACKWELL_ERR_BLOCK);

  PackwellInitBlock init{};
  init.size = sizeof init;
  EXPECT_EQ(init_(&init), PACKWELL_OK);
  init.reserved[11] = 1;
  EXPECT_EQ(init_(&init), PACKWELL_ERR_BLOCK);
  EXPECT_FALSE(fs::exists(archive_));
}

TEST_F(BlockTest, FieldsAreCheckedBeforeAnythingIsWritten) {
  // A path of exactly the limit without its terminator: refused, never read
  // past (the sanitizer guards the end of the buffer).
  const std::string unterminated(PACKWELL_MAX_PATH, 'p');
  const auto heapPath = std::make_unique<char[]>(PACKWELL_MAX_PATH);
  std::copy(unterminated.begin(), unterminated.end(), heapPath.get());
  const std::string longest = temp_.path().string() + "/" + std::string(PACKWELL_MAX_PATH, 'l');

  struct AddCase {
    const char* what;
    std::function<void(PackwellAddBlock&)> change;
    std::int32_t expected;
  };
  const AddCase addCases[] = {
      {"extra string set", [](PackwellAddBlock& b) { b.extra = "secret"; }, PACKWELL_ERR_BLOCK},
      {"reserved word set", [](PackwellAddBlock& b) { b.reserved2 = 7; }, PACKWELL_ERR_BLOCK},
      {"null archive path", [](PackwellAddBlock& b) { b.archivePath = nullptr; }, PACKWELL_ERR_PATH},
      {"empty source path", [](PackwellAddBlock& b) { b.sourceFolder = ""; }, PACKWELL_ERR_PATH},
      {"unterminated archive path", [&](PackwellAddBlock& b) { b.archivePath = heapPath.get(); }, PACKWELL_ERR_PATH},
      {"path longer than the limit", [&](PackwellAddBlock& b) { b.archivePath = longest.c_str(); }, PACKWELL_ERR_PATH},
      {"null extra string is fine", [](PackwellAddBlock& b) { b.extra = nullptr; }, PACKWELL_OK},
  };
  for (const AddCase& c : addCases) {
    SCOPED_TRACE(c.what);
    PackwellAddBlock block = addBlock();
    c.change(block);
    EXPECT_EQ(add_(&block), c.expected);
    EXPECT_EQ(fs::exists(archive_), c.expected == PACKWELL_OK);
  }

  struct ExtractCase {
    const char* what;
    std::function<void(PackwellExtractBlock&)> change;
    std::int32_t expected;
  };
  const ExtractCase extractCases[] = {
      {"mask of some files", [](PackwellExtractBlock& b) { b.mask = "*.xml"; }, PACKWELL_ERR_MASK},
      {"empty mask", [](PackwellExtractBlock& b) { b.mask = ""; }, PACKWELL_ERR_MASK},
      {"null mask", [](PackwellExtractBlock& b) { b.mask = nullptr; }, PACKWELL_ERR_MASK},
      {"extra string set", [](PackwellExtractBlock& b) { b.extra = "pw"; }, PACKWELL_ERR_BLOCK},
      {"reserved word set", [](PackwellExtractBlock& b) { b.reserved = 1; }, PACKWELL_ERR_BLOCK},
      {"unterminated target", [&](PackwellExtractBlock& b) { b.targetFolder = heapPath.get(); }, PACKWELL_ERR_PATH},
      {"null archive path", [](PackwellExtractBlock& b) { b.archivePath = nullptr; }, PACKWELL_ERR_PATH},
      {"mask \"*\" selects all", [](PackwellExtractBlock& b) { b.mask = "*"; }, PACKWELL_OK},
      {"mask \"*.*\" selects all", [](PackwellExtractBlock&) {}, PACKWELL_OK},
  };
  for (const ExtractCase& c : extractCases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(target_);
    PackwellExtractBlock block = extractBlock();
    c.change(block);
    EXPECT_EQ(extract_(&block), c.expected);
    EXPECT_EQ(fs::exists(fs::path(target_) / "a.txt"), c.expected == PACKWELL_OK);
  }
}

// ---------------------------------------------------------------------------
// Packing from memory (AddEntriesEx)

// Entries for AddEntriesEx over strings that outlive them: each cut into
// pieces at the given offsets (so the joining of pieces is exercised).
struct MemoryEntries {
  std::vector<std::vector<PackwellBytes>> pieces;
  std::vector<PackwellMemoryEntry> entries;
  void add(const std::string& name, const std::string& bytes, std::vector<std::size_t> cuts = {}) {
    names_.push_back(std::make_unique<std::string>(name));
    std::vector<PackwellBytes> list;
    std::size_t from = 0;
    cuts.push_back(bytes.size());
    for (const std::size_t cut : cuts) {
      const std::size_t to = std::min(cut, bytes.size());
      list.push_back(PackwellBytes{bytes.data() + from, to - from});
      from = to;
    }
    pieces.push_back(std::move(list));
    entries.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i)
      entries.push_back(
          PackwellMemoryEntry{names_[i]->c_str(), pieces[i].data(), static_cast<std::uint32_t>(pieces[i].size()), 0});
  }

 private:
  std::vector<std::unique_ptr<std::string>> names_;
};

std::map<std::string, std::uint32_t> methodsOf(const fs::path& archive) {
  std::map<std::string, std::uint32_t> methods;
  for (const ZipListing& entry : listZip(readFile(archive))) methods[entry.name] = entry.method;
  return methods;
}

TEST_F(ArchiveTest, PackingFromMemoryKeepsEveryByteAndChoosesMethodsAsForFiles) {
  // The mixed files of the folder tests, cut into pieces anywhere (an empty
  // piece, a cut one byte in), plus large flat entries that are deflated in
  // blocks on several threads: 4.8 MB (five blocks) and 17 MB.
  MemoryEntries entries;
  for (const MixedFile& file : mixedFiles()) entries.add(file.name, file.bytes, {0, 1, file.bytes.size() / 3});
  const std::string largeFlat = flatBitmap(3001, 1999);
  const std::string cutAtBlocks = bytesFromAlphabet(4u << 20, 4, 9) + layoutXml(40'000);
  entries.add("large_flat.bmp", largeFlat, {54});
  entries.add("blocks.bin", cutAtBlocks, {1u << 20, (2u << 20) + 1});
  const fs::path archive = path("memory.skm");
  ASSERT_EQ(library().addEntries(archive, entries.entries), PACKWELL_OK);
  EXPECT_TRUE(leftoverTemporaries(temp_.path()).empty());

  std::map<std::string, std::uint32_t> methods = methodsOf(archive);
  for (const MixedFile& file : mixedFiles()) EXPECT_EQ(methods[file.name], file.stored ? 0u : 8u) << file.name;
  EXPECT_EQ(methods["large_flat.bmp"], 8u);
  EXPECT_EQ(methods["blocks.bin"], 8u);

  const fs::path target = path("unpacked");
  ASSERT_EQ(library().extract(archive, target), PACKWELL_OK);
  Snapshot expected;
  for (const MixedFile& file : mixedFiles()) expected[file.name] = file.bytes;
  expected["폴더"] = "<folder>";
  expected["large_flat.bmp"] = largeFlat;
  expected["blocks.bin"] = cutAtBlocks;
  const Snapshot unpacked = snapshot(target);
  EXPECT_EQ(unpacked.size(), expected.size());
  for (const auto& [name, bytes] : expected) EXPECT_TRUE(unpacked.count(name) && unpacked.at(name) == bytes) << name;
  if (haveUnzip()) {
    EXPECT_EQ(std::system(("unzip -tqq '" + archive.string() + "' >/dev/null").c_str()), 0);
  }
}

TEST_F(ArchiveTest, PicturesPackedFromTheirRowsUnpackAsTheirBitmaps) {
  // The header and the image's own rows as two pieces, as a save hands a
  // picture over; odd widths (row padding), noise (stored) and a smooth
  // picture past the size where deflating goes in blocks.
  struct Case {
    std::int32_t width, height;
    bool noise;
  };
  const Case cases[] = {{1, 1, false}, {3, 5, true}, {17, 9, true}, {1001, 333, true}, {2001, 1001, false}};
  std::vector<CImage> images;
  std::vector<std::vector<std::uint8_t>> bitmaps;
  std::vector<std::array<std::uint8_t, kBmpHeaderBytes>> headers(std::size(cases));
  std::vector<std::array<PackwellBytes, 2>> pieces(std::size(cases));
  std::vector<std::string> names;
  std::mt19937 generator(5);
  for (const Case& c : cases) {
    CImage& image = images.emplace_back();
    ASSERT_TRUE(image.Create(c.width, c.height, 24));
    for (std::int32_t y = 0; y < c.height; ++y)
      for (std::int32_t x = 0; x < c.width; ++x)
        image.SetPixel(x, y,
                       c.noise ? generator() & 0xffffff
                               : static_cast<COLORREF>(
                                     RGB(static_cast<std::uint8_t>(x / 8), static_cast<std::uint8_t>(y / 8), 90)));
    ASSERT_EQ(image.SaveToMemory(bitmaps.emplace_back()), ImageStatus::kOk);
    names.push_back(std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp");
  }
  std::vector<PackwellMemoryEntry> entries;
  for (std::size_t i = 0; i < images.size(); ++i) {
    std::span<const std::uint8_t> rows;
    ASSERT_TRUE(bmpFileParts(images[i], headers[i], rows));
    pieces[i] = {PackwellBytes{headers[i].data(), headers[i].size()}, PackwellBytes{rows.data(), rows.size()}};
    entries.push_back(PackwellMemoryEntry{names[i].c_str(), pieces[i].data(), 2, 0});
  }
  const fs::path archive = path("pictures.skm");
  ASSERT_EQ(library().addEntries(archive, entries), PACKWELL_OK);
  const fs::path target = path("pictures");
  ASSERT_EQ(library().extract(archive, target), PACKWELL_OK);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_TRUE(readFile(target / names[i]) == std::string(bitmaps[i].begin(), bitmaps[i].end()));
  }
  EXPECT_EQ(methodsOf(archive)["2001x1001.bmp"], 8u);
  EXPECT_EQ(methodsOf(archive)["1001x333.bmp"], 0u);
  if (haveUnzip()) {
    EXPECT_EQ(std::system(("unzip -tqq '" + archive.string() + "' >/dev/null").c_str()), 0);
  }
}

TEST_F(ArchiveTest, ADamagedByteOfAnArchivePackedFromMemoryIsCaught) {
  // One byte changed in the data of a stored and of a deflated entry: the
  // CRC-32 recorded no longer matches and both readers refuse the archive.
  const std::string noise = randomBytes(100'000, 8);
  const std::string text = layoutXml(3000);
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "deflated");
    MemoryEntries entries;
    entries.add("entry.bin", stored ? noise : text);
    const fs::path archive = path(stored ? "stored.zip" : "deflated.zip");
    ASSERT_EQ(library().addEntries(archive, entries.entries), PACKWELL_OK);
    std::string bytes = readFile(archive);
    // The data starts after the local header (30 bytes) and the name.
    const std::size_t at = 30 + 9 + (stored ? noise.size() / 2 : 40);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    writeFile(archive, bytes);
    EXPECT_EQ(library().extract(archive, path("damaged")), PACKWELL_ERR_ARCHIVE);
    if (haveUnzip()) {
      EXPECT_NE(std::system(("unzip -tqq '" + archive.string() + "' >/dev/null 2>&1").c_str()), 0);
    }
  }
}

TEST_F(ArchiveTest, PackingFromMemoryRefusesWhatUnpackingWouldAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"empty name", {""}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"absolute name", {"/etc/x"}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"a .. part", {"a/../b"}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"an empty part", {"a//b"}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"a folder name", {"a/"}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"not UTF-8", {"bad\xff"}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"too long", {std::string(PACKWELL_MAX_ENTRY_NAME + 1, 'n')}, PACKWELL_ERR_UNSAFE_ENTRY},
      {"the same name twice", {"Control.xml", "Control.xml"}, PACKWELL_ERR_UNSAFE_ENTRY},
  };
  const std::string bytes = "bytes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryEntries entries;
    for (const std::string& name : c.names) entries.add(name, bytes);
    EXPECT_EQ(library().addEntries(path("refused.zip"), entries.entries), c.expected);
    EXPECT_FALSE(fs::exists(path("refused.zip")));
  }
  EXPECT_EQ(library().addEntries(path("missing/a.zip"), {}), PACKWELL_ERR_TARGET);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(leftoverTemporaries(temp_.path()).empty());
  // No entries at all is an empty archive that unpacks to nothing.
  ASSERT_EQ(library().addEntries(path("empty.zip"), {}), PACKWELL_OK);
  EXPECT_EQ(library().extract(path("empty.zip"), path("nothing")), PACKWELL_OK);
}

TEST_F(ArchiveTest, AFullDiskStopsPackingFromMemoryWithItsReason) {
  // As for folders: cut at many sizes, inside a stored entry, inside the
  // blocks of a large deflated one and in the central directory.
  const std::string noise = randomBytes(200'000, 3);
  const std::string flat = flatBitmap(1600, 1000);
  MemoryEntries entries;
  entries.add("a_stored.bin", noise);
  entries.add("b_blocks.bmp", flat);
  const std::string small = "small";
  entries.add("c_small.txt", small);
  ASSERT_EQ(library().addEntries(path("whole.zip"), entries.entries), PACKWELL_OK);
  const std::uintmax_t whole = fs::file_size(path("whole.zip"));
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &previous);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  for (std::uintmax_t limit = 0; limit < whole; limit += whole / 17 + 1) {
    SCOPED_TRACE(limit);
    rlimit cut = before;
    cut.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
    errno = 0;
    const std::int32_t status = library().addEntries(path("out.zip"), entries.entries);
    const int reason = errno;
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(status, PACKWELL_ERR_TARGET);
    EXPECT_EQ(reason, EFBIG);
    EXPECT_FALSE(fs::exists(path("out.zip")));
  }
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_TRUE(leftoverTemporaries(temp_.path()).empty());
}

}  // namespace
