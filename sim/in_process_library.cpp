#include "sim/in_process_library.h"

#include <charconv>
#include <cstring>

namespace tolmek::sim {

using link::ControllerHandle;
using link::Status;

namespace {

std::uintptr_t IdOf(ControllerHandle handle) { return reinterpret_cast<std::uintptr_t>(handle); }
ControllerHandle HandleOf(std::uintptr_t id) { return reinterpret_cast<ControllerHandle>(id); }

bool ParseNumber(std::string_view text, unsigned max, unsigned& value) {
  if (text.empty() || text.size() > 5) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value <= max;
}

}  // namespace

bool ParseIpv4Address(std::string_view text, std::string* host, std::uint16_t* port) {
  std::string_view address = text;
  unsigned portValue = 0;
  if (const auto colon = text.find(':'); colon != std::string_view::npos) {
    address = text.substr(0, colon);
    if (!ParseNumber(text.substr(colon + 1), 65535, portValue)) return false;
  }
  int parts = 0;
  std::size_t begin = 0;
  while (true) {
    const auto dot = address.find('.', begin);
    const auto part = address.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    unsigned value = 0;
    if (part.size() > 3 || !ParseNumber(part, 255, value)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  if (parts != 4) return false;
  if (host != nullptr) *host = std::string(address);
  if (port != nullptr) *port = static_cast<std::uint16_t>(portValue);
  return true;
}

void InProcessLibrary::SetOpenFailure(Status status) {
  std::lock_guard lock(mutex_);
  openFailure_ = status;
}
void InProcessLibrary::SetPresentPorts(std::optional<std::set<std::uint32_t>> ports) {
  std::lock_guard lock(mutex_);
  presentPorts_ = std::move(ports);
}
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

Status InProcessLibrary::MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t, std::uint32_t, std::uint32_t) {
  std::lock_guard lock(mutex_);
  baud_ = baud;
  return link::kOk;
}

Status InProcessLibrary::Open(bool answering, ControllerHandle* handle) {
  const std::uintptr_t id = nextId_++;
  handles_[id] = answering;
  *handle = HandleOf(id);
  return link::kOk;
}

Status InProcessLibrary::MC_OpenCom(std::uint32_t port, ControllerHandle* handle) {
  if (handle == nullptr) return link::ERR_BAD_ARGUMENT;
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (presentPorts_ && presentPorts_->count(port) == 0) return link::ERR_REFUSED;
  const bool answering = !answeringPorts_ || answeringPorts_->count(port) != 0;
  return Open(answering, handle);
}

Status InProcessLibrary::MC_ProbeCom(std::uint32_t port, std::uint32_t, ControllerHandle* handle) {
  if (handle == nullptr) return link::ERR_BAD_ARGUMENT;
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (presentPorts_ && presentPorts_->count(port) == 0) return link::ERR_REFUSED;
  if (answeringPorts_ && answeringPorts_->count(port) == 0) return link::ERR_TIMEOUT;
  return Open(true, handle);
}

Status InProcessLibrary::MC_OpenEth(const char* address, ControllerHandle* handle) {
  if (handle == nullptr || address == nullptr) return link::ERR_BAD_ARGUMENT;
  std::string host;
  if (!ParseIpv4Address(address, &host, nullptr)) return link::ERR_BAD_ADDRESS;
  std::lock_guard lock(mutex_);
  if (openFailure_ != link::kOk) return openFailure_;
  if (answeringAddresses_ && answeringAddresses_->count(host) == 0) return link::ERR_REFUSED;
  return Open(true, handle);
}

Status InProcessLibrary::MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t) {
  if (buffer == nullptr || size == 0) return link::ERR_BAD_ARGUMENT;
  std::lock_guard lock(mutex_);
  const std::size_t n = std::min<std::size_t>(searchResult_.size(), size - 1);
  std::memcpy(buffer, searchResult_.data(), n);
  buffer[n] = '\0';
  return n < searchResult_.size() ? link::ERR_REPLY_TOO_LONG : link::kOk;
}

Status InProcessLibrary::MC_Close(ControllerHandle handle) {
  std::lock_guard lock(mutex_);
  return handles_.erase(IdOf(handle)) != 0 ? link::kOk : link::ERR_BAD_HANDLE;
}

Status InProcessLibrary::Check(ControllerHandle handle) const {
  std::lock_guard lock(mutex_);
  const auto it = handles_.find(IdOf(handle));
  if (it == handles_.end()) return link::ERR_BAD_HANDLE;
  return it->second ? link::kOk : link::ERR_TIMEOUT;
}

Status InProcessLibrary::MC_Execute(ControllerHandle handle, const char* command, std::uint32_t, char* reply,
                                    std::uint32_t replySize) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (command == nullptr || reply == nullptr || replySize == 0) return link::ERR_BAD_ARGUMENT;
  std::string text;
  const Status status = controller_.Execute(command, &text);
  const std::size_t n = std::min<std::size_t>(text.size(), replySize - 1);
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
  if (status != link::kOk) return status;
  return n < text.size() ? link::ERR_REPLY_TOO_LONG : link::kOk;
}

Status InProcessLibrary::MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  if (command == nullptr) return link::ERR_BAD_ARGUMENT;
  const Status status = controller_.Execute(command, nullptr);
  // Without a reply the sender never learns that the controller refused
  // the text; only failures of the send itself come back.
  return status == link::ERR_COMMAND ? link::kOk : status;
}

Status InProcessLibrary::MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                         std::uint16_t* words) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.GetRegisters(start, count, words);
}

Status InProcessLibrary::MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                         const std::uint16_t* words) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.SetRegisters(start, count, words);
}

Status InProcessLibrary::MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                    std::uint8_t* packed) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.GetBits(start, count, packed);
}

Status InProcessLibrary::MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                    const std::uint8_t* packed) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.SetBits(start, count, packed);
}

Status InProcessLibrary::MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                            float* floats, std::uint32_t* count) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.FlashReadFloats(block, maxFloats, floats, count);
}

Status InProcessLibrary::MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                             const float* floats) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.FlashWriteFloats(block, count, floats);
}

Status InProcessLibrary::MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.GetOutput(output, value);
}

Status InProcessLibrary::MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) {
  if (const Status s = Check(handle); s != link::kOk) return s;
  return controller_.SetOutput(output, value);
}

}  // namespace tolmek::sim
