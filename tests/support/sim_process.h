#pragma once
// tolmek-sim as a child process for end-to-end tests: started with the
// given arguments, ready once it has printed its "listening ADDR:PORT" line
// (and "pty PATH -> DEVICE" with --pty) and its console answers (with
// --control), stopped by a signal with a bounded wait. Every wait here is
// bounded, so a simulator that hangs fails the test instead of blocking it.
#include <sys/types.h>

#include <csignal>

#include <string>
#include <vector>

namespace tolmek::testing {

// The arguments of a simulator on a free loopback port, with its flash and
// console socket in folder, running the demo twenty times as fast with a
// fixed seed: the start of the tests that watch whole cycles go by.
std::vector<std::string> FastDemoArgs(const std::string& folder);

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The tolmek-sim of this build.
  static std::string ProgramPath();

  // Starts the simulator with the arguments (without the program name) and
  // waits until it is ready. False, with the reason in problem(), when it
  // did not start or did not say where it listens within a few seconds.
  bool Start(const std::vector<std::string>& args);

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& problem() const { return problem_; }
  // From the "listening" line, for example "127.0.0.1:40213".
  const std::string& address() const { return address_; }
  std::string port() const;
  // From the "pty PATH -> DEVICE" line.
  const std::string& ptyPath() const { return ptyPath_; }
  const std::string& ptyDevice() const { return ptyDevice_; }

  // One line to the console on the --control socket; its reply line, or an
  // empty text when it did not answer within 2 s.
  std::string Command(const std::string& line) const;

  // Sends the signal (SIGTERM asks for a clean stop, SIGKILL is a crash)
  // and waits for the end, at most 5 s before a SIGKILL. Returns the exit
  // code, or minus the signal that ended it; -1 when nothing was running.
  int Stop(int signal = SIGTERM);

 private:
  std::string ReadLine(int timeoutMs);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;  // read from standard output after the last line
  std::string address_;
  std::string ptyPath_;
  std::string ptyDevice_;
  std::string control_;
  std::string problem_;
};

}  // namespace tolmek::testing
