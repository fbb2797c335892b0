#include "editor/edit_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tolmek::editor {
namespace {

using program::CurrentProgram;
using program::LoadedFile;
using program::ProgramBlock;

// Runs closer than this are kept as one: fewer runs for a few more floats.
constexpr std::uint32_t kMergeGap = 8;

// Float for float, by their bits: a NaN equals itself, -0 is not 0.
bool SameFloats(const float* a, const float* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(float)) == 0;
}
bool SameFloat(float a, float b) { return SameFloats(&a, &b, 1); }

}  // namespace

struct EditHistory::File {
  std::unique_ptr<ProgramBlock> latest = std::make_unique<ProgramBlock>();
  std::uint16_t steps = 0;
  std::uint16_t line = 0;
  std::uint32_t rewrites = 0;
  std::deque<Level> undo;
  std::deque<Level> redo;

  void Take(const CurrentProgram& current) {
    *latest = current.block;
    steps = current.stepCount;
    line = current.currentLine;
  }
  bool Holds(const CurrentProgram& current) const {
    return steps == current.stepCount &&
           SameFloats(latest->floats.data(), current.block.floats.data(), program::kBlockFloats);
  }
};

EditHistory::EditHistory(const program::FileRewrites& rewrites, int levels)
    : rewrites_(rewrites), levels_(std::max(levels, 1)) {}

EditHistory::~EditHistory() = default;

const EditHistory::File* EditHistory::Current(const CurrentProgram& current) const {
  if (current.loaded != LoadedFile::kFile) return nullptr;
  const auto found = files_.find(current.fileId);
  if (found == files_.end()) return nullptr;
  const File& file = *found->second;
  if (file.rewrites != rewrites_.Count(current.fileId) || !file.Holds(current)) return nullptr;
  return &file;
}

EditHistory::File* EditHistory::Current(const CurrentProgram& current) {
  if (const File* file = std::as_const(*this).Current(current)) return const_cast<File*>(file);
  // A history that no longer describes the program is of no use any more.
  if (current.loaded == LoadedFile::kFile) files_.erase(current.fileId);
  return nullptr;
}

void EditHistory::Loaded(CurrentProgram& current) {
  if (current.loaded == LoadedFile::kNotAFile) files_.erase(current.fileId);
  if (current.loaded != LoadedFile::kFile) return;
  const auto found = files_.find(current.fileId);
  if (found != files_.end()) {
    File& file = *found->second;
    // Flash holds the header and, with steps, the whole table: those floats
    // must be the ones the history ends with.
    const std::uint32_t stored = program::StoredFloats(current.stepCount);
    if (file.rewrites == rewrites_.Count(current.fileId) && file.steps == current.stepCount &&
        SameFloats(file.latest->floats.data(), current.block.floats.data(), stored)) {
      // Beyond them, an empty file's rows are whatever the buffer held
      // before: the history's, so that its levels fit float for float.
      current.block = *file.latest;
      file.line = current.currentLine;
      return;
    }
  }
  auto file = std::make_unique<File>();
  file->Take(current);
  file->rewrites = rewrites_.Count(current.fileId);
  files_[current.fileId] = std::move(file);
}

