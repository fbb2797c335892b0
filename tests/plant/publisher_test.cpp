// The plant publisher against a real mosquitto of the test's own, read by a
// real subscriber: the cycles and alarms of the production record arrive
// with their row ids, every one of them across a broker that went away and
// across a restart of the publisher; the status is retained, its will
// announces a killed publisher offline; a refused login and a refused TLS
// connection each show as the link's trouble.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "plant/plant_publisher.h"
#include "production/iso_time.h"
#include "production/record_writer.h"
#include "tests/plant/broker.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace tolmek::plant {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using tolmek::testing::Broker;
using tolmek::testing::Received;
using tolmek::testing::Subscriber;

// A RecordWriter puts rows into a SQLite file, a PlantPublisher follows that file and sends to a
// broker, and a Subscriber collects what comes out, which the tests read as JSON. The fixture owns
// the directory, the broker and the writer; the tests make their own publishers and subscribers.
// The usual order is to add rows, flush them into the record, wait until the publisher has caught
// up, and then wait for the subscriber, since the broker's acknowledgement does not mean that the
// subscriber has its copy yet. A hand-written broker that acknowledges nothing, a child process
// and throwaway certificates make the failures a well-behaved broker would not show.
constexpr const char* kMachine = "W07";
const std::string kStatus = "tolmek/W07/status";
const std::string kCycles = "tolmek/W07/cycles";
const std::string kAlarms = "tolmek/W07/alarms";

// Only the time and the count differ from row to row. The fixed values are spelled out again in
// the expected JSON of the first test, so a change here needs the same change there.
production::CycleRow Cycle(std::int64_t atMs, std::uint32_t count) {
  production::CycleRow c;
  c.endedAtMs = atMs;
  c.fileId = 1;
  c.fileName = "DEMO";
  c.seconds = 8;
  c.pieces = 1;
  c.count = count;
  return c;
}

// Keeps the order of arrival, which the callers rely on when they index the result.
std::vector<json> Payloads(const std::vector<Received>& messages, const std::string& topic) {
  std::vector<json> found;
  for (const Received& m : messages) {
    // Parsing with exceptions off turns a payload that is not JSON into a discarded value instead
    // of throwing. It still counts in the size of the result.
    if (m.topic == topic) found.push_back(json::parse(m.payload, nullptr, false));
  }
  return found;
}

// The seqs of the cycles in their order of arrival, a repeat dropped as a
// consumer drops it.
std::vector<std::int64_t> FirstSeqs(const std::vector<json>& cycles) {
  std::vector<std::int64_t> seqs;
  std::set<std::int64_t> seen;
  for (const json& c : cycles) {
    // The second member of insert's result is false for a seq already seen. Arrivals 1, 2, 2, 3
    // give 1, 2, 3, while 1, 3, 2 stays as it is and so fails against Range(1, 3): nothing is
    // sorted here.
    if (seen.insert(c["seq"].get<std::int64_t>()).second) seqs.push_back(c["seq"].get<std::int64_t>());
  }
  return seqs;
}

// Both ends are included: Range(1, 3) is 1, 2, 3. A first above last gives an empty list.
std::vector<std::int64_t> Range(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> r;
  for (std::int64_t i = first; i <= last; ++i) r.push_back(i);
  return r;
}

