#pragma once
// What a safe controller does with the held bits (the jog bits and the input
// wait's two coils, 1 only while an operator holds a button): the bits that
// a link set are cleared when that link closes, and when it has sent no
// request for the hold-alive time while one of them is 1. An operator
// station that went away or went silent cannot leave an axis moving.
//
// The guard stands between the endpoints' request handler and the
// controller: it forwards every call and notes, from the bit writes, which
// held bits the link being served holds. It runs on the endpoints' thread.
#include <array>
#include <chrono>
#include <cstdint>

#include "link/contract.h"
#include "sim/controller_service.h"

namespace tolmek::sim {

class HoldGuard;

// The held bits of one link. Closing the link means destroying its holder,
// which clears what it still holds, whatever way the link ended.
class BitHolder {
 public:
  using Clock = std::chrono::steady_clock;
  explicit BitHolder(HoldGuard& guard) : guard_(guard) {}
  ~BitHolder();
  BitHolder(const BitHolder&) = delete;
  BitHolder& operator=(const BitHolder&) = delete;

  bool holding() const { return held_ != 0; }

 private:
  friend class HoldGuard;
  HoldGuard& guard_;
  std::uint16_t held_ = 0;         // bit k: contract::HeldBitAddress(k)
  Clock::time_point lastRequest_{};
};

class HoldGuard final : public ControllerService {
 public:
  using Clock = BitHolder::Clock;

  HoldGuard(ControllerService& controller, Clock::duration holdAlive);

  // The calls that follow come from this link; its request arrived at now.
  void Serving(BitHolder& holder, Clock::time_point now);
  // The link served last is done for now.
  void Served() { serving_ = nullptr; }
  // Clears what the holder holds when it has been silent for the hold-alive
  // time. Call it for a link with nothing waiting to be read.
  void Watch(BitHolder& holder, Clock::time_point now);
  // When Watch must look at the holder next; max() while it holds nothing.
  Clock::time_point Due(const BitHolder& holder) const;
  // Clears every bit the holder holds that no other link holds.
  void Release(BitHolder& holder);

  Status Execute(std::string_view command, std::string* reply) override;
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) override;
  Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override;
  Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) override;
  // Forwarded; a bit write that went through also tells which held bits
  // the link being served now holds.
  Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override;
  Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count) override;
  Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) override;
  Status GetOutput(std::uint32_t output, std::uint32_t* value) override;
  Status SetOutput(std::uint32_t output, std::uint32_t value) override;

 private:
  void Note(BitHolder& holder, int k, bool on);

  ControllerService& controller_;
  Clock::duration holdAlive_;
  BitHolder* serving_ = nullptr;
  std::array<std::uint16_t, contract::kHeldBitCount> holders_{};  // links holding each bit
};

}  // namespace tolmek::sim
