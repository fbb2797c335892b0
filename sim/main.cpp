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
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "sim/console.h"
#include "sim/default_flash.h"
#include "sim/endpoints/console_server.h"
#include "sim/endpoints/endpoints.h"
#include "sim/scan_clock.h"
#include "sim/trace.h"
#include "sim/virtual_controller.h"

namespace {

using namespace tolmek;
namespace cli = tolmek::cli;

// Both the listen address used when no option is given and the default shown in the help; port
// 7421 on loopback keeps the controller reachable from this computer only.
constexpr const char* kDefaultListen = "127.0.0.1:7421";

// The signal handler does nothing but set this flag, since little else is allowed inside a
// handler. The main loop tests it before each pass, so the shutdown steps run in normal context.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Filled by the bindings made in Describe, except the passwords: they arrive as text and main
// converts them after parsing.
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

// The whole text must be digits that fit 32 bits: "12x" stops before the end, "-1" and empty text
// match nothing, and 4294967296 is out of range. On failure value may already have been written,
// as 12 is for "12x".
bool ParseUnsigned(const std::string& text, std::uint32_t& value) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// On failure out may hold the numbers read before the bad one, so callers use it only after true.
bool ParsePasswords(const std::string& text, sim::Passwords& out) {
  std::size_t begin = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', begin);
    // The first two numbers must be followed by a comma and the third must not: "1,2" fails at i =
    // 1, "1,2,3,4" at i = 2.
    if ((i < 2) != (comma != std::string::npos)) return false;
    std::uint32_t value = 0;
    if (!ParseUnsigned(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin), value)) {
      return false;
    }
    out[static_cast<std::size_t>(i)] = static_cast<float>(value);
    // After the third number comma is npos and this sum wraps to 0, which does no harm because the
    // loop ends there.
    begin = comma + 1;
  }
  return true;
}

// The passwords as "A,B,C": three whole numbers.
CLI::Validator PasswordTriple() {
  // An empty result string means the text is accepted; other text is the error shown to the user.
  // The parsed numbers are thrown away here, and main parses the same text again.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        sim::Passwords unused{};
        return ParsePasswords(text, unused) ? std::string() : "must be three whole numbers A,B,C, not \"" + text + "\"";
      },
      "", "Passwords");
}

// A simulated-time factor: above 0, at most 1000.
CLI::Validator SpeedFactor() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The first test rejects text without a number, the second trailing characters such as
        // "2x". NaN fails v > 0 and infinity fails the upper bound.
        if (end != text.c_str() && *end == '\0' && v > 0.0 && v <= 1000.0) return {};
        return "must be a number above 0 and at most 1000, not \"" + text + "\"";
      },
      "", "Speed");
}

// The options are bound by reference, so o and passwords must outlive the parsing of app.
void Describe(CLI::App& app, Options& o, std::string& passwords) {
  cli::Describe(app, "tolmek-sim");
  // Must be set before the option is added, because capture_default_str copies the value held at
  // that moment into the help.
  o.endpoints.listen = kDefaultListen;
  app.add_option("--listen", o.endpoints.listen,
                 "Serve links over TCP at ADDR:PORT (port 0 picks a free one and prints it; an address other "
                 "than loopback is served only when given here)")
      ->type_name("ADDR:PORT")
      ->capture_default_str();
  app.add_option("--pty", o.endpoints.ptyPath,
                 "Offer a serial line as well: a pseudo-terminal, with a symbolic link to it at PATH")
      ->type_name("PATH");
  app.add_option("--baud", o.endpoints.baud,
                 "Pace the serial line like a real one at N baud, both ways (0: as fast as the terminal goes)")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 0xFFFFFFFFu));
  app.add_option("--flash", o.flash,
                 "The flash file, with its journal FILE.journal beside it (default "
                 "$XDG_DATA_HOME/tolmek/flash.bin)")
      ->type_name("FILE");
  app.add_option("--axes", o.axes, "The controller's axis count")->check(cli::AxisCount())->capture_default_str();
  app.add_option("--passwords", passwords, "The three passwords a new flash file is written with")
      ->type_name("A,B,C")
      ->check(PasswordTriple());
  app.add_option("--trace", o.trace, "Write every call of the client library to FILE, one JSON line a call")
      ->type_name("FILE");
  app.add_option("--speed", o.speed, "Run the simulated time F times as fast as real time")->type_name("F")->check(SpeedFactor());
  app.add_option("--seed", o.randomStart, "Start the controller's random numbers at N")
      ->type_name("N")
      ->check(cli::WholeNumber(0, 0xFFFFFFFFu));
  app.add_option("--control", o.control, "Answer console commands, one a line, on the Unix socket PATH")
      ->type_name("PATH");
  app.add_flag("--force", o.force, "Serve a flash file made for another axis count");
  app.footer(
      "The console (on the terminal, or on the --control socket) answers help, status, screen N, request CODE "
      "[ARG], input N 0|1, reg N [V] and more.\n");
}

}  // namespace

