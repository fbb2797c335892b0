#pragma once
// EditHistory: undo and redo of the changes the editor makes to the current
// program. Every change is written to flash at once, so a wrong delete, cut
// or paste is only put right by writing the earlier program back; the
// history keeps what that needs.
//
// One history per file id, kept for the life of the program: leaving the
// editor and coming back to the same file finds it again. It is dropped
// when the file was written over elsewhere (FileRewrites), and when the file
// as loaded is not the program the history ends with (written by another
// client, or a failed save that was thrown away).
//
// A level holds only the floats that differ between the two programs, as
// runs; undoing swaps them with the program's, so the level then holds what
// a redo needs. The latest program of each file is kept whole, to compute
// the next level and to check a file on loading.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "program/file_rewrites.h"
#include "program/program_block.h"
#include "program/program_storage.h"

namespace tolmek::editor {

// The levels kept per file; the oldest goes when one more is recorded.
inline constexpr int kUndoLevels = 100;

class EditHistory {
 public:
  explicit EditHistory(const program::FileRewrites& rewrites, int levels = kUndoLevels);
  ~EditHistory();
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // The editor took the program from flash. A valid file keeps its history
  // when nothing else wrote it since and it is the program the history ends
  // with; otherwise its history starts anew from it. A file id that holds
  // no file loses its history.
  void Loaded(program::CurrentProgram& current);
  // The editor changed the program (saved or not: the change is in
  // memory): one level, unless nothing changed. The redo levels go.
  void Record(const program::CurrentProgram& current);

  bool CanUndo(const program::CurrentProgram& current) const;
  bool CanRedo(const program::CurrentProgram& current) const;

  struct Step {
    enum Kind { kNothing, kDone, kWriteFailed };
    Kind kind = kNothing;
    int firstRow = -1;  // the first step row the level changed, -1 when only the header did
  };
  // The program of one level earlier (later) is put into current and
  // written with write(), which reports whether flash holds it now (a write
  // whose answer was lost but which landed counts as written). When write()
  // reports false, current is put back as it was (the unsaved flag too) and
  // the history stays as it was.
  Step Undo(program::CurrentProgram& current, const std::function<bool()>& write);
  Step Redo(program::CurrentProgram& current, const std::function<bool()>& write);

  // The levels there are to undo (redo) for the current program.
  int UndoLevels(const program::CurrentProgram& current) const;
  int RedoLevels(const program::CurrentProgram& current) const;

 private:
  struct Run {
    std::uint32_t start = 0;   // float index in the block
    std::vector<float> values; // the other program's floats there
  };
  struct Level {
    std::vector<Run> runs;
    std::uint16_t otherSteps = 0;  // the step count of the other program
    std::uint16_t otherLine = 0;   // the current line that goes with it
    std::uint16_t line = 0;        // the current line this level was recorded with
  };
  struct File;

  // The history of the program's file when it still describes it; nullptr
  // otherwise (and a stale one is dropped).
  File* Current(const program::CurrentProgram& current);
  const File* Current(const program::CurrentProgram& current) const;
  Step Move(File& file, program::CurrentProgram& current, std::deque<Level>& from, std::deque<Level>& to,
            const std::function<bool()>& write);
  static void Apply(Level& level, program::CurrentProgram& current);
  static int FirstRow(const Level& level);

  const program::FileRewrites& rewrites_;
  int levels_;
  std::map<int, std::unique_ptr<File>> files_;
};

}  // namespace tolmek::editor
