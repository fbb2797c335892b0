// The poll beside links that flood: tolmek-sim started as a process on a
// flash in a temporary folder, 0, 1 or 3 links sending block writes of
// 16384 zeros as fast as it takes them (packed: 10-byte frames, each a
// 64 kB journal append flushed to disk; plain: 65 kB frames), and a client
// that reads one register as the operator program's poll does. Each
// iteration is one poll's round trip; the counters give the slowest poll
// and the block writes the floods got served meanwhile.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/transport_posix.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "link/wire_pack.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tolmek;
namespace w = link::wire;
using Clock = std::chrono::steady_clock;

int Connect(const std::string& address) {
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (link::transport::ParseEthAddress(address.c_str(), 1, &ip, &port) != link::kOk) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(ip);
  addr.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::uint8_t> Request(std::uint8_t id, std::uint8_t call, const std::vector<std::uint8_t>& payload) {
  w::FrameEncoder e;
  e.BeginRequest(id, call);
  e.PutBytes(payload.data(), payload.size());
  e.Finish();
  return {e.data(), e.data() + e.size()};
}

// One flooding link on a thread of its own: the hello, then block writes
// sent as fast as the simulator takes them, their replies read and dropped.
class Flood {
 public:
  Flood(const std::string& address, bool packed) : fd_(Connect(address)) {
    const std::vector<std::uint8_t> hello = {w::kHelloMagic0, w::kHelloMagic1, w::kProtocolVersion,
                                             static_cast<std::uint8_t>(w::kFeaturePackedFloats)};
    const auto h = Request(0, w::kCallHello, hello);
    if (fd_ < 0 || ::send(fd_, h.data(), h.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(h.size())) return;
    const std::vector<float> zeros(16384, 0.0f);
    std::vector<std::uint8_t> payload = {100};
    if (packed) {
      w::PackFloats(zeros.data(), zeros.size(), &payload);
    } else {
      payload.resize(1 + zeros.size() * 4, 0);
    }
    for (int i = 0; i == 0 || batch_.size() < 16384; ++i) {
      const auto r = Request(static_cast<std::uint8_t>(i + 1), packed ? w::kCallFlashWritePacked : w::kCallFlashWrite,
                             payload);
      batch_.insert(batch_.end(), r.begin(), r.end());
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~Flood() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  void Run() {
    std::vector<std::uint8_t> sink(65536);
    std::size_t sent = 0;
    while (!stop_) {
      pollfd p{fd_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      if ((p.revents & POLLIN) && ::recv(fd_, sink.data(), sink.size(), MSG_DONTWAIT) == 0) return;
      if (p.revents & POLLOUT) {
        const ssize_t n = ::send(fd_, batch_.data() + sent, batch_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent = (sent + static_cast<std::size_t>(n)) % batch_.size();
      }
      if (p.revents & (POLLHUP | POLLERR)) return;
    }
  }

  int fd_;
  std::vector<std::uint8_t> batch_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_PollBesideFloodingLinks(benchmark::State& state) {
  const int floods = static_cast<int>(state.range(0));
  const bool packed = state.range(1) != 0;
  testing::TempDir dir;
  testing::SimProcess sim;
  if (!sim.Start({"--listen", "127.0.0.1:0", "--flash", dir / "flash.bin"})) {
    state.SkipWithError(sim.problem().c_str());
    return;
  }
  link::WireClientLibrary library;
  link::ControllerHandle handle{};
  if (library.MC_OpenEth(sim.address().c_str(), &handle) != link::kOk) {
    state.SkipWithError("cannot link to tolmek-sim");
    return;
  }
  std::vector<std::unique_ptr<Flood>> flooding;
  for (int i = 0; i < floods; ++i) flooding.push_back(std::make_unique<Flood>(sim.address(), packed));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  double slowestMs = 0.0;
  std::int64_t failed = 0;
  for (auto _ : state) {
    std::uint16_t screen = 0;
    const auto start = Clock::now();
    if (library.MC_GetRegisters(handle, 450, 1, &screen) != link::kOk) ++failed;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    state.SetIterationTime(ms / 1000.0);
    slowestMs = std::max(slowestMs, ms);
    // The operator program's poll period, shortened.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  state.counters["slowest_ms"] = slowestMs;
  state.counters["failed_polls"] = static_cast<double>(failed);
  flooding.clear();
  library.MC_Close(handle);
  sim.Stop();
}
BENCHMARK(BM_PollBesideFloodingLinks)
    ->ArgNames({"floods", "packed"})
    ->ArgsProduct({{0, 1, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
