// One MC_Execute query and one 1-register MC_GetRegisters over loopback TCP
// against the endpoints, beside a raw-socket ping-pong of the same request
// and reply sizes. The counters give the bytes on the wire per call.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/round_trip.h"
#include "link/transport_posix.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "sim/endpoints/endpoints.h"

using namespace tolmek;
namespace w = link::wire;

namespace {

using bench::kQuery;
// Sent by the service and encoded again in ExecuteSizes, so the raw ping-pong's reply size follows
// this text if it changes.
constexpr const char* kQueryReply = "11";
constexpr std::uint32_t kRegister = bench::kScreenRegister;

// The least a controller can do: one fixed answer per call.
class TrivialService final : public sim::ControllerService {
 public:
  link::Status Execute(std::string_view, std::string* reply) override {
    // A null reply pointer is accepted and only the status is returned.
    if (reply != nullptr) *reply = kQueryReply;
    return link::kOk;
  }
  // Fills exactly count words, so the caller's buffer must hold that many; a count of 0 writes
  // nothing.
  link::Status GetRegisters(std::uint32_t, std::uint32_t count, std::uint16_t* words) override {
    for (std::uint32_t i = 0; i < count; ++i) words[i] = 11;
    return link::kOk;
  }
  link::Status SetRegisters(std::uint32_t, std::uint32_t, const std::uint16_t*) override { return link::kOk; }
  link::Status GetBits(std::uint32_t, std::uint32_t, std::uint8_t*) override { return link::kOk; }
  link::Status SetBits(std::uint32_t, std::uint32_t, const std::uint8_t*) override { return link::kOk; }
  // Reports zero floats read and leaves the caller's buffer unwritten.
  link::Status FlashReadFloats(std::uint32_t, std::uint32_t, float*, std::uint32_t* count) override {
    *count = 0;
    return link::kOk;
  }
  link::Status FlashWriteFloats(std::uint32_t, std::uint32_t, const float*) override { return link::kOk; }
  link::Status GetOutput(std::uint32_t, std::uint32_t* value) override {
    *value = 0;
    return link::kOk;
  }
  link::Status SetOutput(std::uint32_t, std::uint32_t) override { return link::kOk; }
};

// Byte counts of whole encoded frames, one for each direction of a call.
struct Sizes {
  std::size_t request;
  std::size_t reply;
};

Sizes ExecuteSizes() {
  w::FrameEncoder e;
  e.BeginRequest(0, w::kCallExecute);
  e.PutBytes(kQuery, std::strlen(kQuery));
  e.Finish();
  // Taken before the same encoder starts on the reply, since size() is read again below for that
  // frame.
  const std::size_t request = e.size();
  e.BeginReply(0, link::kOk);
  e.PutBytes(kQueryReply, std::strlen(kQueryReply));
  e.Finish();
  return {request, e.size()};
}

Sizes RegisterSizes() {
  w::FrameEncoder e;
  e.BeginRequest(0, w::kCallGetRegisters);
  // A varint's length depends on its value, so the register number that the call uses is encoded
  // here too, not a placeholder.
  e.PutVarint(kRegister);
  e.PutVarint(1);
  e.Finish();
  const std::size_t request = e.size();
  e.BeginReply(0, link::kOk);
  e.PutU16(11);
  e.Finish();
  return {request, e.size()};
}

// Serves and calls from one process. The service is declared before the endpoints built on it, so
// it is destroyed after them.
void WireCall(benchmark::State& state, bool execute) {
  TrivialService service;
  sim::Endpoints endpoints(service);
  if (!bench::StartOnLoopback(endpoints, state)) return;
  link::WireClientLibrary library;
  link::ControllerHandle handle = nullptr;
  if (library.MC_OpenEth(endpoints.ListenAddress().c_str(), &handle) != link::kOk) {
    state.SkipWithError("open failed");
    return;
  }
  char reply[2048];
  std::uint16_t word = 0;
  for (auto _ : state) {
    if (bench::OneCall(library, handle, execute, reply, word) != link::kOk) {
      state.SkipWithError("call failed");
      // SkipWithError does not leave the loop by itself; the break does, and the close and stop
      // below still run.
      break;
    }
  }
  // The counters come from frames encoded here after the timed loop, not from bytes counted on the
  // socket.
  const Sizes sizes = execute ? ExecuteSizes() : RegisterSizes();
  state.counters["request_bytes"] = static_cast<double>(sizes.request);
  state.counters["reply_bytes"] = static_cast<double>(sizes.reply);
  library.MC_Close(handle);
  endpoints.Stop();
}

// A peer that reads a request of a fixed size and writes a reply of a fixed
// size, nothing else: the floor of one round trip on loopback TCP.
void RawPingPong(benchmark::State& state, Sizes sizes) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  // The port was left at 0, so bind picked a free one; getsockname writes it back into addr, where
  // the connect below reads it.
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

