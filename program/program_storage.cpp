/*
 * Reads, checks and writes program files over the controller link and keeps the shared current
 * program in step with them. A load asks the registers for the line and the file id, fetches the
 * block, and takes over its step count and name only if IsValidFile accepts it. A save goes the
 * other way: the working count goes into the header first, then the whole block or the header
 * alone is written.
 */
#include "program/program_storage.h"

#include <algorithm>
#include <cmath>

#include "link/contract.h"

namespace tolmek::program {

bool ReadFileHeader(link::ControllerLink& link, int fileId, ProgramHeader& header) {
  header.floats.fill(0.0f);
  std::uint32_t count = 0;
  link::Status status = link.FlashReadFloats(static_cast<std::uint32_t>(fileId), kHeaderFloats,
                                             header.floats.data(), &count);
  if (status != link::kOk && status != link::ERR_FLASH_MORE) return false;
  return header.HasMagic();
}

bool ReadFileHeaders(link::ControllerLink& link, int firstId, int count, ProgramHeader* headers, bool* found) {
  // At most 16 reads go into one call: 40 headers take batches of 16, 16 and 8.
  constexpr int kBatch = 16;
  link::FlashReadEntry entries[kBatch];
  bool linkOk = true;
  for (int done = 0; done < count; done += kBatch) {
    const int n = std::min(kBatch, count - done);
    for (int k = 0; k < n; ++k) {
      ProgramHeader& header = headers[done + k];
      // Cleared so that HasMagic can't find the magic of an earlier read when this one delivers
      // nothing.
      header.floats.fill(0.0f);
      entries[k] = link::FlashReadEntry{static_cast<std::uint32_t>(firstId + done + k), kHeaderFloats,
                                        header.floats.data()};
    }
    // A failed batch doesn't end the loop: later batches are still tried, and each entry's own
    // status decides its found flag.
    if (link.FlashReadBatch(entries, static_cast<std::size_t>(n)) != link::kOk) linkOk = false;
    for (int k = 0; k < n; ++k) {
      const link::Status status = entries[k].status;
      found[done + k] = (status == link::kOk || status == link::ERR_FLASH_MORE) && headers[done + k].HasMagic();
    }
  }
  return linkOk;
}

FileRead ReadFile(link::ControllerLink& link, int fileId, ProgramBlock& block) {
  block.floats[ProgramHeader::kFileFlag] = 0.0f;
  block.floats[ProgramHeader::kFileVersion] = 0.0f;
  block.floats[ProgramHeader::kFileAxisNum] = 0.0f;
  FileRead read;
  read.status =
      link.FlashReadFloats(static_cast<std::uint32_t>(fileId), kBlockFloats, block.floats.data(), &read.delivered);
  return read;
}

bool IsValidFile(link::Status status, std::uint32_t delivered, const ProgramBlock& block) {
  if (status != link::kOk) return false;
  if (block.floats[ProgramHeader::kFileFlag] != contract::kProgramFileMagic) return false;
  float lines = block.totalLines();
  // The limit is 1001, not 1000, because StepCountOf truncates: 1000.5 still means 1000 steps. NaN
  // needs its own test, since both comparisons are false for it.
  if (std::isnan(lines) || lines < 0.0f || lines >= static_cast<float>(kMaxSteps + 1)) return false;
  if (lines > 0.0f) return delivered >= kBlockFloats;
  return delivered == kHeaderFloats;
}

bool IsValidFile(const FileRead& read, const ProgramBlock& block) {
  return IsValidFile(read.status, read.delivered, block);
}

bool IsProgramFileId(int fileId) {
  return fileId >= static_cast<int>(contract::kBlockFirstProgram) && fileId <= static_cast<int>(contract::kBlockLastProgram);
}

link::Status WriteFile(link::ControllerLink& link, int fileId, const ProgramBlock& block, std::uint32_t floatCount) {
  // Block 0 holds the machine parameters and 202 the IO names: a program
  // written there would break every later link.
  if (!IsProgramFileId(fileId)) return link::ERR_BAD_ARGUMENT;
  if (floatCount != kBlockFloats && floatCount != kHeaderFloats) return link::ERR_BAD_ARGUMENT;
  return link.FlashWriteFloats(static_cast<std::uint32_t>(fileId), floatCount, block.floats.data());
}

bool LoadCurrentProgram(link::ControllerLink& link, CurrentProgram& current) {
  std::uint16_t line = 0;
  // Read into a local first, so that a failure leaves current untouched.
  if (link.ReadRegister(contract::kRegCurrentLine, line) != link::kOk) return false;
  current.currentLine = line;
  std::uint16_t fileId = 0;
  if (link.ReadRegister(contract::kRegCurrentFile, fileId) != link::kOk) {
    // The block keeps its old floats here; the step count of 0 and kNotRead tell callers not to
    // use them.
    current.fileId = 1;
    current.stepCount = 0;
    current.name.clear();
    current.loaded = LoadedFile::kNotRead;
    return true;
  }
  current.fileId = fileId;
  // An id outside the program blocks is taken as a failed read: nothing is
  // read, and saves under it are refused by WriteFile.
  FileRead read{link::ERR_BAD_ARGUMENT, 0};
  if (IsProgramFileId(fileId)) read = ReadFile(link, fileId, current.block);
  if (IsValidFile(read, current.block)) {
    current.stepCount = static_cast<std::uint16_t>(StepCountOf(current.block.totalLines()));
    current.name = current.block.Name();
    current.loaded = LoadedFile::kFile;
  } else {
    current.stepCount = 0;
    current.name.clear();
    current.loaded = LoadedFile::kNotAFile;
  }
  return true;
}

link::Status SaveCurrentProgram(link::ControllerLink& link, CurrentProgram& current) {
  current.block.setTotalLines(current.stepCount);
  // The step count picks the length that IsValidFile expects on the next load: 12 floats for 0
  // steps, 11012 for 1 or more.
  link::Status status = WriteFile(link, current.fileId, current.block, StoredFloats(current.stepCount));
  current.unsaved = status != link::kOk;
  return status;
}

}  // namespace tolmek::program

