#pragma once

#include <filesystem>

class AppEnvironment;

// The single-instance rule: one exclusive advisory lock on a file in the
// user's runtime folder, held while the object lives. The kernel drops it when
// the process ends in any way, a crash included, so no stale state remains.

class InstanceLock {
 public:
  enum class State {
    /// This object holds the lock.
    kAcquired,
    /// Another holder has it: another instance runs, the program ends.
    kHeldByAnother,
    /// The lock file cannot be opened or locked for another reason; the
    /// program runs without the rule, as it would if its mutex could not be
    /// made.
    kUnavailable,
  };

  /// $XDG_RUNTIME_DIR/MireloSkinMakerMutex.lock, or the same name in the
  /// temporary folder when the variable is unset.
  static std::filesystem::path LockFile(const AppEnvironment& environment);

  /// Tries once, without waiting. The file is created with mode 0600 and
  /// never through a symlink; its descriptor is closed on exec, so programs
  /// the wizard starts (the player) do not keep the lock. A second object in
  /// the same process sees kHeldByAnother too.
  static InstanceLock Acquire(const std::filesystem::path& lockFile);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  /// Releases the lock (the file stays, so that no other start races on it).
  ~InstanceLock();

  /// What the attempt found; a moved-from object is kUnavailable.
  State state() const { return state_; }
  /// True only when another process (or object) holds the lock.
  bool anotherInstanceRuns() const { return state_ == State::kHeldByAnother; }

 private:
  InstanceLock(State state, int fd) : state_(state), fd_(fd) {}

  State state_;
  int fd_;  // open only while acquired
};
