#pragma once
// The controller's flash: blocks 0 to 255 of 0 to 16384 floats, kept in one
// file on disk. Every write replaces the whole file atomically (new file in
// the same directory, flushed, renamed over the old one, directory flushed),
// so a kill at any instant leaves every block either old or new. The file
// carries its own magic, version and checksum; a file that fails them is
// refused, never replaced.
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

  // Opens the file at path. A missing file is no error (Exists() tells);
  // a file that fails its check answers a non-zero status and the reason.
  Status Open(const std::string& path, std::string* error);
  bool existedOnOpen() const { return existed_; }
  const std::string& path() const { return path_; }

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
  Status Persist(const Blocks& blocks, std::string* error) const;
  static bool Decode(const std::vector<std::uint8_t>& bytes, Blocks& blocks, std::string* error);

  std::string path_;
  bool existed_ = false;
  Blocks blocks_;
};

// The default place of the flash file: $XDG_DATA_HOME/tolmek/flash.bin, else
// ~/.local/share/tolmek/flash.bin.
std::string DefaultFlashPath();

}  // namespace tolmek::sim
