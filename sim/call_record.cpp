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
  return "?";
}

bool Fault::Matches(CallKind k, std::uint32_t s, std::string_view text) const {
  if (k != kind) return false;
  if (command && *command != text) return false;
  if (start && *start != s) return false;
  return true;
}

std::optional<Fault> FaultPlan::Take(CallKind kind, std::uint32_t start, std::string_view text) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (!it->Matches(kind, start, text)) continue;
    Fault fault = *it;
    if (fault.once) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace tolmek::sim
