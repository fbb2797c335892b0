/*
 * Runs a real mosquitto process on the loopback address for a test and records what a client
 * receives from it. Start writes a configuration into the caller's directory and then shares
 * Launch with Restart, so a restarted broker comes back on the same port with the same files.
 * Launch reports success once the port takes a TCP connection. A Subscriber receives on
 * libmosquitto's own thread, whose callbacks fill a list under a mutex and wake the test thread
 * waiting on the condition variable.
 */
#include "tests/plant/broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tolmek::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Binds to port 0, which makes the kernel pick an unused port, and reads the number back with
// getsockname. The socket is closed before returning so that the broker can bind the port itself;
// 0 means failure.
int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

namespace {

// A completed TCP handshake is the whole test; no MQTT is spoken and the connection is closed at
// once.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

Broker::~Broker() { Stop(); }

bool Broker::Start(const std::string& dir, BrokerOptions options) {
  port_ = options.port != 0 ? options.port : FreeLoopbackPort();
  if (port_ == 0) {
    problem_ = "no free port";
    return false;
  }
  conf_ = dir + "/mosquitto.conf";
  log_ = dir + "/mosquitto.log";
  std::ofstream conf(conf_);
  // Run as whoever runs the test (a broker started by root would otherwise
  // drop to a user that cannot read the test's files).
  const passwd* user = ::getpwuid(::geteuid());
  if (user != nullptr) conf << "user " << user->pw_name << "\n";
  // Persistence keeps the retained statuses and the persistent sessions
  // of subscribers across a restart, as a shop's broker does.
  conf << "persistence true\npersistence_location " << dir << "/\n"
       << "log_dest file " << log_ << "\n"
       << "log_type error\nlog_type warning\nlog_type notice\n"
       << "per_listener_settings false\n"
       << "listener " << port_ << " 127.0.0.1\n";
  // The certificate and key go together, and a CA file is written only along with them.
  if (!options.certFile.empty()) {
    conf << "certfile " << options.certFile << "\nkeyfile " << options.keyFile << "\n";
    if (!options.caFile.empty()) conf << "cafile " << options.caFile << "\n";
  }
  if (options.users.empty()) {
    conf << "allow_anonymous true\n";
  } else {
    const std::string passwords = dir + "/mosquitto.passwd";
    for (std::size_t i = 0; i < options.users.size(); ++i) {
      // Only the first user gets -c, which creates the password file afresh; with it on the second
      // call, the first user would be lost.
      const std::string command = std::string(TOLMEK_MOSQUITTO_PASSWD) + (i == 0 ? " -c" : "") + " -b " +
                                  passwords + " " + options.users[i].first + " " + options.users[i].second;
      if (!Shell(command)) {
        problem_ = "mosquitto_passwd failed";
        return false;
      }
    }
    ::chmod(passwords.c_str(), 0600);
    conf << "allow_anonymous false\npassword_file " << passwords << "\n";
  }
  // Closing flushes the buffer, so the check below also catches a failed last write, and the file
  // is complete before mosquitto reads it.
  conf.close();
  if (!conf) {
    problem_ = "cannot write " + conf_;
    return false;
  }
  return Launch();
}

bool Broker::Restart() { return Launch(); }

bool Broker::Launch() {
  if (mosquitto_.Running()) return true;
  if (!mosquitto_.Spawn({TOLMEK_MOSQUITTO, "-c", conf_}, ChildProcess::Output::kDiscard)) {
    problem_ = "mosquitto did not start";
    return false;
  }
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    if (Accepts(port_)) return true;
    // An early exit, for instance on a rejected configuration, is reported with the log at once
    // instead of after the full 10 s.
    if (!mosquitto_.Running()) {
      std::ifstream log(log_);
      problem_ = "mosquitto ended at its start: " + std::string(std::istreambuf_iterator<char>(log), {});
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  problem_ = "mosquitto took no connection within 10 s";
  return false;
}

// On SIGTERM mosquitto saves its persistence file, from which a later Restart gets the retained
// messages and sessions back.
void Broker::Stop() { mosquitto_.Stop(SIGTERM, 5s); }

Subscriber::~Subscriber() {
  if (mosq_ == nullptr) return;
  mosquitto_disconnect(mosq_);
  // The network thread must have ended before the destroy, since its callbacks use both the client
  // and this object.
  mosquitto_loop_stop(mosq_, true);
  mosquitto_destroy(mosq_);
}

bool Subscriber::Start(int port, const std::string& filter, bool persistent) {
  mosquitto_lib_init();
  static int next = 0;
  // The process id and counter keep ids distinct, because a broker disconnects a client when
  // another connects with the same id.
  const std::string id = "test-subscriber-" + std::to_string(::getpid()) + "-" + std::to_string(++next);
  mosq_ = mosquitto_new(id.c_str(), !persistent, this);
  if (mosq_ == nullptr) return false;
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
    auto& s = *static_cast<Subscriber*>(self);
    {
      std::lock_guard lock(s.mutex_);
      const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
      // Topic and payload are copied because libmosquitto frees the message after the callback.
      // The payload has no terminator, so its length is passed.
      s.messages_.push_back({m->topic, std::string(static_cast<const char*>(m->payload),
                                                   static_cast<std::size_t>(m->payloadlen)),
                             m->retain, at});
    }
    s.changed_.notify_all();
  });
  mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
    auto& s = *static_cast<Subscriber*>(self);
    {
      std::lock_guard lock(s.mutex_);
      s.subscribed_ = true;
    }
    s.changed_.notify_all();
  });
  // Subscribed again after a broker restart (the broker keeps no session).
  filter_ = filter;
  // Each accepted connection subscribes anew, so a retained message can be recorded again after a
  // reconnect.
  mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* self, int rc) {
    if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<Subscriber*>(self)->filter_.c_str(), 1);
  });
  mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
  if (mosquitto_connect(mosq_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS) return false;
  if (mosquitto_loop_start(mosq_) != MOSQ_ERR_SUCCESS) return false;
  std::unique_lock lock(mutex_);
  // Waits for the broker's acknowledgement, so what a test publishes after Start returns is not
  // missed.
  return changed_.wait_for(lock, 10s, [&] { return subscribed_; });
}

std::vector<Received> Subscriber::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<Received> Subscriber::On(const std::string& topic) const {
  std::vector<Received> found;
  // Moving out of the elements is harmless here, as messages() returned a copy made under the
  // lock.
  for (Received& r : messages()) {
    if (r.topic == topic) found.push_back(std::move(r));
  }
  return found;
}

// The predicate sees the whole history, so messages that came before the call count too. It runs
// with mutex_ held and must not call messages() or On() on this subscriber, which would lock it
// again.
bool Subscriber::WaitFor(const std::function<bool(const std::vector<Received>&)>& done,
                         std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return done(messages_); });
}

}  // namespace tolmek::testing
