// tolmek-sim: the virtual controller as a program. The endpoints serve the
// links on their own threads; this thread runs the machine program's clock,
// the console on a terminal and the control socket.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/console.h"
#include "sim/default_flash.h"
#include "sim/endpoints/endpoints.h"
#include "sim/trace.h"
#include "sim/virtual_controller.h"

namespace {

using namespace tolmek;

constexpr const char* kDefaultListen = "127.0.0.1:7421";

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

struct Options {
  sim::EndpointOptions endpoints;
  std::string flash;
  std::string trace;
  std::string control;
  int axes = 6;
  sim::Passwords passwords{0.0f, 0.0f, 0.0f};
  double speed = 1.0;
  std::uint32_t randomStart = 0;
};

void Usage() {
  std::fprintf(stderr,
               "usage: tolmek-sim [--listen ADDR:PORT] [--pty PATH] [--baud N] [--flash FILE] [--axes 4|5|6]\n"
               "                  [--passwords A,B,C] [--trace FILE] [--speed F] [--seed N] [--control PATH]\n");
}

bool ParseUnsigned(const std::string& text, std::uint32_t& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParsePasswords(const std::string& text, sim::Passwords& out) {
  std::size_t begin = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', begin);
    if ((i < 2) != (comma != std::string::npos)) return false;
    std::uint32_t value = 0;
    if (!ParseUnsigned(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin), value)) {
      return false;
    }
    out[static_cast<std::size_t>(i)] = static_cast<float>(value);
    begin = comma + 1;
  }
  return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  o.endpoints.listen = kDefaultListen;
  bool listenGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    std::uint32_t number = 0;
    if (arg == "--listen") {
      o.endpoints.listen = value;
      listenGiven = true;
    } else if (arg == "--pty") {
      o.endpoints.ptyPath = value;
    } else if (arg == "--baud") {
      if (!ParseUnsigned(value, o.endpoints.baud)) return false;
    } else if (arg == "--flash") {
      o.flash = value;
    } else if (arg == "--axes") {
      if (!ParseUnsigned(value, number) || number < 4 || number > 6) return false;
      o.axes = static_cast<int>(number);
    } else if (arg == "--passwords") {
      if (!ParsePasswords(value, o.passwords)) return false;
    } else if (arg == "--trace") {
      o.trace = value;
    } else if (arg == "--speed") {
      char* end = nullptr;
      o.speed = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(o.speed > 0.0) || o.speed > 1000.0) return false;
    } else if (arg == "--seed") {
      if (!ParseUnsigned(value, o.randomStart)) return false;
    } else if (arg == "--control") {
      o.control = value;
    } else {
      return false;
    }
  }
  // An address other than loopback serves only when named explicitly.
  o.endpoints.allowNonLoopback = listenGiven;
  if (o.flash.empty()) o.flash = sim::DefaultFlashPath();
  return true;
}

int OpenControlSocket(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One console peer: bytes in, answered line by line.
struct Peer {
  int in = -1;
  int out = -1;
  std::string pending;
};

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w <= 0) return;
      done += static_cast<std::size_t>(w);
      continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads what is there; false when the peer is gone.
bool Serve(Peer& peer, sim::Console& console) {
  char buffer[4096];
  const ssize_t n = ::read(peer.in, buffer, sizeof buffer);
  if (n <= 0) return false;
  peer.pending.append(buffer, static_cast<std::size_t>(n));
  if (peer.pending.size() > 65536) return false;  // no line end in sight
  std::size_t nl = 0;
  while ((nl = peer.pending.find('\n')) != std::string::npos) {
    const std::string line = peer.pending.substr(0, nl);
    peer.pending.erase(0, nl + 1);
    WriteAll(peer.out, console.Execute(line) + "\n");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) {
    Usage();
    return 2;
  }

  struct sigaction action{};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  sim::ControllerOptions controllerOptions;
  controllerOptions.axisCount = options.axes;
  controllerOptions.randomStart = options.randomStart;
  sim::VirtualController controller(controllerOptions);

  std::string error;
  sim::FlashStore& flash = controller.flashForSetup();
  if (flash.Open(options.flash, &error) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: %s; the file is left as it is (move it away to start with a new flash)\n",
                 error.c_str());
    return 3;
  }
  if (!flash.existedOnOpen() && sim::WriteDefaultFlash(flash, options.axes, options.passwords) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: cannot write a new flash file %s\n", options.flash.c_str());
    return 3;
  }
  controller.Boot();

  sim::TraceWriter trace;
  if (!options.trace.empty()) {
    if (!trace.Open(options.trace)) {
      std::fprintf(stderr, "tolmek-sim: cannot open trace file %s\n", options.trace.c_str());
      return 3;
    }
    controller.SetCallObserver([&trace](const sim::CallEntry& entry) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      trace.Write(entry, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    });
  }

  sim::Endpoints endpoints(controller);
  if (endpoints.Start(options.endpoints, &error) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: %s\n", error.c_str());
    return 3;
  }
  if (!endpoints.ListenAddress().empty()) std::printf("listening %s\n", endpoints.ListenAddress().c_str());
  if (!options.endpoints.ptyPath.empty()) {
    std::printf("pty %s -> %s\n", options.endpoints.ptyPath.c_str(), endpoints.PtyDevice().c_str());
  }
  std::fflush(stdout);

  sim::Console console(controller, &endpoints);
  int controlFd = -1;
  if (!options.control.empty()) {
    controlFd = OpenControlSocket(options.control);
    if (controlFd < 0) {
      std::fprintf(stderr, "tolmek-sim: cannot open control socket %s\n", options.control.c_str());
      endpoints.Stop();
      return 3;
    }
  }
  std::vector<Peer> peers;
  if (::isatty(STDIN_FILENO)) peers.push_back(Peer{STDIN_FILENO, STDOUT_FILENO, {}});

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double simulatedMs = 0.0;
  while (gStop == 0) {
    std::vector<pollfd> fds;
    if (controlFd >= 0) fds.push_back(pollfd{controlFd, POLLIN, 0});
    for (const Peer& p : peers) fds.push_back(pollfd{p.in, POLLIN, 0});
    ::poll(fds.data(), fds.size(), static_cast<int>(sim::kScanPeriodMs));

    std::size_t k = 0;
    if (controlFd >= 0) {
      if (fds[k].revents & POLLIN) {
        const int client = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) peers.push_back(Peer{client, client, {}});
      }
      ++k;
    }
    for (std::size_t i = 0; i < fds.size() - k; ++i) {
      if (fds[k + i].revents == 0) continue;
      if (!Serve(peers[i], console)) {
        if (peers[i].in != STDIN_FILENO) ::close(peers[i].in);
        peers[i].in = -1;
      }
    }
    std::erase_if(peers, [](const Peer& p) { return p.in < 0; });

    const auto now = Clock::now();
    simulatedMs += std::chrono::duration<double, std::milli>(now - last).count() * options.speed;
    last = now;
    if (simulatedMs >= 1.0) {
      const auto whole = static_cast<std::uint32_t>(std::min(simulatedMs, 60000.0));
      simulatedMs -= whole;
      controller.Advance(whole);
    }
  }

  endpoints.Stop();
  for (const Peer& p : peers) {
    if (p.in != STDIN_FILENO) ::close(p.in);
  }
  if (controlFd >= 0) {
    ::close(controlFd);
    ::unlink(options.control.c_str());
  }
  return 0;
}