// Polls every 10 ms and returns false on a timeout instead of failing by itself, so that the
// caller can assert with a message of its own. The condition is tested before the deadline, so one
// that already holds succeeds whatever the timeout.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = 20s) {
  // The steady clock does not jump when the system time is set, so the timeout stays a true span.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class PlantPublisherTest : public ::testing::Test {
 protected:
  // The broker has to be up before Options() asks for its port, and the writer made before
  // Options() asks for its path.
  void SetUp() override {
    ASSERT_TRUE(dir_.valid());
    ASSERT_TRUE(broker_.Start(dir_.path())) << broker_.problem();
    production::WriterOptions record;
    record.path = dir_ / "production.sqlite";
    record.batchDelay = 10ms;
    writer_ = std::make_unique<production::RecordWriter>(record);
    ASSERT_TRUE(writer_->Flush());
  }

  // The waits are cut to fractions of a second so that reconnects and statuses fall well within
  // the tests' timeouts. Tests that depend on particular waits overwrite them in the returned
  // copy.
  PublisherOptions Options() const {
    PublisherOptions options;
    options.settings.host = "127.0.0.1";
    options.settings.port = broker_.port();
    options.settings.machine = kMachine;
    options.recordPath = writer_->path();
    options.statusMinInterval = 50ms;
    options.retryFirst = 100ms;
    options.retryMost = 300ms;
    return options;
  }

  // Both ends are included. A row's time follows from its count, base_ plus count seconds, so
  // count 450 lies 450 s after base_ and a test can work out the time it expects. On return the
  // rows are in the record, but not necessarily published.
  void AddCycles(std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t count = first; count <= last; ++count) writer_->Add(Cycle(base_ + count * 1000, count));
    ASSERT_TRUE(writer_->Flush());
  }

  // Declared first and so destroyed last, after the broker and the writer that work in this
  // directory.
  tolmek::testing::TempDir dir_;
  Broker broker_;
  std::unique_ptr<production::RecordWriter> writer_;
  // The rows' times: a minute ahead, so that every row the tests make is
  // after the publisher's start (rows from before it count as published).
  const std::int64_t base_ = production::NowMs() / 1000 * 1000 + 60000;
};

TEST_F(PlantPublisherTest, CyclesAndAlarmsArriveWithTheirRowIdsAndTheStatusIsRetained) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), "tolmek/W07/#"));
  PlantPublisher publisher(Options());
  StatusSnapshot status;
  status.atMs = production::NowMs();
  status.linked = true;
  status.screen = contract::kScreenAlarm;
  status.runKnown = true;
  status.state = contract::kStateRunning;
  status.fileName = "DEMO";
  status.count = 3;
  status.target = 10;
  status.lastCycleSeconds = 8;
  // The alarms are indexed from the first alarm coil, so coil 363 is set at its offset from that.
  // The published status has to turn the offset back into 363, which is checked further down.
  status.alarms.set(363 - contract::kBitAlarmFirst);
  publisher.QueueStatus(status);

  AddCycles(1, 3);
  // One alarm, raised 5 s and cleared 9 s after base_: a single row that is published twice, once
  // for each event.
  writer_->Add(production::AlarmRaised{base_ + 5000, 363, {}});
  writer_->Add(production::AlarmCleared{base_ + 9000, 363});
  ASSERT_TRUE(writer_->Flush());
  ASSERT_TRUE(publisher.WaitCaughtUp(20s));
  // At least, not exactly, because a message may be delivered more than once. The status is waited
  // for too, since the checks below take the last one.
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) {
    return Payloads(m, kCycles).size() >= 3 && Payloads(m, kAlarms).size() >= 2 && !Payloads(m, kStatus).empty();
  }));

  const std::vector<json> cycles = Payloads(subscriber.messages(), kCycles);
  // Asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(FirstSeqs(cycles), Range(1, 3));
  json first = cycles[0];
  ASSERT_TRUE(first["record"].is_string());
  // The record's name differs from file to file, so only its type and length are checked. It is
  // then taken out so that the rest can be compared as a whole, where a missing, changed or
  // additional field fails the test.
  EXPECT_EQ(first["record"].get<std::string>().size(), 16u);
  first.erase("record");
  json expected = json::parse(R"({"seq": 1, "file_id": 1, "file_name": "DEMO", "seconds": 8, "pieces": 1, "count": 1})");
  // The first row has count 1, hence one second after base_.
  expected["ended_at"] = production::IsoUtc(base_ + 1000);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(cycles[2]["count"], 3);

  const std::vector<json> alarms = Payloads(subscriber.messages(), kAlarms);
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0]["seq"], 1);
  EXPECT_EQ(alarms[0]["coil"], 363);
  EXPECT_EQ(alarms[0]["raised_at"], production::IsoUtc(base_ + 5000));
  EXPECT_TRUE(alarms[0]["cleared_at"].is_null());
  // The clearing carries the seq of the raising, not a new one, so a consumer can match the two
  // and fill in the missing time.
  EXPECT_EQ(alarms[1]["seq"], 1);
  EXPECT_EQ(alarms[1]["cleared_at"], production::IsoUtc(base_ + 9000));
  EXPECT_EQ(alarms[0]["text"], alarms[1]["text"]);

  const json live = Payloads(subscriber.messages(), kStatus).back();
  EXPECT_EQ(live["online"], true);
  EXPECT_EQ(live["count"], 3);
  EXPECT_EQ(live["alarms"][0]["coil"], 363);
  // A consumer that comes later gets the status from the broker at once.
  Subscriber later;
  ASSERT_TRUE(later.Start(broker_.port(), kStatus));
  ASSERT_TRUE(later.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }, 5s));
  EXPECT_TRUE(later.messages()[0].retained);
  EXPECT_EQ(json::parse(later.messages()[0].payload)["online"], true);
  EXPECT_EQ(publisher.state().trouble, LinkTrouble::kNone);
  // Three cycles and two alarm messages make five.
  EXPECT_GE(publisher.state().acknowledged, 5u);
}

