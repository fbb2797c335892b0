/*
 * Carries out controller calls by sending request frames over a TCP or serial connection and
 * decoding the replies. An open connects, exchanges a Hello and files the connection under a new
 * handle; later calls look the handle up and work on that connection. A typical call checks its
 * arguments, begins a frame, appends its fields, waits in Call and passes the frame to the
 * matching reader. The mutex guards the handle table, the default line settings and the offered
 * features, and is not held during I/O. The search is separate: it uses its own UDP socket and
 * needs no handle.
 */
#include "link/wire_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "link/call_checks.h"
#include "link/wire_codec.h"
#include "link/wire_connection.h"
#include "link/wire_pack.h"
#include "link/wire_replies.h"

namespace tolmek::link {

using transport::Clock;
namespace w = wire;

// Offers everything this client speaks until SetOfferedFeatures narrows it.
WireClientLibrary::WireClientLibrary() : offered_(w::kFeaturesSpoken) {}

// Bits the client does not speak are dropped. Each open copies the value for its Hello, so a
// change affects later opens only.
void WireClientLibrary::SetOfferedFeatures(std::uint32_t features) {
  std::lock_guard<std::mutex> lock(mutex_);
  offered_ = features & w::kFeaturesSpoken;
}
WireClientLibrary::~WireClientLibrary() = default;

// Takes over the caller's reference. Both opens call it only after Hello has succeeded, so the
// table never holds a connection whose handshake failed.
ControllerHandle WireClientLibrary::Register(std::shared_ptr<WireConnection> connection) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handle values are never reused, so a stale handle stays invalid. They are
  // keys, never dereferenced.
  const std::uintptr_t key = nextHandle_;
  nextHandle_ += 0x10;
  links_.emplace(key, std::move(connection));
  return reinterpret_cast<ControllerHandle>(key);
}

// Returns a shared reference, not a raw pointer, so the connection outlives a concurrent MC_Close
// until the call using it ends. A null result means the handle is not open.
std::shared_ptr<WireConnection> WireClientLibrary::Find(ControllerHandle handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = links_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == links_.end()) return nullptr;
  return it->second;
}

// Stores the settings only if the whole set is valid; a refused set leaves the previous defaults
// in force. Serial ports that are already open keep their settings.
Status WireClientLibrary::MC_SetComDefaultBaud(std::uint32_t baud, std::uint32_t dataBits, std::uint32_t parity,
                                               std::uint32_t stopBits) {
  const transport::LineSettings settings{baud, dataBits, parity, stopBits};
  const Status status = transport::CheckLineSettings(settings);
  if (status != kOk) return status;
  std::lock_guard<std::mutex> lock(mutex_);
  line_ = settings;
  return kOk;
}

// Shared by MC_OpenCom and MC_ProbeCom, which differ only in how long they wait for the Hello.
// *handle is set to null once the arguments pass and gets a value only on full success, so any
// later failure leaves it null.
Status WireClientLibrary::OpenSerialPort(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenCom(port, handle); s != kOk) return s;
  *handle = nullptr;
  std::string path;
  Status status = transport::ComDevicePath(port, &path);
  if (status != kOk) return status;
  transport::LineSettings line;
  std::uint32_t offered = 0;
  {
    // Copied under the lock and used after it is released, so a slow device or handshake does not
    // hold up calls on other handles.
    std::lock_guard<std::mutex> lock(mutex_);
    line = line_;
    offered = offered_;
  }
  int fd = -1;
  status = transport::OpenSerial(path, line, &fd);
  if (status != kOk) return status;
  // From here the connection owns fd, so the early return below needs no close. The false marks a
  // serial line rather than a socket.
  auto connection = std::make_shared<WireConnection>(fd, false, line.baud);
  status = connection->Hello(waitMs, offered);
  if (status != kOk) return status;  // the connection closes the device
  *handle = Register(std::move(connection));
  return kOk;
}

Status WireClientLibrary::MC_OpenCom(std::uint32_t port, ControllerHandle* handle) {
  return OpenSerialPort(port, kConnectTimeoutMs, handle);
}

