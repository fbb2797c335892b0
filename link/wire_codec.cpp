/*
 * Packs requests and replies into checksummed frames and finds them again in a byte stream that
 * may hold noise or cut frames. A frame is a start byte, the body's length as a varint, the body,
 * and a CRC. The body holds an id, then a call byte (request) or a status (reply), then the
 * payload. A sender calls a Begin method, the Put methods and Finish, in that order; a receiver
 * calls Feed, then Next until it needs more, and walks the payload with PayloadReader. Search
 * packets are separate, of fixed size and without a CRC.
 */
#include "link/wire_codec.h"

#include <array>
#include <cstring>

namespace tolmek::link::wire {

namespace {

// Entry i is what the CRC register holds after byte i has gone through eight shifts, top bit
// first. For i = 1, 0x0100 reaches 0x8000 after seven shifts, and the eighth pushes that bit out
// and leaves 0x1021.
constexpr std::array<std::uint16_t, 256> MakeCrcTable() {
  std::array<std::uint16_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : (crc << 1));
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrcTable = MakeCrcTable();

// Parses a varint of at most maxBytes bytes. Returns the bytes used, 0 when
// more input is needed, or -1 when it is longer than allowed or overflows.
int ParseVarint(const std::uint8_t* p, std::size_t avail, std::size_t maxBytes, std::uint32_t* value) {
  // 64 bits wide because a fifth byte carries bits 28 to 34; in 32 bits the excess would vanish
  // and the overflow test below could not see it.
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < maxBytes; ++i) {
    if (i >= avail) return 0;
    v |= static_cast<std::uint64_t>(p[i] & 0x7F) << (7 * i);
    if ((p[i] & 0x80) == 0) {
      if (v > 0xFFFFFFFFu) return -1;
      // Reject padded encodings (a last byte of 0 after the first) so that
      // every value has exactly one encoding.
      if (i > 0 && p[i] == 0) return -1;
      *value = static_cast<std::uint32_t>(v);
      return static_cast<int>(i + 1);
    }
  }
  // All maxBytes bytes asked for another one, so more input cannot help.
  return -1;
}

}  // namespace

