/*
 * Counts overwrites per program file; both functions check the id with IsProgramFileId before it
 * indexes the counter array.
 */
#include "program/file_rewrites.h"

#include "program/program_storage.h"

namespace tolmek::program {

void FileRewrites::Rewritten(int fileId) {
  if (IsProgramFileId(fileId)) ++counts_[static_cast<std::size_t>(fileId)];
}

std::uint32_t FileRewrites::Count(int fileId) const {
  return IsProgramFileId(fileId) ? counts_[static_cast<std::size_t>(fileId)] : 0;
}

}  // namespace tolmek::program