TEST_F(PlantPublisherTest, EveryCycleArrivesInOrderAcrossABrokerThatWasAway) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), kCycles, true));
  PlantPublisher publisher(Options());
  AddCycles(1, 3);
  ASSERT_TRUE(publisher.WaitCaughtUp(20s));

  broker_.Stop();
  // More than go in flight at once, so that the rest follows on the
  // acknowledgements alone.
  AddCycles(4, 450);
  // Away costs nothing but the status: the rows wait in the record.
  ASSERT_TRUE(WaitUntil([&] {
    // Works on one copy of the state, so that phase and waiting belong to the same moment.
    const PlantLinkState s = publisher.state();
    // Rows 4 to 450 are 447 rows; the first three were acknowledged before the broker stopped.
    return s.phase == LinkPhase::kAway && s.waiting == 447;
  })) << "waiting " << publisher.state().waiting;
  EXPECT_EQ(publisher.state().trouble, LinkTrouble::kUnreachable);
  EXPECT_GT(publisher.state().awaySinceMs, 0);

  ASSERT_TRUE(broker_.Restart()) << broker_.problem();
  ASSERT_TRUE(publisher.WaitCaughtUp(20s)) << "waiting " << publisher.state().waiting;
  // Two rows written after the backlog has gone show that the publisher is following the record
  // again, and that new rows come behind the old ones.
  AddCycles(451, 452);
  ASSERT_TRUE(publisher.WaitCaughtUp(20s));
  // Counts distinct seqs. A row whose acknowledgement was lost with the connection may come twice,
  // so the plain number of messages could reach 452 with rows still missing.
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) { return FirstSeqs(Payloads(m, kCycles)).size() >= 452; }));
  const std::vector<json> cycles = Payloads(subscriber.messages(), kCycles);
  EXPECT_EQ(FirstSeqs(cycles), Range(1, 452));
  // Each with its own time, not the time it was sent.
  for (const json& c : cycles) {
    const auto ms = production::ParseIsoUtc(c["ended_at"].get<std::string>());
    ASSERT_TRUE(ms.has_value());
    // The reverse of what AddCycles put in: the row with count 4 must carry base_ + 4000, although
    // it was sent only after the broker came back.
    EXPECT_EQ(*ms, base_ + c["count"].get<std::int64_t>() * 1000);
    // The record is new and its counts start at 1, so row ids and counts run side by side.
    EXPECT_EQ(c["seq"], c["count"]);
  }
}

