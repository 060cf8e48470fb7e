#pragma once

#include <cstdint>
#include <filesystem>

class Dialogs;

// The maker's two optional outside components, loaded by file name when the
// wizard window has been set up: the updater libUpkeeper.so and the
// advertising banner libAdstrip.so. Neither ships with the program; without
// them the wizard runs exactly as with them, minus the banner.
//
// The contract a component meets: plain C exports with the signatures below,
// called only from the user-interface thread. An export that is missing is
// skipped where it would be called.

extern "C" {
/// "Upkeeper_Init": the updater starts its work for the program named (the
/// 8-bit string "MireloSkinMaker"). The string is only valid during the call.
typedef void UpkeeperInitFunction(const char* programName);
/// "Upkeeper_Exit": the updater ends its work for the program named; called
/// once, when the wizard window goes away.
typedef void UpkeeperExitFunction(const char* programName);
/// "Adstrip_Initialize": prepares the banner. Low 16 bits non-zero: ready.
/// Low 16 bits zero: not ready, and if the high 16 bits are zero as well the
/// component wants "Adstrip_Finalize" before it is unloaded.
typedef std::uint32_t AdstripInitializeFunction(void);
/// "Adstrip_Execute": shows the banner of `slot` (always 800) inside
/// `window`, the banner area's native window handle (QWidget::winId). The
/// window stays the program's; the component draws into it until
/// "Adstrip_DeleteArea".
typedef void AdstripExecuteFunction(std::int32_t slot, std::uintptr_t window);
/// "Adstrip_DeleteArea": removes the banner of `slot` (always 800); its
/// window is still there during the call.
typedef void AdstripDeleteAreaFunction(std::int32_t slot);
/// "Adstrip_Finalize": releases whatever "Adstrip_Initialize" took.
typedef void AdstripFinalizeFunction(void);
}

/// The two components of one run. Each library is looked for in the program
/// folder first, then by name on the loader's search path; one that cannot be
/// loaded is simply absent and nothing is shown for it. The libraries are
/// not unloaded at the end, not even by the destructor: the process end
/// releases them, so a component's own threads never outlive its code.
class OptionalComponents {
 public:
  static constexpr const char* kUpdaterFileName = "libUpkeeper.so";
  static constexpr const char* kBannerFileName = "libAdstrip.so";
  /// The program name handed to the updater.
  static constexpr const char* kProgramName = "MireloSkinMaker";
  /// The banner's slot number.
  static constexpr std::int32_t kBannerSlot = 800;

  OptionalComponents() = default;
  OptionalComponents(const OptionalComponents&) = delete;
  OptionalComponents& operator=(const OptionalComponents&) = delete;

  /// Loads the updater, then the banner library; starts the updater, then
  /// the banner in `bannerWindow` (a native window handle the caller keeps
  /// alive until `shutdown`). A banner that reports not ready is unloaded and
  /// forgotten, and string 1030 is shown through `dialogs` with an empty
  /// caption; the wizard goes on without it. A banner library without
  /// "Adstrip_Initialize" counts as absent (nothing shown). Only the first
  /// call does anything.
  void start(const std::filesystem::path& programFolder, std::uintptr_t bannerWindow, Dialogs& dialogs);
  /// Ends the updater, then removes and finalizes the banner, for whichever
  /// is present. Call it while the banner window still exists. Only the first
  /// call after `start` does anything.
  void shutdown();

  /// Whether the updater library is loaded.
  bool hasUpdater() const { return updater_ != nullptr; }
  /// Whether the banner library is loaded and was ready.
  bool hasBanner() const { return banner_ != nullptr; }

 private:
  /// One export's address: looked up at its first use and kept, also when
  /// the library does not have it.
  struct Export {
    const char* name;
    void* address = nullptr;
    bool lookedUp = false;

    /// The address in `library`; null when the export or the library is
    /// missing.
    void* find(void* library);
  };

  void forgetBanner();

  bool started_ = false;
  bool shutDown_ = false;
  void* updater_ = nullptr;
  void* banner_ = nullptr;
  Export upkeeperInit_{"Upkeeper_Init"};
  Export upkeeperExit_{"Upkeeper_Exit"};
  Export adstripInitialize_{"Adstrip_Initialize"};
  Export adstripExecute_{"Adstrip_Execute"};
  Export adstripDeleteArea_{"Adstrip_DeleteArea"};
  Export adstripFinalize_{"Adstrip_Finalize"};
};
