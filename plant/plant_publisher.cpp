/*
 * Runs the MQTT connection on a thread of its own and publishes the machine's status and the rows
 * of the production record. Each pass of Inner::Run takes the newest snapshot, services the
 * connection, looks at the record, sends what is due and writes the broker's acknowledgements back
 * into the record. Rows count as delivered once the record is marked, so after a lost connection
 * sending resumes from those marks. Other threads meet this one only in PlantPublisher's members
 * guarded by mutex_; Inner belongs to the thread and takes no lock for its own fields.
 */
#include "plant/plant_publisher.h"

#include <mosquitto.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "plant/published_rows.h"
#include "production/iso_time.h"

namespace tolmek::plant {

namespace {

using Clock = std::chrono::steady_clock;

// Messages of one stream in flight at once; more wait in the record.
constexpr int kWindow = 200;
// How often the record is asked whether the writer committed rows.
constexpr auto kRecordCheck = std::chrono::milliseconds(50);
// Pause between attempts to open the record, so that a missing or locked file is not tried on each
// pass.
constexpr auto kRecordRetry = std::chrono::seconds(1);

// The library's global set-up must not run twice at the same time, which could happen if two
// publishers start together; call_once makes the second wait for the first.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

// MQTT 3.1.1 CONNACK codes of a refused login.
constexpr int kConnackBadLogin = 4;
constexpr int kConnackNotAuthorized = 5;

}  // namespace

// Tells OnPublish what an acknowledged message was, as cycles, raises and clears are each booked
// differently.
enum class Stream { kCycles, kRaises, kClears, kStatus, kOffline };

// All the publishing thread's state. The library's callbacks run inside calls made by this same
// thread, so they may change these fields freely, but they must not destroy the client they are
// called from: they set drop, and Run ends the connection after mosquitto_loop has returned.
struct PlantPublisher::Inner {
  explicit Inner(PlantPublisher& owner) : owner(owner), options(owner.options_) {}

  PlantPublisher& owner;
  const PublisherOptions& options;
  mosquitto* mosq = nullptr;
  bool connected = false;
  bool drop = false;          // a callback saw the connection end or refused
  bool troubleSet = false;    // ... and said why
  std::string lastLog;        // the library's last warning or error
  PlantLinkState state;
  Clock::time_point connectAt = Clock::now();
  std::chrono::milliseconds backoff{0};

  PublishedRows rows;
  const std::int64_t startedMs = production::NowMs();
  Clock::time_point recordRetryAt = Clock::now();
  Clock::time_point recordCheckAt = Clock::now();
  bool rowsDirty = true;      // the record may hold rows not sent yet
  bool waitingDirty = true;   // the waiting count is to be read again
  PublishedProgress progress;  // what the record says is acknowledged

  // Acknowledgements may arrive out of order while the record keeps a single "through" mark per
  // stream, so each sent row waits here until all rows before it are acknowledged.
  struct Sent {
    std::int64_t id;
    bool acked;
  };
  std::deque<Sent> cycles, raises;          // sent on this connection, in order
  std::int64_t cyclesCursor = 0, raisesCursor = 0;  // the last id sent
  // Clears are tracked by id and not by a mark, because alarms need not clear in the order they
  // were raised.
  std::set<std::int64_t> clearsInFlight;
  std::vector<std::int64_t> clearsAcked;    // not in the record yet
  std::map<int, std::pair<Stream, std::int64_t>> inFlight;  // by message id
  std::uint64_t acknowledged = 0;

  StatusSnapshot status;
  std::uint64_t statusSerial = 0;
  StatusSnapshot published;
  bool statusPublished = false;
  bool statusForced = false;
  Clock::time_point statusAt{};
  int offlineMid = -1;
  bool offlineAcked = false;

  // --- state for the window

  void Publish(PlantLinkState next) {
    // Phase, trouble, detail, away time and waiting count decide whether serial rises. A new
    // acknowledged total alone is handed over under the old serial.
    next.acknowledged = acknowledged;
    const bool same = next.phase == state.phase && next.trouble == state.trouble && next.detail == state.detail &&
                      next.awaySinceMs == state.awaySinceMs && next.waiting == state.waiting;
    next.serial = same ? state.serial : state.serial + 1;
    state = std::move(next);
    owner.SetState(state);
  }

  void SetTrouble(LinkTrouble trouble, std::string detail) {
    PlantLinkState next = state;
    next.trouble = trouble;
    next.detail = std::move(detail);
    Publish(std::move(next));
  }

