#pragma once
// The wire protocol between the client library and a controller
// (docs/protocol.md): frame encoder, incremental frame decoder and the payload
// helpers. Client and server use the same code.
//
// Frame: START, varint LENGTH, ID, then CALL (request) or zig-zag varint
// STATUS (reply), then the payload, then CRC-16 (little-endian) over every
// byte from LENGTH to the end of the payload. LENGTH counts the bytes from ID
// to the end of the payload.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/status.h"

namespace tolmek::link::wire {

inline constexpr std::uint16_t kDefaultTcpPort = 7421;
inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::uint8_t kStartByte = 0xA5;

// The largest flash block the protocol carries in one frame, in floats.
inline constexpr std::uint32_t kMaxFlashFloats = 16384;
// Largest payload: a whole flash block plus its block number (a varint of at
// most 5 bytes) with room to spare.
inline constexpr std::size_t kMaxPayload = kMaxFlashFloats * 4 + 16;
// ID + CALL/STATUS (status varint up to 5 bytes) + payload.
inline constexpr std::size_t kMaxBody = kMaxPayload + 6;
// START + LENGTH (3 bytes reach kMaxBody) + body + CRC.
inline constexpr std::size_t kMaxLengthBytes = 3;
inline constexpr std::size_t kMaxFrame = 1 + kMaxLengthBytes + kMaxBody + 2;

// Calls (the CALL byte of a request).
enum Call : std::uint8_t {
  kCallHello = 0x01,
  kCallExecute = 0x02,
  kCallExecuteNoAck = 0x03,  // the only call that is never answered
  kCallGetRegisters = 0x04,
  kCallSetRegisters = 0x05,
  kCallGetBits = 0x06,
  kCallSetBits = 0x07,
  kCallFlashRead = 0x08,
  kCallFlashWrite = 0x09,
  kCallGetOutput = 0x0A,
  kCallSetOutput = 0x0B,
  // Packed payloads (wire_pack.h), sent only to a peer that named the
  // feature in its hello.
  kCallFlashReadPacked = 0x0C,      // kFeaturePackedFloats: reply floats packed
  kCallFlashWritePacked = 0x0D,     // kFeaturePackedFloats: request floats packed
  kCallExecutePacked = 0x0E,        // kFeaturePackedText: command and reply text packed
  kCallExecuteNoAckPacked = 0x0F,   // kFeaturePackedText: command packed, never answered
};

// Features a hello offers and its reply agrees to (a varint of these bits
// after the version byte; a peer without it speaks none).
inline constexpr std::uint32_t kFeaturePackedFloats = 0x01;
inline constexpr std::uint32_t kFeaturePackedText = 0x02;
// The controller reads requests while it serves earlier ones and answers them
// in order, with up to kPipelineDepth requests of a link in flight.
inline constexpr std::uint32_t kFeaturePipeline = 0x04;
inline constexpr std::uint32_t kFeaturesSpoken = kFeaturePackedFloats | kFeaturePackedText | kFeaturePipeline;
// Requests a client keeps in flight on a link that agreed to kFeaturePipeline.
// Their replies (at most a whole block each) stay far inside what a
// controller queues for one link.
inline constexpr std::size_t kPipelineDepth = 8;

// The hello payload starts with these two bytes, then the version byte.
inline constexpr std::uint8_t kHelloMagic0 = 'T';
inline constexpr std::uint8_t kHelloMagic1 = 'K';

// UDP search datagrams (sent to and answered from the listen address and port).
// Probe:  'T' 'K' 'S' version nonce(4, little-endian)            8 bytes
// Answer: 'T' 'K' 'A' version nonce(4, little-endian) port(2, LE) 10 bytes
inline constexpr std::size_t kSearchProbeSize = 8;
inline constexpr std::size_t kSearchAnswerSize = 10;
void EncodeSearchProbe(std::uint32_t nonce, std::uint8_t* out);  // kSearchProbeSize bytes
bool DecodeSearchProbe(const std::uint8_t* data, std::size_t size, std::uint32_t* nonce);
void EncodeSearchAnswer(std::uint32_t nonce, std::uint16_t port, std::uint8_t* out);  // kSearchAnswerSize bytes
bool DecodeSearchAnswer(const std::uint8_t* data, std::size_t size, std::uint32_t* nonce, std::uint16_t* port);

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection,
// no final xor. crc("123456789") == 0x29B1.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0xFFFF);

inline std::uint32_t ZigZag(std::int32_t v) {
  return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}
inline std::int32_t UnZigZag(std::uint32_t v) {
  return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}
// Bytes an unsigned LEB128 varint of v takes (1 to 5).
std::size_t VarintSize(std::uint32_t v);
// Writes v as an unsigned LEB128 varint (VarintSize(v) bytes); returns the
// bytes written.
std::size_t WriteVarint(std::uint8_t* out, std::uint32_t v);

// Builds one frame in a buffer that is reused from frame to frame.
class FrameEncoder {
 public:
  FrameEncoder();
  void BeginRequest(std::uint8_t id, std::uint8_t call);
  void BeginReply(std::uint8_t id, Status status);
  void PutVarint(std::uint32_t v);
  void PutByte(std::uint8_t v) { PutBytes(&v, 1); }
  void PutU16(std::uint16_t v);
  void PutFloat(float v);
  void PutBytes(const void* data, std::size_t size);
  // Room for size payload bytes written by the caller; returns where they go.
  std::uint8_t* Reserve(std::size_t size);
  // Closes the frame. ERR_FRAME_TOO_LARGE when the payload exceeds kMaxPayload
  // (the frame is then unusable).
  Status Finish();
  const std::uint8_t* data() const { return buffer_.data() + frameStart_; }
  std::size_t size() const { return frameEnd_ - frameStart_; }
  std::size_t payloadSize() const;

