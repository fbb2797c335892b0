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
#include "sim/endpoints/console_server.h"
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
  bool force = false;  // serve a flash made for another axis count
};

void Usage() {
  std::fprintf(stderr,
               "usage: tolmek-sim [--listen ADDR:PORT] [--pty PATH] [--baud N] [--flash FILE] [--axes 4|5|6]\n"
               "                  [--passwords A,B,C] [--trace FILE] [--speed F] [--seed N] [--control PATH]\n"
               "                  [--force]\n");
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
    if (arg == "--force") {
      o.force = true;
      continue;
    }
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
  // A file size limit is a full disk for the flash: the write past it fails
  // with an error that the flash answers, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);

  sim::ControllerOptions controllerOptions;
  controllerOptions.axisCount = options.axes;
  controllerOptions.randomStart = options.randomStart;
  sim::VirtualController controller(controllerOptions);

  std::string error;
  sim::FlashStore& flash = controller.flashForSetup();
  if (flash.Open(options.flash, &error) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: %s; the flash file and its journal are left as they are (move them away to start "
                 "with a new flash)\n",
                 error.c_str());
    return 3;
  }
  if (!flash.existedOnOpen() && sim::WriteDefaultFlash(flash, options.axes, options.passwords) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: cannot write a new flash file %s\n", options.flash.c_str());
    return 3;
  }
  // A flash made for another axis count has its parameters in other places:
  // every link would read nonsense from it.
  const int madeFor = sim::FlashAxisCount(flash);
  if (madeFor != 0 && madeFor != options.axes) {
    if (!options.force) {
      std::fprintf(stderr,
                   "tolmek-sim: flash file %s was made for %d axes, not for the %d axes of --axes; start with "
                   "--axes %d, or give --force to serve it anyway\n",
                   options.flash.c_str(), madeFor, options.axes, madeFor);
      return 2;
    }
    std::fprintf(stderr, "tolmek-sim: flash file %s was made for %d axes; serving it with %d axes (--force)\n",
                 options.flash.c_str(), madeFor, options.axes);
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
  sim::ConsoleServer consoleServer([&console](std::string_view line) { return console.Execute(line); });
  if (!options.control.empty() && !consoleServer.Listen(options.control)) {
    std::fprintf(stderr, "tolmek-sim: cannot open control socket %s\n", options.control.c_str());
    endpoints.Stop();
    return 3;
  }
  if (::isatty(STDIN_FILENO)) consoleServer.AddTerminal(STDIN_FILENO, STDOUT_FILENO);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double simulatedMs = 0.0;
  while (gStop == 0) {
    consoleServer.Serve(static_cast<int>(sim::kScanPeriodMs));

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
  // Every block is on disk already; the file alone holds them after this.
  if (controller.flashForSetup().FoldJournal() != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: the flash journal stays beside %s and is taken in at the next start\n",
                 options.flash.c_str());
  }
  return 0;
}