  // --- the connection

  void Connect() {
    // The broker allows one connection per client id, so a second publisher with the same machine
    // name would push this one off. The clean session (true) means the broker keeps nothing for us
    // between connections; what was not acknowledged is sent again from the record.
    mosq = mosquitto_new(("tolmek-" + options.settings.machine).c_str(), true, this);
    if (mosq == nullptr) {
      Lost(LinkTrouble::kUnreachable, "the MQTT client could not be made");
      return;
    }
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq, [](mosquitto*, void* self, int rc) { static_cast<Inner*>(self)->OnConnect(rc); });
    mosquitto_disconnect_callback_set(mosq,
                                      [](mosquitto*, void* self, int rc) { static_cast<Inner*>(self)->OnDisconnect(rc); });
    mosquitto_publish_callback_set(mosq, [](mosquitto*, void* self, int mid) { static_cast<Inner*>(self)->OnPublish(mid); });
    mosquitto_log_callback_set(mosq, [](mosquitto*, void* self, int level, const char* text) {
      if ((level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING)) != 0 && text != nullptr) static_cast<Inner*>(self)->lastLog = text;
    });
    lastLog.clear();
    // The will carries the time the connection was made: the broker sends
    // it later, when it finds the connection gone.
    StatusSnapshot last = status;
    last.atMs = production::NowMs();
    const std::string will = StatusPayload(last, false, options.settings.machine);
    const std::string topic = StatusTopic(options.settings.machine);
    // The will has to be set before connecting. It is retained on the status topic, so when the
    // connection dies it replaces the last status, and late subscribers see online false.
    int rc = mosquitto_will_set(mosq, topic.c_str(), static_cast<int>(will.size()), will.data(), 1, true);
    const PlantSettings& s = options.settings;
    if (rc == MOSQ_ERR_SUCCESS && !s.username.empty()) {
      rc = mosquitto_username_pw_set(mosq, s.username.c_str(), s.password.empty() ? nullptr : s.password.c_str());
    }
    if (rc == MOSQ_ERR_SUCCESS && s.tls()) {
      rc = mosquitto_tls_set(mosq, s.caFile.c_str(), nullptr, s.certFile.empty() ? nullptr : s.certFile.c_str(),
                             s.keyFile.empty() ? nullptr : s.keyFile.c_str(), nullptr);
      if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(mosq, 1, nullptr, nullptr);  // verify the broker
      if (rc != MOSQ_ERR_SUCCESS) {
        Lost(LinkTrouble::kTls, std::string("the TLS files cannot be used: ") + mosquitto_strerror(rc));
        return;
      }
    }
    if (rc == MOSQ_ERR_SUCCESS) {
      // FailedWith reads errno when rc is MOSQ_ERR_ERRNO, so an old value must not be left to be
      // reported.
      errno = 0;
      // Success here only means the attempt has begun; connected stays false until OnConnect sees
      // the broker's answer.
      rc = mosquitto_connect_async(mosq, s.host.c_str(), s.port, options.keepAliveSeconds);
    }
    if (rc != MOSQ_ERR_SUCCESS) FailedWith(rc);
  }

  // The library's error rc ended the connection (or its making).
  void FailedWith(int rc) {
    // A callback has already published the precise reason, such as a refused login; the general
    // "connection lost" that follows must not overwrite it.
    if (troubleSet) {
      Lost(state.trouble, state.detail);
      return;
    }
    // TLS failures can come back under a general error code, so the library's last log line is
    // searched as well.
    const bool tls = rc == MOSQ_ERR_TLS || lastLog.find("SSL") != std::string::npos ||
                     lastLog.find("TLS") != std::string::npos;
    std::string detail = rc == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : mosquitto_strerror(rc);
    if (!lastLog.empty()) detail += " (" + lastLog + ")";
    Lost(tls ? LinkTrouble::kTls : LinkTrouble::kUnreachable, std::move(detail));
  }

  void OnConnect(int rc) {
    if (rc == 0) {
      connected = true;
      backoff = std::chrono::milliseconds(0);
      // The broker may still retain the will or an outdated status, so the current one goes out at
      // once even if nothing changed.
      statusForced = true;
      rowsDirty = true;
      waitingDirty = true;
      PlantLinkState next = state;
      next.phase = LinkPhase::kConnected;
      next.trouble = LinkTrouble::kNone;
      next.detail.clear();
      next.awaySinceMs = 0;
      Publish(std::move(next));
      return;
    }
    // Lost resets both flags; until then troubleSet keeps the reason given here.
    drop = true;
    troubleSet = true;
    const bool login = rc == kConnackBadLogin || rc == kConnackNotAuthorized;
    SetTrouble(login ? LinkTrouble::kLoginRefused : LinkTrouble::kRefused, mosquitto_connack_string(rc));
  }

  void OnDisconnect(int rc) {
    if (offlineMid >= 0 && rc == 0) return;  // our own end
    drop = true;
  }

  // Runs when the broker has acknowledged a message. Status messages are not entered in inFlight,
  // so their ids end in the first branch and are ignored, except for the offline status that End
  // waits for.
  void OnPublish(int mid) {
    const auto found = inFlight.find(mid);
    if (found == inFlight.end()) {
      if (mid == offlineMid) offlineAcked = true;
      return;
    }
    // The pair is copied, since the erase below invalidates found.
    const auto [stream, id] = found->second;
    inFlight.erase(found);
    const auto mark = [id](std::deque<Sent>& sent) {
      for (Sent& s : sent) {
        if (s.id == id) s.acked = true;
      }
    };
    switch (stream) {
      case Stream::kCycles: mark(cycles); ++acknowledged; break;
      case Stream::kRaises: mark(raises); ++acknowledged; break;
      case Stream::kClears:
        clearsAcked.push_back(id);
        ++acknowledged;
        break;
      case Stream::kStatus:
      case Stream::kOffline: break;
    }
  }

  // The connection is gone (or was never made): what was in flight is sent
  // again on the next one, from the record.
  void Lost(LinkTrouble trouble, std::string detail) {
    if (mosq != nullptr) {
      mosquitto_destroy(mosq);
      mosq = nullptr;
    }
    connected = false;
    drop = false;
    troubleSet = false;
    // Must come before the lists are cleared: acknowledgements already received are saved, and
    // those rows are not sent again.
    ApplyAcks();
    inFlight.clear();
    cycles.clear();
    raises.clear();
    clearsInFlight.clear();
    // Going back to the marks repeats the rows in doubt. With rows sent through 12 and
    // acknowledged through 9, the next connection starts at 10; a reader may get a row twice, with
    // the same record and seq.
    cyclesCursor = progress.cyclesThrough;
    raisesCursor = progress.alarmsThrough;
    rowsDirty = true;
    // Doubles the pause after each failure within the two limits. With limits of 1 s and 30 s the
    // pauses are 1, 2, 4, 8, 16, 30 and 30 s; OnConnect sets it back to 0.
    backoff = std::min(options.retryMost, std::max(options.retryFirst, backoff * 2));
    connectAt = Clock::now() + backoff;
    PlantLinkState next = state;
    next.phase = LinkPhase::kAway;
    // Set only on entering the away phase, so failed retries do not move the time the link was
    // lost.
    if (state.phase != LinkPhase::kAway) next.awaySinceMs = production::NowMs();
    next.trouble = trouble;
    next.detail = std::move(detail);
    Publish(std::move(next));
  }

  // --- the record

  void OpenRecord() {
    const sqlite::Status status = rows.Open(options.recordPath, options.settings.machine, startedMs, options.busyTimeoutMs);
    if (!status.ok()) {
      recordRetryAt = Clock::now() + kRecordRetry;
      // A trouble with the broker that is already shown is kept; the record's trouble takes the
      // place only when there is none.
      if (state.trouble == LinkTrouble::kNone) SetTrouble(LinkTrouble::kRecord, status.message);
      return;
    }
    if (!rows.Progress(progress).ok()) {
      rows.Close();
      recordRetryAt = Clock::now() + kRecordRetry;
      return;
    }
    cyclesCursor = std::max(cyclesCursor, progress.cyclesThrough);
    raisesCursor = std::max(raisesCursor, progress.alarmsThrough);
    rowsDirty = true;
    waitingDirty = true;
    if (state.trouble == LinkTrouble::kRecord) SetTrouble(LinkTrouble::kNone, {});
  }

  // The file was moved away (a damaged one set aside) or deleted: what was
  // sent from it is its business; the new file at the path is followed
  // from its own marks.
  void ForgetRecord() {
    rows.Close();
    // An acknowledgement still to come for the old file would otherwise mark the row with the same
    // id in the new one.
    for (auto it = inFlight.begin(); it != inFlight.end();) {
      it = it->second.first == Stream::kStatus || it->second.first == Stream::kOffline ? std::next(it)
                                                                                     : inFlight.erase(it);
    }
    cycles.clear();
    raises.clear();
    clearsInFlight.clear();
    clearsAcked.clear();
    progress = {};
    cyclesCursor = 0;
    raisesCursor = 0;
    recordRetryAt = Clock::now();
  }

  // Publishes with QoS 1 and not retained. The id is entered after the call, which is early enough
  // because the acknowledgement is read in a later mosquitto_loop on this thread. On failure the
  // caller stops, and Lost rewinds the cursors.
  bool Send(Stream stream, std::int64_t id, const std::string& topic, const std::string& payload) {
    int mid = 0;
    const int rc = mosquitto_publish(mosq, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                                     false);
    if (rc != MOSQ_ERR_SUCCESS) {
      drop = true;
      return false;
    }
    inFlight[mid] = {stream, id};
    return true;
  }

  void SendRows() {
    if (!connected || !rows.is_open() || !rowsDirty) return;
    // Cleared first, then set again wherever rows may be left behind: a full window, a failed read
    // or a full batch. An idle record is thus not queried on each pass.
    rowsDirty = false;
    const std::string& machine = options.settings.machine;
    if (const int room = kWindow - static_cast<int>(cycles.size()); room <= 0) {
      rowsDirty = true;  // more may wait behind the full window
    } else {
      std::vector<CycleMessage> batch;
      if (!rows.CyclesAfter(cyclesCursor, room, batch).ok()) {
        rowsDirty = true;  // tried again with the next look at the record
      } else {
        const std::string topic = CyclesTopic(machine);
        for (const CycleMessage& c : batch) {
          if (!Send(Stream::kCycles, c.seq, topic, CyclePayload(c))) return;
          cycles.push_back({c.seq, false});
          cyclesCursor = c.seq;
        }
        // A full batch may not be the last. With 180 in flight the room is 20, and 20 rows read
        // says nothing about a 21st.
        if (static_cast<int>(batch.size()) == room) rowsDirty = true;
      }
    }
    const std::string topic = AlarmsTopic(machine);
    if (const int room = kWindow - static_cast<int>(raises.size()); room <= 0) {
      rowsDirty = true;
    } else {
      std::vector<AlarmMessage> batch;
      if (!rows.RaisesAfter(raisesCursor, room, batch).ok()) {
        rowsDirty = true;
      } else {
        for (const AlarmMessage& a : batch) {
          if (!Send(Stream::kRaises, a.seq, topic, AlarmPayload(a))) return;
          raises.push_back({a.seq, false});
          raisesCursor = a.seq;
        }
        if (static_cast<int>(batch.size()) == room) rowsDirty = true;
      }
    }
    if (const int room = kWindow - static_cast<int>(clearsInFlight.size()); room > 0) {
      std::vector<AlarmMessage> batch;
      // Only clears up to the raises' mark are asked for, so a reader gets the raise before its
      // clear. The limit is the whole window and not room, because clears in flight are not marked
      // yet and may fill the front of the result; the loop skips them.
      if (!rows.PendingClears(progress.alarmsThrough, kWindow, batch).ok()) {
        rowsDirty = true;
      } else {
        for (const AlarmMessage& a : batch) {
          if (clearsInFlight.count(a.seq) != 0) continue;
          if (static_cast<int>(clearsInFlight.size()) >= kWindow) {
            rowsDirty = true;
            break;
          }
          if (!Send(Stream::kClears, a.seq, topic, AlarmPayload(a))) return;
          clearsInFlight.insert(a.seq);
        }
      }
    }
  }

  // Records the acknowledged prefix of each stream and the acknowledged
  // clears in the record.
  void ApplyAcks() {
    // Takes the acknowledged rows off the front of each list. With 5, 6 and 7 sent and 6
    // acknowledged, nothing moves; once 5 is acknowledged too, the mark goes to 6 and 7 stays.
    std::optional<std::int64_t> cyclesThrough, alarmsThrough;
    while (!cycles.empty() && cycles.front().acked) {
      cyclesThrough = cycles.front().id;
      cycles.pop_front();
    }
    while (!raises.empty() && raises.front().acked) {
      alarmsThrough = raises.front().id;
      raises.pop_front();
    }
    if (!cyclesThrough && !alarmsThrough && clearsAcked.empty()) return;
    if (!rows.is_open()) return;
    if (!rows.Mark(cyclesThrough, alarmsThrough, clearsAcked).ok()) {
      // Tried again with the next acknowledgement: put the prefixes back.
      if (cyclesThrough) cycles.push_front({*cyclesThrough, true});
      // The last id is enough, as the mark covers all rows before it.
      if (alarmsThrough) raises.push_front({*alarmsThrough, true});
      return;
    }
    if (cyclesThrough) progress.cyclesThrough = std::max(progress.cyclesThrough, *cyclesThrough);
    if (alarmsThrough) progress.alarmsThrough = std::max(progress.alarmsThrough, *alarmsThrough);
    // The window has room again (and clears of acknowledged raises may go).
    rowsDirty = true;
    // Clears leave the in-flight set only after the record holds them; earlier, SendRows would
    // find them pending and send them again.
    for (const std::int64_t id : clearsAcked) clearsInFlight.erase(id);
    clearsAcked.clear();
    waitingDirty = true;
  }

  void CountWaiting() {
    if (!waitingDirty || !rows.is_open()) return;
    std::uint64_t waiting = 0;
    // On failure waitingDirty stays set, so the count is tried again on the next pass and no
    // waiter is answered with an old one.
    if (!rows.Waiting(waiting).ok()) return;
    waitingDirty = false;
    if (waiting == state.waiting && acknowledged == state.acknowledged) return;
    PlantLinkState next = state;
    next.waiting = waiting;
    Publish(std::move(next));
  }

  // --- the status

  void SendStatus() {
    if (!connected) return;
    const auto now = Clock::now();
    // A change is held back until statusMinInterval has passed since the last send. With 1000 ms,
    // a change after 300 ms goes out at about 1000 ms with the values of that moment. Without
    // changes, statusRefresh still renews the time in the message.
    const bool changed = !statusPublished || !status.SameAs(published);
    const bool due = statusForced || (changed && now - statusAt >= options.statusMinInterval) ||
                     now - statusAt >= options.statusRefresh;
    if (!due) return;
    StatusSnapshot current = status;
    current.atMs = production::NowMs();
    const std::string payload = StatusPayload(current, true, options.settings.machine);
    int mid = 0;
    if (mosquitto_publish(mosq, &mid, StatusTopic(options.settings.machine).c_str(), static_cast<int>(payload.size()),
                          payload.data(), 1, true) != MOSQ_ERR_SUCCESS) {
      drop = true;
      return;
    }
    published = status;
    statusPublished = true;
    statusForced = false;
    statusAt = now;
  }

  // The clean end: the offline status, acknowledged if the broker answers
  // in time, then a disconnect (the broker drops the will).
  void End() {
    // Without a connection there is nothing to say goodbye to; the broker publishes the will by
    // itself.
    if (connected && mosq != nullptr) {
      StatusSnapshot current = status;
      current.atMs = production::NowMs();
      const std::string payload = StatusPayload(current, false, options.settings.machine);
      if (mosquitto_publish(mosq, &offlineMid, StatusTopic(options.settings.machine).c_str(),
                            static_cast<int>(payload.size()), payload.data(), 1, true) == MOSQ_ERR_SUCCESS) {
        const auto deadline = Clock::now() + options.offlineWait;
        // The loop also takes in acknowledgements of rows, which ApplyAcks below still writes to
        // the record before it is closed.
        while (!offlineAcked && Clock::now() < deadline) {
          if (mosquitto_loop(mosq, static_cast<int>(options.step.count()), 1) != MOSQ_ERR_SUCCESS) break;
        }
      }
      mosquitto_disconnect(mosq);
      // mosquitto_disconnect may only queue its packet; a few short loops give it the chance to
      // leave before the client is destroyed.
      for (int i = 0; i < 5 && mosquitto_loop(mosq, 10, 1) == MOSQ_ERR_SUCCESS; ++i) {
      }
    }
    ApplyAcks();
    if (mosq != nullptr) mosquitto_destroy(mosq);
    mosq = nullptr;
    rows.Close();
  }

  // The order within a pass matters: the record is checked before SendRows so new rows go out in
  // the same pass, and ApplyAcks comes before CountWaiting so the count reflects the latest marks.
  void Run() {
    InitLibrary();
    std::string problem;
    if (!CheckMachineName(options.settings.machine, problem)) {
      // Nothing to publish under: the link stays away and says why.
      state.phase = LinkPhase::kAway;
      state.awaySinceMs = production::NowMs();
      SetTrouble(LinkTrouble::kSettings, problem);
      std::unique_lock lock(owner.mutex_);
      owner.changed_.wait(lock, [&] { return owner.stop_; });
      return;
    }
    state.phase = LinkPhase::kConnecting;
    Publish(state);
    while (!owner.stopping()) {
      std::uint64_t serial = statusSerial;
      std::uint64_t ask = 0;
      if (owner.TakeStatus(status, serial, ask)) statusSerial = serial;
      if (ask != 0) {
        // Someone waits for a count that includes every row committed
        // before they asked.
        recordCheckAt = Clock::now();
        waitingDirty = true;
      }
      const auto now = Clock::now();
      if (!rows.is_open() && now >= recordRetryAt) OpenRecord();
      if (mosq == nullptr && now >= connectAt) Connect();
      if (mosq != nullptr) {
        const int rc = mosquitto_loop(mosq, static_cast<int>(options.step.count()), 1);
        // A callback or a failed send can set drop while the loop itself reports success; that is
        // treated as a lost connection.
        if (rc != MOSQ_ERR_SUCCESS || drop) FailedWith(rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : rc);
      } else {
        // With no client there is no mosquitto_loop to pause in, so the thread sleeps here, and a
        // stop wakes it early.
        std::unique_lock lock(owner.mutex_);
        owner.changed_.wait_for(lock, options.step, [&] { return owner.stop_; });
      }
      // The record is followed whether or not the broker is there, so that
      // the waiting rows show while it is away.
      if (rows.is_open() && Clock::now() >= recordCheckAt) {
        recordCheckAt = Clock::now() + kRecordCheck;
        if (!rows.StillAtPath()) {
          ForgetRecord();
        } else if (rows.Changed()) {
          rowsDirty = true;
          waitingDirty = true;
        }
      }
      SendStatus();
      SendRows();
      ApplyAcks();
      CountWaiting();
      // Answered only after CountWaiting has published the fresh count, so a waiter never pairs
      // its answer with an older one.
      if (ask != 0 && !waitingDirty) owner.Counted(ask);
    }
    End();
  }
};

