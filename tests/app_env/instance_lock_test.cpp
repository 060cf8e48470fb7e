#include "app/core/desktop/instance_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/core/desktop/environment.h"
#include "tests/app_env/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::FakeEnvironment;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// What another process sees when it tries the lock: its state, passed back
// as the exit status.
InstanceLock::State StateSeenByAnotherProcess(const fs::path& lockFile) {
  const pid_t child = ::fork();
  // _exit leaves at once, so the child neither runs the parent's cleanup nor continues with the
  // tests. The lock it may have gained ends with its process.
  if (child == 0) _exit(static_cast<int>(InstanceLock::Acquire(lockFile).state()));
  // Waiting for the child also ensures its lock is gone before the caller goes on.
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return static_cast<InstanceLock::State>(WEXITSTATUS(status));
}

// Covers the runtime folder, /tmp when no variable is set, and TMPDIR. The program's path plays no
// part, so copies in different folders share one lock.
TEST(InstanceLockTest, LockFileIsInTheRuntimeFolderElseTheTemporaryFolder) {
  EXPECT_EQ(InstanceLock::LockFile(AppEnvironment("/p/M", FakeEnvironment({{"XDG_RUNTIME_DIR", "/run/user/1000"}}))),
            fs::path("/run/user/1000/MireloSkinMakerMutex.lock"));
  EXPECT_EQ(InstanceLock::LockFile(AppEnvironment("/p/M", FakeEnvironment({}))),
            fs::path("/tmp/MireloSkinMakerMutex.lock"));
  EXPECT_EQ(InstanceLock::LockFile(AppEnvironment("/p/M", FakeEnvironment({{"TMPDIR", "/var/tmp"}}))),
            fs::path("/var/tmp/MireloSkinMakerMutex.lock"));
}

TEST(InstanceLockTest, ASecondProcessFailsWhileTheFirstHoldsIt) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMakerMutex.lock";
  // Held in an optional so that reset() can end the lock in the middle of the test.
  std::optional<InstanceLock> lock = InstanceLock::Acquire(file);
  ASSERT_EQ(lock->state(), InstanceLock::State::kAcquired);
  EXPECT_EQ(StateSeenByAnotherProcess(file), InstanceLock::State::kHeldByAnother);
  // A second object in the same process does not get it either.
  EXPECT_TRUE(InstanceLock::Acquire(file).anotherInstanceRuns());

  lock.reset();
  EXPECT_EQ(StateSeenByAnotherProcess(file), InstanceLock::State::kAcquired);
}

TEST(InstanceLockTest, MovingKeepsTheLock) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMakerMutex.lock";
  InstanceLock first = InstanceLock::Acquire(file);
  // Both objects are alive during the checks below, so the lock must have passed to the new one
  // without being released on the way.
  InstanceLock moved = std::move(first);
  EXPECT_EQ(moved.state(), InstanceLock::State::kAcquired);
  EXPECT_EQ(StateSeenByAnotherProcess(file), InstanceLock::State::kHeldByAnother);
}

TEST(InstanceLockTest, AKilledHolderReleasesIt) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMakerMutex.lock";
  // The pipe makes the parent wait until the child has tried the lock; without it the parent could
  // get there first.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    InstanceLock lock = InstanceLock::Acquire(file);
    const char state = static_cast<char>(lock.state());
    if (::write(ready[1], &state, 1) != 1) _exit(1);
    // The child never leaves this loop, so the lock's destructor cannot run and only the end of
    // the process can release it.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char state = -1;
  // The parent has already closed its write end. A child that dies early therefore makes this read
  // return 0 and fail, instead of blocking forever.
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(state, static_cast<char>(InstanceLock::State::kAcquired));
  EXPECT_TRUE(InstanceLock::Acquire(file).anotherInstanceRuns());

  ::kill(holder, SIGKILL);
  int status = 0;
  // The signal takes effect at some later moment. Only after this wait is the holder surely gone
  // and the lock free to take.
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  EXPECT_EQ(InstanceLock::Acquire(file).state(), InstanceLock::State::kAcquired);
}

// The wizard starts the player; the player must not keep the lock once the
// wizard has ended.
TEST(InstanceLockTest, StartedProgramsDoNotInheritIt) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMakerMutex.lock";
  std::optional<InstanceLock> lock = InstanceLock::Acquire(file);
  ASSERT_EQ(lock->state(), InstanceLock::State::kAcquired);
  pid_t sleeper = 0;
  // Writable arrays, because the argument vector takes pointers to non-const characters.
  char program[] = "sleep";
  char seconds[] = "30";
  char* argv[] = {program, seconds, nullptr};
  ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
  // The sleeper still runs for up to 30 seconds. Had it inherited the lock, the next check would
  // report it as held.
  lock.reset();
  EXPECT_EQ(StateSeenByAnotherProcess(file), InstanceLock::State::kAcquired);
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
}

TEST(InstanceLockTest, FileIsPrivateAndNeverReachedThroughASymlink) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMakerMutex.lock";
  ASSERT_EQ(InstanceLock::Acquire(file).state(), InstanceLock::State::kAcquired);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const fs::path link = folder.path() / "link.lock";
  // The link points at nothing. Following it while creating the lock file would make the target,
  // which the last check rules out.
  fs::create_symlink(folder.path() / "target", link);
  EXPECT_EQ(InstanceLock::Acquire(link).state(), InstanceLock::State::kUnavailable);
  EXPECT_FALSE(fs::exists(folder.path() / "target"));
}

TEST(InstanceLockTest, AFileThatCannotBeMadeLeavesTheRuleAside) {
  TempFolder folder;
  // The parent folder does not exist, and Acquire is expected to report that rather than create
  // it.
  EXPECT_EQ(InstanceLock::Acquire(folder.path() / "missing/MireloSkinMakerMutex.lock").state(),
            InstanceLock::State::kUnavailable);
  fs::create_directory(folder.path() / "dir.lock");
  const InstanceLock lock = InstanceLock::Acquire(folder.path() / "dir.lock");
  EXPECT_EQ(lock.state(), InstanceLock::State::kUnavailable);
  // Unavailable must stay distinct from held: when no lock can be made, no other instance is
  // reported.
  EXPECT_FALSE(lock.anotherInstanceRuns());
}

}  // namespace
