#pragma once
// Serves one decoded request frame: checks its payload, calls the controller
// service and encodes the reply. Shared by every endpoint.
#include <string>
#include <string_view>
#include <vector>

#include "link/wire_codec.h"
#include "sim/controller_service.h"

namespace tolmek::sim {

class RequestHandler {
 public:
  explicit RequestHandler(ControllerService& service);

  enum class Outcome {
    kReply,    // the reply is in the encoder
    kNoReply,  // execute without reply
  };
  // helloDone: whether this link has passed the version handshake; set by a
  // successful hello. Without it every call but hello is answered with
  // ERR_VERSION (pass nullptr where the line has no connection to track).
  Outcome Handle(const link::wire::Frame& request, link::wire::FrameEncoder& reply, bool* helloDone);

 private:
  Status Serve(const link::wire::Frame& request, link::wire::FrameEncoder& reply, bool* helloDone);

  ControllerService& service_;
  // Serves an execute of the command text; packed: the reply text packed.
  Status ServeExecute(std::uint8_t id, std::string_view command, bool packed, link::wire::FrameEncoder& reply);

  std::string text_;
  std::string command_;
  std::vector<std::uint8_t> packed_;
  std::vector<std::uint16_t> words_;
  std::vector<std::uint8_t> bits_;
  std::vector<float> floats_;
};

}  // namespace tolmek::sim
