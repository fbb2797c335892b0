#pragma once
// Program files in controller flash (blocks 1 to 200) and the current
// program that the editor, the run page and the file manager share.
#include <cstdint>
#include <string>

#include "link/controller_link.h"
#include "link/status.h"
#include "program/program_block.h"
#include "text/translation.h"

namespace tolmek::program {

inline constexpr const char* kMsgSaveFailed = TOLMEK_TEXT("Messages", "文件保存失敗!");

// What the last load of the current program found under register 20.
enum class LoadedFile : std::uint8_t {
  kNotRead,   // nothing loaded yet, or a register read failed: the id is not known
  kNotAFile,  // register 20 was read, but that id holds no valid file (erased, never written, outside 1 to 200)
  kFile,      // a valid file was loaded: the program is that file's
};

// The current program. One instance, owned by the main window.
struct CurrentProgram {
  ProgramBlock block;
  std::uint16_t stepCount = 0;  // the working count; g_totallines is set from it on save
  std::string name;             // GBK, at most 8 bytes
  std::uint16_t fileId = 1;
  std::uint16_t currentLine = 0;  // 1-based line the controller executes
  bool unsaved = false;
  // Set by LoadCurrentProgram. The editor changes and saves the program only
  // when it is kFile: anything else would write a file the operator did not
  // open (file 1 after a failed register read) or steps with no file flag.
  LoadedFile loaded = LoadedFile::kNotRead;
};

// Reads the 12 header floats of a file id. The read counts as done on
// status 0 or link::ERR_FLASH_MORE; true when it is done and the header
// carries the file magic.
bool ReadFileHeader(link::ControllerLink& link, int fileId, ProgramHeader& header);

// The headers of count file ids from firstId on, read with as many reads in
// flight as the link allows. found[k] as ReadFileHeader answers for
// firstId + k. False when the link failed: the headers from the failed read
// on are not found.
bool ReadFileHeaders(link::ControllerLink& link, int firstId, int count, ProgramHeader* headers, bool* found);

struct FileRead {
  link::Status status = link::kOk;
  std::uint32_t delivered = 0;  // floats delivered
};
// Clears header floats 0..2, then reads up to 11012 floats of the file id.
FileRead ReadFile(link::ControllerLink& link, int fileId, ProgramBlock& block);

// A read block is a file when the read returned 0, the magic is there, and
// it delivered at least 11012 floats when g_totallines is above 0, or
// exactly 12 when it is 0. A g_totallines below 0, above 1000 or NaN is
// refused: the table has 1000 rows.
bool IsValidFile(link::Status status, std::uint32_t delivered, const ProgramBlock& block);
bool IsValidFile(const FileRead& read, const ProgramBlock& block);

// True for the ids of program files, 1 to 200.
bool IsProgramFileId(int fileId);

// Writes the first 11012 or 12 floats of the block; any other count, and
// any file id outside 1 to 200, is refused with link::ERR_BAD_ARGUMENT
// before anything is written.
link::Status WriteFile(link::ControllerLink& link, int fileId, const ProgramBlock& block, std::uint32_t floatCount);

// Float count of a block with the given step count: 11012, or 12 when empty.
inline std::uint32_t StoredFloats(int stepCount) { return stepCount > 0 ? kBlockFloats : kHeaderFloats; }

// Loads the controller's current file into current. False when the current
// line could not be read: then nothing changed and nothing is to be redrawn.
// A register 20 outside 1 to 200 loads as a failed file read: an empty
// program under that id, which SaveCurrentProgram then refuses to write.
// current.loaded tells what was found (unchanged when it returns false).
bool LoadCurrentProgram(link::ControllerLink& link, CurrentProgram& current);

// Writes current under its file id with g_totallines = step count. On
// failure the unsaved flag is set and the caller shows kMsgSaveFailed
// (caption "提示"); on success it is cleared.
link::Status SaveCurrentProgram(link::ControllerLink& link, CurrentProgram& current);

}  // namespace tolmek::program
