/*
 * Keeps two views of the held bits in step: a mask in each link's holder and, per bit, a count of
 * the links that hold it. The calls of a request count for the link last named by Serving, so that
 * must come before them. SetBits then turns each successful write into notes on that holder.
 * Release, reached from Watch or the holder's destructor, undoes the notes and writes 0 to the
 * controller for bits nobody else holds.
 */
#include "sim/endpoints/hold_guard.h"

namespace tolmek::sim {

namespace c = contract;

BitHolder::~BitHolder() { guard_.Release(*this); }

HoldGuard::HoldGuard(ControllerService& controller, Clock::duration holdAlive)
    : controller_(controller), holdAlive_(holdAlive) {}

void HoldGuard::Serving(BitHolder& holder, Clock::time_point now) {
  serving_ = &holder;
  holder.lastRequest_ = now;
}

void HoldGuard::Watch(BitHolder& holder, Clock::time_point now) {
  // Reaching the limit exactly counts as silent, so a wake-up at the time Due returned does
  // release.
  if (holder.holding() && now - holder.lastRequest_ >= holdAlive_) Release(holder);
}

HoldGuard::Clock::time_point HoldGuard::Due(const BitHolder& holder) const {
  return holder.holding() ? holder.lastRequest_ + holdAlive_ : Clock::time_point::max();
}

void HoldGuard::Note(BitHolder& holder, int k, bool on) {
  const auto mask = static_cast<std::uint16_t>(1u << k);
  const bool was = (holder.held_ & mask) != 0;
  // A repeated value changes nothing: a link that writes 1 twice counts once, and its single 0
  // takes the count back down.
  if (on == was) return;
  auto& count = holders_[static_cast<std::size_t>(k)];
  if (on) {
    holder.held_ |= mask;
    ++count;
  } else {
    holder.held_ &= static_cast<std::uint16_t>(~mask);
    --count;
  }
}

void HoldGuard::Release(BitHolder& holder) {
  // The holder may be in its destructor, so no pointer to it may stay behind for a later SetBits.
  if (serving_ == &holder) serving_ = nullptr;
  for (int k = 0; k < c::kHeldBitCount && holder.held_ != 0; ++k) {
    if ((holder.held_ & (1u << k)) == 0) continue;
    // Taken off first, so the count tested next is that of the other links alone.
    Note(holder, k, false);
    // Another link that holds the same bit keeps it.
    if (holders_[static_cast<std::size_t>(k)] != 0) continue;
    const std::uint8_t off = 0;
    controller_.SetBits(c::HeldBitAddress(k), 1, &off);
  }
}

Status HoldGuard::SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) {
  const Status status = controller_.SetBits(start, count, packed);
  if (status != link::kOk || serving_ == nullptr || packed == nullptr) return status;
  for (int k = 0; k < c::kHeldBitCount; ++k) {
    const std::uint32_t address = c::HeldBitAddress(k);
    // The first test keeps the unsigned subtraction from wrapping. With start 100 and count 10,
    // address 109 gives i = 9, which is bit 1 of packed[1].
    if (address < start || address - start >= count) continue;
    const std::uint32_t i = address - start;
    Note(*serving_, k, ((packed[i / 8] >> (i % 8)) & 1u) != 0);
  }
  return status;
}

Status HoldGuard::Execute(std::string_view command, std::string* reply) { return controller_.Execute(command, reply); }

Status HoldGuard::GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) {
  return controller_.GetRegisters(start, count, words);
}

Status HoldGuard::SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) {
  return controller_.SetRegisters(start, count, words);
}

Status HoldGuard::GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) {
  return controller_.GetBits(start, count, packed);
}

Status HoldGuard::FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count) {
  return controller_.FlashReadFloats(block, maxFloats, floats, count);
}

Status HoldGuard::FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) {
  return controller_.FlashWriteFloats(block, count, floats);
}

Status HoldGuard::GetOutput(std::uint32_t output, std::uint32_t* value) { return controller_.GetOutput(output, value); }

Status HoldGuard::SetOutput(std::uint32_t output, std::uint32_t value) { return controller_.SetOutput(output, value); }

}  // namespace tolmek::sim
