/*
 * Serves the client library's calls from one ControllerService in the same process, with no serial
 * line or socket in between. An open adds an entry to a handle table. A data call looks its handle
 * up there, then has its arguments checked, then goes on to the controller, so two handles see the
 * same registers, bits and flash. The setters shape what later opens and searches find; entries
 * already in the table keep the answer they were opened with. One mutex guards the table and the
 * settings, and it is released before the controller is called.
 */
#include "sim/in_process_library.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/call_checks.h"
#include "link/transport_posix.h"
#include "link/wire_codec.h"

namespace tolmek::sim {

using link::ControllerHandle;
using link::Status;

namespace checks = link::checks;

namespace {

// A handle is a table id cast to the handle type. It is not dereferenced here, so a stale or
// made-up handle is just a failed lookup.
std::uintptr_t IdOf(ControllerHandle handle) { return reinterpret_cast<std::uintptr_t>(handle); }
ControllerHandle HandleOf(std::uintptr_t id) { return reinterpret_cast<ControllerHandle>(id); }

// Splits a text into the words between blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    // Without this test trailing blanks would add an empty word: for "a " the second pass skips to
    // the end, i and j are both 2, and nothing is added. A tab does not separate words.
    if (j > i) words.push_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

void InProcessLibrary::SetOpenFailure(Status status) {
  std::lock_guard lock(mutex_);
  openFailure_ = status;
}
// An unset value and an empty set are opposites: unset lets the ports through, an empty set
// refuses them.
void InProcessLibrary::SetPresentPorts(std::optional<std::set<std::uint32_t>> ports) {
  std::lock_guard lock(mutex_);
  presentPorts_ = std::move(ports);
}
// The set is consulted while opening and the result is stored with the handle, so a change here
// does not silence or revive a link that is already open.
void InProcessLibrary::SetAnsweringPorts(std::optional<std::set<std::uint32_t>> ports) {
  std::lock_guard lock(mutex_);
  answeringPorts_ = std::move(ports);
}
void InProcessLibrary::SetAnsweringAddresses(std::optional<std::set<std::string>> addresses) {
  std::lock_guard lock(mutex_);
  answeringAddresses_ = std::move(addresses);
}
void InProcessLibrary::SetSearchResult(std::string text) {
  std::lock_guard lock(mutex_);
  searchResult_ = std::move(text);
}
std::uint32_t InProcessLibrary::lastBaud() const {
  std::lock_guard lock(mutex_);
  return baud_;
}
std::size_t InProcessLibrary::openHandles() const {
  std::lock_guard lock(mutex_);
  return handles_.size();
}

Status InProcessLibrary::MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                                              std::uint32_t stopBits) {
  // Refused settings leave the earlier baud in place. Of accepted ones just the baud is kept, for
  // lastBaud(); the opens do not depend on it.
  const Status status = link::transport::CheckLineSettings({baud, dataBits, parity, stopBits});
  if (status != link::kOk) return status;
  std::lock_guard lock(mutex_);
  baud_ = baud;
  return link::kOk;
}

// The caller must hold mutex_, which is not recursive, so locking it here again would deadlock.
// Ids count up from 1 and a closed one is not handed out again, so an old handle does not reach a
// newer link.
Status InProcessLibrary::Open(bool answering, ControllerHandle* handle) {
  const std::uintptr_t id = nextId_++;
  handles_[id] = answering;
  *handle = HandleOf(id);
  return link::kOk;
}

// With present ports {3, 4} and answering ports {3}, port 3 opens a live link, port 4 opens one
// whose calls end in ERR_TIMEOUT, and port 5 gives ERR_REFUSED. The handle is nulled before these
// tests, so such a refusal leaves the caller with null.
Status InProcessLibrary::MC_OpenCom(std::uint32_t port, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenCom(port, handle); s != link::kOk) return s;
  *handle = nullptr;
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (presentPorts_ && presentPorts_->count(port) == 0) return link::ERR_REFUSED;
  const bool answering = !answeringPorts_ || answeringPorts_->count(port) != 0;
  return Open(answering, handle);
}

Status InProcessLibrary::MC_ProbeCom(std::uint32_t port, std::uint32_t, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenCom(port, handle); s != link::kOk) return s;
  *handle = nullptr;
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (presentPorts_ && presentPorts_->count(port) == 0) return link::ERR_REFUSED;
  // Unlike MC_OpenCom, a silent port leaves no entry in the table, so there is nothing to close.
  // The wait time is ignored and the timeout is reported at once.
  if (answeringPorts_ && answeringPorts_->count(port) == 0) return link::ERR_TIMEOUT;
  return Open(true, handle);
}

