/*
 * Serves a simulated controller's calls against one memory, flash store and machine program, all
 * guarded by one mutex. Each service call builds a record entry, lets Faulted answer it from the
 * fault plan or runs the real operation, and ends in Finish, which tells the observer and stores
 * the entry. The direct accessors pass by both the faults and the record. While passive_ is set,
 * command codes and simulated time do not reach the machine program.
 */
#include "sim/virtual_controller.h"

#include "link/contract.h"

namespace tolmek::sim {

namespace c = contract;

namespace {
constexpr std::uint32_t kControllerTextRegister = 10;

CallEntry MakeEntry(CallKind kind, std::uint32_t start, std::uint32_t count) {
  CallEntry entry;
  entry.kind = kind;
  entry.start = start;
  entry.count = count;
  return entry;
}
}

// machine_ is built from memory_, flash_ and program_, so those members must stay declared before
// it. passive_ has to be set before Boot, which reads it.
VirtualController::VirtualController(ControllerOptions options)
    : options_(options), machine_(memory_, flash_, program_, options.randomStart), passive_(!options.machineProgram) {
  Boot();
}

// Takes the lock itself, so no method that already holds mutex_ may call it. The call record, the
// planned faults and the observer stay as they are.
void VirtualController::Boot() {
  std::lock_guard lock(mutex_);
  // Clearing comes first; any later it would wipe the boot values written below.
  memory_.Clear();
  const int axes = options_.axisCount;
  // Two bits tell the axis count: 5 sets the first, 6 the second, and 4 leaves both off.
  memory_.SetBit(c::kBitAxisConfig, axes == 5);
  memory_.SetBit(c::kBitAxisConfig + 1, axes == 6);
  memory_.SetReg(c::kRegScreenCode, static_cast<std::uint16_t>(c::kScreenRun));
  memory_.SetReg(c::kRegSystemState, c::kStateNotReset);
  memory_.SetReg(c::kRegTeachSpeed, 1);
  // The controller text, two bytes a register, low byte first, 0-terminated.
  const std::string text = "TOLMEK VC-" + std::to_string(axes);
  // The + 1 makes room for the terminator. "TOLMEK VC-6" has 11 characters, so i runs from 0 to 10
  // and fills registers 10 to 15, the last with '6' and a zero high byte. A text of even length
  // gets one more register, all zero.
  for (std::size_t i = 0; i < text.size() + 1; i += 2) {
    const auto lo = static_cast<std::uint8_t>(i < text.size() ? text[i] : 0);
    const auto hi = static_cast<std::uint8_t>(i + 1 < text.size() ? text[i + 1] : 0);
    memory_.SetReg(kControllerTextRegister + static_cast<std::uint32_t>(i / 2),
                   static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  program_.Force(c::kBlockFirstProgram, flash_, memory_);
  machine_.Boot();
  if (!passive_) program_.Mirror(flash_, memory_);
}

// The plan is matched on kind, start and command, so the caller must fill these in before asking.
bool VirtualController::Faulted(CallEntry& entry, std::string* reply, std::optional<Status>* landed) {
  const auto fault = faults_.Take(entry.kind, entry.start, entry.command);
  if (!fault) return false;
  // Only FlashWriteFloats passes landed. For the other calls such a fault answers in place of the
  // operation, like one that does not land.
  if (fault->landed && landed != nullptr) {
    *landed = fault->status;
    return false;
  }
  // An empty reply looks like success to the caller, although the command was not run.
  if (fault->emptyReply) {
    entry.status = link::kOk;
    if (reply != nullptr) reply->clear();
  } else {
    entry.status = fault->status;
  }
  return true;
}

// The observer goes first because the entry is moved into the record afterwards; callers copy
// entry.status out beforehand for the same reason. mutex_ is held here and is not recursive, so an
// observer must not call back into a method that locks.
void VirtualController::Finish(CallEntry& entry) {
  if (observer_) observer_(entry);
  record_.Add(std::move(entry));
}

Status VirtualController::Execute(std::string_view command, std::string* reply) {
  std::lock_guard lock(mutex_);
  CallEntry entry;
  entry.kind = reply != nullptr ? CallKind::Execute : CallKind::ExecuteNoAck;
  entry.command = std::string(command);
  if (reply != nullptr) reply->clear();
  if (!Faulted(entry, reply)) {
    TextOutcome outcome = interpreter_.Run(command);
    entry.status = outcome.status;
    // Copied before the move below, so the record keeps the reply even when the caller passed no
    // place for it.
    entry.reply = outcome.reply;
    if (reply != nullptr) *reply = std::move(outcome.reply);
    if (outcome.command && !passive_) machine_.OnCommand(*outcome.command);
  }
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::GetRegisters, start, count);
  if (!Faulted(entry, nullptr)) entry.status = memory_.GetRegisters(start, count, words);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::SetRegisters, start, count);
  // Values are noted before the fault check, so the record also shows what a faulted write tried
  // to store. A null pointer or a bad range is recorded without values, and no copy of a huge
  // count is attempted.
  if (words != nullptr && InRange(start, count, kRegisterCount)) entry.values.assign(words, words + count);
  if (!Faulted(entry, nullptr)) entry.status = memory_.SetRegisters(start, count, words);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::GetBits, start, count);
  if (!Faulted(entry, nullptr)) entry.status = memory_.GetBits(start, count, packed);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::SetBits, start, count);
  if (packed != nullptr && InRange(start, count, kBitCount)) {
    // Bits are packed lowest first: for i = 10 this reads packed[1] shifted right by 2.
    for (std::uint32_t i = 0; i < count; ++i) entry.values.push_back((packed[i / 8] >> (i % 8)) & 1u);
  }
  if (!Faulted(entry, nullptr)) entry.status = memory_.SetBits(start, count, packed);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats,
                                          std::uint32_t* count) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::FlashRead, block, maxFloats);
  if (!Faulted(entry, nullptr)) {
    entry.status = flash_.Read(block, maxFloats, floats, count);
    if (count != nullptr) entry.delivered = *count;
  } else if (count != nullptr) {
    *count = 0;
  }
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::FlashWrite, block, count);
  std::optional<Status> landed;
  if (!Faulted(entry, nullptr, &landed)) {
    entry.status = flash_.Write(block, count, floats);
    // A successful write to the current program's block makes its loaded variables stale, so they
    // are read again; other blocks do not concern them.
    if (entry.status == link::kOk && block == program_.fileId()) program_.Reload(flash_);
    // A write can add or erase a file, or rename the current one.
    if (entry.status == link::kOk && !passive_) program_.Mirror(flash_, memory_);
    // The fault's status replaces only a success, after flash has changed. A write that failed by
    // itself keeps its own error.
    if (landed && entry.status == link::kOk) entry.status = *landed;
  }
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::GetOutput(std::uint32_t output, std::uint32_t* value) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::GetOutput, output, 1);
  if (!Faulted(entry, nullptr)) entry.status = memory_.GetOutput(output, value);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

