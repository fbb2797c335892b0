#pragma once
// The record of the calls a controller received, and the faults it answers
// on demand, so that tests can see what was sent and drive failure paths.
#include <cstddef>
#include <cstdint>
#include <deque>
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
  bool landed = false;                    // flash writes: the write is done, then status answered (a lost reply)
  bool once = true;                       // false: until cleared

  bool Matches(CallKind k, std::uint32_t s, std::string_view text) const;
};

// The most recent calls, kept as a ring bounded both in entries and in the
// bytes of their texts, so that a controller serving for days or answering
// huge queries keeps a bounded memory. Whoever wants every call writes the
// trace instead.
class CallRecord {
 public:
  static constexpr std::size_t kDefaultMaxEntries = 20000;
  static constexpr std::size_t kDefaultMaxTextBytes = 8u << 20;

  CallRecord() = default;
  CallRecord(std::size_t maxEntries, std::size_t maxTextBytes);

  void Add(CallEntry entry);
  std::vector<CallEntry> entries() const { return {entries_.begin(), entries_.end()}; }
  std::size_t size() const { return entries_.size(); }
  std::size_t textBytes() const { return textBytes_; }
  std::size_t maxEntries() const { return maxEntries_; }
  std::size_t maxTextBytes() const { return maxTextBytes_; }
  std::uint64_t dropped() const { return dropped_; }  // entries pushed out of the ring
  void Clear();

 private:
  static std::size_t TextBytes(const CallEntry& entry);
  void DropOldest();

  std::size_t maxEntries_ = kDefaultMaxEntries;
  std::size_t maxTextBytes_ = kDefaultMaxTextBytes;
  std::deque<CallEntry> entries_;
  std::size_t textBytes_ = 0;
  std::uint64_t dropped_ = 0;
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
