#pragma once
// The backup file: one SQLite database with a manifest and one row a block
// (docs/backup-file.md). It is written under a temporary name and renamed
// when complete, so an interrupted backup leaves no half file; it is read
// only after the whole of it has been checked.
#include <cstdint>
#include <span>
#include <string>

#include "backup/controller_image.h"

namespace tolmek::backup {

// The file's SQLite application id ("TLKB"), which tells a backup from any
// other SQLite database.
inline constexpr std::int64_t kApplicationId = 0x544C4B42;

// The right to write one backup name: an exclusive lock on PATH.lock, taken
// without waiting and let go (the lock file removed) when the object goes.
class NameLock {
 public:
  NameLock() = default;
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;
  // False with a message when another backup holds the name, or the lock
  // file cannot be made.
  bool Acquire(const std::string& path, std::string* error);
  void Release();

 private:
  int fd_ = -1;
  std::string lockPath_;
};

// Writes the image to path under the name's lock. False with a message when it could not; then
// no file is left at path (an older file there stays as it was).
bool WriteBackupFile(const std::string& path, const ControllerImage& image, std::string* error);

// Reads and checks a backup, which may come from anywhere. The file is
// opened read-only and immutable (nothing is created or read beside it),
// with the schema's functions untrusted, no value over 1 MiB and the work
// bounded. It must be a sound SQLite database (its integrity check) of this
// program's application id and format, with `manifest` and `blocks` plain
// tables of exactly the documented columns; every value of the type meant
// (typeof), one manifest row with an axis count of 4 to 6, at most 202
// blocks, each block once with its number, kind, name, float count, size and
// SHA-256 right; block 0 a parameter block that linking accepts for the
// manifest's axis count and block 202 IO names. False with a message for the
// first thing that fails; *image is then left as it was.
bool ReadBackupFile(const std::string& path, ControllerImage* image, std::string* error);
// The same checks over the bytes of a file.
bool ReadBackupBytes(std::span<const std::uint8_t> bytes, ControllerImage* image, std::string* error);

}  // namespace tolmek::backup
