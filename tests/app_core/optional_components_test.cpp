// The banner and updater components at the wizard's start and end, against
// fake libraries copied into a temporary program folder. The fakes append
// each call with its arguments to a log file, so the order across both
// libraries is seen, also of a library that was unloaded since.

#include "app/core/desktop/optional_components.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/strings/string_table.h"
#include "tests/app_core/fake_component_log.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using Calls = std::vector<std::string>;

constexpr std::uintptr_t kWindow = 0x5A170042;
const std::string kWindowText = std::to_string(kWindow);

/// Records every message with its caption; never asked anything else.
class RecordingDialogs : public Dialogs {
 public:
  std::vector<std::pair<std::string, std::string>> messages;

  void showMessage(const std::string& text, const std::string& caption) override {
    messages.emplace_back(text, caption);
  }
  bool askYesNo(const std::string&, const std::string&) override {
    ADD_FAILURE() << "no question expected";
    return false;
  }
  std::optional<fs::path> openFile(const fs::path&, const std::string&) override {
    ADD_FAILURE() << "no file dialog expected";
    return std::nullopt;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override {
    ADD_FAILURE() << "no colour dialog expected";
    return std::nullopt;
  }
};

/// A program folder holding the fake variants asked for, and the call log
/// the fakes write to while it lives.
class FakeProgram {
 public:
  FakeProgram() { ::setenv(fake_component::kLogVariable, (logFolder_.path() / "calls.log").c_str(), 1); }
  ~FakeProgram() { ::unsetenv(fake_component::kLogVariable); }
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

  const fs::path& folder() const { return program_.path(); }

  /// Copies the fake `variant` (a folder of the fake build) into the program
  /// folder under the component's real file name.
  void install(const std::string& variant, const char* fileName) const {
    fs::copy_file(fs::path(FAKE_COMPONENTS_DIR) / variant / fileName, folder() / fileName);
  }

  /// The calls since the last look, one per line.
  Calls takeCalls() const {
    std::istringstream lines(logFolder_.read("calls.log"));
    Calls calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    std::error_code ec;
    fs::remove(logFolder_.path() / "calls.log", ec);
    return calls;
  }

