#pragma once
// A program as a child process for the tests and benchmarks that run one
// beside them: standard input from /dev/null, standard output on a pipe
// that the test reads as it goes (or to /dev/null). Every wait is bounded; a child still
// running when the object goes is killed and reaped.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tolmek::testing {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  enum class Output { kPipe, kDiscard };
  // Starts argv[0] with the arguments and this process's environment, its
  // standard output on the pipe or dropped; false when it could not be
  // started.
  bool Spawn(const std::vector<std::string>& argv, Output output = Output::kPipe);

  // Reads its output until it holds text after what an earlier call found,
  // at most timeout; true when it does.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads its output until a whole line beginning with prefix came after
  // the lines an earlier call looked at, at most timeout; true when it did,
  // with the line's rest in *rest.
  bool WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout, std::string* rest = nullptr);
  // Reads its output for the time given (or until it ends).
  void ReadFor(std::chrono::milliseconds time);
  // Everything it printed so far.
  const std::string& output() const { return output_; }

  // Still running (not ended by a signal or an exit); an ended one is reaped.
  bool Running();
  // Sends the signal and reaps it; the signal that ended it, or -1.
  int End(int signal);
  // Sends the signal and waits for the end, SIGKILL after grace; the signal
  // that ended it, or -1 (also when nothing was running).
  int Stop(int signal, std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  // Reads what is there within waitMs; false at the end of the output.
  bool ReadSome(int waitMs);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
  std::size_t found_ = 0;    // output before this was found by WaitForOutput
  std::size_t scanned_ = 0;  // output before this was looked at by WaitForLine
};

}  // namespace tolmek::testing
