#pragma once
// Status codes of the client library and the access layer. Every call returns
// a signed 32-bit status; 0 is success. docs/protocol.md lists the codes.
#include <cstdint>

namespace tolmek::link {

using Status = std::int32_t;

inline constexpr Status kOk = 0;

// Client library (20000 range).
inline constexpr Status ERR_TIMEOUT = 20001;          // no reply within the call's wait
inline constexpr Status ERR_LINK_CLOSED = 20002;      // the peer closed the link, or it broke
inline constexpr Status ERR_REFUSED = 20003;          // the open was refused or the device is missing
inline constexpr Status ERR_BAD_REPLY = 20004;        // a reply that does not decode or does not fit the call
inline constexpr Status ERR_BAD_HANDLE = 20005;       // a handle that is not open
inline constexpr Status ERR_FRAME_TOO_LARGE = 20006;  // the request or reply would exceed the frame limit
inline constexpr Status ERR_BAD_ARGUMENT = 20007;     // null pointer, zero-size buffer, count out of range
inline constexpr Status ERR_VERSION = 20008;          // the peer speaks another protocol version
inline constexpr Status ERR_BAD_ADDRESS = 20009;      // address text that is no dotted IPv4 address[:port]
inline constexpr Status ERR_COMMAND = 20010;          // the controller refused the command text
inline constexpr Status ERR_RANGE = 20011;            // register, bit, output or block outside the controller's range
inline constexpr Status ERR_REPLY_TOO_LONG = 20012;   // reply text longer than the caller's buffer (truncated)
inline constexpr Status ERR_SEARCH = 20013;           // the search socket could not be used
inline constexpr Status ERR_IO = 20014;               // a local read or write on the transport failed
inline constexpr Status ERR_NOT_OFFERED = 20015;      // the loaded client library offers no such call
inline constexpr Status ERR_FLASH_MORE = 20030;       // flash block holds more floats than were asked for

// Access layer (30000 range).
inline constexpr Status ERR_EMPTY_REPLY = 30000;
inline constexpr Status ERR_BAD_RANGE = 30002;

// Statuses that say the link failed rather than the controller refused: a
// call after one of them cannot be expected to get through.
constexpr bool IsLinkFailure(Status status) {
  return status == ERR_TIMEOUT || status == ERR_LINK_CLOSED || status == ERR_BAD_REPLY || status == ERR_BAD_HANDLE ||
         status == ERR_IO;
}

}  // namespace tolmek::link