Status WireClientLibrary::MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, ControllerHandle* handle) {
  return OpenSerialPort(port, waitMs, handle);
}

// The connect and the Hello each get the full kConnectTimeoutMs, so the two waits can add up. As
// with a serial open, *handle stays null unless every step succeeds.
Status WireClientLibrary::MC_OpenEth(const char* address, ControllerHandle* handle) {
  if (const Status s = checks::CheckOpenEth(address, handle); s != kOk) return s;
  *handle = nullptr;
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  Status status = transport::ParseEthAddress(address, w::kDefaultTcpPort, &ip, &port);
  if (status != kOk) return status;
  int fd = -1;
  status = transport::ConnectTcp(ip, port, kConnectTimeoutMs, &fd);
  if (status != kOk) return status;
  auto connection = std::make_shared<WireConnection>(fd, true, 0);
  std::uint32_t offered = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    offered = offered_;
  }
  status = connection->Hello(kConnectTimeoutMs, offered);
  if (status != kOk) return status;
  *handle = Register(std::move(connection));
  return kOk;
}

namespace {

// One destination of the search probe, with address and port in host byte order; MC_SearchEth
// converts both when it sends.
struct SearchTarget {
  std::uint32_t ip;
  std::uint16_t port;
};

// The most a packed reply text is longer than the plain one: one token and
// a literal count of 3 bytes.
constexpr std::size_t kPackedReplyGrowth = 4;

// Puts a command text into the next request: packed when the peer speaks
// packed text and that saves at least what a packed reply could add, so a
// packed call never costs more than the plain one; else as it is. True when
// packed.
bool PutCommand(WireConnection& link, w::Call plain, w::Call packedCall, const char* command) {
  // strlen needs a real string, so callers run their argument check before they get here.
  const std::size_t length = std::strlen(command);
  std::vector<std::uint8_t>& packed = link.scratch();
  // The scratch buffer belongs to the connection and is reused between calls, so old contents must
  // go first. If the peer does not speak packed text it stays empty, and that selects the plain
  // form below.
  packed.clear();
  if (link.Speaks(w::kFeaturePackedText)) w::PackText(command, length, &packed);
  // With a 20-byte command, 16 packed bytes qualify because 16 + 4 is 20, while 17 do not and the
  // command goes out plain.
  if (!packed.empty() && packed.size() + kPackedReplyGrowth <= length) {
    link.Begin(packedCall).PutBytes(packed.data(), packed.size());
    return true;
  }
  link.Begin(plain).PutBytes(command, length);
  return false;
}

// Reads TOLMEK_SEARCH_TARGETS as words split by blanks, tabs or commas, in any mix. An unset
// variable means the local host only, while one that holds no usable address gives an empty list.
std::vector<SearchTarget> SearchTargets() {
  const char* env = std::getenv("TOLMEK_SEARCH_TARGETS");
  const std::string text = (env != nullptr) ? env : "127.0.0.1";
  std::vector<SearchTarget> targets;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
    if (j > i) {
      const std::string word = text.substr(i, j - i);
      SearchTarget t{};
      // Entries that are no address are skipped; the others are still probed.
      if (transport::ParseEthAddress(word.c_str(), w::kDefaultTcpPort, &t.ip, &t.port) == kOk) targets.push_back(t);
    }
    // j is past the word, or at the end of the text when only separators were left, so the loop
    // moves on and terminates.
    i = j;
  }
  return targets;
}

}  // namespace

