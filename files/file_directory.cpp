/*
 * Keeps a list of the controller's program files in memory and carries out the file operations
 * over the link. BeginRefresh reads the status registers and empties the rows; ContinueRefresh
 * then fills them batch by batch, with nextId_ recording how far it got. The operations turn the
 * selected row into a file id. New, copy and delete write to the controller first and change the
 * rows only after the write succeeded, so a failed write leaves the list as it was. Each result
 * travels back as a FileOutcome.
 */
#include "files/file_directory.h"

#include <algorithm>
#include <array>
#include <memory>

#include "link/contract.h"
#include "text/format.h"
#include "text/gbk.h"
#include "text/number.h"

namespace tolmek::files {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStatusRegisters = 6;

FileOutcome Refused(const char* message) {
  FileOutcome outcome;
  outcome.kind = FileOutcome::kRefused;
  outcome.message = message;
  return outcome;
}

FileOutcome Failed() {
  FileOutcome outcome;
  outcome.kind = FileOutcome::kFailed;
  return outcome;
}

FileOutcome Done(int row) {
  FileOutcome outcome;
  outcome.kind = FileOutcome::kDone;
  outcome.selectRow = row;
  return outcome;
}

// g_totallines as the list shows it: truncated, 0 for what is no number.
int StepsOf(float totalLines) { return text::TruncateInRange(totalLines).value_or(0); }

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string CutName(std::string_view gbk) { return std::string(text::CutGbkCharacters(gbk, kNameBytes)); }

std::string StripBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && Blank(text[first])) ++first;
  while (last > first && Blank(text[last - 1])) --last;
  // A text of blanks only leaves first equal to last and gives an empty string.
  return std::string(text.substr(first, last - first));
}

std::string FormatStatusLine(const std::uint16_t (&registers)[6]) {
  std::string name;
  for (int k = 2; k < kStatusRegisters; ++k) {
    // Each register holds two name bytes, the low one first: 0x4241 gives "AB". Registers 2 to 5
    // of the array thus give 8 bytes, which are put together before the conversion because a
    // double-byte character may span two registers.
    name.push_back(static_cast<char>(registers[k] & 0xFFu));
    name.push_back(static_cast<char>(registers[k] >> 8));
  }
  const std::string utf8 = text::GbkToUtf8(text::CutGbk(name, kNameBytes));
  std::string line;
  text::AppendFormat(line, text::Tr("tolmek::files", "當前文件ID:%02d/%02d  文件名:"), registers[0], registers[1]);
  return line + utf8;
}

std::string RowIdText(const FileRow& row) { return text::FormatInt("%02d", row.id); }

std::string RowNameText(const FileRow& row) { return text::GbkToUtf8(row.name); }

std::string RowStepsText(const FileRow& row) { return text::FormatInt("%03d", row.stepCount); }

void FileDirectory::BeginRefresh() {
  std::uint16_t registers[kStatusRegisters] = {};
  statusRead_ = link_.GetRegisters(contract::kRegFileManagerStatus, kStatusRegisters, registers) == link::kOk;
  if (statusRead_) {
    statusLine_ = FormatStatusLine(registers);
    currentId_ = registers[0];
  } else {
    // Only the id is dropped on a failed read; statusLine_ keeps its previous text, and
    // statusRead_ tells the two cases apart.
    currentId_.reset();  // no row is preselected
  }
  rows_.clear();
  nextId_ = static_cast<int>(contract::kBlockFirstProgram);
}

// The clock is checked after a batch, so even a budget of zero makes progress and repeated calls
// come to an end. A batch under way is not interrupted and may overrun the budget.
bool FileDirectory::ContinueRefresh(std::chrono::milliseconds budget) {
  const auto until = Clock::now() + budget;
  do {
    if (complete()) return true;
    // One batch of headers with as many reads in flight as the link allows:
    // on a serial line that pays the round trip once a batch, not once a file.
    const int n = std::min(kHeadersPerBatch, kMaxFiles - nextId_ + 1);
    std::array<program::ProgramHeader, kHeadersPerBatch> headers;
    std::array<bool, kHeadersPerBatch> found{};
    program::ReadFileHeaders(link_, nextId_, n, headers.data(), found.data());
    for (int k = 0; k < n; ++k) {
      // An id without a readable header gets no row, so row positions and ids drift apart: with
      // files 1 and 3 only, row 1 holds id 3. Reading in id order keeps these rows ascending.
      if (found[k]) rows_.push_back(FileRow{nextId_ + k, headers[k].Name(), StepsOf(headers[k].totalLines())});
    }
    // From id 1 to 200, twelve batches of 16 bring nextId_ to 193; the last batch is cut to 8 and
    // leaves 201, the value at which complete() turns true.
    nextId_ += n;
  } while (Clock::now() < until);
  return complete();
}