  // Already listening at this point, so a connect that comes before accept waits in the backlog.
  // The lambda captures locals by reference, which holds because the thread is joined before the
  // function returns.
  std::thread server([&] {
    const int fd = ::accept(listener, nullptr, nullptr);
    // Turns off Nagle's algorithm on this end, so a small reply is not held back while earlier
    // data is unacknowledged.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<std::uint8_t> in(sizes.request), out(sizes.reply, 0x5A);
    for (;;) {
      std::size_t got = 0;
      // TCP keeps no message boundaries: a 12-byte request may arrive as 5 and then 7 bytes,
      // taking got to 5 and then 12. A result of 0 means the client has closed, which is how this
      // thread normally ends.
      while (got < in.size()) {
        const ssize_t n = ::recv(fd, in.data() + got, in.size() - got, 0);
        if (n <= 0) {
          ::close(fd);
          return;
        }
        got += static_cast<std::size_t>(n);
      }
      // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
      // would end the process.
      if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) <= 0) break;
    }
    ::close(fd);
  });

  int fd = -1;
  link::transport::ConnectTcp(0x7F000001, ntohs(addr.sin_port), 1000, &fd);
  const int flags = 0;
  std::vector<std::uint8_t> request(sizes.request, 0xA5), reply(sizes.reply);
  for (auto _ : state) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL | flags);
    std::size_t got = 0;
    // Collects the full reply before the next request goes out, so one exchange is in flight at a
    // time. The time limit is computed anew for each read, not once for the whole reply.
    while (got < reply.size()) {
      std::size_t n = 0;
      if (link::transport::ReadSome(fd, true, reply.data() + got, reply.size() - got,
                                    link::transport::Clock::now() + std::chrono::seconds(1), &n) != link::kOk) {
        state.SkipWithError("raw read failed");
        break;
      }
      got += n;
    }
  }
  state.counters["request_bytes"] = static_cast<double>(sizes.request);
  state.counters["reply_bytes"] = static_cast<double>(sizes.reply);
  ::close(fd);
  // Must follow the client's close: the server thread sits in recv until that close, and joining
  // first would wait forever.
  server.join();
  ::close(listener);
}

void BM_WireExecuteQuery(benchmark::State& state) { WireCall(state, true); }
void BM_RawPingPongExecuteSizes(benchmark::State& state) { RawPingPong(state, ExecuteSizes()); }
void BM_WireGetOneRegister(benchmark::State& state) { WireCall(state, false); }
void BM_RawPingPongRegisterSizes(benchmark::State& state) { RawPingPong(state, RegisterSizes()); }

}  // namespace

// Wall-clock time is used because the calling thread spends much of a round trip blocked, which
// its CPU time would leave out.
BENCHMARK(BM_WireExecuteQuery)->UseRealTime();
BENCHMARK(BM_RawPingPongExecuteSizes)->UseRealTime();
BENCHMARK(BM_WireGetOneRegister)->UseRealTime();
BENCHMARK(BM_RawPingPongRegisterSizes)->UseRealTime();

BENCHMARK_MAIN();
