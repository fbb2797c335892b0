#pragma once
// RecordLock: one program at a time records into a record file. The lock is
// an exclusive flock on "<record>.lock" beside the file, held for as long as
// the writer lives; the system drops it when the program ends, however it
// ends, so a killed window never leaves a file locked.
#include <string>

namespace tolmek::production {

class RecordLock {
 public:
  enum class Result {
    kHeld,     // this program holds the lock now
    kTaken,    // another program holds it
    kFailed,   // the lock file cannot be made or locked (detail says why)
  };

  RecordLock() = default;
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  // Takes the lock of the record at recordPath without waiting; the lock's
  // folder must exist. A lock already held is kept.
  Result Take(const std::string& recordPath, std::string& detail);
  bool held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace tolmek::production