// Returns 2 for an axis count mismatch, 3 when a file, endpoint or socket cannot be opened or
// written, and 0 after a stop by signal. Command-line results return the code from cli::Parse.
int main(int argc, char** argv) {
  Options options;
  std::string passwords;
  CLI::App app{"A virtual controller of the coil-winding machine: it serves the operator program and tolmekctl over "
               "TCP and a serial line as the machine's controller would, with its flash kept in a file.",
               "tolmek-sim"};
  Describe(app, options, passwords);
  if (const auto exit = cli::Parse(app, argc, argv, std::cout, std::cerr)) return *exit;
  // The validator has already accepted this text, so the result needs no check; without the option
  // the three passwords stay 0.
  if (!passwords.empty()) ParsePasswords(passwords, options.passwords);
  // An address other than loopback serves only when named explicitly.
  options.endpoints.allowNonLoopback = app.count("--listen") != 0;
  if (options.flash.empty()) options.flash = sim::DefaultFlashPath();

  struct sigaction action{};
  // The flags stay zero, so SA_RESTART is not set: a blocking call that can be interrupted returns
  // early and the loop soon sees gStop.
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  // Writing to a connection the peer has closed then fails with EPIPE instead of ending the
  // program.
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
  for (const std::string& notice : flash.notices()) std::fprintf(stderr, "tolmek-sim: %s\n", notice.c_str());
  // Defaults are written only when no flash file existed, so --passwords does not change an
  // existing one.
  if (!flash.existedOnOpen() && sim::WriteDefaultFlash(flash, options.axes, options.passwords) != link::kOk) {
    std::fprintf(stderr, "tolmek-sim: cannot write a new flash file %s: %s\n", options.flash.c_str(),
                 flash.lastError().empty() ? "the write failed" : flash.lastError().c_str());
    return 3;
  }
  // A flash made for another axis count has its parameters in other places:
  // every link would read nonsense from it.
  const int madeFor = sim::FlashAxisCount(flash);
  // A count of 0 passes without comparison. A file made for 4 axes under --axes 6 ends with code
  // 2, or is served after a notice with --force.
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
  // Comes after the flash has its contents and before the endpoints start, so no link meets a
  // controller that has not booted.
  controller.Boot();

  sim::TraceWriter trace;
  if (!options.trace.empty()) {
    if (!trace.Open(options.trace)) {
      std::fprintf(stderr, "tolmek-sim: cannot open trace file %s\n", options.trace.c_str());
      return 3;
    }
    // Set before the endpoints start, so the first call is traced too. The lambda refers to trace,
    // which is declared before endpoints and therefore destroyed after it.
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
  // Standard output is fully buffered when it is a pipe or file; without the flush a program
  // waiting for the chosen port would not see it.
  std::fflush(stdout);

  sim::Console console(controller, &endpoints);
  sim::ConsoleServer consoleServer([&console](std::string_view line) { return console.Execute(line); });
  if (!options.control.empty() && !consoleServer.Listen(options.control)) {
    std::fprintf(stderr, "tolmek-sim: cannot open control socket %s\n", options.control.c_str());
    // The endpoints are already serving at this point, so they are stopped before leaving.
    endpoints.Stop();
    return 3;
  }
  // With standard input redirected no terminal console is added; commands then come through the
  // control socket, if one was given.
  if (::isatty(STDIN_FILENO)) consoleServer.AddTerminal(STDIN_FILENO, STDOUT_FILENO);

  sim::ScanClock clock(options.speed, sim::ScanClock::Clock::now());
  while (gStop == 0) {
    consoleServer.Serve(static_cast<int>(sim::kScanPeriodMs));
    // Step turns elapsed real time into simulated milliseconds; when none are due, the controller
    // is not advanced.
    if (const std::uint32_t ms = clock.Step(sim::ScanClock::Clock::now()); ms != 0) controller.Advance(ms);
  }

  // Links stop first, so none of them writes a block while the journal is folded into the flash
  // file.
  endpoints.Stop();
  // Every block is on disk already; the file alone holds them after this.
  if (controller.flashForSetup().FoldJournal() != link::kOk) {
    // Only reported, and the exit code stays 0, because the blocks remain in the journal for the
    // next start.
    std::fprintf(stderr, "tolmek-sim: %s; the flash journal stays beside %s and is taken in at the next start\n",
                 controller.flashForSetup().lastError().c_str(), options.flash.c_str());
  }
  return 0;
}
