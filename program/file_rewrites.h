#pragma once
// FileRewrites: which program files were written over by something other
// than the editor's own saves: the file manager's new, copy, delete and
// import, a restore. Whoever keeps something about a file between visits
// (the editor's undo history) keeps the count it saw and drops what it kept
// once the count has moved.
#include <array>
#include <cstdint>

#include "program/program_block.h"

namespace tolmek::program {

class FileRewrites {
 public:
  // fileId was written over (or a write of it was tried: a write that
  // reports a failure may still have reached flash). Ids outside 1 to 200
  // hold no program and are ignored.
  void Rewritten(int fileId);
  // How often fileId was written over so far; 0 for ids outside 1 to 200.
  std::uint32_t Count(int fileId) const;

 private:
  std::array<std::uint32_t, static_cast<std::size_t>(contract::kBlockLastProgram) + 1> counts_{};
};

}  // namespace tolmek::program
