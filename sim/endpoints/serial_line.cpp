#include "sim/endpoints/serial_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tolmek::sim {

namespace w = link::wire;

namespace {

// Read no further while this much waits for the paced line: the writer then
// waits as it would for a real line.
constexpr std::size_t kMaxArrived = 2 * w::kMaxFrame;
// Resynchronising rescans what a partial frame swallowed, start byte after
// start byte; noise full of false starts cannot make that unbounded.
constexpr std::size_t kResyncWork = 4u << 20;
// A paced writer woken a little late may catch up by this much.
constexpr auto kPacingSlack = std::chrono::milliseconds(5);

}  // namespace

link::Status SerialLine::Open(const std::string& linkPath, const Options& options, std::string* error) {
  options_ = options;
  out_ = OutQueue(options.maxQueued);
  ResetInput();
  return pty_.Open(linkPath, error);
}

void SerialLine::Close() {
  pty_.Close();
  ResetInput();
  out_.Clear();
}

void SerialLine::ResetInput() {
  decoder_.Reset();
  frameClock_.Reset();
  framesWaiting_ = false;
  arrived_.clear();
  held_.clear();
  heldStart_ = 0;
}

SerialLine::Clock::duration SerialLine::ByteTime() const {
  // 10 bits a byte: start bit, 8 data bits, stop bit.
  return std::chrono::nanoseconds(10'000'000'000LL / options_.baud);
}

short SerialLine::Events(Clock::time_point now) const {
  short events = 0;
  if (Waiting() < kMaxArrived) events |= POLLIN;
  if (!out_.empty() && (options_.baud == 0 || now >= txLineFree_)) events |= POLLOUT;
  return events;
}

SerialLine::Clock::time_point SerialLine::NextDue() const {
  // Requests left from the last turn are served in the next one at once.
  if (framesWaiting_) return Clock::time_point::min();
  auto due = Clock::time_point::max();
  if (options_.baud != 0 && !out_.empty()) due = std::min(due, txLineFree_);
  if (!arrived_.empty()) {
    const Chunk& first = arrived_.front();
    due = std::min(due, options_.baud == 0 ? first.arrived : std::max(rxLineFree_, first.arrived) + ByteTime());
  } else if (decoder_.buffered() != 0) {
    due = std::min(due, lastByte_ + options_.gap);
  }
  if (frameClock_.pending()) due = std::min(due, FrameDue());
  return due;
}

SerialLine::Clock::time_point SerialLine::FrameDue() const {
  // Until its length is in, a frame is known to be no shorter than its
  // longest header.
  std::size_t size = decoder_.PartialFrameSize();
  if (size == 0) size = 1 + w::kMaxLengthBytes;
  const Clock::duration lineTime = options_.baud == 0 ? Clock::duration::zero() : ByteTime() * static_cast<long>(size);
  return frameClock_.started() + options_.frameBound + lineTime;
}

void SerialLine::Service(Clock::time_point now, const FrameHandler& onFrame) {
  if (!open()) return;
  servedThisTurn_ = 0;
  turnStart_ = Clock::now();
  if (framesWaiting_) {
    framesWaiting_ = false;
    Drain(onFrame);
  }
  if (!framesWaiting_) {
    Receive(now);
    Release(now, onFrame);
  }
  // Nothing more came for a while and a frame is still incomplete: it was
  // noise, or a frame that lost bytes. What came after its start byte may
  // still hold whole requests.
  if (!framesWaiting_ && arrived_.empty() && decoder_.buffered() != 0 && now - lastByte_ >= options_.gap) {
    Resynchronise(onFrame);
  }
  // Bytes that keep coming, each within the gap of the last, do not keep a
  // frame open past its bound.
  GiveUpLateFrames(now, onFrame);
  Transmit(now);
}

void SerialLine::Receive(Clock::time_point now) {
  // What the line has carried already goes first, so the buffer stays near
  // what waits for it.
  if (heldStart_ != 0) {
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(heldStart_));
    heldStart_ = 0;
  }
  std::uint8_t buffer[16384];
  while (Waiting() < kMaxArrived) {
    const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    held_.insert(held_.end(), buffer, buffer + n);
    arrived_.push_back(Chunk{now, static_cast<std::size_t>(n), 0});
  }
}

