/*
 * Logs calls in a bounded ring and picks the fault, if there is one, that answers a call. Add
 * shortens long texts, drops old entries until the new one fits, then stores it; textBytes_ is the
 * running sum that spares a recount. FaultPlan is separate and keeps its faults in the order they
 * were added.
 */
#include "sim/call_record.h"

namespace tolmek::sim {

const char* CallKindName(CallKind kind) {
  switch (kind) {
    case CallKind::Execute: return "MC_Execute";
    case CallKind::ExecuteNoAck: return "MC_ExecuteNoAck";
    case CallKind::GetRegisters: return "MC_GetRegisters";
    case CallKind::SetRegisters: return "MC_SetRegisters";
    case CallKind::GetBits: return "MC_GetBits";
    case CallKind::SetBits: return "MC_SetBits";
    case CallKind::FlashRead: return "MC_FlashReadFloats";
    case CallKind::FlashWrite: return "MC_FlashWriteFloats";
    case CallKind::GetOutput: return "MC_GetOutput";
    case CallKind::SetOutput: return "MC_SetOutput";
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn about a
  // kind left out above.
  return "?";
}

// A limit of 0 entries becomes 1, because Add stores the new entry in any case.
CallRecord::CallRecord(std::size_t maxEntries, std::size_t maxTextBytes)
    : maxEntries_(maxEntries == 0 ? 1 : maxEntries), maxTextBytes_(maxTextBytes) {}

std::size_t CallRecord::TextBytes(const CallEntry& entry) {
  return entry.command.size() + entry.reply.size() + entry.values.size() * sizeof(std::uint32_t);
}

void CallRecord::DropOldest() {
  // Subtracted before the pop, while the entry still exists.
  textBytes_ -= TextBytes(entries_.front());
  entries_.pop_front();
  ++dropped_;
}

void CallRecord::Add(CallEntry entry) {
  // A text longer than the whole budget is kept cut short rather than
  // emptying the ring for it.
  if (entry.command.size() > maxTextBytes_ / 2) entry.command.resize(maxTextBytes_ / 2);
  if (entry.reply.size() > maxTextBytes_ / 2) entry.reply.resize(maxTextBytes_ / 2);
  // Measured after the cuts, so the sum matches what DropOldest later subtracts. With a budget of
  // 100, 90 bytes held and 20 arriving, old entries go until at most 80 remain.
  const std::size_t bytes = TextBytes(entry);
  while (!entries_.empty() && (entries_.size() >= maxEntries_ || textBytes_ + bytes > maxTextBytes_)) DropOldest();
  textBytes_ += bytes;
  entries_.push_back(std::move(entry));
}

void CallRecord::Clear() {
  entries_.clear();
  // dropped_ is left alone: it counts entries pushed out by newer ones, across clears.
  textBytes_ = 0;
}

bool Fault::Matches(CallKind k, std::uint32_t s, std::string_view text) const {
  if (k != kind) return false;
  if (command && *command != text) return false;
  if (start && *start != s) return false;
  return true;
}

// The earliest match wins, so a lasting fault hides later ones that match the same call.
std::optional<Fault> FaultPlan::Take(CallKind kind, std::uint32_t start, std::string_view text) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->Matches(kind, start, text)) continue;
    // Copied first, because erase invalidates the iterator.
    Fault fault = *it;
    if (fault.once) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace tolmek::sim