// Sends one probe to each target and collects answers until waitMs has passed. It does not stop
// early when answers arrive, since a broadcast target can bring any number of them. A wait of 0
// sends the probes but collects nothing.
Status WireClientLibrary::MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) {
  if (const Status s = checks::CheckSearch(buffer, size); s != kOk) return s;
  // Done before anything can fail, so the caller has a terminated, empty text when there are no
  // targets or no socket.
  buffer[0] = '\0';
  const std::vector<SearchTarget> targets = SearchTargets();
  if (targets.empty()) return kOk;

  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return ERR_SEARCH;
  // Sending to a broadcast address needs the option; it is used only when the
  // operator names such an address.
  const int one = 1;
  ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);

  std::random_device random;
  // Ties answers to this search: a datagram that carries another nonce, such as a late answer to
  // an earlier probe, is dropped below.
  const std::uint32_t nonce = random();
  std::uint8_t probe[w::kSearchProbeSize];
  w::EncodeSearchProbe(nonce, probe);
  // The result of each send is not examined, so a target that cannot be reached does not keep the
  // others from being probed.
  for (const SearchTarget& t : targets) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(t.port);
    to.sin_addr.s_addr = htonl(t.ip);
    ::sendto(s, probe, sizeof probe, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

  std::vector<std::string> found;
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int left = transport::MillisecondsLeft(deadline);
    if (left == 0) break;
    pollfd pfd{s, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, left);
    // The time left is worked out again on each round, so an interrupted poll does not extend the
    // search.
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    // One wake-up may stand for several datagrams, so the queue is drained until recvfrom fails,
    // and only then does poll run again.
    for (;;) {
      std::uint8_t answer[64];
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      const ssize_t n =
          ::recvfrom(s, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0) break;  // EAGAIN, or an ICMP error of a target with nobody listening
      std::uint32_t gotNonce = 0;
      std::uint16_t port = 0;
      if (!w::DecodeSearchAnswer(answer, static_cast<std::size_t>(n), &gotNonce, &port) || gotNonce != nonce) continue;
      // The address is the one the datagram came from, while the port is the one named inside the
      // answer.
      std::string word = transport::FormatIpv4(ntohl(from.sin_addr.s_addr));
      // MC_OpenEth assumes the same default port, so the short form still leads to the right
      // place.
      if (port != w::kDefaultTcpPort) word += ":" + std::to_string(port);
      // A controller reached through two targets, say its own address and a broadcast, answers
      // twice but is listed once.
      if (std::find(found.begin(), found.end(), word) == found.end()) found.push_back(word);
    }
  }
  ::close(s);

  return checks::DeliverSearchResult(found, buffer, size);
}

// Removes the handle under the lock but lets go of the connection only on return, after the lock
// is released. If another call still holds a reference, the connection lives until that call ends.
// Closing the same handle twice gives ERR_BAD_HANDLE.
Status WireClientLibrary::MC_Close(ControllerHandle handle) {
  std::shared_ptr<WireConnection> connection;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = links_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == links_.end()) return ERR_BAD_HANDLE;
    connection = std::move(it->second);
    links_.erase(it);
  }
  return kOk;
}

// The handle is tested before the arguments, so a closed handle gives ERR_BAD_HANDLE even if the
// arguments are wrong too. The reply is emptied before sending, so a failed call does not leave
// old text in it.
Status WireClientLibrary::MC_Execute(ControllerHandle handle, const char* command, std::uint32_t timeoutMs,
                                     char* reply, std::uint32_t replySize) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckExecute(command, reply, replySize); s != kOk) return s;
  reply[0] = '\0';
  const bool packed = PutCommand(*link, w::kCallExecute, w::kCallExecutePacked, command);
  w::Frame frame;
  const Status status = link->Call(timeoutMs, &frame);
  if (status != kOk) return status;
  // A packed request is answered with packed text, so the reader must follow the choice PutCommand
  // made.
  return packed ? w::ReadPackedTextReply(frame, reply, replySize) : w::ReadTextReply(frame, reply, replySize);
}

// Uses Send instead of Call and reads no reply frame, so kOk says nothing about whether the
// controller accepted the command.
Status WireClientLibrary::MC_ExecuteNoAck(ControllerHandle handle, const char* command, std::uint32_t timeoutMs) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckExecuteNoAck(command); s != kOk) return s;
  PutCommand(*link, w::kCallExecuteNoAck, w::kCallExecuteNoAckPacked, command);
  return link->Send(timeoutMs);
}

namespace {

// The request part every range call shares.
void PutRange(w::FrameEncoder& e, std::uint32_t start, std::uint32_t count) {
  e.PutVarint(start);
  e.PutVarint(count);
}

}  // namespace