void EditHistory::Record(const CurrentProgram& current) {
  if (current.loaded != LoadedFile::kFile) return;
  auto found = files_.find(current.fileId);
  if (found == files_.end() || found->second->rewrites != rewrites_.Count(current.fileId)) {
    // What came before is not known: the history starts here.
    auto file = std::make_unique<File>();
    file->Take(current);
    file->rewrites = rewrites_.Count(current.fileId);
    files_[current.fileId] = std::move(file);
    return;
  }
  File& file = *found->second;
  Level level;
  const float* before = file.latest->floats.data();
  const float* after = current.block.floats.data();
  std::uint32_t i = 0;
  while (i < program::kBlockFloats) {
    if (SameFloat(before[i], after[i])) {
      ++i;
      continue;
    }
    std::uint32_t end = i + 1;  // one past the last differing float of the run
    std::uint32_t next = end;
    while (next < program::kBlockFloats && next - end <= kMergeGap) {
      if (!SameFloat(before[next], after[next])) end = next + 1;
      ++next;
    }
    Run run;
    run.start = i;
    run.values.assign(before + i, before + end);
    level.runs.push_back(std::move(run));
    i = end;
  }
  if (level.runs.empty() && file.steps == current.stepCount) {
    file.line = current.currentLine;
    return;
  }
  level.otherSteps = file.steps;
  level.otherLine = file.line;
  level.line = current.currentLine;
  file.undo.push_back(std::move(level));
  while (static_cast<int>(file.undo.size()) > levels_) file.undo.pop_front();
  file.redo.clear();
  file.Take(current);
}

void EditHistory::Apply(Level& level, CurrentProgram& current) {
  for (Run& run : level.runs) {
    std::swap_ranges(run.values.begin(), run.values.end(), current.block.floats.begin() + run.start);
  }
  std::swap(current.stepCount, level.otherSteps);
  // The current line goes back with the steps it followed, unless the
  // controller has moved it since.
  if (current.currentLine == level.line) current.currentLine = level.otherLine;
  std::swap(level.line, level.otherLine);
  current.name = current.block.Name();
}

EditHistory::Step EditHistory::Move(File& file, CurrentProgram& current, std::deque<Level>& from,
                                    std::deque<Level>& to, const std::function<bool()>& write) {
  if (from.empty()) return {};
  Level& level = from.back();
  const bool unsaved = current.unsaved;
  Apply(level, current);
  if (!write || !write()) {
    // Swapping once more gives every float back, and the level its own.
    Apply(level, current);
    current.block = *file.latest;
    current.unsaved = unsaved;
    Step failed;
    failed.kind = Step::kWriteFailed;
    return failed;
  }
  Step done;
  done.kind = Step::kDone;
  done.firstRow = FirstRow(level);
  to.push_back(std::move(level));
  from.pop_back();
  file.Take(current);
  return done;
}

int EditHistory::FirstRow(const Level& level) {
  int first = -1;
  for (const Run& run : level.runs) {
    const std::uint32_t end = run.start + static_cast<std::uint32_t>(run.values.size());
    if (end <= program::kHeaderFloats) continue;
    const std::uint32_t from = std::max(run.start, program::kHeaderFloats) - program::kHeaderFloats;
    const std::uint32_t last = end - 1 - program::kHeaderFloats;
    const auto rows = static_cast<std::uint32_t>(program::kMaxSteps);
    // A run over the end of one column reaches the top of the next.
    const int row = from / rows == last / rows ? static_cast<int>(from % rows) : 0;
    if (first < 0 || row < first) first = row;
  }
  return first;
}

EditHistory::Step EditHistory::Undo(CurrentProgram& current, const std::function<bool()>& write) {
  File* file = Current(current);
  if (file == nullptr) return {};
  return Move(*file, current, file->undo, file->redo, write);
}

EditHistory::Step EditHistory::Redo(CurrentProgram& current, const std::function<bool()>& write) {
  File* file = Current(current);
  if (file == nullptr) return {};
  return Move(*file, current, file->redo, file->undo, write);
}

bool EditHistory::CanUndo(const CurrentProgram& current) const { return UndoLevels(current) > 0; }
bool EditHistory::CanRedo(const CurrentProgram& current) const { return RedoLevels(current) > 0; }

int EditHistory::UndoLevels(const CurrentProgram& current) const {
  const File* file = Current(current);
  return file != nullptr ? static_cast<int>(file->undo.size()) : 0;
}

int EditHistory::RedoLevels(const CurrentProgram& current) const {
  const File* file = Current(current);
  return file != nullptr ? static_cast<int>(file->redo.size()) : 0;
}

}  // namespace tolmek::editor