Status VirtualController::SetOutput(std::uint32_t output, std::uint32_t value) {
  std::lock_guard lock(mutex_);
  CallEntry entry = MakeEntry(CallKind::SetOutput, output, 1);
  entry.values.push_back(value);
  if (!Faulted(entry, nullptr)) entry.status = memory_.SetOutput(output, value);
  const Status status = entry.status;
  Finish(entry);
  return status;
}

// The copy is made under the lock, so the caller can walk it while new calls are recorded.
std::vector<CallEntry> VirtualController::Calls() const {
  std::lock_guard lock(mutex_);
  return record_.entries();
}

CallRecordUse VirtualController::RecordUse() const {
  std::lock_guard lock(mutex_);
  return {record_.size(), record_.textBytes(), record_.dropped()};
}

void VirtualController::ClearCalls() {
  std::lock_guard lock(mutex_);
  record_.Clear();
}

void VirtualController::AddFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_.Add(fault);
}

void VirtualController::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.Clear();
}

// Observers run under the same lock, so the old one is not in use while it is replaced.
void VirtualController::SetCallObserver(std::function<void(const CallEntry&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

// Only flips the switch: a command code stored while passive is not handed over when the machine
// program is turned on again.
void VirtualController::SetPassive(bool passive) {
  std::lock_guard lock(mutex_);
  passive_ = passive;
}

void VirtualController::SetWallClock(std::function<std::uint64_t()> clock) {
  std::lock_guard lock(mutex_);
  machine_.SetWallClock(std::move(clock));
}

void VirtualController::Advance(std::uint32_t ms) {
  std::lock_guard lock(mutex_);
  // Time that passes while passive is dropped, not caught up later.
  if (!passive_) machine_.Advance(ms);
}

std::uint16_t VirtualController::Register(std::uint32_t reg) const {
  std::lock_guard lock(mutex_);
  return memory_.Reg(reg);
}

void VirtualController::SetRegister(std::uint32_t reg, std::uint16_t word) {
  std::lock_guard lock(mutex_);
  memory_.SetReg(reg, word);
  // The word is stored before the machine program hears of it, and it is handed on even when it
  // equals the word already there.
  if (reg == contract::kRegCommand && !passive_) machine_.OnCommand(word);
}

bool VirtualController::Bit(std::uint32_t bit) const {
  std::lock_guard lock(mutex_);
  return memory_.Bit(bit);
}

void VirtualController::SetBit(std::uint32_t bit, bool on) {
  std::lock_guard lock(mutex_);
  memory_.SetBit(bit, on);
}

float VirtualController::Float(std::uint32_t reg) const {
  std::lock_guard lock(mutex_);
  return memory_.Float(reg);
}

void VirtualController::SetFloat(std::uint32_t reg, float value) {
  std::lock_guard lock(mutex_);
  memory_.SetFloat(reg, value);
}

float VirtualController::Position(std::uint32_t axis) const {
  std::lock_guard lock(mutex_);
  return memory_.Position(axis);
}

void VirtualController::SetPosition(std::uint32_t axis, float value) {
  std::lock_guard lock(mutex_);
  memory_.SetPosition(axis, value);
}

void VirtualController::SetCurrentFile(std::uint32_t fileId) {
  std::lock_guard lock(mutex_);
  // Compared before Force changes the current file; afterwards the difference would be gone.
  // Choosing the same file again keeps its current line.
  const bool changed = fileId != program_.fileId();
  program_.Force(fileId, flash_, memory_);
  if (!passive_) {
    if (changed) memory_.SetReg(c::kRegCurrentLine, 0);
    program_.Mirror(flash_, memory_);
  }
}

std::uint32_t VirtualController::CurrentFile() const {
  std::lock_guard lock(mutex_);
  return program_.fileId();
}

}  // namespace tolmek::sim
