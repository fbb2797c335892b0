#pragma once
// The operator program's window in a process of its own (operator_child),
// linked over TCP to a controller, for the tests that run it beside others,
// under limits, or kill it. It reports what it shows as lines on its
// standard output: "linked", then "count N" whenever the run page's
// production count changes and "status TEXT" whenever the record's status
// line does.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tolmek::testing {

class OperatorProcess {
 public:
  OperatorProcess() = default;
  // Killed (and reaped) if still running.
  ~OperatorProcess();
  OperatorProcess(const OperatorProcess&) = delete;
  OperatorProcess& operator=(const OperatorProcess&) = delete;

  // Starts the child linked to address; true once it said "linked" (within
  // 10 s).
  bool Start(const std::string& address);
  // Reads what the child said until a line starting with prefix came, for
  // at most timeout; that line's rest, or nothing. Every line said so far is
  // in said().
  bool WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout, std::string* rest = nullptr);
  // Reads what the child said for the time given.
  void ReadFor(std::chrono::milliseconds time);
  const std::string& said() const { return said_; }
  // The last "count N" said, or -1.
  long LastCount() const;
  // Still running (not ended by a signal or an exit).
  bool Running();
  // SIGKILL and the end; the signal that ended it, or -1.
  int Kill();

 private:
  // Reads what is there within waitMs; false at the end of the output.
  bool ReadSome(int waitMs);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string said_;
  std::size_t scanned_ = 0;  // said_ up to here was searched by WaitForLine
};

// Resets the controller at address and starts its program from a link of
// the test's own; true once it runs.
bool ResetAndStart(const std::string& address);

struct CommittedCycle {
  std::int64_t id;
  std::string endedAt;
  std::int64_t count;
  std::int64_t pieces;
  bool seenSingly;
  bool operator==(const CommittedCycle&) const = default;
};

// The cycle rows committed in the record file now, read as another program
// would; none when it cannot be read.
std::vector<CommittedCycle> CommittedCycles(const std::string& path);

}  // namespace tolmek::testing