TEST_F(PlantPublisherTest, ARestartSendsWhatThePreviousRunDidNotGetThrough) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), kCycles, true));
  {
    // The scope ends the first publisher while its broker is down and three rows are still
    // waiting.
    PlantPublisher first(Options());
    AddCycles(1, 2);
    ASSERT_TRUE(first.WaitCaughtUp(20s));
    broker_.Stop();
    AddCycles(3, 5);
    // Waits until the publisher has seen rows 3 to 5 and holds them as unsent; ending it earlier
    // would test something else.
    ASSERT_TRUE(WaitUntil([&] { return first.state().waiting == 3; }));
  }
  ASSERT_TRUE(broker_.Restart()) << broker_.problem();
  PlantPublisher second(Options());
  ASSERT_TRUE(second.WaitCaughtUp(20s));
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) { return FirstSeqs(Payloads(m, kCycles)).size() >= 5; }));
  // Repeats are dropped, so sending rows 1 and 2 again would be accepted here, but leaving out one
  // of 3 to 5 or changing their order would not.
  EXPECT_EQ(FirstSeqs(Payloads(subscriber.messages(), kCycles)), Range(1, 5));
}

TEST_F(PlantPublisherTest, ARecordBegunAnewIsFollowedUnderItsOwnName) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), kCycles));
  PlantPublisher publisher(Options());
  AddCycles(1, 2);
  ASSERT_TRUE(writer_->Flush());
  ASSERT_TRUE(publisher.WaitCaughtUp(20s));
  // The writer's file goes aside (as a damaged one does) and a new one is begun.
  const std::string path = writer_->path();
  // The writer is destroyed before the rename so that it does not go on writing to the file set
  // aside. The publisher keeps running throughout and has to notice by itself that the path now
  // names another file.
  writer_.reset();
  ASSERT_EQ(std::rename(path.c_str(), (path + ".aside").c_str()), 0);
  production::WriterOptions record;
  record.path = path;
  record.batchDelay = 10ms;
  writer_ = std::make_unique<production::RecordWriter>(record);
  ASSERT_TRUE(writer_->Flush());
  AddCycles(3, 4);
  // Counts messages, not distinct seqs: the seqs are 1, 2, 1, 2, of which FirstSeqs would keep
  // only two, and the wait would never end well.
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) { return Payloads(m, kCycles).size() >= 4; }));
  const std::vector<json> cycles = Payloads(subscriber.messages(), kCycles);
  // Exactly four, so no row of the old file came again under the new name.
  ASSERT_EQ(cycles.size(), 4u);
  // The new file's rows start again from id 1, under another record name.
  EXPECT_EQ(cycles[2]["seq"], 1);
  // The seq no longer tells the rows apart, but the count does: 3 and 4 were written after the
  // change of files.
  EXPECT_EQ(cycles[2]["count"], 3);
  EXPECT_EQ(cycles[3]["count"], 4);
  EXPECT_EQ(cycles[0]["record"], cycles[1]["record"]);
  EXPECT_EQ(cycles[2]["record"], cycles[3]["record"]);
  EXPECT_NE(cycles[0]["record"], cycles[2]["record"]);
}