Status WireClientLibrary::MC_GetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                          std::uint16_t* words) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckGetRegisters(count, words); s != kOk) return s;
  PutRange(link->Begin(w::kCallGetRegisters), start, count);
  w::Frame frame;
  // Two bytes per register are allowed for on top of the fixed wait, so that a long range on a
  // slow line is not cut short: 100 registers count as 200 bytes.
  const Status status = link->Call(kLibraryTimeoutMs + link->LineTimeMs(count * 2), &frame);
  if (status != kOk) return status;
  return w::ReadRegistersReply(frame, count, words);
}

Status WireClientLibrary::MC_SetRegisters(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                          const std::uint16_t* words) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckSetRegisters(count, words); s != kOk) return s;
  w::FrameEncoder& e = link->Begin(w::kCallSetRegisters);
  PutRange(e, start, count);
  // Reserves room for all the words at once and fills it in place. A null result means they do not
  // fit the frame, and nothing has been sent at that point.
  std::uint8_t* p = e.Reserve(static_cast<std::size_t>(count) * 2);
  if (p == nullptr) return ERR_FRAME_TOO_LARGE;
  // Word i takes bytes 2i and 2i+1 of the reserved block, so the register at start + 3 is at bytes
  // 6 and 7.
  for (std::uint32_t i = 0; i < count; ++i) w::StoreU16(p + 2 * i, words[i]);
  w::Frame frame;
  const Status status = link->Call(kLibraryTimeoutMs + link->LineTimeMs(count * 2), &frame);
  if (status != kOk) return status;
  return w::ReadEmptyReply(frame);
}

Status WireClientLibrary::MC_GetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                     std::uint8_t* packed) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckGetBits(count, packed); s != kOk) return s;
  const std::size_t bytes = checks::PackedBytes(count);
  PutRange(link->Begin(w::kCallGetBits), start, count);
  w::Frame frame;
  // The line time is worked out from the packed byte count, not from the number of bits.
  const Status status = link->Call(kLibraryTimeoutMs + link->LineTimeMs(bytes), &frame);
  if (status != kOk) return status;
  return w::ReadBitsReply(frame, count, packed);
}

Status WireClientLibrary::MC_SetBits(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                     const std::uint8_t* packed) {
  return MC_SetBitsWithin(handle, start, count, packed, kLibraryTimeoutMs);
}

// The caller's timeoutMs takes the place of kLibraryTimeoutMs. The line time is still added, so
// the whole wait can be longer than timeoutMs.
Status WireClientLibrary::MC_SetBitsWithin(ControllerHandle handle, std::uint32_t start, std::uint32_t count,
                                           const std::uint8_t* packed, std::uint32_t timeoutMs) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckSetBits(count, packed); s != kOk) return s;
  const std::size_t bytes = checks::PackedBytes(count);
  w::FrameEncoder& e = link->Begin(w::kCallSetBits);
  PutRange(e, start, count);
  e.PutBytes(packed, bytes);
  w::Frame frame;
  const Status status = link->Call(timeoutMs + link->LineTimeMs(bytes), &frame);
  if (status != kOk) return status;
  return w::ReadEmptyReply(frame);
}

Status WireClientLibrary::MC_FlashReadFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t maxFloats,
                                             float* floats, std::uint32_t* count) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckFlashRead(maxFloats, floats, count); s != kOk) return s;
  *count = 0;
  // The number sent is also the one the reply is decoded against, so both must come from this one
  // value.
  const std::uint32_t asked = checks::FlashFloatsAsked(maxFloats);
  // Picks the request here and the reader at the end; the two must agree.
  const bool packed = link->Speaks(w::kFeaturePackedFloats);
  w::FrameEncoder& e = link->Begin(packed ? w::kCallFlashReadPacked : w::kCallFlashRead);
  e.PutVarint(block);
  e.PutVarint(asked);
  w::Frame frame;
  const Status status = link->Call(kLibraryTimeoutMs + link->LineTimeMs(static_cast<std::size_t>(asked) * 4), &frame);
  if (status != kOk) return status;
  return packed ? w::ReadPackedFlashReply(frame, asked, floats, count) : w::ReadFlashReply(frame, asked, floats, count);
}

