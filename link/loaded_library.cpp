/*
 * Forwards the ClientLibrary calls to function pointers looked up in a shared library. Load opens
 * the module and has ResolveCalls fill the pointer table; the object it creates then owns the
 * module. Successful opens store the library's own handle in links_ and give out a key in its
 * place. Calls on a link take mutex_, turn the key back with Find, check the arguments and only
 * then enter the library.
 */
#include "link/loaded_library.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>

#include "link/call_checks.h"
#include "link/contract.h"
#include "link/controller_link.h"

namespace tolmek::link {

namespace {

// Writes the address into slot even when it is null, so that an absent optional call can be
// recognised later. Only a required one is added to missing, under its full name: "QX_" and
// "Close" give "QX_Close".
template <typename Fn>
void Take(const std::string& prefix, const SymbolLookup& lookup, const char* call, bool required, Fn* slot,
          std::vector<std::string>* missing) {
  const std::string name = prefix + call;
  void* symbol = lookup(name.c_str());
  // POSIX guarantees that a symbol's address converts to a function pointer.
  *slot = reinterpret_cast<Fn>(symbol);
  if (symbol == nullptr && required) missing->push_back(name);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The largest value that survives the narrowing to uint16_t; it bounds starts, counts and flash
// blocks.
constexpr std::uint32_t kMaxWord = 0xFFFF;
// The largest int32_t: a higher output number would turn negative in the casts of MC_GetOutput and
// MC_SetOutput.
constexpr std::uint32_t kMaxOutput = 0x7FFFFFFF;

// What a 16-bit start and count cannot carry, answered before the library
// is called.
Status CheckRange(std::uint32_t start, std::uint32_t count, const void* data) {
  // A count of 0 is a bad argument even when start is out of range too. Without the limits below,
  // a start of 65536 would be cut to 0 by the callers' casts.
  if (data == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  if (start > kMaxWord) return ERR_RANGE;
  if (count > kMaxWord) return ERR_FRAME_TOO_LARGE;
  return kOk;
}

// The reply buffer's last byte is a NUL whatever the library wrote.
void Terminate(char* text, std::uint32_t size) { text[size - 1] = '\0'; }

}  // namespace

// Does not stop at the first gap, so that the caller can name every missing call at once. The two
// entries marked false are optional; MC_ProbeCom and MC_SearchEth test those pointers before use.
std::vector<std::string> ResolveCalls(const std::string& prefix, const SymbolLookup& lookup, ControllerCalls* calls) {
  std::vector<std::string> missing;
  ControllerCalls& c = *calls;
  Take(prefix, lookup, "SetComDefaultBaud", true, &c.SetComDefaultBaud, &missing);
  Take(prefix, lookup, "OpenCom", true, &c.OpenCom, &missing);
  Take(prefix, lookup, "ProbeCom", false, &c.ProbeCom, &missing);
  Take(prefix, lookup, "OpenEth", true, &c.OpenEth, &missing);
  Take(prefix, lookup, "SearchEth", false, &c.SearchEth, &missing);
  Take(prefix, lookup, "Close", true, &c.Close, &missing);
  Take(prefix, lookup, "Execute", true, &c.Execute, &missing);
  Take(prefix, lookup, "ExecuteNoAck", true, &c.ExecuteNoAck, &missing);
  Take(prefix, lookup, "GetRegisters", true, &c.GetRegisters, &missing);
  Take(prefix, lookup, "SetRegisters", true, &c.SetRegisters, &missing);
  Take(prefix, lookup, "GetBits", true, &c.GetBits, &missing);
  Take(prefix, lookup, "SetBits", true, &c.SetBits, &missing);
  Take(prefix, lookup, "FlashReadFloats", true, &c.FlashReadFloats, &missing);
  Take(prefix, lookup, "FlashWriteFloats", true, &c.FlashWriteFloats, &missing);
  Take(prefix, lookup, "GetOutput", true, &c.GetOutput, &missing);
  Take(prefix, lookup, "SetOutput", true, &c.SetOutput, &missing);
  return missing;
}

// Compares with plain ASCII ranges, so the locale has no say. "QX_" and "_a1" pass; "1X" and "a-b"
// do not.
bool IsCallPrefix(const std::string& prefix) {
  if (prefix.empty() || (prefix[0] >= '0' && prefix[0] <= '9')) return false;
  for (const char c : prefix) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// Checks both texts before dlopen, since opening a module already runs its initialisers. A failure
// writes error, which must not be null; success leaves it untouched.
std::unique_ptr<LoadedClientLibrary> LoadedClientLibrary::Load(const std::string& path, const std::string& prefix,
                                                               std::string* error) {
  if (path.empty()) {
    *error = "no client library named";
    return nullptr;
  }
  if (!IsCallPrefix(prefix)) {
    *error = "client library prefix \"" + prefix + "\" cannot start a C name";
    return nullptr;
  }
  ::dlerror();
  // RTLD_NOW makes unresolved symbols fail here instead of during a later call; RTLD_LOCAL keeps
  // the module's symbols from resolving those of libraries loaded afterwards. The dlerror call
  // before it discards any older message.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    *error = "client library " + path + " does not load: " + (reason != nullptr ? reason : "unknown reason");
    return nullptr;
  }
  ControllerCalls calls;
  const std::vector<std::string> missing =
      ResolveCalls(prefix, [module](const char* name) { return ::dlsym(module, name); }, &calls);
  if (!missing.empty()) {
    ::dlclose(module);
    *error = "client library " + path + " lacks " + Joined(missing);
    return nullptr;
  }
  return std::make_unique<LoadedClientLibrary>(path, prefix, calls, module);
}

LoadedClientLibrary::LoadedClientLibrary(std::string path, std::string prefix, const ControllerCalls& calls,
                                         void* module)
    : path_(std::move(path)), prefix_(std::move(prefix)), calls_(calls), module_(module) {}

// Links are closed while the module is still loaded, because calls_ points into its code; dlclose
// must stay last. The statuses of these closes are dropped.
LoadedClientLibrary::~LoadedClientLibrary() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [ours, theirs] : links_) calls_.Close(theirs);
    links_.clear();
  }
  if (module_ != nullptr) ::dlclose(module_);
}

