#pragma once
// The record of the calls a controller received, and the faults it answers
// on demand, so that tests can see what was sent and drive failure paths.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/status.h"

namespace tolmek::sim {

using link::Status;

enum class CallKind {
  Execute,        // execute with reply
  ExecuteNoAck,   // execute without reply
  GetRegisters,
  SetRegisters,
  GetBits,
  SetBits,
  FlashRead,
  FlashWrite,
  GetOutput,
  SetOutput,
};

const char* CallKindName(CallKind kind);

struct CallEntry {
  CallKind kind = CallKind::Execute;
  std::uint32_t start = 0;   // register, bit address, block or output number
  std::uint32_t count = 0;   // registers, bits or floats (maximum on reads)
  std::string command;       // text of execute calls
  std::vector<std::uint32_t> values;  // words, bits (one per entry) or output value written; floats written are not kept
  Status status = link::kOk;
  std::string reply;         // reply text of execute calls
  std::uint32_t delivered = 0;  // floats delivered by a flash read
};

// A fault answers matching calls instead of the controller. Unset filters
// match everything.
struct Fault {
  CallKind kind = CallKind::Execute;
  std::optional<std::string> command;     // only this exact command text
  std::optional<std::uint32_t> start;     // only calls with this start
  Status status = link::kOk;              // the status answered
  bool emptyReply = false;                // answer status 0 with an empty reply instead
  bool once = true;                       // false: until cleared

  bool Matches(CallKind k, std::uint32_t s, std::string_view text) const;
};

class CallRecord {
 public:
  void Add(CallEntry entry) { entries_.push_back(std::move(entry)); }
  const std::vector<CallEntry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<CallEntry> entries_;
};

class FaultPlan {
 public:
  void Add(const Fault& fault) { faults_.push_back(fault); }
  void Clear() { faults_.clear(); }
  // The fault that answers this call, consumed when it is a one-off.
  std::optional<Fault> Take(CallKind kind, std::uint32_t start, std::string_view text);

 private:
  std::vector<Fault> faults_;
};

}  // namespace tolmek::sim