void SerialLine::Release(Clock::time_point now, const FrameHandler& onFrame) {
  while (!arrived_.empty()) {
    Chunk& chunk = arrived_.front();
    std::size_t take = chunk.size - chunk.used;
    if (options_.baud != 0) {
      // The line carries the bytes one after another from when they were
      // sent (or from when it was free again).
      const auto start = std::max(rxLineFree_, chunk.arrived);
      if (now < start + ByteTime()) return;
      const auto carried = static_cast<std::size_t>((now - start) / ByteTime());
      take = std::min(take, carried);
      rxLineFree_ = start + ByteTime() * static_cast<long>(take);
    }
    lastByte_ = now;
    Decode(held_.data() + heldStart_, take, now, onFrame);
    heldStart_ += take;
    chunk.used += take;
    if (chunk.used < chunk.size) return;
    arrived_.pop_front();
    // The turn's budget is spent: the rest waits for the next turn.
    if (framesWaiting_) return;
  }
}

void SerialLine::Decode(const std::uint8_t* data, std::size_t size, Clock::time_point at,
                        const FrameHandler& onFrame) {
  frameClock_.Fed(size, at);
  decoder_.Feed(data, size);
  Drain(onFrame);
}

bool SerialLine::TurnSpent() const {
  return servedThisTurn_ != 0 &&
         (servedThisTurn_ >= options_.requestsPerTurn || Clock::now() - turnStart_ >= options_.turnBudget);
}

void SerialLine::Drain(const FrameHandler& onFrame) {
  for (;;) {
    if (TurnSpent()) {
      framesWaiting_ = true;
      return;
    }
    w::Frame frame;
    const w::DecodeResult result = decoder_.Next(&frame);
    if (result == w::DecodeResult::kNeedMore) {
      frameClock_.Settled(decoder_.buffered());
      break;
    }
    if (result == w::DecodeResult::kBadFrame) continue;  // noise: the decoder resynchronises
    onFrame(frame);
    ++servedThisTurn_;
  }
}

void SerialLine::Resynchronise(const FrameHandler& onFrame) {
  std::size_t work = 0;
  while (decoder_.buffered() != 0) {
    // The decoder holds a partial frame from its start byte on: give up that
    // start byte and look for the next one in what followed it.
    const std::size_t held = decoder_.buffered();
    work += held;
    if (held <= 1 || work > kResyncWork) {
      decoder_.Reset();
      frameClock_.Settled(0);
      break;
    }
    decoder_.DropPartialFrame();
    Drain(onFrame);
    if (framesWaiting_) break;  // the rest is looked at in the next turn
  }
}

void SerialLine::GiveUpLateFrames(Clock::time_point now, const FrameHandler& onFrame) {
  std::size_t work = 0;
  while (!framesWaiting_ && frameClock_.pending() && now >= FrameDue()) {
    const std::size_t held = decoder_.buffered();
    work += held;
    if (held <= 1 || work > kResyncWork) {
      decoder_.Reset();
      frameClock_.Settled(0);
      return;
    }
    // As after a pause: its start byte goes, and the bytes after it are
    // searched for the next start.
    decoder_.DropPartialFrame();
    Drain(onFrame);
  }
}

void SerialLine::Send(const std::uint8_t* data, std::size_t size) {
  if (out_.Append(data, size)) return;
  // Nobody reads the line: what waits is stale. Lose it, and what the
  // terminal holds unread, so that the next reader gets fresh replies.
  out_.Clear();
  pty_.DiscardUnread();
  ++discardedReplies_;
  out_.Append(data, size);
}

void SerialLine::Transmit(Clock::time_point now) {
  if (out_.empty()) return;
  if (options_.baud == 0) {
    if (out_.Flush(pty_.master(), false) != link::kOk) out_.Clear();
    return;
  }
  if (now < txLineFree_) return;
  // About 10 ms of line time at once.
  const std::size_t slice = std::max<std::size_t>(1, options_.baud / 1000);
  const std::size_t before = out_.size();
  if (out_.Flush(pty_.master(), false, slice) != link::kOk) {
    out_.Clear();
    return;
  }
  const std::size_t written = before - out_.size();
  const auto start = std::max(txLineFree_, now - kPacingSlack);
  txLineFree_ = start + ByteTime() * static_cast<long>(written);
}

}  // namespace tolmek::sim