// A broker that takes the connection and every message but acknowledges
// none: what it got is not published.
class SilentBroker {
 public:
  // Listens before the thread starts, so a client may connect as soon as this returns true.
  // Returns false when the port cannot be bound or listened on.
  bool Start(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With SO_REUSEADDR the bind succeeds even while old connections on the port are still in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0) {
      return false;
    }
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  ~SilentBroker() { Stop(); }
  // The thread is joined before the listener is closed, because Serve polls that descriptor. A
  // second call does nothing more, which matters as the destructor calls it again after a test has
  // done so.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
  }
  int publishes() const { return publishes_; }

 private:
  // Handles one client: once it is accepted the listener is no longer polled, and when it goes the
  // thread ends. Bytes gather in a buffer, since a read may bring part of a packet or several at
  // once.
  void Serve() {
    int client = -1;
    std::string in;
    while (!stop_) {
      pollfd p{client >= 0 ? client : listener_, POLLIN, 0};
      // The 20 ms timeout lets the loop look at stop_ even when nothing arrives, which bounds how
      // long Stop waits for the join.
      if (::poll(&p, 1, 20) <= 0) continue;
      if (client < 0) {
        client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        continue;
      }
      char buffer[4096];
      // The poll has just reported the client ready, so this read does not hold up the loop. Zero
      // means that the client closed the connection.
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      in.append(buffer, static_cast<std::size_t>(n));
      // Whole packets: a type byte, the remaining length, the rest.
      for (;;) {
        // MQTT writes the length in groups of seven bits, the lowest first, with the high bit set
        // while more follow. The bytes 0xC1 0x02 give 65 + (2 << 7) = 321, and at then stands on
        // the first byte after the length.
        std::size_t length = 0, at = 1;
        int shift = 0;
        while (at < in.size() && (static_cast<unsigned char>(in[at]) & 0x80) != 0) {
          length |= static_cast<std::size_t>(in[at] & 0x7F) << shift;
          shift += 7;
          ++at;
        }
        // The length itself is not complete yet. Nothing has been taken from the buffer, so the
        // next read starts again at the same packet.
        if (at >= in.size()) break;
        length |= static_cast<std::size_t>(in[at] & 0x7F) << shift;
        ++at;
        if (in.size() < at + length) break;
        // The upper four bits of the first byte are the packet type: 1 is CONNECT, 3 is PUBLISH.
        // Other types are taken and not answered.
        const auto type = static_cast<unsigned char>(in[0]) >> 4;
        if (type == 1) {
          // A CONNACK of two further bytes, with no session present and return code 0, accepted.
          // Without it the publisher would not count itself as connected and would send no rows.
          const char connack[] = {0x20, 0x02, 0x00, 0x00};
          if (::write(client, connack, sizeof connack) != sizeof connack) break;
        } else if (type == 3) {
          // Counted, and on purpose not answered with a PUBACK.
          ++publishes_;
        }
        // Drops the whole packet and goes round again, because the same read may have brought the
        // next one.
        in.erase(0, at + length);
      }
    }
    if (client >= 0) ::close(client);
  }

  // Written only while the thread is not running: before it is started and after it is joined. The
  // two atomics below are what the threads share while it runs.
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> publishes_{0};
};

TEST_F(PlantPublisherTest, WhatTheBrokerDidNotAcknowledgeIsSentAgain) {
  // One port is chosen for both brokers, because the publisher's settings are fixed once it is
  // made.
  const int port = tolmek::testing::FreeLoopbackPort();
  SilentBroker silent;
  ASSERT_TRUE(silent.Start(port));
  PublisherOptions options = Options();
  options.settings.port = port;
  options.retryFirst = 1000ms;
  options.retryMost = 1000ms;
  PlantPublisher publisher(options);
  AddCycles(1, 3);
  // Sent (the status and three cycles) but never acknowledged: all waiting.
  ASSERT_TRUE(WaitUntil([&] { return silent.publishes() >= 4; }));
  // That something does not happen cannot be waited for, so this gives a wrong change of the state
  // some time to show.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(publisher.state().phase, LinkPhase::kConnected);
  // Four messages went out, but only the three rows count as waiting; the status does not.
  EXPECT_EQ(publisher.state().waiting, 3u);
  EXPECT_EQ(publisher.state().acknowledged, 0u);

  // A broker that acknowledges takes its place on the same port.
  silent.Stop();
  Broker real;
  // The fixture's broker is still running in its own directory and on its own port, so this one
  // gets a directory to itself.
  tolmek::testing::TempDir dir;
  tolmek::testing::BrokerOptions on;
  on.port = port;
  ASSERT_TRUE(real.Start(dir.path(), on)) << real.problem();
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(port, kCycles));
  ASSERT_TRUE(publisher.WaitCaughtUp(20s));
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) { return FirstSeqs(Payloads(m, kCycles)).size() >= 3; }));
  EXPECT_EQ(FirstSeqs(Payloads(subscriber.messages(), kCycles)), Range(1, 3));
}

