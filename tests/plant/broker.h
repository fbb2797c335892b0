#pragma once
// What the plant link's tests share: a real mosquitto broker as a child
// process with a configuration file of its own on a free loopback port
// (stopped and started again on the same port), and a real subscriber that
// keeps every message it gets. Every wait is bounded.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

struct mosquitto;

namespace tolmek::testing {

struct BrokerOptions {
  int port = 0;  // 0: a free one
  // username:password pairs; with any, anonymous clients are refused.
  std::vector<std::pair<std::string, std::string>> users;
  // TLS: the broker's certificate, its key and the CA the broker trusts.
  std::string certFile;
  std::string keyFile;
  std::string caFile;
};

class Broker {
 public:
  Broker() = default;
  ~Broker();
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  // Writes the configuration into dir and starts mosquitto on a free port;
  // ready once it takes connections. False with the reason in problem().
  bool Start(const std::string& dir, BrokerOptions options = {});
  // Starts it again after Stop, on the same port.
  bool Restart();
  // SIGTERM and the end (SIGKILL after 5 s).
  void Stop();

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& problem() const { return problem_; }

 private:
  bool Launch();

  ChildProcess mosquitto_;
  int port_ = 0;
  std::string conf_;
  std::string log_;
  std::string problem_;
};

struct Received {
  std::string topic;
  std::string payload;
  bool retained = false;
  std::int64_t atMs = 0;  // when it arrived, ms since 1970 (UTC)
};

// A subscriber with its own network thread. A persistent one keeps its
// session on the broker, which queues its messages while it is away (a
// broker restart among them), as a consumer that must miss nothing does.
class Subscriber {
 public:
  Subscriber() = default;
  ~Subscriber();
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  // Connects to 127.0.0.1:port and subscribes to the filter with QoS 1;
  // true once the broker granted the subscription.
  bool Start(int port, const std::string& filter, bool persistent = false);

  std::vector<Received> messages() const;
  std::vector<Received> On(const std::string& topic) const;
  // Waits until the messages so far satisfy done, at most timeout.
  bool WaitFor(const std::function<bool(const std::vector<Received>&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

 private:
  mosquitto* mosq_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> messages_;
  std::string filter_;
  bool subscribed_ = false;
};

// A program of the build as a child process (tests/support/child_process.h),
// ready once it printed the given line.
class Child : public ChildProcess {
 public:
  bool Start(const std::vector<std::string>& argv, const std::string& ready,
             std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return Spawn(argv) && WaitForOutput(ready + "\n", timeout);
  }
};

// A free TCP port on 127.0.0.1 (closed again, so a child can take it).
int FreeLoopbackPort();

// Runs the shell command line; true when it exited with 0.
bool Shell(const std::string& command);

}  // namespace tolmek::testing
