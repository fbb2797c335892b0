// Several requests in flight: the wire client keeps a batch of flash reads
// in flight only on a link whose controller agreed to it in the hello, and
// matches every reply to its read. A peer on a pseudo-terminal holds its
// replies back to see how many requests arrive before it answers.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "link/client_library.h"
#include "link/wire_client.h"
#include "link/wire_codec.h"
#include "tests/support/temp_dir.h"

using namespace tolmek::link;
namespace fs = std::filesystem;
using tolmek::testing::TempDir;

namespace {

// Answers a flash read of block b with b + 1 floats of value b (plain
// floats), a hello with the features it is made with. It answers nothing
// until `hold` requests wait or the oldest has waited 50 ms, and records the
// most requests that were waiting at once.
class HoldingPeer {
 public:
  HoldingPeer(const std::string& link, std::uint32_t features, std::size_t hold) : features_(features), hold_(hold) {
    ::openpty(&master_, &slave_, nullptr, nullptr, nullptr);
    fs::create_symlink(::ttyname(slave_), link);
    thread_ = std::thread([this] { Run(); });
  }
  ~HoldingPeer() {
    stop_ = true;
    thread_.join();
    ::close(master_);
    ::close(slave_);
  }
  std::size_t mostWaiting() const { return mostWaiting_; }

 private:
  struct Waiting {
    std::uint8_t id;
    std::uint8_t call;
    std::uint32_t block;
  };
  using Clock = std::chrono::steady_clock;

  void Answer(const Waiting& w) {
    wire::FrameEncoder e;
    e.BeginReply(w.id, kOk);
    if (w.call == wire::kCallHello) {
      e.PutByte(wire::kProtocolVersion);
      e.PutVarint(features_);
    } else {
      for (std::uint32_t i = 0; i <= w.block; ++i) e.PutFloat(static_cast<float>(w.block));
    }
    e.Finish();
    [[maybe_unused]] const ssize_t n = ::write(master_, e.data(), e.size());
  }

  void Run() {
    wire::FrameDecoder decoder(wire::Direction::kRequest);
    std::vector<Waiting> waiting;
    Clock::time_point oldest{};
    std::uint8_t buf[4096];
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 5) > 0) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) decoder.Feed(buf, static_cast<std::size_t>(n));
        wire::Frame f;
        wire::DecodeResult r;
        while ((r = decoder.Next(&f)) != wire::DecodeResult::kNeedMore) {
          if (r != wire::DecodeResult::kFrame) continue;
          if (f.call == wire::kCallHello) {
            Answer({f.id, f.call, 0});
            continue;
          }
          wire::PayloadReader in(f.payload, f.size);
          std::uint32_t block = 0;
          in.GetVarint(&block);
          if (waiting.empty()) oldest = Clock::now();
          waiting.push_back({f.id, f.call, block});
          if (waiting.size() > mostWaiting_) mostWaiting_ = waiting.size();
        }
      }
      if (!waiting.empty() && (waiting.size() >= hold_ || Clock::now() - oldest >= std::chrono::milliseconds(50))) {
        for (const Waiting& w : waiting) Answer(w);
        waiting.clear();
      }
    }
  }

  std::uint32_t features_;
  std::size_t hold_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> mostWaiting_{0};
  std::thread thread_;
};

struct PipelineCase {
  const char* name;
  std::uint32_t agreed;     // what the peer answers the hello with
  std::size_t mostInFlight;  // requests the peer sees waiting at most
};

class WirePipeline : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(WirePipeline, ReadsInFlightOnlyWhereAgreedAndEveryReplyFindsItsRead) {
  const PipelineCase& c = GetParam();
  TempDir dir;
  ::setenv("TOLMEK_COM_PATTERN", (dir.path() + "/com%d").c_str(), 1);
  HoldingPeer peer(dir.path() + "/com5", c.agreed, wire::kPipelineDepth);
  WireClientLibrary library;
  library.SetOfferedFeatures(wire::kFeaturePipeline);
  ControllerHandle h = nullptr;
  ASSERT_EQ(library.MC_OpenCom(5, &h), kOk);

  constexpr std::size_t kReads = 2 * wire::kPipelineDepth + 3;
  std::vector<std::vector<float>> buffers(kReads, std::vector<float>(64, -1.0f));
  std::vector<FlashReadEntry> entries(kReads);
  for (std::size_t k = 0; k < kReads; ++k) {
    entries[k] = FlashReadEntry{static_cast<std::uint32_t>(k + 1), 64, buffers[k].data()};
  }
  ASSERT_EQ(library.FlashReadBatch(h, entries.data(), entries.size()), kOk);
  for (std::size_t k = 0; k < kReads; ++k) {
    EXPECT_EQ(entries[k].status, kOk) << k;
    EXPECT_EQ(entries[k].count, k + 2) << k;
    EXPECT_EQ(buffers[k][0], static_cast<float>(k + 1)) << k;
  }
  EXPECT_EQ(peer.mostWaiting(), c.mostInFlight);
  library.MC_Close(h);
  ::unsetenv("TOLMEK_COM_PATTERN");
}

const PipelineCase kPipelineCases[] = {
    {"Agreed", wire::kFeaturePipeline, wire::kPipelineDepth},
    {"NotAgreed", 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Hello, WirePipeline, ::testing::ValuesIn(kPipelineCases),
                         [](const ::testing::TestParamInfo<PipelineCase>& info) { return std::string(info.param.name); });

}  // namespace