TEST_F(PlantPublisherTest, TheStatusGoesOnChangeAtMostOnceASecondAndEveryMinuteAnyway) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), kStatus));
  PublisherOptions options = Options();
  options.statusMinInterval = 1000ms;
  options.statusRefresh = 60000ms;
  // Held by pointer so that it can be ended before the second publisher starts under the same
  // machine name.
  auto publisher = std::make_unique<PlantPublisher>(options);
  ASSERT_TRUE(WaitUntil([&] { return publisher->state().phase == LinkPhase::kConnected; }));
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }));
  // Ten changes within half a second: at most one more status goes at once.
  StatusSnapshot status;
  status.linked = true;
  status.runKnown = true;
  // Ten changes 50 ms apart take half a second, less than the one-second interval, so the ones in
  // between are replaced by newer ones. Only the last, count 10, has to come through.
  for (std::uint32_t count = 1; count <= 10; ++count) {
    status.count = count;
    publisher->QueueStatus(status);
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) {
    return !m.empty() && json::parse(m.back().payload)["count"] == 10;
  }, 5s)) << "the last change was not published";
  // A second between any two of them (less the delivery's jitter).
  const std::vector<Received> statuses = subscriber.messages();
  ASSERT_GE(statuses.size(), 2u);
  // Fewer messages than changes shows that changes were merged.
  EXPECT_LT(statuses.size(), 10u);
  for (std::size_t i = 1; i < statuses.size(); ++i) {
    // Allows for 300 ms less than the set interval, as the times are those of arrival.
    EXPECT_GE(statuses[i].atMs - statuses[i - 1].atMs, 700) << "status " << i << " came too soon";
  }
  publisher.reset();

  // Without a change, the status is published again after the refresh time.
  Subscriber quiet;
  ASSERT_TRUE(quiet.Start(broker_.port(), kStatus));
  options.statusRefresh = 300ms;
  PlantPublisher refreshing(options);
  ASSERT_TRUE(quiet.WaitFor([](const std::vector<Received>& m) {
    int live = 0;
    // Leaves out the retained message handed over on subscribing, and any offline status. With a
    // 300 ms refresh three live ones are due within about a second, far inside the timeout.
    for (const Received& r : m) live += !r.retained && json::parse(r.payload)["online"] == true;
    return live >= 3;
  }, 10s));
}

TEST_F(PlantPublisherTest, ACleanEndLeavesTheStatusOffline) {
  {
    // The publisher's end must send the offline status itself: a broker discards the will when a
    // client disconnects properly.
    PlantPublisher publisher(Options());
    // Without a connection there would be nothing over which to say goodbye, and the test would
    // prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return publisher.state().phase == LinkPhase::kConnected; }));
  }
  Subscriber later;
  ASSERT_TRUE(later.Start(broker_.port(), kStatus));
  ASSERT_TRUE(later.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }, 5s));
  EXPECT_TRUE(later.messages()[0].retained);
  EXPECT_EQ(json::parse(later.messages()[0].payload)["online"], false);
}

