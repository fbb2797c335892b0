/*
 * Guards a record with a non-blocking flock whose ownership is the open descriptor: Take keeps it
 * in fd_ and Release closes it.
 */
#include "production/record_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tolmek::production {

RecordLock::~RecordLock() { Release(); }

RecordLock::Result RecordLock::Take(const std::string& recordPath, std::string& detail) {
  // The path is not compared here, so moving to another record needs Release first.
  if (fd_ >= 0) return Result::kHeld;
  const std::string path = recordPath + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    detail = path + ": " + std::strerror(errno);
    return Result::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, which the checks below still need.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      detail = path;
      return Result::kTaken;
    }
    detail = path + ": " + std::strerror(error);
    return Result::kFailed;
  }
  fd_ = fd;
  return Result::kHeld;
}

void RecordLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the flock
  fd_ = -1;
}

}  // namespace tolmek::production