void FileDirectory::Refresh() {
  BeginRefresh();
  while (!ContinueRefresh(std::chrono::hours(1))) {
  }
}

void FileDirectory::Rewriting(int id) {
  if (rewrites_ != nullptr) rewrites_->Rewritten(id);
}

// Searches by id, because gaps in the ids rule out computing the row. Gives -1 when the id is not
// listed.
int FileDirectory::RowOfId(int id) const {
  for (std::size_t p = 0; p < rows_.size(); ++p) {
    if (rows_[p].id == id) return static_cast<int>(p);
  }
  return -1;
}

// stripBlanks applies to the stored names only; the caller must have stripped gbk itself, as
// CopyFile does.
bool FileDirectory::NameTaken(std::string_view gbk, bool stripBlanks) const {
  for (const FileRow& row : rows_) {
    if (stripBlanks ? program::SameFileName(StripBlanks(row.name), gbk) : program::SameFileName(row.name, gbk)) {
      return true;
    }
  }
  return false;
}

int FileDirectory::InsertRow(const FileRow& row) {
  // The target position is id - 1, limited to the end of the list: id 3 goes to position 2, but
  // with a single row present it goes to position 1.
  std::size_t at = static_cast<std::size_t>(row.id - 1);
  if (at > rows_.size()) at = rows_.size();
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
  return static_cast<int>(at);
}

// Gives nothing for a missing or out-of-range row. Callers may dereference selectedRow and index
// rows_ with it only after this returned an id.
std::optional<int> FileDirectory::SelectedId(std::optional<int> selectedRow) const {
  if (!selectedRow || *selectedRow < 0 || *selectedRow >= static_cast<int>(rows_.size())) return std::nullopt;
  return rows_[static_cast<std::size_t>(*selectedRow)].id;
}

FileOutcome FileDirectory::NewFile(int axisCount, const FileQuestions& ask) {
  if (rows_.size() >= kMaxFiles) return Refused(kMsgFull);
  const std::optional<std::string> typed = ask.askNewName ? ask.askNewName() : std::nullopt;
  // A default FileOutcome is kCancelled, so cancelling the dialog, or having no callback for it,
  // ends without a message.
  if (!typed) return {};
  const std::string name = CutName(*typed);
  if (NameTaken(name, false)) return Refused(kMsgNameExists);
  const int id = program::FreeFileId(rows_);
  auto block = std::make_unique<program::ProgramBlock>();
  block->InitHeader(axisCount, name);
  Rewriting(id);
  // A new file has no steps, so only the header's floats are sent.
  if (program::WriteFile(link_, id, *block, program::kHeaderFloats) != link::kOk) return Failed();
  return Done(InsertRow(FileRow{id, name, 0}));
}

