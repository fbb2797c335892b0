#include "sim/endpoints/pty_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolmek::sim {

PtyLine::~PtyLine() { Close(); }

link::Status PtyLine::Open(const std::string& linkPath, std::string* error) {
  Close();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    *error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    Close();
    return link::ERR_IO;
  }
  char name[256];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    *error = "cannot name the pseudo-terminal";
    Close();
    return link::ERR_IO;
  }
  device_ = name;
  // Holding the slave side open keeps the master readable when the client
  // closes the device; without it the master reports EIO/hang-up.
  slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    *error = "cannot open " + device_ + ": " + std::strerror(errno);
    Close();
    return link::ERR_IO;
  }
  termios tio{};
  if (::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }

  struct stat st{};
  if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    *error = linkPath + " exists and is not a symbolic link";
    Close();
    return link::ERR_IO;
  }
  // Make the new link beside the old one and rename it over, so the path
  // never points nowhere while a stale link is replaced.
  const std::string temp = linkPath + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  if (::symlink(device_.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), linkPath.c_str()) != 0) {
    *error = "cannot make the link " + linkPath + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    Close();
    return link::ERR_IO;
  }
  linkPath_ = linkPath;
  return link::kOk;
}

void PtyLine::DiscardUnread() {
  if (slave_ >= 0) ::tcflush(slave_, TCIFLUSH);
}

void PtyLine::Close() {
  if (!linkPath_.empty()) {
    char target[256];
    const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
    if (n > 0) {
      target[n] = '\0';
      if (device_ == target) ::unlink(linkPath_.c_str());
    }
    linkPath_.clear();
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
  device_.clear();
}

}  // namespace tolmek::sim