bool LoadedClientLibrary::Find(ControllerHandle handle, void** theirs) const {
  const auto it = links_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == links_.end()) return false;
  *theirs = it->second;
  return true;
}

ControllerHandle LoadedClientLibrary::Register(void* theirs) {
  // Our handles are keys, never reused, so that a closed one stays refused
  // and the library never sees a handle it has let go.
  const std::uintptr_t key = nextHandle_;
  // Handles run 0x100, 0x110, 0x120 and so on; starting above zero keeps them distinct from
  // nullptr, which marks a closed link.
  nextHandle_ += 0x10;
  links_.emplace(key, theirs);
  return reinterpret_cast<ControllerHandle>(key);
}

// A failed open yields nullptr even if the library wrote something into theirs. Must run with
// mutex_ held, because Register changes links_.
Status LoadedClientLibrary::Opened(Status status, void* theirs, ControllerHandle* handle) {
  *handle = status == kOk ? Register(theirs) : nullptr;
  return status;
}

Status LoadedClientLibrary::MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                                                 std::uint32_t stopBits) {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_.SetComDefaultBaud(baud, dataBits, parity, stopBits);
}

Status LoadedClientLibrary::MC_OpenCom(std::uint32_t port, ControllerHandle* handle) {
  if (handle == nullptr) return ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  const Status status = calls_.OpenCom(port, &theirs);
  return Opened(status, theirs, handle);
}

// The fallback spends one budget on two steps: with waitMs 500 and an open that took 120 ms, the
// read gets 380. OpenCom takes no limit of its own, so its time is only judged afterwards.
Status LoadedClientLibrary::MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) {
  if (handle == nullptr) return ERR_BAD_ARGUMENT;
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (calls_.ProbeCom != nullptr) {
    const Status status = calls_.ProbeCom(port, waitMs, &theirs);
    return Opened(status, theirs, handle);
  }

  *handle = nullptr;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  Status status = calls_.OpenCom(port, &theirs);
  if (status != kOk) return status;
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  // Equality counts as used up too. This test also protects the subtraction below: in unsigned
  // arithmetic, a spent larger than waitMs would wrap round to a huge timeout.
  if (spent >= static_cast<long long>(waitMs)) {
    calls_.Close(theirs);
    return ERR_TIMEOUT;
  }
  char command[32];
  std::snprintf(command, sizeof command, "?modbus_reg(%d)", static_cast<int>(contract::kRegScreenCode));
  char reply[64] = "";
  status = calls_.Execute(theirs, command, waitMs - static_cast<std::uint32_t>(spent), reply, sizeof reply);
  Terminate(reply, sizeof reply);
  int screen = 0;
  // A good status is not enough: a reply with no leading number, such as an empty one, counts as a
  // failure. The number itself is not used.
  if (status == kOk && !ParseLeadingInt(reply, screen)) status = ERR_BAD_REPLY;
  // theirs is not in links_ yet, so it has to be closed here; the destructor would not find it.
  if (status != kOk) {
    calls_.Close(theirs);
    return status;
  }
  *handle = Register(theirs);
  return kOk;
}

Status LoadedClientLibrary::MC_OpenEth(const char* address, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenEth(address, handle); s != kOk) return s;
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  const Status status = calls_.OpenEth(address, &theirs);
  return Opened(status, theirs, handle);
}

