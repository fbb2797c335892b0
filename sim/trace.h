#pragma once
// The call trace: one JSON line per call received, appended to a file.
#include <cstdio>
#include <string>

#include "sim/call_record.h"

namespace tolmek::sim {

class TraceWriter {
 public:
  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool Open(const std::string& path);
  // Writes one line and flushes it; millis is the time since the epoch.
  void Write(const CallEntry& entry, long long millis);

  // The JSON line of one call, without its line end.
  static std::string Line(const CallEntry& entry, long long millis);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace tolmek::sim
