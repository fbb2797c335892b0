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

// Writes the image to path. False with a message when it could not; then
// no file is left at path (an older file there stays as it was).
bool WriteBackupFile(const std::string& path, const ControllerImage& image, std::string* error);

// Reads and checks a backup: a sound SQLite database (its integrity check),
// this program's application id and format, one manifest with an axis count
// of 4 to 6, and for every block its number, kind, float count, size and
// SHA-256. False with a message for the first thing that fails; *image is
// then left as it was.
bool ReadBackupFile(const std::string& path, ControllerImage* image, std::string* error);
// The same checks over the bytes of a file.
bool ReadBackupBytes(std::span<const std::uint8_t> bytes, ControllerImage* image, std::string* error);

}  // namespace tolmek::backup