// Reads many flash blocks over one connection, keeping several requests in flight if the peer
// allows it and taking replies in the order sent. Each entry gets its own status and count. The
// return value reports only a failed link or handle: it can be kOk while single entries were
// refused, so callers must look at each entry.
Status WireClientLibrary::FlashReadBatch(ControllerHandle handle, FlashReadEntry* entries, std::size_t count) {
  const auto link = Find(handle);
  // Arguments first, as every call checks them: an entry that fails its
  // check is answered at once and never sent.
  for (std::size_t i = 0; i < count; ++i) {
    FlashReadEntry& e = entries[i];
    e.count = 0;
    // Without a link every entry is marked ERR_BAD_HANDLE, so the statuses agree with the value
    // returned below.
    e.status = link ? checks::CheckFlashRead(e.maxFloats, e.floats, &e.count) : ERR_BAD_HANDLE;
  }
  if (!link) return count == 0 ? kOk : ERR_BAD_HANDLE;

  // A depth of 1 makes the loop below send one request and wait for its reply before sending the
  // next.
  const std::size_t depth = link->Speaks(w::kFeaturePipeline) ? w::kPipelineDepth : 1;
  const bool packed = link->Speaks(w::kFeaturePackedFloats);
  auto waitOf = [&](const FlashReadEntry& e) {
    const std::size_t bytes = static_cast<std::size_t>(checks::FlashFloatsAsked(e.maxFloats)) * 4;
    return std::chrono::milliseconds(kLibraryTimeoutMs + link->LineTimeMs(bytes));
  };
  // The requests in flight: entry index, request id and when it went out.
  struct InFlight {
    std::size_t entry = 0;
    std::uint8_t id = 0;
    Clock::time_point sent{};
  };
  // A circular queue: head is the oldest request and the next free slot is inFlight places after
  // it. With a depth of 4, head 3 and 2 in flight, the next slot is (3 + 2) % 4 = 1.
  std::array<InFlight, w::kPipelineDepth> ring{};
  std::size_t head = 0;      // oldest request in flight
  std::size_t inFlight = 0;
  std::size_t next = 0;      // next entry to send
  Clock::time_point lastReply = Clock::now();

  // Ends the batch with one status for everything unanswered: the entries from first on that were
  // not sent, and those in flight. Entries already answered keep their results.
  auto failFrom = [&](std::size_t first, Status status) {
    for (std::size_t k = first; k < count; ++k) {
      // Entries refused by their own check keep that more exact status.
      if (entries[k].status == kOk) entries[k].status = status;
    }
    // The entries in flight were sent before the failure: they carry it too.
    for (std::size_t k = 0; k < inFlight; ++k) {
      FlashReadEntry& e = entries[ring[(head + k) % w::kPipelineDepth].entry];
      e.count = 0;
      e.status = status;
    }
    return status;
  };

  for (;;) {
    // Tops up the pipeline before each wait, so a new request goes out as soon as a reply has
    // freed a slot.
    while (inFlight < depth && next < count) {
      const std::size_t i = next++;
      FlashReadEntry& e = entries[i];
      if (e.status != kOk) continue;  // refused by its checks
      w::FrameEncoder& enc = link->Begin(packed ? w::kCallFlashReadPacked : w::kCallFlashRead);
      enc.PutVarint(e.block);
      enc.PutVarint(checks::FlashFloatsAsked(e.maxFloats));
      InFlight& slot = ring[(head + inFlight) % w::kPipelineDepth];
      slot.entry = i;
      slot.sent = Clock::now();
      const Status status = link->SendRequest(slot.sent + waitOf(e), &slot.id);
      if (status != kOk) {
        // This entry is not yet counted in inFlight and next is already past it, so failFrom would
        // miss it; its status is set here.
        e.status = status;
        failFrom(next, status);
        return status;
      }
      ++inFlight;
    }
    // The loop above stops with nothing in flight only when no entries are left to send, so the
    // batch is complete.
    if (inFlight == 0) return kOk;
    const InFlight oldest = ring[head];
    FlashReadEntry& e = entries[oldest.entry];
    // Its wait starts when it could first be answered: once sent and once
    // the replies ahead of it are in.
    const auto deadline = std::max(oldest.sent, lastReply) + waitOf(e);
    w::Frame frame;
    const Status status = link->AwaitReply(oldest.id, deadline, &frame);
    // The entry being waited for is still counted in inFlight, so failFrom marks it too.
    if (status != kOk) return failFrom(next, status);
    lastReply = Clock::now();
    head = (head + 1) % w::kPipelineDepth;
    --inFlight;
    const std::uint32_t asked = checks::FlashFloatsAsked(e.maxFloats);
    e.status = packed ? w::ReadPackedFlashReply(frame, asked, e.floats, &e.count)
                      : w::ReadFlashReply(frame, asked, e.floats, &e.count);
    // A status such as ERR_FLASH_MORE concerns this entry alone and the batch goes on.
    // ERR_BAD_REPLY counts as a link failure, so the replies still to come are given up.
    if (IsLinkFailure(e.status)) return failFrom(next, e.status);
  }
}

