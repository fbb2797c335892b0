/*
 * The controller calls: the C interface of a client library through which
 * Tolmek reaches a motion controller. A library offers each call under a
 * name made of a prefix and the call's name (MC_ for Tolmek's own
 * libtolmek-client, another for a maker's library); Tolmek loads it at run
 * time and resolves the names it needs (docs/controller-library.md).
 *
 * Every call returns a status: 0 is success, anything else is the library's
 * own code, which Tolmek passes on unchanged. Texts are GBK bytes ending in
 * a NUL. Packed bits carry the first address in bit 0 of byte 0.
 *
 * This header is the declaration of the MC_ names and, for a loader or a
 * library with another prefix, the types of the calls (tolmek_<Call>_fn).
 * It is C99 and C++.
 */
#ifndef TOLMEK_CONTROLLER_CALLS_H
#define TOLMEK_CONTROLLER_CALLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The types of the calls, for a loader that resolves them by name. */
typedef int32_t (*tolmek_SetComDefaultBaud_fn)(uint32_t baud, uint32_t data_bits, uint32_t parity,
                                               uint32_t stop_bits);
typedef int32_t (*tolmek_OpenCom_fn)(uint32_t port, void** handle);
typedef int32_t (*tolmek_ProbeCom_fn)(uint32_t port, uint32_t wait_ms, void** handle);
typedef int32_t (*tolmek_OpenEth_fn)(const char* address, void** handle);
typedef int32_t (*tolmek_SearchEth_fn)(char* buffer, uint32_t size, uint32_t wait_ms);
typedef int32_t (*tolmek_Close_fn)(void* handle);
typedef int32_t (*tolmek_Execute_fn)(void* handle, const char* command, uint32_t timeout_ms, char* reply,
                                     uint32_t reply_size);
typedef int32_t (*tolmek_ExecuteNoAck_fn)(void* handle, const char* command, uint32_t timeout_ms);
typedef int32_t (*tolmek_GetRegisters_fn)(void* handle, uint16_t start, uint16_t count, uint16_t* words);
typedef int32_t (*tolmek_SetRegisters_fn)(void* handle, uint16_t start, uint16_t count, const uint16_t* words);
typedef int32_t (*tolmek_GetBits_fn)(void* handle, uint16_t start, uint16_t count, uint8_t* packed);
typedef int32_t (*tolmek_SetBits_fn)(void* handle, uint16_t start, uint16_t count, const uint8_t* packed);
typedef int32_t (*tolmek_FlashReadFloats_fn)(void* handle, uint16_t block, uint32_t max_floats, float* floats,
                                             uint32_t* count);
typedef int32_t (*tolmek_FlashWriteFloats_fn)(void* handle, uint16_t block, uint32_t count, const float* floats);
typedef int32_t (*tolmek_GetOutput_fn)(void* handle, int32_t output, uint32_t* value);
typedef int32_t (*tolmek_SetOutput_fn)(void* handle, int32_t output, uint32_t value);

/* Line settings of later serial opens and probes: baud, data bits, parity
 * (0 none, 1 odd, 2 even) and stop bits (0 one, 2 two). */
int32_t MC_SetComDefaultBaud(uint32_t baud, uint32_t data_bits, uint32_t parity, uint32_t stop_bits);

/* Opens serial port COM port (numbered from 1); the link's handle on 0. */
int32_t MC_OpenCom(uint32_t port, void** handle);

/* Opens the port and answers 0, with a handle, only when a controller
 * answers on it within wait_ms. Optional: a loader without it opens the
 * port and reads register 450 within the wait. */
int32_t MC_ProbeCom(uint32_t port, uint32_t wait_ms, void** handle);

/* Opens a link over Ethernet to a dotted IPv4 address, with ":port" for a
 * controller on another port than the library's own. */
int32_t MC_OpenEth(const char* address, void** handle);

/* Looks for controllers on the network for wait_ms and writes the addresses
 * that answered into buffer, separated by blanks and ending in a NUL.
 * Optional. */
int32_t MC_SearchEth(char* buffer, uint32_t size, uint32_t wait_ms);

/* Closes the link; the handle is not used again. */
int32_t MC_Close(void* handle);

/* Runs a text in the controller's interpreter and waits at most timeout_ms
 * for its printed answer, which goes into reply (at most reply_size - 1
 * bytes and a NUL). The values of several comma-separated expressions come
 * back separated by tabs. */
int32_t MC_Execute(void* handle, const char* command, uint32_t timeout_ms, char* reply, uint32_t reply_size);

/* Sends a text to the interpreter without waiting for an answer. */
int32_t MC_ExecuteNoAck(void* handle, const char* command, uint32_t timeout_ms);

/* Reads or writes count 16-bit holding registers from start. */
int32_t MC_GetRegisters(void* handle, uint16_t start, uint16_t count, uint16_t* words);
int32_t MC_SetRegisters(void* handle, uint16_t start, uint16_t count, const uint16_t* words);

/* Reads or writes count bits from bit address start, packed
 * ((count + 7) / 8 bytes). */
int32_t MC_GetBits(void* handle, uint16_t start, uint16_t count, uint8_t* packed);
int32_t MC_SetBits(void* handle, uint16_t start, uint16_t count, const uint8_t* packed);

/* Reads up to max_floats floats of a flash block; count tells how many the
 * block gave. */
int32_t MC_FlashReadFloats(void* handle, uint16_t block, uint32_t max_floats, float* floats, uint32_t* count);

/* Replaces a flash block by count floats. */
int32_t MC_FlashWriteFloats(void* handle, uint16_t block, uint32_t count, const float* floats);

/* Reads or sets one output: value 0 or 1. */
int32_t MC_GetOutput(void* handle, int32_t output, uint32_t* value);
int32_t MC_SetOutput(void* handle, int32_t output, uint32_t value);

#ifdef __cplusplus
}
#endif

#endif /* TOLMEK_CONTROLLER_CALLS_H */
