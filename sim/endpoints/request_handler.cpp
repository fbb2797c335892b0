/*
 * Turns one decoded frame into at most one finished reply. Handle takes the two calls without
 * reply itself and passes the others to Serve, which checks the payload, calls the service and, on
 * success, begins and fills the reply. Errors come back as a plain status, from which Handle
 * builds the error reply, so the branches of Serve need not encode one. The decoded arguments and
 * results pass through buffers that are members and are reused from request to request, so a
 * handler serves one request at a time.
 */
#include "sim/endpoints/request_handler.h"

#include "link/call_checks.h"
#include "link/wire_pack.h"

#include <algorithm>
#include <string_view>

namespace tolmek::sim {

namespace w = link::wire;
using link::ERR_BAD_ARGUMENT;
using link::ERR_FRAME_TOO_LARGE;
using link::ERR_VERSION;
using link::kOk;

// The buffers get their full size here once, so the branches of Serve check a count against the
// limit and then use them without resizing.
RequestHandler::RequestHandler(ControllerService& service) : service_(service) {
  // The sizes of one call are those every client library checks.
  words_.resize(link::checks::kMaxReadRegisters);
  bits_.resize(link::checks::kMaxReadBits / 8);
  floats_.resize(link::checks::kMaxFlashFloats);
  text_.reserve(4096);
  command_.reserve(4096);
  packed_.reserve(w::kMaxPayload);
}

RequestHandler::Outcome RequestHandler::Handle(const w::Frame& request, w::FrameEncoder& reply, bool* helloDone) {
  if (request.call == w::kCallExecuteNoAck) {
    // Before the handshake the command is dropped silently, since this call has no reply that
    // could carry ERR_VERSION.
    if (helloDone != nullptr && !*helloDone) return Outcome::kNoReply;
    service_.Execute(std::string_view(reinterpret_cast<const char*>(request.payload), request.size), nullptr);
    return Outcome::kNoReply;
  }
  if (request.call == w::kCallExecuteNoAckPacked) {
    if (helloDone != nullptr && !*helloDone) return Outcome::kNoReply;
    // A text that does not unpack is dropped: there is no reply to refuse it in.
    if (w::UnpackText(request.payload, request.size, w::kMaxPayload, &command_)) service_.Execute(command_, nullptr);
    return Outcome::kNoReply;
  }
  // The reply's payload is written after its status, so serve into the
  // encoder first and put the status in front when it is known.
  const Status status = Serve(request, reply, helloDone);
  // ERR_FLASH_MORE is no failure here: Serve has already begun a reply with that status and put
  // floats in it, which must go out as they are.
  const bool flashMore = (request.call == w::kCallFlashRead || request.call == w::kCallFlashReadPacked) &&
                         status == link::ERR_FLASH_MORE;
  if (status != kOk && !flashMore) {
    // Serve can also fail after it began a reply, for example when Reserve returns null, so the
    // reply is begun again with the error status.
    reply.BeginReply(request.id, status);
    // A refused hello still names the version spoken here, so the client can tell what it has met.
    if (request.call == w::kCallHello) reply.PutByte(w::kProtocolVersion);
  }
  // A reply that cannot be finished is replaced by one with a status and no payload, so the client
  // still gets an answer under its request id.
  if (reply.Finish() != kOk) {
    reply.BeginReply(request.id, ERR_FRAME_TOO_LARGE);
    reply.Finish();
  }
  return Outcome::kReply;
}

// On kOk or ERR_FLASH_MORE the reply has been begun and filled; on any other status its content
// does not count and Handle replaces it. Arguments are checked before the service is called, so a
// malformed request changes nothing in the controller.
Status RequestHandler::Serve(const w::Frame& request, w::FrameEncoder& reply, bool* helloDone) {
  w::PayloadReader in(request.payload, request.size);
  if (request.call == w::kCallHello) {
    std::uint8_t magic0 = 0, magic1 = 0, version = 0;
    if (!in.GetByte(&magic0) || !in.GetByte(&magic1) || !in.GetByte(&version) || magic0 != w::kHelloMagic0 ||
        magic1 != w::kHelloMagic1 || version != w::kProtocolVersion) {
      return ERR_VERSION;
    }
    // The features the client offers follow; a client without them gets
    // the version alone, as it always did. Later bytes are left for later
    // extensions.
    std::uint32_t offered = 0;
    // A features field that does not decode is treated like a missing one: the hello still
    // succeeds and the answer holds the version alone.
    const bool withFeatures = in.remaining() != 0 && in.GetVarint(&offered);
    if (helloDone != nullptr) *helloDone = true;
    reply.BeginReply(request.id, kOk);
    reply.PutByte(w::kProtocolVersion);
    // Only features known to both sides are confirmed: an offer of 6 against a spoken set of 3
    // would give 2.
    if (withFeatures) reply.PutVarint(offered & w::kFeaturesSpoken);
    return kOk;
  }
  // Placed after the hello branch, so that hello itself can get through on a new link.
  if (helloDone != nullptr && !*helloDone) return ERR_VERSION;

  switch (request.call) {
    case w::kCallExecute:
      return ServeExecute(request.id, std::string_view(reinterpret_cast<const char*>(request.payload), request.size),
                          false, reply);
    case w::kCallExecutePacked:
      // The text stays in command_ while it is executed; ServeExecute writes only to text_ and
      // packed_, so its view remains valid.
      if (!w::UnpackText(request.payload, request.size, w::kMaxPayload, &command_)) return ERR_BAD_ARGUMENT;
      return ServeExecute(request.id, command_, true, reply);
    case w::kCallGetRegisters: {
      std::uint32_t start = 0, count = 0;
      if (!in.GetVarint(&start) || !in.GetVarint(&count) || in.remaining() != 0 || count == 0) return ERR_BAD_ARGUMENT;
      // Must come before the service call, which writes count words into a buffer of just this
      // many.
      if (count > link::checks::kMaxReadRegisters) return ERR_FRAME_TOO_LARGE;
      const Status status = service_.GetRegisters(start, count, words_.data());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      std::uint8_t* p = reply.Reserve(static_cast<std::size_t>(count) * 2);
      if (p == nullptr) return ERR_FRAME_TOO_LARGE;
      for (std::uint32_t i = 0; i < count; ++i) w::StoreU16(p + 2 * i, words_[i]);
      return kOk;
    }
    case w::kCallSetRegisters: {
      std::uint32_t start = 0, count = 0;
      // The payload must match the count exactly, so 3 registers need 6 bytes after the two
      // numbers. That is why the reads in the loop below need no check of their own.
      if (!in.GetVarint(&start) || !in.GetVarint(&count) || count == 0 || count > words_.size() ||
          in.remaining() != static_cast<std::size_t>(count) * 2) {
        return ERR_BAD_ARGUMENT;
      }
      for (std::uint32_t i = 0; i < count; ++i) in.GetU16(&words_[i]);
      const Status status = service_.SetRegisters(start, count, words_.data());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      return kOk;
    }
    case w::kCallGetBits: {
      std::uint32_t start = 0, count = 0;
      if (!in.GetVarint(&start) || !in.GetVarint(&count) || in.remaining() != 0 || count == 0) return ERR_BAD_ARGUMENT;
      if (count > link::checks::kMaxReadBits) return ERR_FRAME_TOO_LARGE;
      const std::size_t bytes = link::checks::PackedBytes(count);
      // The buffer still has bits of an earlier request; zeroing it keeps them out of any position
      // the service does not write, such as the spare bits of the last byte.
      std::fill_n(bits_.begin(), bytes, 0);
      const Status status = service_.GetBits(start, count, bits_.data());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      reply.PutBytes(bits_.data(), bytes);
      return kOk;
    }
    case w::kCallSetBits: {
      std::uint32_t start = 0, count = 0;
      if (!in.GetVarint(&start) || !in.GetVarint(&count) || count == 0) return ERR_BAD_ARGUMENT;
      if (in.remaining() != link::checks::PackedBytes(count)) return ERR_BAD_ARGUMENT;
      // The packed bits are handed over straight from the request's payload, without a copy, so
      // the frame must stay intact during the call.
      const Status status = service_.SetBits(start, count, in.position());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      return kOk;
    }
    case w::kCallFlashRead:
    case w::kCallFlashReadPacked: {
      std::uint32_t block = 0, maxFloats = 0;
      if (!in.GetVarint(&block) || !in.GetVarint(&maxFloats) || in.remaining() != 0 || maxFloats == 0) {
        return ERR_BAD_ARGUMENT;
      }
      maxFloats = link::checks::FlashFloatsAsked(maxFloats);
      std::uint32_t count = 0;
      const Status status = service_.FlashReadFloats(block, maxFloats, floats_.data(), &count);
      if (status != kOk && status != link::ERR_FLASH_MORE) return status;
      // Whatever count the service reports, no more floats than were asked for are encoded.
      count = std::min(count, maxFloats);
      // The status is passed on rather than kOk, so the client learns from ERR_FLASH_MORE that the
      // block has more than this reply holds.
      reply.BeginReply(request.id, status);
      if (request.call == w::kCallFlashReadPacked) {
        packed_.clear();
        w::PackFloats(floats_.data(), count, &packed_);
        if (packed_.size() > w::kMaxPayload) return ERR_FRAME_TOO_LARGE;
        reply.PutBytes(packed_.data(), packed_.size());
        return status;
      }
      std::uint8_t* p = reply.Reserve(static_cast<std::size_t>(count) * 4);
      if (p == nullptr) return ERR_FRAME_TOO_LARGE;
      for (std::uint32_t i = 0; i < count; ++i) w::StoreFloat(p + 4 * i, floats_[i]);
      return status;
    }
    case w::kCallFlashWrite: {
      std::uint32_t block = 0;
      // The number of floats is not sent but follows from the length: 12 bytes after the block
      // number are 3 floats, while 10 bytes are refused.
      if (!in.GetVarint(&block) || in.remaining() == 0 || in.remaining() % 4 != 0) return ERR_BAD_ARGUMENT;
      const auto count = static_cast<std::uint32_t>(in.remaining() / 4);
      if (count > w::kMaxFlashFloats) return ERR_FRAME_TOO_LARGE;
      for (std::uint32_t i = 0; i < count; ++i) in.GetFloat(&floats_[i]);
      const Status status = service_.FlashWriteFloats(block, count, floats_.data());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      return kOk;
    }
    case w::kCallFlashWritePacked: {
      std::uint32_t block = 0;
      std::uint32_t count = 0;
      // The packed form carries its own count; the limit passed in bounds what is written to
      // floats_, and a write of no floats is refused as in the plain form.
      if (!in.GetVarint(&block) ||
          !w::UnpackFloats(in.position(), in.remaining(), floats_.data(), w::kMaxFlashFloats, &count) || count == 0) {
        return ERR_BAD_ARGUMENT;
      }
      const Status status = service_.FlashWriteFloats(block, count, floats_.data());
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      return kOk;
    }
    case w::kCallGetOutput: {
      std::uint32_t output = 0;
      if (!in.GetVarint(&output) || in.remaining() != 0) return ERR_BAD_ARGUMENT;
      std::uint32_t value = 0;
      const Status status = service_.GetOutput(output, &value);
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      reply.PutVarint(value);
      return kOk;
    }
    case w::kCallSetOutput: {
      std::uint32_t output = 0, value = 0;
      if (!in.GetVarint(&output) || !in.GetVarint(&value) || in.remaining() != 0) return ERR_BAD_ARGUMENT;
      const Status status = service_.SetOutput(output, value);
      if (status != kOk) return status;
      reply.BeginReply(request.id, kOk);
      return kOk;
    }
    // An unknown call is answered with an error like any other bad request. The calls without
    // reply do not get here, as Handle returns before Serve.
    default:
      return ERR_BAD_ARGUMENT;
  }
}

// Collects the whole reply text before beginning the reply, so a failed command or a text that is
// too long leaves the encoder untouched.
Status RequestHandler::ServeExecute(std::uint8_t id, std::string_view command, bool packed, w::FrameEncoder& reply) {
  text_.clear();
  const Status status = service_.Execute(command, &text_);
  if (status != kOk) return status;
  // The same limit for both forms, so that a reply fits or not whichever
  // way the command came.
  if (text_.size() > w::kMaxPayload) return ERR_FRAME_TOO_LARGE;
  reply.BeginReply(id, kOk);
  if (!packed) {
    reply.PutBytes(text_.data(), text_.size());
    return kOk;
  }
  packed_.clear();
  w::PackText(text_.data(), text_.size(), &packed_);
  // The packed form is measured separately, because a text within the limit does not by itself
  // prove that its packed form is.
  if (packed_.size() > w::kMaxPayload) return ERR_FRAME_TOO_LARGE;
  reply.PutBytes(packed_.data(), packed_.size());
  return kOk;
}

}  // namespace tolmek::sim
