#pragma once
// PlantPublisher: the plant link to the shop's MQTT broker (libmosquitto),
// on a thread of its own. The tick only hands it the latest status
// (QueueStatus: a lock and a copy); the thread
// - keeps the connection, with its will ({"online": false, …}, retained),
//   and opens it again after the broker went away, refused the login or
//   could not be reached (each shows in state(), nothing else stops);
// - publishes tolmek/<machine>/status (retained, QoS 1) when it changed, at
//   most once a second, and every minute anyway;
// - reads the production record's cycles and alarms that the broker has not
//   acknowledged (PublishedRows), publishes them in order with QoS 1, and
//   records each PUBACK there, so that what one connection or one run did
//   not get through is sent by the next;
// - at its end publishes the offline status and disconnects cleanly.
// It subscribes to nothing: nothing from the broker reaches the controller.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "plant/plant_messages.h"
#include "plant/plant_settings.h"

namespace tolmek::plant {

enum class LinkPhase {
  kOff,         // no broker set
  kConnecting,  // the first connection is being made
  kConnected,
  kAway,        // no connection since awaySinceMs; tried again
};

// Why the link is away, for the one status line.
enum class LinkTrouble {
  kNone,
  kSettings,      // the settings were refused (detail says why)
  kUnreachable,   // no broker answered at the address, or it went away
  kLoginRefused,  // the broker refused the username or password
  kRefused,       // the broker refused the connection for another reason
  kTls,           // the TLS handshake failed (an untrusted certificate, …)
  kRecord,        // the production record cannot be read
};

struct PlantLinkState {
  LinkPhase phase = LinkPhase::kOff;
  LinkTrouble trouble = LinkTrouble::kNone;
  std::string detail;            // never holds the password
  std::int64_t awaySinceMs = 0;  // while away
  std::uint64_t waiting = 0;     // record messages not acknowledged yet
  std::uint64_t acknowledged = 0;  // record messages acknowledged since the start
  std::uint64_t serial = 0;      // grows whenever phase, trouble, detail or waiting change
};

struct PublisherOptions {
  PlantSettings settings;
  std::string recordPath;  // the production record's file
  std::chrono::milliseconds statusMinInterval{1000};
  std::chrono::milliseconds statusRefresh{60000};
  std::chrono::milliseconds retryFirst{500};  // after a failed connection, doubling up to retryMost
  std::chrono::milliseconds retryMost{5000};
  std::chrono::milliseconds step{20};          // the longest wait of the thread's loop
  std::chrono::milliseconds offlineWait{2000}; // the end waits this long for the offline status's PUBACK
  int keepAliveSeconds = 10;
  int busyTimeoutMs = 1000;
};

class PlantPublisher {
 public:
  explicit PlantPublisher(PublisherOptions options);
  ~PlantPublisher();
  PlantPublisher(const PlantPublisher&) = delete;
  PlantPublisher& operator=(const PlantPublisher&) = delete;

  // The tick's status; the thread publishes it when due.
  void QueueStatus(const StatusSnapshot& status);
  PlantLinkState state() const;
  const PlantSettings& settings() const { return options_.settings; }

  // Waits until the link is connected with nothing waiting in the record,
  // at most timeout; true when so. Tests and benchmarks use it.
  bool WaitCaughtUp(std::chrono::milliseconds timeout);

  struct Inner;  // the thread's connection, its callbacks' target

 private:
  void Run();

  PublisherOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  StatusSnapshot latest_;
  std::uint64_t latestSerial_ = 0;
  std::uint64_t askSerial_ = 0;      // WaitCaughtUp calls
  std::uint64_t countedSerial_ = 0;  // the last of them the thread counted for
  bool stop_ = false;
  PlantLinkState state_;
  std::thread thread_;

  friend struct Inner;
  void SetState(const PlantLinkState& state);
  bool TakeStatus(StatusSnapshot& status, std::uint64_t& serial, std::uint64_t& ask);
  void Counted(std::uint64_t ask);
  bool stopping() const;
};

}  // namespace tolmek::plant