// The thread starts in the body, when all members are constructed, since it uses them at once.
PlantPublisher::PlantPublisher(PublisherOptions options) : options_(std::move(options)) {
  thread_ = std::thread([this] {
    // A write to a broker that went away gives EPIPE here, not a signal.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Run();
  });
}

// Blocks until the thread has ended, which includes the wait of up to offlineWait for the offline
// status.
PlantPublisher::~PlantPublisher() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PlantPublisher::Run() {
  Inner inner(*this);
  inner.Run();
}

// Keeps just the newest snapshot, so a slow broker never builds up a queue and the caller does not
// wait for the network. The thread is not woken; it looks on its next pass.
void PlantPublisher::QueueStatus(const StatusSnapshot& status) {
  std::lock_guard lock(mutex_);
  latest_ = status;
  ++latestSerial_;
}

bool PlantPublisher::TakeStatus(StatusSnapshot& status, std::uint64_t& serial, std::uint64_t& ask) {
  std::lock_guard lock(mutex_);
  // Set whether or not there is a new status. With asks up to 3 and counts up to 2 it gives 3; 0
  // means nobody is waiting.
  ask = askSerial_ > countedSerial_ ? askSerial_ : 0;
  if (latestSerial_ == serial) return false;
  status = latest_;
  serial = latestSerial_;
  return true;
}

bool PlantPublisher::stopping() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void PlantPublisher::SetState(const PlantLinkState& state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  changed_.notify_all();
}

PlantLinkState PlantPublisher::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void PlantPublisher::Counted(std::uint64_t ask) {
  {
    std::lock_guard lock(mutex_);
    // One count answers all asks up to this number, so several waiters can be released together.
    countedSerial_ = std::max(countedSerial_, ask);
  }
  changed_.notify_all();
}

// True once a count made after this call has been published and the link is connected with no rows
// waiting; false if the timeout passes first. Rows still waiting at that count do not end the
// wait, as each later SetState wakes it to look again.
bool PlantPublisher::WaitCaughtUp(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ask = ++askSerial_;
  return changed_.wait_for(lock, timeout, [&] {
    return countedSerial_ >= ask && state_.phase == LinkPhase::kConnected && state_.waiting == 0;
  });
}

}  // namespace tolmek::plant