 private:
  static constexpr std::size_t kHeaderRoom = 1 + kMaxLengthBytes;
  std::vector<std::uint8_t> buffer_;
  std::size_t bodyEnd_ = kHeaderRoom;
  std::size_t headEnd_ = kHeaderRoom;  // end of ID + CALL/STATUS
  std::size_t frameStart_ = 0;
  std::size_t frameEnd_ = 0;
  bool overflow_ = false;
};

// One decoded frame. payload points into the decoder's buffer and stays valid
// until the next call of Feed or Next.
struct Frame {
  std::uint8_t id = 0;
  std::uint8_t call = 0;   // requests
  Status status = 0;       // replies
  const std::uint8_t* payload = nullptr;
  std::size_t size = 0;
};

enum class Direction { kRequest, kReply };

enum class DecodeResult {
  kFrame,     // *frame holds the next frame
  kNeedMore,  // no whole frame buffered yet
  kBadFrame,  // a broken frame (length, CRC or header) was skipped
};

// Incremental decoder over a byte stream. Garbage before a start byte is
// dropped; after a broken frame the search for the next start byte begins one
// byte after the broken frame's start byte, so the stream resynchronises.
class FrameDecoder {
 public:
  explicit FrameDecoder(Direction direction);
  // Appends received bytes. Call Next until it answers kNeedMore before
  // feeding more, so the buffer stays near one frame in size.
  void Feed(const std::uint8_t* data, std::size_t size);
  DecodeResult Next(Frame* frame);
  // Gives up the partial frame that is buffered: its start byte is dropped
  // and the next call of Next searches the bytes after it. For a line where
  // a pause inside a frame means the frame lost bytes.
  void DropPartialFrame();
  void Reset();
  std::size_t buffered() const { return end_ - begin_ - pendingConsume_; }
  // After Next answered kNeedMore: the size of the frame whose start is
  // buffered, once its length is in; 0 before, and when nothing is buffered.
  std::size_t PartialFrameSize() const;
  std::uint64_t droppedBytes() const { return dropped_; }

 private:
  void Consume(std::size_t n);
  Direction direction_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::size_t pendingConsume_ = 0;
  std::uint64_t dropped_ = 0;
};

// Reads the fields of a payload; every read checks the remaining length.
class PayloadReader {
 public:
  PayloadReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool GetVarint(std::uint32_t* v);
  bool GetU16(std::uint16_t* v);
  bool GetFloat(float* v);
  bool GetByte(std::uint8_t* v);
  const std::uint8_t* position() const { return p_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
  void Skip(std::size_t n) { p_ += n < remaining() ? n : remaining(); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

void StoreU16(std::uint8_t* out, std::uint16_t v);
std::uint16_t LoadU16(const std::uint8_t* in);
void StoreFloat(std::uint8_t* out, float v);
float LoadFloat(const std::uint8_t* in);

}  // namespace tolmek::link::wire