// A long run can be summed in pieces by passing one call's result as the next call's crc.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size, std::uint16_t crc) {
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
  }
  return crc;
}

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 gives 0xAC 0x02.
// out needs room for up to 5 bytes.
std::size_t WriteVarint(std::uint8_t* out, std::uint32_t v) {
  std::size_t n = 0;
  while (v >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(v);
  return n;
}

// Must agree with WriteVarint: 127 takes 1 byte, 128 takes 2, 16384 takes 3.
std::size_t VarintSize(std::uint32_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// Low byte first whatever the host's order: 0x1234 is stored as 34 12.
void StoreU16(std::uint8_t* out, std::uint16_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t LoadU16(const std::uint8_t* in) {
  return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

// Sends the bit pattern, not a rounded number: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
void StoreFloat(std::uint8_t* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  out[0] = static_cast<std::uint8_t>(bits);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
  out[2] = static_cast<std::uint8_t>(bits >> 16);
  out[3] = static_cast<std::uint8_t>(bits >> 24);
}

float LoadFloat(const std::uint8_t* in) {
  // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more would
  // shift into the sign bit.
  const std::uint32_t bits = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
                             (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

namespace {
void StoreU32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t LoadU32(const std::uint8_t* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return v;
}
}  // namespace

void EncodeSearchProbe(std::uint32_t nonce, std::uint8_t* out) {
  out[0] = 'T';
  out[1] = 'K';
  out[2] = 'S';
  out[3] = kProtocolVersion;
  StoreU32(out + 4, nonce);
}

bool DecodeSearchProbe(const std::uint8_t* data, std::size_t size, std::uint32_t* nonce) {
  // The size is tested first, so a short packet is not read past its end. The version byte is not
  // compared here, so a probe of another version still decodes; DecodeSearchAnswer does compare
  // it.
  if (size != kSearchProbeSize || data[0] != 'T' || data[1] != 'K' || data[2] != 'S') return false;
  *nonce = LoadU32(data + 4);
  return true;
}

void EncodeSearchAnswer(std::uint32_t nonce, std::uint16_t port, std::uint8_t* out) {
  out[0] = 'T';
  out[1] = 'K';
  // The third letter is what tells an answer from a probe, which has 'S' there.
  out[2] = 'A';
  out[3] = kProtocolVersion;
  StoreU32(out + 4, nonce);
  StoreU16(out + 8, port);
}

bool DecodeSearchAnswer(const std::uint8_t* data, std::size_t size, std::uint32_t* nonce, std::uint16_t* port) {
  if (size != kSearchAnswerSize || data[0] != 'T' || data[1] != 'K' || data[2] != 'A') return false;
  if (data[3] != kProtocolVersion) return false;
  *nonce = LoadU32(data + 4);
  *port = LoadU16(data + 8);
  return true;
}

// ---- FrameEncoder ----

FrameEncoder::FrameEncoder() { buffer_.resize(kMaxFrame); }

// The body starts at kHeaderRoom, leaving space in front for the start byte and a length known
// only in Finish. Clearing overflow_ makes the encoder usable again after a frame that was too
// large.
void FrameEncoder::BeginRequest(std::uint8_t id, std::uint8_t call) {
  overflow_ = false;
  buffer_[kHeaderRoom] = id;
  buffer_[kHeaderRoom + 1] = call;
  headEnd_ = bodyEnd_ = kHeaderRoom + 2;
  frameStart_ = frameEnd_ = 0;
}

void FrameEncoder::BeginReply(std::uint8_t id, Status status) {
  overflow_ = false;
  buffer_[kHeaderRoom] = id;
  // The status takes 1 to 5 bytes, so the payload's start varies and headEnd_ records it.
  const std::size_t n = WriteVarint(buffer_.data() + kHeaderRoom + 1, ZigZag(status));
  headEnd_ = bodyEnd_ = kHeaderRoom + 1 + n;
  frameStart_ = frameEnd_ = 0;
}

// A refusal sticks: later requests fail too, even small ones that would fit, so callers may ignore
// single failures and check Finish alone. The space returned may hold bytes of an earlier frame
// and must be filled completely.
std::uint8_t* FrameEncoder::Reserve(std::size_t size) {
  // Keep two bytes for the CRC after the largest body.
  if (overflow_ || size > kMaxPayload || payloadSize() + size > kMaxPayload) {
    overflow_ = true;
    return nullptr;
  }
  std::uint8_t* p = buffer_.data() + bodyEnd_;
  bodyEnd_ += size;
  return p;
}

std::size_t FrameEncoder::payloadSize() const { return bodyEnd_ - headEnd_; }

void FrameEncoder::PutVarint(std::uint32_t v) {
  std::uint8_t tmp[5];
  const std::size_t n = WriteVarint(tmp, v);
  PutBytes(tmp, n);
}

void FrameEncoder::PutU16(std::uint16_t v) {
  if (std::uint8_t* p = Reserve(2)) StoreU16(p, v);
}

void FrameEncoder::PutFloat(float v) {
  if (std::uint8_t* p = Reserve(4)) StoreFloat(p, v);
}

void FrameEncoder::PutBytes(const void* data, std::size_t size) {
  // An empty piece may come with a null pointer, which memcpy must not be given.
  if (size == 0) return;
  if (std::uint8_t* p = Reserve(size)) std::memcpy(p, data, size);
}

Status FrameEncoder::Finish() {
  if (overflow_) return ERR_FRAME_TOO_LARGE;
  const std::size_t bodySize = bodyEnd_ - kHeaderRoom;
  std::uint8_t len[5];
  const std::size_t lenSize = WriteVarint(len, static_cast<std::uint32_t>(bodySize));
  // The header is laid backwards from the body, so the body never moves. A body of 200 bytes has a
  // 2-byte length, and the frame begins 3 bytes before it.
  frameStart_ = kHeaderRoom - lenSize - 1;
  buffer_[frameStart_] = kStartByte;
  std::memcpy(buffer_.data() + frameStart_ + 1, len, lenSize);
  // Covers the length and the body but not the start byte; Next must sum the same span.
  const std::uint16_t crc = Crc16(buffer_.data() + frameStart_ + 1, lenSize + bodySize);
  StoreU16(buffer_.data() + bodyEnd_, crc);
  frameEnd_ = bodyEnd_ + 2;
  return kOk;
}

// ---- FrameDecoder ----

FrameDecoder::FrameDecoder(Direction direction) : direction_(direction) { buffer_.reserve(2 * kMaxFrame); }

void FrameDecoder::Reset() {
  begin_ = end_ = pendingConsume_ = 0;
  buffer_.clear();
}

// Gives up on an unfinished frame by dropping a single byte, so the next scan can find a real
// frame inside what a false length had claimed. A frame already delivered is removed first and not
// counted as dropped.
void FrameDecoder::DropPartialFrame() {
  if (pendingConsume_ != 0) {
    Consume(pendingConsume_);
    pendingConsume_ = 0;
  }
  if (begin_ == end_) return;
  dropped_ += 1;
  Consume(1);
}

void FrameDecoder::Consume(std::size_t n) {
  begin_ += n;
  // Rewinding an emptied buffer spares Feed the move to the front.
  if (begin_ == end_) begin_ = end_ = 0;
}

// Ends the life of the last frame's payload pointer, since the bytes may move or the buffer be
// reallocated.
void FrameDecoder::Feed(const std::uint8_t* data, std::size_t size) {
  if (pendingConsume_ != 0) {
    Consume(pendingConsume_);
    pendingConsume_ = 0;
  }
  if (size == 0) return;
  // Move the unread rest to the front before growing, so the buffer never
  // holds more than the unread bytes plus this piece.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + size) buffer_.resize(end_ + size);
  std::memcpy(buffer_.data() + end_, data, size);
  end_ += size;
}

// Gives the whole size the header claims, not what is missing: a 10-byte body gives 1 + 1 + 10 + 2
// = 14. It is 0 while the length cannot be read, and a frame already delivered is skipped.
std::size_t FrameDecoder::PartialFrameSize() const {
  const std::size_t start = begin_ + pendingConsume_;
  if (end_ - start < 2 || buffer_[start] != kStartByte) return 0;
  std::uint32_t bodySize = 0;
  const int lenSize = ParseVarint(buffer_.data() + start + 1, end_ - start - 1, kMaxLengthBytes, &bodySize);
  if (lenSize <= 0) return 0;
  return 1 + static_cast<std::size_t>(lenSize) + bodySize + 2;
}

DecodeResult FrameDecoder::Next(Frame* frame) {
  // The previous frame is removed only now because its payload pointed into the buffer until this
  // call.
  if (pendingConsume_ != 0) {
    Consume(pendingConsume_);
    pendingConsume_ = 0;
  }
  // Skip to the next start byte.
  const std::uint8_t* base = buffer_.data();
  std::size_t skipped = 0;
  while (begin_ + skipped < end_ && base[begin_ + skipped] != kStartByte) ++skipped;
  if (skipped != 0) {
    dropped_ += skipped;
    Consume(skipped);
  }
  const std::size_t avail = end_ - begin_;
  if (avail < 2) return DecodeResult::kNeedMore;
  const std::uint8_t* p = buffer_.data() + begin_;

  std::uint32_t bodySize = 0;
  const int lenSize = ParseVarint(p + 1, avail - 1, kMaxLengthBytes, &bodySize);
  if (lenSize == 0) return DecodeResult::kNeedMore;
  // The smallest body is ID + CALL (or ID + one status byte).
  if (lenSize < 0 || bodySize < 2 || bodySize > kMaxBody) {
    dropped_ += 1;
    // Only the start byte goes, not the claimed frame: the length itself may be damaged, and a
    // true start byte may follow closely.
    Consume(1);
    return DecodeResult::kBadFrame;
  }
  const std::size_t frameSize = 1 + static_cast<std::size_t>(lenSize) + bodySize + 2;
  // A damaged but plausible length can keep the decoder here until that many bytes arrive;
  // DropPartialFrame is the way out.
  if (avail < frameSize) return DecodeResult::kNeedMore;

  const std::uint8_t* body = p + 1 + lenSize;
  const std::uint16_t crc = Crc16(p + 1, static_cast<std::size_t>(lenSize) + bodySize);
  if (crc != LoadU16(body + bodySize)) {
    dropped_ += 1;
    Consume(1);
    return DecodeResult::kBadFrame;
  }

  Frame out;
  out.id = body[0];
  std::size_t head = 2;
  if (direction_ == Direction::kRequest) {
    out.call = body[1];
  } else {
    std::uint32_t zz = 0;
    const int n = ParseVarint(body + 1, bodySize - 1, 5, &zz);
    // The body is complete here, so a status cut short (0) is an error and not a reason to wait.
    if (n <= 0) {
      dropped_ += 1;
      Consume(1);
      return DecodeResult::kBadFrame;
    }
    out.status = UnZigZag(zz);
    head = 1 + static_cast<std::size_t>(n);
  }
  // Points into buffer_ without a copy, so it holds only until the next call to Next, Feed, Reset
  // or DropPartialFrame.
  out.payload = body + head;
  out.size = bodySize - head;
  if (out.size > kMaxPayload) {
    dropped_ += 1;
    Consume(1);
    return DecodeResult::kBadFrame;
  }
  *frame = out;
  pendingConsume_ = frameSize;
  return DecodeResult::kFrame;
}

// ---- PayloadReader ----

bool PayloadReader::GetVarint(std::uint32_t* v) {
  // Cut short and malformed both fail, as the payload is whole and no more bytes will come. The
  // position stays put on failure, as in the other Get methods.
  const int n = ParseVarint(p_, remaining(), 5, v);
  if (n <= 0) return false;
  p_ += n;
  return true;
}

bool PayloadReader::GetU16(std::uint16_t* v) {
  if (remaining() < 2) return false;
  *v = LoadU16(p_);
  p_ += 2;
  return true;
}

bool PayloadReader::GetFloat(float* v) {
  if (remaining() < 4) return false;
  *v = LoadFloat(p_);
  p_ += 4;
  return true;
}

bool PayloadReader::GetByte(std::uint8_t* v) {
  if (remaining() < 1) return false;
  *v = *p_++;
  return true;
}

}  // namespace tolmek::link::wire
