#pragma once
// The virtual controller's endpoints: the TCP listener, the pseudo-terminal
// serial line and the UDP answer to the controller search. They decode the
// wire protocol and hand every call to the controller service.
#include <cstdint>
#include <memory>
#include <string>

#include "sim/controller_service.h"

namespace tolmek::sim {

struct EndpointOptions {
  std::string listen;        // "ADDR:PORT"; port 0 picks a free port; empty: no TCP endpoint
  bool allowNonLoopback = false;  // set when the operator named a non-loopback address explicitly
  std::string ptyPath;       // symbolic link to create for the pseudo-terminal; empty: none
  std::uint32_t baud = 0;    // pace the bytes sent on the pty as a line of that speed; 0: no pacing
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