  /// Whether the copy of `fileName` is still mapped into the process.
  bool stillLoaded(const char* fileName) const {
    void* handle = dlopen((folder() / fileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
  }

 private:
  TempFolder program_;
  TempFolder logFolder_;
};

struct Case {
  const char* what;
  const char* updater;  // fake variant, or null for no libUpkeeper.so
  const char* banner;   // fake variant, or null for no libAdstrip.so
  Calls atStart;
  bool failureMessage;
  bool bannerKept;
  Calls atShutdown;
};

TEST(OptionalComponents, StartAndShutdownSequences) {
  const std::string init = "Upkeeper_Init MireloSkinMaker";
  const std::string exit = "Upkeeper_Exit MireloSkinMaker";
  const std::string execute = "Adstrip_Execute 800 " + kWindowText;
  const Case cases[] = {
      {"no component at all", nullptr, nullptr, {}, false, false, {}},
      {"updater only", "upkeeper", nullptr, {init}, false, false, {exit}},
      {"banner only, ready",
       nullptr,
       "adstrip_ready",
       {"Adstrip_Initialize", execute},
       false,
       true,
       {"Adstrip_DeleteArea 800", "Adstrip_Finalize"}},
      // The updater starts before the banner and ends before it.
      {"both, banner ready",
       "upkeeper",
       "adstrip_ready",
       {init, "Adstrip_Initialize", execute},
       false,
       true,
       {exit, "Adstrip_DeleteArea 800", "Adstrip_Finalize"}},
      // A status of zero asks for the finalize call before the unload.
      {"both, banner not ready, status zero",
       "upkeeper",
       "adstrip_not_ready",
       {init, "Adstrip_Initialize", "Adstrip_Finalize"},
       true,
       false,
       {exit}},
      // Low bits zero but high bits set: unloaded without a finalize call.
      {"both, banner not ready, high bits set",
       "upkeeper",
       "adstrip_not_ready_high",
       {init, "Adstrip_Initialize"},
       true,
       false,
       {exit}},
      // Missing exports are skipped; the ready banner stays loaded.
      {"exports missing after the first",
       "upkeeper_without_exit",
       "adstrip_only_initialize",
       {init, "Adstrip_Initialize"},
       false,
       true,
       {}},
      // Without its first export the banner library counts as absent.
      {"banner without Adstrip_Initialize", nullptr, "adstrip_without_initialize", {}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case in a fresh folder, so each copy is a library of its own.
    const FakeProgram fresh;
    if (c.updater != nullptr) fresh.install(c.updater, OptionalComponents::kUpdaterFileName);
    if (c.banner != nullptr) fresh.install(c.banner, OptionalComponents::kBannerFileName);

    RecordingDialogs dialogs;
    {
      OptionalComponents components;
      components.start(fresh.folder(), kWindow, dialogs);
      EXPECT_EQ(fresh.takeCalls(), c.atStart);
      EXPECT_EQ(components.hasUpdater(), c.updater != nullptr);
      EXPECT_EQ(components.hasBanner(), c.bannerKept);
      if (c.failureMessage) {
        EXPECT_EQ(dialogs.messages,
                  (std::vector<std::pair<std::string, std::string>>{{strings::text(strings::kBannerFailed), ""}}));
      } else {
        EXPECT_TRUE(dialogs.messages.empty());
      }
      if (c.banner != nullptr) {
        EXPECT_EQ(fresh.stillLoaded(OptionalComponents::kBannerFileName), c.bannerKept);
      }

      components.shutdown();
      EXPECT_EQ(fresh.takeCalls(), c.atShutdown);
    }
    // The libraries stay loaded after the end; the process end releases them.
    if (c.updater != nullptr) {
      EXPECT_TRUE(fresh.stillLoaded(OptionalComponents::kUpdaterFileName));
    }
    if (c.bannerKept) {
      EXPECT_TRUE(fresh.stillLoaded(OptionalComponents::kBannerFileName));
    }
    EXPECT_EQ(dialogs.messages.size(), c.failureMessage ? 1u : 0u) << "shutdown shows nothing";
  }
}

TEST(OptionalComponents, UnloadableFileInProgramFolderIsAbsent) {
  const FakeProgram program;
  std::ofstream(program.folder() / OptionalComponents::kUpdaterFileName) << "not a shared object";
  std::ofstream(program.folder() / OptionalComponents::kBannerFileName) << "not a shared object";

  RecordingDialogs dialogs;
  OptionalComponents components;
  components.start(program.folder(), kWindow, dialogs);
  components.shutdown();
  EXPECT_FALSE(components.hasUpdater());
  EXPECT_FALSE(components.hasBanner());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(program.takeCalls(), Calls{});
}

TEST(OptionalComponents, EachPhaseRunsOnce) {
  const FakeProgram program;
  program.install("upkeeper", OptionalComponents::kUpdaterFileName);
  program.install("adstrip_ready", OptionalComponents::kBannerFileName);
  RecordingDialogs dialogs;
  OptionalComponents components;

  // A shutdown before the start has nothing to end.
  components.shutdown();
  EXPECT_EQ(program.takeCalls(), Calls{});

  components.start(program.folder(), kWindow, dialogs);
  components.start(program.folder(), kWindow, dialogs);
  EXPECT_EQ(program.takeCalls(),
            (Calls{"Upkeeper_Init MireloSkinMaker", "Adstrip_Initialize", "Adstrip_Execute 800 " + kWindowText}));

  components.shutdown();
  components.shutdown();
  EXPECT_EQ(program.takeCalls(),
            (Calls{"Upkeeper_Exit MireloSkinMaker", "Adstrip_DeleteArea 800", "Adstrip_Finalize"}));
}

}  // namespace
