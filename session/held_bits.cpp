/*
 * Keeps held_ in step with what the controller may have at 1, and clears groups from it. SetBits
 * and ClearGroup both hand their range, data and status to Note, which alone changes held_.
 * MayHold and Release decide from that mask, while ClearAll writes both groups without looking at
 * it. A clear that fails leaves its bits set, so a later Release tries the group again.
 */
#include "session/held_bits.h"

#include "link/contract.h"

namespace tolmek::session {

namespace c = contract;

namespace {

// The held bits of a group, as a mask over contract::HeldBitAddress.
constexpr std::uint16_t kCoilMask = (1u << c::kInputWaitCoilCount) - 1u;
// Relies on HeldBitAddress numbering the coils first and the jog bits right after them; with
// another order Release would clear the wrong group.
constexpr std::uint16_t kJogMask = static_cast<std::uint16_t>(((1u << c::kJogBitCount) - 1u) << c::kInputWaitCoilCount);

}  // namespace

bool HeldBitChannel::MayHold(std::uint32_t bit) const {
  for (int k = 0; k < c::kHeldBitCount; ++k) {
    if (c::HeldBitAddress(k) == bit) return (held_ & (1u << k)) != 0;
  }
  return false;
}

link::Status HeldBitChannel::SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) {
  const link::Status status = link_.SetBits(start, count, packed);
  Note(start, count, packed, status);
  return status;
}

void HeldBitChannel::Note(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed, link::Status status) {
  // Without a link nothing was sent: the controller holds what it held.
  if (!link_.linked() || packed == nullptr) return;
  for (int k = 0; k < c::kHeldBitCount; ++k) {
    const std::uint32_t address = c::HeldBitAddress(k);
    // The lower bound is tested first because the subtraction is unsigned. Comparing the distance
    // with count avoids start + count, which could wrap.
    if (address < start || address - start >= count) continue;
    const std::uint32_t i = address - start;
    const auto mask = static_cast<std::uint16_t>(1u << k);
    // Bits are packed lowest first: address start + 10 is bit 2 of packed[1].
    if (((packed[i / 8] >> (i % 8)) & 1u) != 0) {
      held_ |= mask;  // a 1 whose answer was lost may have arrived all the same
    } else if (status == link::kOk) {
      held_ &= static_cast<std::uint16_t>(~mask);
    }
  }
}

bool HeldBitChannel::ClearGroup(std::uint32_t first, std::uint32_t count, const std::uint32_t* timeoutMs) {
  // Rounded up to whole bytes for the jog bits. The coils share the buffer, so their group must
  // not need more bytes.
  const std::uint8_t zeros[(c::kJogBitCount + 7) / 8] = {};
  const link::Status status =
      timeoutMs != nullptr ? link_.SetBitsWithin(first, count, zeros, *timeoutMs) : link_.SetBits(first, count, zeros);
  Note(first, count, zeros, status);
  return status == link::kOk;
}

bool HeldBitChannel::Release(const std::uint32_t* timeoutMs) {
  bool delivered = true;
  if ((held_ & kJogMask) != 0) delivered = ClearGroup(c::kBitJogFirst, c::kJogBitCount, timeoutMs) && delivered;
  if ((held_ & kCoilMask) != 0) {
    // The call stands left of &&, so a failed jog write does not keep the coils from being
    // cleared.
    delivered = ClearGroup(c::kBitInputExclude, c::kInputWaitCoilCount, timeoutMs) && delivered;
  }
  return delivered;
}

bool HeldBitChannel::Release() { return Release(nullptr); }

bool HeldBitChannel::ReleaseWithin(std::uint32_t timeoutMs) { return Release(&timeoutMs); }

void HeldBitChannel::ClearAll() {
  ClearGroup(c::kBitJogFirst, c::kJogBitCount, nullptr);
  ClearGroup(c::kBitInputExclude, c::kInputWaitCoilCount, nullptr);
}

}  // namespace tolmek::session