Status WireClientLibrary::MC_FlashWriteFloats(ControllerHandle handle, std::uint32_t block, std::uint32_t count,
                                              const float* floats) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckFlashWrite(count, floats); s != kOk) return s;
  std::vector<std::uint8_t>& packed = link->scratch();
  packed.clear();
  if (link->Speaks(w::kFeaturePackedFloats)) w::PackFloats(floats, count, &packed);
  // Packed form is used only when strictly smaller: 10 floats take 40 bytes plain, so 39 packed
  // bytes are sent packed and 40 are not. An empty buffer means plain as well.
  if (!packed.empty() && packed.size() < static_cast<std::size_t>(count) * 4) {
    w::FrameEncoder& e = link->Begin(w::kCallFlashWritePacked);
    e.PutVarint(block);
    e.PutBytes(packed.data(), packed.size());
  } else {
    w::FrameEncoder& e = link->Begin(w::kCallFlashWrite);
    e.PutVarint(block);
    std::uint8_t* p = e.Reserve(static_cast<std::size_t>(count) * 4);
    if (p == nullptr) return ERR_FRAME_TOO_LARGE;
    for (std::uint32_t i = 0; i < count; ++i) w::StoreFloat(p + 4 * i, floats[i]);
  }
  w::Frame frame;
  // The wait is based on the unpacked size in both cases, four bytes per float.
  const Status status = link->Call(kLibraryTimeoutMs + link->LineTimeMs(static_cast<std::size_t>(count) * 4), &frame);
  if (status != kOk) return status;
  return w::ReadEmptyReply(frame);
}

Status WireClientLibrary::MC_GetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t* value) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  if (const Status s = checks::CheckGetOutput(value); s != kOk) return s;
  link->Begin(w::kCallGetOutput).PutVarint(output);
  w::Frame frame;
  // A single value adds no line time, so the fixed library wait is enough on its own.
  const Status status = link->Call(kLibraryTimeoutMs, &frame);
  if (status != kOk) return status;
  return w::ReadOutputReply(frame, value);
}

// There are no pointers to check, so the handle is the only local test; output and value go to the
// controller as given.
Status WireClientLibrary::MC_SetOutput(ControllerHandle handle, std::uint32_t output, std::uint32_t value) {
  const auto link = Find(handle);
  if (!link) return ERR_BAD_HANDLE;
  w::FrameEncoder& e = link->Begin(w::kCallSetOutput);
  e.PutVarint(output);
  e.PutVarint(value);
  w::Frame frame;
  const Status status = link->Call(kLibraryTimeoutMs, &frame);
  if (status != kOk) return status;
  return w::ReadEmptyReply(frame);
}

}  // namespace tolmek::link
