#pragma once
// The controller's flash: blocks 0 to 255 of 0 to 16384 floats, kept in one
// file on disk and a journal beside it (FILE.journal).
//
// The file is only ever replaced whole and atomically (new file in the same
// directory, flushed, renamed over the old one, directory flushed). A block
// write appends one record (the block's floats and a checksum) to the
// journal and flushes it, so that it costs about one block, not the whole
// flash. Opening replays the journal over the file and folds it in; the
// journal is also folded in when it grows large. A kill at any instant
// leaves every block either old or new: a record cut short by the kill (or
// whose space a power cut left zeroed) is the last one, and is dropped, and
// the open says so. The file and the journal carry their own
// magic, version and checksums; a file that fails them (or a journal
// damaged anywhere but in its last record) is refused, never replaced.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/contract.h"
#include "link/status.h"

namespace tolmek::sim {

using link::Status;

class FlashStore {
 public:
  // Without a path the store lives in memory only.
  FlashStore() = default;
  ~FlashStore();
  FlashStore(const FlashStore&) = delete;
  FlashStore& operator=(const FlashStore&) = delete;

  // Opens the file at path. A missing file is no error (existedOnOpen()
  // tells); a file that fails its check answers a non-zero status, and
  // every refusal gives its cause in *error.
  Status Open(const std::string& path, std::string* error);
  bool existedOnOpen() const { return existed_; }
  // What the last Open found and dealt with on its own (a journal set
  // aside, a cut last record dropped), one sentence each, to be told.
  const std::vector<std::string>& notices() const { return notices_; }
  // Why the last write of the whole file failed.
  const std::string& lastError() const { return lastError_; }
  const std::string& path() const { return path_; }
  std::string journalPath() const { return path_ + ".journal"; }
  // The journal is folded into the file once it holds this many bytes.
  void SetJournalLimit(std::size_t bytes) { journalLimit_ = bytes; }
  // Folds the journal into the file now (at a clean stop), so that the file
  // alone holds every block.
  Status FoldJournal();

  // Delivers min(maxFloats, stored) floats; ERR_FLASH_MORE when the block
  // holds more. A block never written delivers 0 floats with status 0.
  Status Read(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count) const;
  // Replaces the block with count floats (1 to 16384) and makes it durable.
  Status Write(std::uint32_t block, std::uint32_t count, const float* floats);

  const std::vector<float>* Block(std::uint32_t block) const;
  // Puts several blocks in place with a single file write (a new flash).
  Status WriteMany(const std::vector<std::pair<std::uint32_t, std::vector<float>>>& blocks);

  // The file image, for tests of the on-disk check.
  static std::vector<std::uint8_t> Encode(const std::array<std::optional<std::vector<float>>,
                                                            contract::kFlashBlockCount>& blocks);

 private:
  using Blocks = std::array<std::optional<std::vector<float>>, contract::kFlashBlockCount>;
  Status Persist(const Blocks& blocks, std::string* error);
  static bool Decode(const std::vector<std::uint8_t>& bytes, Blocks& blocks, std::string* error);
  Status Replay(std::string* error);
  Status Append(std::uint32_t block, std::uint32_t count, const float* floats);
  void CloseJournal();

  std::string path_;
  bool existed_ = false;
  bool fileOnDisk_ = false;
  std::uint32_t fileCrc_ = 0;     // checksum of the file the journal belongs to
  int journalFd_ = -1;
  std::size_t journalSize_ = 0;
  std::size_t journalLimit_ = 64u << 20;
  Blocks blocks_;
  std::vector<std::string> notices_;
  std::string lastError_;
};

// The default place of the flash file: $XDG_DATA_HOME/tolmek/flash.bin, else
// ~/.local/share/tolmek/flash.bin.
std::string DefaultFlashPath();

}  // namespace tolmek::sim
