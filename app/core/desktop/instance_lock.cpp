#include "app/core/desktop/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "app/core/desktop/environment.h"

std::filesystem::path InstanceLock::LockFile(const AppEnvironment& environment) {
  return environment.runtimeFolder() / "MireloSkinMakerMutex.lock";
}

InstanceLock InstanceLock::Acquire(const std::filesystem::path& lockFile) {
  // Non-blocking open: a FIFO planted under the name must not hang the start.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return InstanceLock(State::kUnavailable, -1);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return InstanceLock(State::kUnavailable, -1);
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return InstanceLock(State::kAcquired, fd);
  const State state = errno == EWOULDBLOCK ? State::kHeldByAnother : State::kUnavailable;
  ::close(fd);
  return InstanceLock(state, -1);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(std::exchange(other.state_, State::kUnavailable)), fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state_ = std::exchange(other.state_, State::kUnavailable);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  // Closing the only descriptor of the open file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}