TEST_F(PlantPublisherTest, AKilledPublisherIsAnnouncedOfflineByItsWill) {
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.Start(broker_.port(), kStatus));
  // A process of its own, because SIGKILL would otherwise end the test too. The child prints its
  // word only after the first status has had time to go out.
  tolmek::testing::Child child;
  ASSERT_TRUE(child.Start({TOLMEK_PUBLISHER_CHILD, writer_->path(), std::to_string(broker_.port()), kMachine},
                          "connected"))
      << child.output();
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) {
    return !m.empty() && json::parse(m.back().payload)["online"] == true;
  }));
  // SIGKILL lets no destructor run, so an offline status after this can only come from the broker.
  EXPECT_EQ(child.End(SIGKILL), SIGKILL);
  ASSERT_TRUE(subscriber.WaitFor([](const std::vector<Received>& m) {
    // The list cannot be empty here: the wait above saw the online status in it.
    return json::parse(m.back().payload)["online"] == false;
  }, 10s)) << "no will came";
  Subscriber later;
  ASSERT_TRUE(later.Start(broker_.port(), kStatus));
  ASSERT_TRUE(later.WaitFor([](const std::vector<Received>& m) { return !m.empty(); }, 5s));
  EXPECT_TRUE(later.messages()[0].retained);
  const json will = json::parse(later.messages()[0].payload);
  EXPECT_EQ(will["online"], false);
  EXPECT_EQ(will["machine"], kMachine);
  // Its time is when the connection was made.
  const auto madeAt = production::ParseIsoUtc(will["time"].get<std::string>());
  ASSERT_TRUE(madeAt.has_value());
  EXPECT_LT(std::abs(*madeAt - production::NowMs()), 60000) << will["time"];
}

TEST_F(PlantPublisherTest, AMachineNameThatIsNoTopicLevelPublishesNothing) {
  Subscriber subscriber;
  // Subscribes to everything, so that a message under a topic built from the bad name, such as
  // tolmek/hall/W07/cycles, would be caught too.
  ASSERT_TRUE(subscriber.Start(broker_.port(), "#"));
  PublisherOptions options = Options();
  options.settings.machine = "hall/W07";
  PlantPublisher publisher(options);
  ASSERT_TRUE(WaitUntil([&] { return publisher.state().trouble == LinkTrouble::kSettings; }, 5s));
  EXPECT_EQ(publisher.state().phase, LinkPhase::kAway);
  EXPECT_NE(publisher.state().detail.find("hall/W07"), std::string::npos);
  AddCycles(1, 1);
  std::this_thread::sleep_for(300ms);
  for (const Received& m : subscriber.messages()) {
    // A search backwards from position 0 can match only at the very start, so this asks whether
    // the topic begins with the prefix.
    EXPECT_EQ(m.topic.rfind("tolmek/", 0), std::string::npos) << m.topic;
  }
}

// --- trouble

struct Certificates {
  // Paths, not contents. They stay empty in the cases without TLS.
  std::string caFile, certFile, keyFile, strangerCa;
};

// A throwaway CA, a broker certificate it signed for 127.0.0.1, and a CA of
// nobody's that the client may wrongly trust.
bool MakeCertificates(const std::string& dir, Certificates& c) {
  // The -nodes option leaves the keys without a passphrase, so neither openssl nor the broker
  // stops to ask for one.
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  c.caFile = dir + "/ca.pem";
  c.certFile = dir + "/broker.pem";
  c.keyFile = dir + "/broker.key";
  c.strangerCa = dir + "/stranger.pem";
  const std::string quiet = " >/dev/null 2>&1";
  return tolmek::testing::Shell("openssl req -x509 " + key + " -keyout " + dir + "/ca.key -out " + c.caFile +
                                " -days 2 -subj /CN=TestShopCA" + quiet) &&
         tolmek::testing::Shell("openssl req -x509 " + key + " -keyout " + dir + "/stranger.key -out " +
                                c.strangerCa + " -days 2 -subj /CN=StrangerCA" + quiet) &&
         tolmek::testing::Shell("openssl req " + key + " -keyout " + c.keyFile + " -out " + dir +
                                "/broker.csr -subj /CN=localhost" + quiet) &&
         tolmek::testing::WriteBytes(dir + "/broker.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n") &&
         tolmek::testing::Shell("openssl x509 -req -in " + dir + "/broker.csr -CA " + c.caFile + " -CAkey " + dir +
                                "/ca.key -CAcreateserial -out " + c.certFile + " -days 2 -extfile " + dir +
                                "/broker.ext" + quiet);
}

