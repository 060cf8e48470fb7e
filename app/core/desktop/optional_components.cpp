#include "app/core/desktop/optional_components.h"

#include <dlfcn.h>

#include <string>

#include "app/core/base/dialogs.h"
#include "app/strings/string_table.h"

namespace {

constexpr std::uint32_t kReadyBits = 0xFFFFu;

// The program folder first, then the loader's own search path; a file in the
// program folder that does not load falls through to the search path.
void* loadComponent(const std::filesystem::path& programFolder, const char* fileName) {
  if (!programFolder.empty()) {
    const std::filesystem::path besideProgram = programFolder / fileName;
    if (void* handle = dlopen(besideProgram.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
Function* as(void* address) {
  return reinterpret_cast<Function*>(address);
}

}  // namespace

void* OptionalComponents::Export::find(void* library) {
  if (library == nullptr) return nullptr;
  if (!lookedUp) {
    address = dlsym(library, name);
    lookedUp = true;
  }
  return address;
}

void OptionalComponents::start(const std::filesystem::path& programFolder, std::uintptr_t bannerWindow,
                               Dialogs& dialogs) {
  if (started_) return;
  started_ = true;

  updater_ = loadComponent(programFolder, kUpdaterFileName);
  banner_ = loadComponent(programFolder, kBannerFileName);

  if (auto* init = as<UpkeeperInitFunction>(upkeeperInit_.find(updater_))) init(kProgramName);

  if (banner_ == nullptr) return;
  auto* initialize = as<AdstripInitializeFunction>(adstripInitialize_.find(banner_));
  if (initialize == nullptr) {
    // Without its first export it is not the banner library we know: as if
    // it were missing, so nothing is shown.
    forgetBanner();
    return;
  }
  const std::uint32_t status = initialize();
  if ((status & kReadyBits) != 0) {
    if (auto* execute = as<AdstripExecuteFunction>(adstripExecute_.find(banner_))) execute(kBannerSlot, bannerWindow);
    return;
  }
  if (status == 0) {
    if (auto* finalize = as<AdstripFinalizeFunction>(adstripFinalize_.find(banner_))) finalize();
  }
  forgetBanner();
  dialogs.showMessage(strings::text(strings::kBannerFailed), std::string());
}

void OptionalComponents::shutdown() {
  if (!started_ || shutDown_) return;
  shutDown_ = true;

  if (auto* exit = as<UpkeeperExitFunction>(upkeeperExit_.find(updater_))) exit(kProgramName);
  if (banner_ == nullptr) return;
  if (auto* deleteArea = as<AdstripDeleteAreaFunction>(adstripDeleteArea_.find(banner_))) deleteArea(kBannerSlot);
  if (auto* finalize = as<AdstripFinalizeFunction>(adstripFinalize_.find(banner_))) finalize();
}

void OptionalComponents::forgetBanner() {
  // The addresses kept so far point into the unloaded code; they are never
  // used again, since every lookup answers null without a library.
  dlclose(banner_);
  banner_ = nullptr;
}
