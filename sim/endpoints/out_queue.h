#pragma once
// The bytes waiting to leave on one link. Writes never block: what the peer
// does not take now stays queued until the descriptor is writable again, so
// one peer that does not read cannot hold up the others. The queue has a
// bound; the endpoint decides what a full queue means for its link.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/status.h"

namespace tolmek::sim {

class OutQueue {
 public:
  explicit OutQueue(std::size_t limit) : limit_(limit) {}

  // Appends the bytes; false (nothing appended) when they would pass the bound.
  bool Append(const std::uint8_t* data, std::size_t size);
  // Writes as much as the descriptor takes now, at most maxBytes.
  // kOk (all written, or the rest waits), or ERR_LINK_CLOSED / ERR_IO.
  link::Status Flush(int fd, bool socket, std::size_t maxBytes = static_cast<std::size_t>(-1));
  void Clear();

  std::size_t size() const { return bytes_.size() - sent_; }
  bool empty() const { return size() == 0; }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::vector<std::uint8_t> bytes_;
  std::size_t sent_ = 0;
};

}  // namespace tolmek::sim