Status InProcessLibrary::MC_OpenEth(const char* address, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenEth(address, handle); s != link::kOk) return s;
  *handle = nullptr;
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  // Parsing comes before the open failure is looked at, so a malformed address reports its own
  // error even while a failure is set.
  if (const Status s = link::transport::ParseEthAddress(address, link::wire::kDefaultTcpPort, &ip, &port);
      s != link::kOk) {
    return s;
  }
  // The set is searched for the address as FormatIpv4 writes it, without the port, so its entries
  // must be spelled that way to match.
  const std::string host = link::transport::FormatIpv4(ip);
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (answeringAddresses_ && answeringAddresses_->count(host) == 0) return link::ERR_REFUSED;
  return Open(true, handle);
}

Status InProcessLibrary::MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t) {
  if (const Status s = checks::CheckSearch(buffer, size); s != link::kOk) return s;
  std::lock_guard lock(mutex_);
  // The answer comes from the set text alone; neither the open failure nor the answering addresses
  // affect a search.
  return checks::DeliverSearchResult(Words(searchResult_), buffer, size);
}

Status InProcessLibrary::MC_Close(ControllerHandle handle) {
  std::lock_guard lock(mutex_);
  // erase returns the number of entries removed, so closing the same handle twice gives
  // ERR_BAD_HANDLE the second time. A link without a controller closes normally.
  return handles_.erase(IdOf(handle)) != 0 ? link::kOk : link::ERR_BAD_HANDLE;
}

Status InProcessLibrary::Check(ControllerHandle handle) const {
  // The lock ends with this method, so callers must not hold it, and a long controller call does
  // not block opens and closes on other handles.
  std::lock_guard lock(mutex_);
  const auto it = handles_.find(IdOf(handle));
  if (it == handles_.end()) return link::ERR_BAD_HANDLE;
  return it->second ? link::kOk : link::ERR_TIMEOUT;
}

Status InProcessLibrary::MC_Execute(ControllerHandle handle, const char* command, std::uint32_t, char* reply,
                                    std::uint32_t replySize) {
  // The handle is tested before the arguments, here and in the calls below, so a bad handle with
  // bad arguments reports ERR_BAD_HANDLE.
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckExecute(command, reply, replySize); s != link::kOk) return s;
  std::string text;
  const Status status = controller_.Execute(command, &text);
  return checks::DeliverReplyText(status, text, reply, replySize);
}

Status InProcessLibrary::MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckExecuteNoAck(command); s != link::kOk) return s;
  return checks::NoAckStatus(controller_.Execute(command, nullptr));
}

Status InProcessLibrary::MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                         std::uint16_t* words) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckGetRegisters(count, words); s != link::kOk) return s;
  return controller_.GetRegisters(start, count, words);
}

Status InProcessLibrary::MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                         const std::uint16_t* words) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckSetRegisters(count, words); s != link::kOk) return s;
  return controller_.SetRegisters(start, count, words);
}

Status InProcessLibrary::MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                    std::uint8_t* packed) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckGetBits(count, packed); s != link::kOk) return s;
  // The bits after the last one asked for read as 0, as they arrive on a link.
  std::vector<std::uint8_t> bits(checks::PackedBytes(count), 0);
  const Status status = controller_.GetBits(start, count, bits.data());
  // Copied on success alone, so a failed read leaves the caller's buffer as it was.
  if (status == link::kOk) std::memcpy(packed, bits.data(), bits.size());
  return status;
}

Status InProcessLibrary::MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                    const std::uint8_t* packed) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckSetBits(count, packed); s != link::kOk) return s;
  return controller_.SetBits(start, count, packed);
}

Status InProcessLibrary::MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                            float* floats, std::uint32_t* count) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckFlashRead(maxFloats, floats, count); s != link::kOk) return s;
  *count = 0;
  const std::uint32_t asked = checks::FlashFloatsAsked(maxFloats);
  std::uint32_t delivered = 0;
  const Status status = controller_.FlashReadFloats(block, asked, floats, &delivered);
  // ERR_FLASH_MORE still delivers floats, so it gets a count like kOk and is passed on to the
  // caller. Other errors leave the count at 0. The count is capped at what was asked for: 80
  // delivered for 50 asked reports 50.
  if (status != link::kOk && status != link::ERR_FLASH_MORE) return status;
  *count = std::min(delivered, asked);
  return status;
}

Status InProcessLibrary::MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                             const float* floats) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckFlashWrite(count, floats); s != link::kOk) return s;
  return controller_.FlashWriteFloats(block, count, floats);
}

Status InProcessLibrary::MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (const Status s = checks::CheckGetOutput(value); s != link::kOk) return s;
  return controller_.GetOutput(output, value);
}

Status InProcessLibrary::MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.SetOutput(output, value);
}

}  // namespace tolmek::sim
