#pragma once
// HeldBitChannel: the session's command channel. It forwards every call to
// the link and keeps, for each held bit (contract::IsHeldBit: the jog bits
// and the input wait's two coils, 1 only while a button is held), whether the
// controller may still have it at 1: written 1, or written 0 without the
// write going through. A set jog bit keeps an axis moving, so the session
// releases these before it closes a link it declared lost, and first of all
// on the next link.
#include <cstdint>

#include "link/command_channel.h"
#include "link/controller_link.h"

namespace tolmek::session {

class HeldBitChannel final : public link::CommandChannel {
 public:
  explicit HeldBitChannel(link::ControllerLink& link) : link_(link) {}

  link::Status PostCommand(int code) override { return link_.PostCommand(code); }
  link::Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override {
    return link_.SetRegisters(start, count, words);
  }
  link::Status WriteFloatRegisters(int first, std::uint16_t count, const float* values) override {
    return link_.WriteFloatRegisters(first, count, values);
  }
  link::Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override;
  link::Status SetOutput(std::uint32_t output, std::uint32_t value) override {
    return link_.SetOutput(output, value);
  }

  // Some held bit may be 1 at the controller.
  bool holding() const { return held_ != 0; }
  bool MayHold(std::uint32_t bit) const;

  // Writes 0 to each group of held bits (the jog bits, the input wait's
  // coils) that has one that may be 1, the jog bits first, one write a
  // group. True when every write went through.
  bool Release();
  // The same, each write waiting at most timeoutMs for its answer.
  bool ReleaseWithin(std::uint32_t timeoutMs);
  // Writes 0 to both groups, whatever they hold (a new link).
  void ClearAll();

 private:
  // Writes 0 to the group from first (count bits); with a wait when given.
  bool ClearGroup(std::uint32_t first, std::uint32_t count, const std::uint32_t* timeoutMs);
  bool Release(const std::uint32_t* timeoutMs);
  void Note(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed, link::Status status);

  link::ControllerLink& link_;
  std::uint16_t held_ = 0;  // bit k: contract::HeldBitAddress(k) may be 1
};

}  // namespace tolmek::session
