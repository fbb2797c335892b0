#pragma once
// The virtual controller's endpoints: the TCP listener, the pseudo-terminal
// serial line and the UDP answer to the controller search. They decode the
// wire protocol and hand every call to the controller service.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/controller_service.h"
#include "sim/endpoints/serial_line.h"

namespace tolmek::sim {

struct EndpointOptions {
  std::string listen;        // "ADDR:PORT"; port 0 picks a free port; empty: no TCP endpoint
  bool allowNonLoopback = false;  // set when the operator named a non-loopback address explicitly
  std::string ptyPath;       // symbolic link to create for the pseudo-terminal; empty: none
  std::uint32_t baud = 0;    // pace the pty's bytes, both ways, as a line of that speed; 0: no pacing
  std::size_t maxLinks = 16;          // TCP links served at once; a link beyond is closed at once
  std::size_t maxQueuedBytes = 1u << 20;  // replies waiting for one link; a link past it is closed
  // A TCP link whose frame is not whole this long after its first byte is
  // closed; on the serial line such a frame is given up (after the byte
  // time of its length at the line's speed and this).
  std::uint32_t frameIdleMs = 3000;
  // A TCP link that has sent no whole request this long is closed, so that
  // links that only hold a place cannot lock every other client out. The
  // operator program polls every 600 ms and is never near it.
  std::uint32_t linkIdleMs = 60000;
  // Each turn of the loop serves every TCP link at most this many requests,
  // and no more once its requests of the turn took turnBudgetUs (at least
  // one is served): one link's flood of cheap frames that are costly to
  // serve, such as packed block writes, waits its turn behind the others.
  std::uint32_t requestsPerTurn = 8;
  std::uint32_t turnBudgetUs = 2000;
  std::uint32_t lineGapMs = kLineGapMs;  // a pause this long inside a frame on the pty ends that frame
};

class Endpoints final : public LinkControl {
 public:
  explicit Endpoints(ControllerService& service);
  ~Endpoints() override;
  Endpoints(const Endpoints&) = delete;
  Endpoints& operator=(const Endpoints&) = delete;

  // Opens the endpoints and starts serving on a thread of their own.
  // Returns 0, or a status with a readable reason in *error.
  Status Start(const EndpointOptions& options, std::string* error);
  void Stop();

  std::string ListenAddress() const;  // "127.0.0.1:PORT" with the real port, empty without TCP
  std::string PtyDevice() const;      // the pseudo-terminal's device path, empty without one

  void DropAllLinks() override;
  void SetReplyStall(std::uint32_t ms) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmek::sim
