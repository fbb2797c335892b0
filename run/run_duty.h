#pragma once
// RunDuty: what a tick on the run screen reads: the mode bits, the run block
// (registers 26 to 40), the listing, and the register-496 handshake.
#include <cstdint>
#include <utility>

#include "run/listing_loader.h"
#include "session/screen_duty.h"

namespace tolmek::session {

struct RunStatus {
  bool bitsRead = false;
  bool singleStep = false;  // bit 93
  bool reserved = false;    // bit 94
  bool blockRead = false;
  int cyclePieces = 0;
  int cycleMinutes = 0;
  int cycleSeconds = 0;
  float spindleSpeed = 0.0f;
  float turns = 0.0f;
  std::uint32_t production = 0;
  std::uint32_t productionTarget = 0;
  std::uint8_t systemState = 0;
  // The running line to highlight (0-based), or -1.
  int highlightRow = -1;
};

class RunDuty final : public ScreenDuty {
 public:
  explicit RunDuty(ControllerSession& session);

  void Tick(ControllerSession& session) override;

  // The tick's parts, in their order.
  void ReadRunBlock(ControllerSession& session);
  void ReadListing() { listingUpdate_ = listing_.Tick(); }
  void FileCommandHandshake(ControllerSession& session);

  const RunStatus& status() const { return status_; }
  // What the listing read since the page last drew it; drawing takes it.
  ListingUpdate TakeListingUpdate() { return std::exchange(listingUpdate_, ListingUpdate{}); }
  const ListingLoader& listing() const { return listing_; }

 private:

  RunStatus status_;
  ListingLoader listing_;
  ListingUpdate listingUpdate_;
};

}  // namespace tolmek::session