struct TroubleCase {
  const char* name;
  bool login;        // the broker wants a login; the client gives password
  const char* password;
  bool tls;          // the broker speaks TLS; the client trusts the stranger CA unless trusted
  bool trusted;
  // The broker is started and then stopped, which leaves a port where it no longer answers.
  bool brokerAway;
  LinkTrouble expected;  // kNone: connects
};

class PlantTroubleTest : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(PlantTroubleTest, ShowsAsTheLinksTroubleAndNothingElse) {
  const TroubleCase& c = GetParam();
  tolmek::testing::TempDir dir;
  tolmek::testing::BrokerOptions brokerOptions;
  Certificates certificates;
  if (c.login) brokerOptions.users = {{"w07", "right-password"}};
  if (c.tls) {
    ASSERT_TRUE(MakeCertificates(dir.path(), certificates)) << "openssl could not make the certificates";
    brokerOptions.certFile = certificates.certFile;
    brokerOptions.keyFile = certificates.keyFile;
  }
  Broker broker;
  ASSERT_TRUE(broker.Start(dir.path(), brokerOptions)) << broker.problem();
  if (c.brokerAway) broker.Stop();
  production::WriterOptions record;
  record.path = dir / "production.sqlite";
  production::RecordWriter writer(record);
  ASSERT_TRUE(writer.Flush());

  PublisherOptions options;
  options.settings.host = "127.0.0.1";
  options.settings.port = broker.port();
  options.settings.machine = kMachine;
  if (c.login) {
    options.settings.username = "w07";
    options.settings.password = c.password;
  }
  // The stranger CA did not sign the broker's certificate, so the client cannot build a chain to
  // it and the handshake fails.
  if (c.tls) options.settings.caFile = c.trusted ? certificates.caFile : certificates.strangerCa;
  options.recordPath = record.path;
  options.retryFirst = 100ms;
  PlantPublisher publisher(options);
  // The record goes on meanwhile.
  writer.Add(Cycle(production::NowMs() + 60000, 1));
  ASSERT_TRUE(writer.Flush());

  if (c.expected == LinkTrouble::kNone) {
    // Catching up takes an acknowledgement from the broker, so it proves the login or the TLS
    // connection without looking at either.
    ASSERT_TRUE(publisher.WaitCaughtUp(20s)) << publisher.state().detail;
    return;
  }
  ASSERT_TRUE(WaitUntil([&] {
    const PlantLinkState s = publisher.state();
    // The row must still be waiting: a refused connection may not lose it or count it as sent.
    return s.phase == LinkPhase::kAway && s.trouble == c.expected && s.waiting == 1;
  })) << "trouble " << static_cast<int>(publisher.state().trouble) << ": " << publisher.state().detail;
  const PlantLinkState s = publisher.state();
  EXPECT_FALSE(s.detail.empty());
  // Only with a login: the other cases have an empty password, and an empty string is found in
  // every text.
  if (c.login) {
    EXPECT_EQ(s.detail.find(c.password), std::string::npos) << "the password shows: " << s.detail;
  }
  EXPECT_EQ(s.detail.find("right-password"), std::string::npos);
}

// The refused login and the refused certificate each have a counterpart that differs in one value
// and connects, so the refusal can be put down to that value. The password is unused where login
// is false, and trusted where tls is false.
INSTANTIATE_TEST_SUITE_P(
    Brokers, PlantTroubleTest,
    ::testing::Values(TroubleCase{"WrongPassword", true, "wrong-password", false, false, false, LinkTrouble::kLoginRefused},
                      TroubleCase{"RightPassword", true, "right-password", false, false, false, LinkTrouble::kNone},
                      TroubleCase{"UntrustedCertificate", false, "", true, false, false, LinkTrouble::kTls},
                      TroubleCase{"TrustedCertificate", false, "", true, true, false, LinkTrouble::kNone},
                      TroubleCase{"NoBrokerAtTheAddress", false, "", false, false, true, LinkTrouble::kUnreachable}),
    tolmek::testing::CaseName{});

}  // namespace
}  // namespace tolmek::plant
