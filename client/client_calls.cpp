// libtolmek-client: the wire client behind the C interface of the controller
// calls (include/tolmek/controller_calls.h), so that Tolmek's own client is a
// library like any other that offers them.
//
// The calls' names are TOLMEK_CLIENT_PREFIX followed by the call's name
// (MC_ unless the build says otherwise). TOLMEK_CLIENT_WITHOUT_<Call> leaves
// a call out: libraries built so check how a loader treats a library that
// lacks one.
#include <tolmek/controller_calls.h>

#include <type_traits>

#include "link/client_library.h"
#include "link/wire_client.h"

#ifndef TOLMEK_CLIENT_PREFIX
#define TOLMEK_CLIENT_PREFIX MC_
#endif
#define TOLMEK_CLIENT_PASTE2(a, b) a##b
#define TOLMEK_CLIENT_PASTE(a, b) TOLMEK_CLIENT_PASTE2(a, b)
#define TOLMEK_CALL(name) TOLMEK_CLIENT_PASTE(TOLMEK_CLIENT_PREFIX, name)
#define TOLMEK_EXPORT extern "C" __attribute__((visibility("default")))
// Each definition has the type the header gives the call, whatever the prefix.
#define TOLMEK_CHECK_TYPE(name) \
  static_assert(std::is_same_v<decltype(&TOLMEK_CALL(name)), tolmek_##name##_fn>, #name " differs from the header")

namespace {

using tolmek::link::ControllerHandle;

// One wire client for the process, made at the first call.
tolmek::link::WireClientLibrary& Wire() {
  static tolmek::link::WireClientLibrary library;
  return library;
}

ControllerHandle Ours(void* handle) { return static_cast<ControllerHandle>(handle); }

// An open of the wire client with the caller's void* as the handle's place
// (null stays null, which the wire client refuses).
template <typename Open>
std::int32_t Opened(void** handle, Open open) {
  ControllerHandle opened = nullptr;
  const std::int32_t status = open(handle != nullptr ? &opened : nullptr);
  if (handle != nullptr) *handle = opened;
  return status;
}

}  // namespace

#ifndef TOLMEK_CLIENT_WITHOUT_SetComDefaultBaud
TOLMEK_EXPORT int32_t TOLMEK_CALL(SetComDefaultBaud)(uint32_t baud, uint32_t data_bits, uint32_t parity,
                                                     uint32_t stop_bits) {
  return Wire().MC_SetComDefaultBaud(baud, data_bits, parity, stop_bits);
}
TOLMEK_CHECK_TYPE(SetComDefaultBaud);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_OpenCom
TOLMEK_EXPORT int32_t TOLMEK_CALL(OpenCom)(uint32_t port, void** handle) {
  return Opened(handle, [&](ControllerHandle* opened) { return Wire().MC_OpenCom(port, opened); });
}
TOLMEK_CHECK_TYPE(OpenCom);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_ProbeCom
TOLMEK_EXPORT int32_t TOLMEK_CALL(ProbeCom)(uint32_t port, uint32_t wait_ms, void** handle) {
  return Opened(handle, [&](ControllerHandle* opened) { return Wire().MC_ProbeCom(port, wait_ms, opened); });
}
TOLMEK_CHECK_TYPE(ProbeCom);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_OpenEth
TOLMEK_EXPORT int32_t TOLMEK_CALL(OpenEth)(const char* address, void** handle) {
  return Opened(handle, [&](ControllerHandle* opened) { return Wire().MC_OpenEth(address, opened); });
}
TOLMEK_CHECK_TYPE(OpenEth);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_SearchEth
TOLMEK_EXPORT int32_t TOLMEK_CALL(SearchEth)(char* buffer, uint32_t size, uint32_t wait_ms) {
  return Wire().MC_SearchEth(buffer, size, wait_ms);
}
TOLMEK_CHECK_TYPE(SearchEth);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_Close
TOLMEK_EXPORT int32_t TOLMEK_CALL(Close)(void* handle) { return Wire().MC_Close(Ours(handle)); }
TOLMEK_CHECK_TYPE(Close);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_Execute
TOLMEK_EXPORT int32_t TOLMEK_CALL(Execute)(void* handle, const char* command, uint32_t timeout_ms, char* reply,
                                           uint32_t reply_size) {
  return Wire().MC_Execute(Ours(handle), command, timeout_ms, reply, reply_size);
}
TOLMEK_CHECK_TYPE(Execute);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_ExecuteNoAck
TOLMEK_EXPORT int32_t TOLMEK_CALL(ExecuteNoAck)(void* handle, const char* command, uint32_t timeout_ms) {
  return Wire().MC_ExecuteNoAck(Ours(handle), command, timeout_ms);
}
TOLMEK_CHECK_TYPE(ExecuteNoAck);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_GetRegisters
TOLMEK_EXPORT int32_t TOLMEK_CALL(GetRegisters)(void* handle, uint16_t start, uint16_t count, uint16_t* words) {
  return Wire().MC_GetRegisters(Ours(handle), start, count, words);
}
TOLMEK_CHECK_TYPE(GetRegisters);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_SetRegisters
TOLMEK_EXPORT int32_t TOLMEK_CALL(SetRegisters)(void* handle, uint16_t start, uint16_t count,
                                                const uint16_t* words) {
  return Wire().MC_SetRegisters(Ours(handle), start, count, words);
}
TOLMEK_CHECK_TYPE(SetRegisters);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_GetBits
TOLMEK_EXPORT int32_t TOLMEK_CALL(GetBits)(void* handle, uint16_t start, uint16_t count, uint8_t* packed) {
  return Wire().MC_GetBits(Ours(handle), start, count, packed);
}
TOLMEK_CHECK_TYPE(GetBits);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_SetBits
TOLMEK_EXPORT int32_t TOLMEK_CALL(SetBits)(void* handle, uint16_t start, uint16_t count, const uint8_t* packed) {
  return Wire().MC_SetBits(Ours(handle), start, count, packed);
}
TOLMEK_CHECK_TYPE(SetBits);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_FlashReadFloats
TOLMEK_EXPORT int32_t TOLMEK_CALL(FlashReadFloats)(void* handle, uint16_t block, uint32_t max_floats, float* floats,
                                                   uint32_t* count) {
  return Wire().MC_FlashReadFloats(Ours(handle), block, max_floats, floats, count);
}
TOLMEK_CHECK_TYPE(FlashReadFloats);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_FlashWriteFloats
TOLMEK_EXPORT int32_t TOLMEK_CALL(FlashWriteFloats)(void* handle, uint16_t block, uint32_t count,
                                                    const float* floats) {
  return Wire().MC_FlashWriteFloats(Ours(handle), block, count, floats);
}
TOLMEK_CHECK_TYPE(FlashWriteFloats);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_GetOutput
TOLMEK_EXPORT int32_t TOLMEK_CALL(GetOutput)(void* handle, int32_t output, uint32_t* value) {
  // A negative output number is no output: the wire client answers ERR_RANGE.
  return Wire().MC_GetOutput(Ours(handle), static_cast<uint32_t>(output), value);
}
TOLMEK_CHECK_TYPE(GetOutput);
#endif

#ifndef TOLMEK_CLIENT_WITHOUT_SetOutput
TOLMEK_EXPORT int32_t TOLMEK_CALL(SetOutput)(void* handle, int32_t output, uint32_t value) {
  return Wire().MC_SetOutput(Ours(handle), static_cast<uint32_t>(output), value);
}
TOLMEK_CHECK_TYPE(SetOutput);
#endif
