#include "sim/endpoints/out_queue.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolmek::sim {

bool OutQueue::Append(const std::uint8_t* data, std::size_t n) {
  if (n > limit_ - std::min(limit_, size())) return false;
  // Drop what was sent before growing, so the buffer stays near the bound.
  if (sent_ != 0) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(sent_));
    sent_ = 0;
  }
  bytes_.insert(bytes_.end(), data, data + n);
  return true;
}

link::Status OutQueue::Flush(int fd, bool socket, std::size_t maxBytes) {
  std::size_t budget = maxBytes;
  while (!empty() && budget > 0) {
    const std::size_t want = std::min(size(), budget);
    const ssize_t n = socket ? ::send(fd, bytes_.data() + sent_, want, MSG_NOSIGNAL | MSG_DONTWAIT)
                             : ::write(fd, bytes_.data() + sent_, want);
    if (n > 0) {
      sent_ += static_cast<std::size_t>(n);
      budget -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN || errno == EIO)) {
      return link::ERR_LINK_CLOSED;
    }
    return link::ERR_IO;
  }
  if (empty()) Clear();
  return link::kOk;
}

void OutQueue::Clear() {
  bytes_.clear();
  sent_ = 0;
  // A burst of replies must not pin its memory for the link's lifetime.
  if (bytes_.capacity() > (1u << 20)) bytes_.shrink_to_fit();
}

}  // namespace tolmek::sim