// The buffer is emptied before the test for SearchEth, so ERR_NOT_OFFERED comes with an empty
// text. That test needs no lock, since calls_ is const.
Status LoadedClientLibrary::MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) {
  if (const Status s = checks::CheckSearch(buffer, size); s != kOk) return s;
  buffer[0] = '\0';
  if (calls_.SearchEth == nullptr) return ERR_NOT_OFFERED;
  std::lock_guard<std::mutex> lock(mutex_);
  const Status status = calls_.SearchEth(buffer, size, waitMs);
  Terminate(buffer, size);
  return status;
}

// A second close of the same handle gives ERR_BAD_HANDLE even if the library failed the first one.
// Erasing under the lock means no other thread can find the link afterwards.
Status LoadedClientLibrary::MC_Close(ControllerHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  // Ours is gone whatever the library answers: the caller's link is closed.
  links_.erase(reinterpret_cast<std::uintptr_t>(handle));
  return calls_.Close(theirs);
}

// The handle is checked before the arguments, so a closed link answers ERR_BAD_HANDLE whatever
// else is wrong. A replySize of 0 must be refused because Terminate writes to text[size - 1].
// Emptying the reply first leaves an empty text when the library writes nothing.
Status LoadedClientLibrary::MC_Execute(ControllerHandle handle, const char* command, std::uint32_t timeoutMs,
                                       char* reply, std::uint32_t replySize) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (command == nullptr || reply == nullptr || replySize == 0) return ERR_BAD_ARGUMENT;
  reply[0] = '\0';
  const Status status = calls_.Execute(theirs, command, timeoutMs, reply, replySize);
  Terminate(reply, replySize);
  return status;
}

Status LoadedClientLibrary::MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t timeoutMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (command == nullptr) return ERR_BAD_ARGUMENT;
  return calls_.ExecuteNoAck(theirs, command, timeoutMs);
}

Status LoadedClientLibrary::MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                            std::uint16_t* words) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = CheckRange(start, count, words); s != kOk) return s;
  // Both casts are lossless because CheckRange has bounded the numbers.
  return calls_.GetRegisters(theirs, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count), words);
}

Status LoadedClientLibrary::MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                            const std::uint16_t* words) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = CheckRange(start, count, words); s != kOk) return s;
  return calls_.SetRegisters(theirs, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count), words);
}

Status LoadedClientLibrary::MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                       std::uint8_t* packed) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = CheckRange(start, count, packed); s != kOk) return s;
  return calls_.GetBits(theirs, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count), packed);
}

Status LoadedClientLibrary::MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                       const std::uint8_t* packed) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = CheckRange(start, count, packed); s != kOk) return s;
  return calls_.SetBits(theirs, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count), packed);
}

Status LoadedClientLibrary::MC_SetBitsWithin(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                             const std::uint8_t* packed, std::uint32_t timeoutMs) {
  static_cast<void>(timeoutMs);
  // No lock is taken here: MC_SetBits locks mutex_, and a std::mutex must not be locked twice by
  // the same thread.
  return MC_SetBits(handle, start, count, packed);
}

Status LoadedClientLibrary::MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                               float* floats, std::uint32_t* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckFlashRead(maxFloats, floats, count); s != kOk) return s;
  *count = 0;
  if (block > kMaxWord) return ERR_RANGE;
  // The library's count goes into a local and is then capped, so a caller can loop up to *count
  // without leaving floats: maxFloats 100 and 128 delivered give 100. It is set for a failing
  // status too.
  std::uint32_t delivered = 0;
  const Status status = calls_.FlashReadFloats(theirs, static_cast<std::uint16_t>(block), maxFloats, floats, &delivered);
  *count = delivered < maxFloats ? delivered : maxFloats;
  return status;
}

// Only block is narrowed to 16 bits and limited; count goes on as a 32-bit number with no upper
// bound here.
Status LoadedClientLibrary::MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                                const float* floats) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (floats == nullptr || count == 0) return ERR_BAD_ARGUMENT;
  if (block > kMaxWord) return ERR_RANGE;
  return calls_.FlashWriteFloats(theirs, static_cast<std::uint16_t>(block), count, floats);
}

Status LoadedClientLibrary::MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckGetOutput(value); s != kOk) return s;
  if (output > kMaxOutput) return ERR_RANGE;
  return calls_.GetOutput(theirs, static_cast<std::int32_t>(output), value);
}

Status LoadedClientLibrary::MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  void* theirs = nullptr;
  if (!Find(handle, &theirs)) return ERR_BAD_HANDLE;
  // 0x7FFFFFFF still passes, 0x80000000 does not. value is handed on unchecked.
  if (output > kMaxOutput) return ERR_RANGE;
  return calls_.SetOutput(theirs, static_cast<std::int32_t>(output), value);
}

}  // namespace tolmek::link
