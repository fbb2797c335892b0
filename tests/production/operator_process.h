#pragma once
// The operator program's window in a process of its own (operator_child),
// linked over TCP to a controller, for the tests that run it beside others,
// under limits, or kill it. It reports what it shows as lines on its
// standard output: "linked", then "count N" whenever the run page's
// production count changes and "status TEXT" whenever the record's status
// line does.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace tolmek::testing {

class OperatorProcess : public ChildProcess {
 public:
  // Starts the child linked to address; true once it said "linked" (within
  // 10 s).
  bool Start(const std::string& address);
  // Every line said so far.
  const std::string& said() const { return output(); }
  // The last "count N" said, or -1.
  long LastCount() const;
  // SIGKILL and the end; the signal that ended it, or -1.
  int Kill();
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
