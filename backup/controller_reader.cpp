#include "backup/controller_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "backup/messages.h"
#include "link/contract.h"

namespace tolmek::backup {
namespace {

// Blocks read in one batch: each has a whole block's room, so this bounds
// the buffers while the batch keeps the link's pipeline full.
constexpr std::size_t kBatch = 32;

}  // namespace

link::Status ReadAxisCount(link::ControllerLink& link, int* axisCount) {
  std::uint8_t bits = 0;
  const link::Status status = link.GetBits(contract::kBitAxisConfig, 2, &bits);
  if (status != link::kOk) return status;
  *axisCount = contract::AxisCountFromConfig(bits);
  return link::kOk;
}

ReadOutcome ReadController(link::ControllerLink& link, ControllerImage* image, const Progress& progress) {
  ReadOutcome outcome;
  ControllerImage read;
  read.manifest.format = kFormatVersion;
  read.manifest.programVersion = ProgramVersion();
  read.manifest.createdUtc = UtcNow();
  outcome.status = ReadAxisCount(link, &read.manifest.axisCount);
  if (outcome.status != link::kOk) {
    outcome.message = Say(Msg::kReadAxes, std::to_string(outcome.status));
    return outcome;
  }
  char text[contract::kControllerTextBufferSize] = {};
  outcome.status = link.Execute(contract::kQueryControllerText, text, sizeof text, contract::kTextTimeoutMs);
  if (outcome.status != link::kOk) {
    outcome.message = Say(Msg::kReadText, std::to_string(outcome.status));
    return outcome;
  }
  read.manifest.controllerText = text;

  const std::vector<std::uint32_t> blocks = BackedUpBlocks();
  const int total = static_cast<int>(blocks.size());
  std::vector<std::vector<float>> buffers(kBatch, std::vector<float>(contract::kFlashBlockMaxFloats));
  std::array<link::FlashReadEntry, kBatch> entries;
  for (std::size_t first = 0; first < blocks.size(); first += kBatch) {
    const std::size_t n = std::min(kBatch, blocks.size() - first);
    for (std::size_t k = 0; k < n; ++k) {
      entries[k] = link::FlashReadEntry{blocks[first + k], contract::kFlashBlockMaxFloats, buffers[k].data()};
    }
    link.FlashReadBatch(entries.data(), n);
    for (std::size_t k = 0; k < n; ++k) {
      const link::FlashReadEntry& e = entries[k];
      if (e.status != link::kOk) {
        // A block never holds more than one read carries, so any status but
        // 0 is a failure, and a backup with a block missing is no backup.
        outcome.status = e.status;
        outcome.message = Say(Msg::kReadBlock, {std::to_string(e.block), std::to_string(e.status)});
        return outcome;
      }
      if (e.count != 0) read.blocks.push_back(BlockImage{e.block, std::vector<float>(e.floats, e.floats + e.count)});
    }
    if (progress) progress(static_cast<int>(first + n), total);
  }
  *image = std::move(read);
  return outcome;
}

}  // namespace tolmek::backup