FileOutcome FileDirectory::CopyFile(std::optional<int> selectedRow, program::CurrentProgram& current,
                                    const FileQuestions& ask) {
  if (rows_.size() >= kMaxFiles) return Refused(kMsgFull);
  const std::optional<int> sourceId = SelectedId(selectedRow);
  if (!sourceId) return Refused(kMsgSelectCopy);
  const FileRow source = rows_[static_cast<std::size_t>(*selectedRow)];
  const std::optional<std::string> typed = ask.askCopyName ? ask.askCopyName(source) : std::nullopt;
  if (!typed) return {};
  // Blanks go before the cut so that leading ones do not use up the 8 bytes: "  ABCDEFGHI" becomes
  // "ABCDEFGH", not "  ABCDEF".
  const std::string name = CutName(StripBlanks(*typed));
  if (NameTaken(name, true)) return Refused(kMsgNameExists);
  const int id = program::FreeFileId(rows_);

  // The buffer no longer holds the current file.
  current.loaded = program::LoadedFile::kNotRead;
  // The read overwrites the shared block in place. That is why current was marked as not read
  // beforehand, and it stays so on every way out of here.
  const program::FileRead read = program::ReadFile(link_, *sourceId, current.block);
  if (!program::IsValidFile(read, current.block)) {
    // Step count and name are emptied so that they do not describe the program that was in the
    // buffer before.
    current.stepCount = 0;
    current.name.clear();
    return Refused(kMsgSourceReadError);
  }
  current.stepCount = static_cast<std::uint16_t>(program::StepCountOf(current.block.totalLines()));
  current.name = name;
  // The name has to be in the block before WriteFile, since the copy is written from this same
  // block.
  current.block.SetName(name);
  Rewriting(id);
  if (program::WriteFile(link_, id, current.block, program::StoredFloats(current.stepCount)) != link::kOk) {
    return Failed();
  }
  return Done(InsertRow(FileRow{id, name, current.stepCount}));
}

FileOutcome FileDirectory::DeleteFile(std::optional<int> selectedRow, const FileQuestions& ask) {
  // The question comes before the selection check, so the operator may confirm and then be told to
  // select a file. A missing confirm callback counts as a no.
  if (!ask.confirm || !ask.confirm(kAskDelete)) return {};
  const std::optional<int> id = SelectedId(selectedRow);
  if (!id) return Refused(kMsgSelectDelete);
  if (!program::IsProgramFileId(*id)) return Failed();
  auto erased = std::make_unique<program::ProgramBlock>();  // 12 zero floats: no magic
  Rewriting(*id);
  if (program::WriteFile(link_, *id, *erased, program::kHeaderFloats) != link::kOk) return Failed();
  const int row = *selectedRow;
  rows_.erase(rows_.begin() + row);
  const int rows = static_cast<int>(rows_.size());
  // Selects the row that moved up into the gap, or the new last row. Of five rows, deleting row 2
  // selects 2 and deleting row 4 selects 3; deleting the only row gives -1.
  return Done(row < rows ? row : rows - 1);
}

FileOutcome FileDirectory::WriteAndPost(std::optional<int> selectedRow, std::uint16_t reg, int command) {
  const std::optional<int> id = SelectedId(selectedRow);
  if (!id) return Refused(kMsgSelectFile);
  if (!program::IsProgramFileId(*id)) return Refused(kMsgBadFile);
  // The command carries no file id, so the register must hold it before the command goes out. If
  // posting fails, the register already has the new id.
  if (link_.WriteRegister(reg, static_cast<std::uint16_t>(*id)) != link::kOk) return Failed();
  if (link_.PostCommand(command) != link::kOk) return Failed();
  return Done(*selectedRow);
}

FileOutcome FileDirectory::SelectFile(std::optional<int> selectedRow) {
  return WriteAndPost(selectedRow, contract::kRegCurrentFile, contract::kCmdBack);
}

FileOutcome FileDirectory::EditFile(std::optional<int> selectedRow) {
  return WriteAndPost(selectedRow, contract::kRegEditFile, contract::kCmdEditChosenFile);
}

int FileDirectory::ShowImported(const FileRow& row, bool replaced) {
  if (replaced) {
    // A replaced file that has no row yet falls through to the insertion.
    const int at = RowOfId(row.id);
    if (at >= 0) {
      rows_[static_cast<std::size_t>(at)] = row;
      return at;
    }
  }
  return InsertRow(row);
}

// Reads the headers over the link instead of using a directory's rows, so it needs no refresh
// beforehand. It stops at the first match; progress is also called for ids without a file, but not
// for exceptId.
bool NameUsedByOtherFile(link::ControllerLink& link, std::string_view gbkName, int exceptId,
                         const std::function<void(int)>& progress) {
  for (int id = static_cast<int>(contract::kBlockFirstProgram); id <= kMaxFiles; ++id) {
    if (id == exceptId) continue;
    program::ProgramHeader header;
    const bool found = program::ReadFileHeader(link, id, header);
    if (progress) progress(id);
    if (found && program::SameFileName(header.Name(), gbkName)) return true;
  }
  return false;
}

}  // namespace tolmek::files
