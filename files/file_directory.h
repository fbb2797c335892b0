#pragma once
// The directory of the program files in the controller's flash (ids 1 to
// 200) and the file manager's operations on it: new, copy, delete, select
// and edit. Plain C++: the operator's answers come in through callbacks,
// and the page shows the rows and the messages.
//
// Reading the directory takes one header read per id, in batches that keep
// several reads in flight where the link allows it. On a serial line that is
// still seconds, so the refresh reads the headers in slices (ContinueRefresh)
// and the page shows the rows as they arrive. Operations that need the
// whole list (new, copy, import) wait until it is complete.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/contract.h"
#include "link/controller_link.h"
#include "program/exchange_file.h"
#include "program/file_rewrites.h"
#include "program/program_storage.h"
#include "text/translation.h"

namespace tolmek::files {

inline constexpr const char* kStatusLineInitial = TOLMEK_TEXT("tolmek::files", "当前文件号:   文件名:");
inline constexpr const char* kMsgFull = TOLMEK_TEXT("Messages", "控制器文件已滿!");
inline constexpr const char* kMsgNameExists = TOLMEK_TEXT("Messages", "文件名已存在!");
inline constexpr const char* kMsgSelectCopy = TOLMEK_TEXT("Messages", "請先選擇要複製的文件!");
inline constexpr const char* kMsgSourceReadError = TOLMEK_TEXT("Messages", "源文件讀取錯誤!");
inline constexpr const char* kAskDelete = TOLMEK_TEXT("Messages", "確定要刪除當前選擇文件嗎?");
inline constexpr const char* kMsgSelectDelete = TOLMEK_TEXT("Messages", "請選擇要刪除的文件!");
inline constexpr const char* kMsgSelectFile = TOLMEK_TEXT("Messages", "請先選擇文件!");
inline constexpr const char* kMsgBadFile = TOLMEK_TEXT("Messages", "錯誤文件!");

inline constexpr int kMaxFiles = static_cast<int>(contract::kBlockLastProgram);
inline constexpr std::size_t kNameBytes = contract::kProgramNameBytes;
// Headers a refresh reads in one batch (a slice reads at least one batch).
inline constexpr int kHeadersPerBatch = 16;

using program::FileRow;

// The first 8 bytes of a GBK name, never cutting a double-byte character
// in two.
std::string CutName(std::string_view gbk);
// Leading and trailing blanks removed.
std::string StripBlanks(std::string_view text);

// "當前文件ID:%02d/%02d  文件名:%s" from registers 400 to 405 (UTF-8).
std::string FormatStatusLine(const std::uint16_t (&registers)[6]);

// Row texts: the id as "%02d", the name (UTF-8), the step count as "%03d".
std::string RowIdText(const FileRow& row);
std::string RowNameText(const FileRow& row);
std::string RowStepsText(const FileRow& row);

// A file manager operation's result. kRefused: show `message` (caption
// "提示"). kDone: the rows changed (or a command went out); select
// `selectRow` (-1: no row).
struct FileOutcome {
  enum Kind { kDone, kRefused, kCancelled, kFailed };
  Kind kind = kCancelled;
  std::string message;
  int selectRow = -1;
};

// The operator's side of the operations.
struct FileQuestions {
  // The new-file dialog: the typed name (GBK), nothing when cancelled.
  std::function<std::optional<std::string>()> askNewName;
  // The copy dialog, filled from the source row.
  std::function<std::optional<std::string>(const FileRow& source)> askCopyName;
  // An OK/Cancel question: true for OK.
  std::function<bool(const char* question)> confirm;
};

class FileDirectory {
 public:
  // rewrites, when given, hears of every file that new, copy and delete
  // write (the editor's undo history drops what it kept of it).
  explicit FileDirectory(link::ControllerLink& link, program::FileRewrites* rewrites = nullptr)
      : link_(link), rewrites_(rewrites) {}

  // The refresh: registers 400 to 405 for the status line, then the rows
  // cleared and the headers of ids 1 to 200 read in order.
  void BeginRefresh();
  // Reads the next batches of headers until the budget is spent (at least
  // one batch) or the last id is read. True when the list is complete.
  bool ContinueRefresh(std::chrono::milliseconds budget);
  // The whole refresh at once.
  void Refresh();
  bool complete() const { return nextId_ > kMaxFiles; }
  int idsRead() const { return nextId_ - 1; }

  bool statusRead() const { return statusRead_; }
  const std::string& statusLine() const { return statusLine_; }
  // Register 400 when the status was read: the row to preselect.
  std::optional<int> currentFileId() const { return currentId_; }

  const std::vector<FileRow>& rows() const { return rows_; }
  int RowOfId(int id) const;

  FileOutcome NewFile(int axisCount, const FileQuestions& ask);
  // The copy goes through the shared current program, which keeps the copy
  // (under the current file's id) afterwards.
  FileOutcome CopyFile(std::optional<int> selectedRow, program::CurrentProgram& current, const FileQuestions& ask);
  FileOutcome DeleteFile(std::optional<int> selectedRow, const FileQuestions& ask);
  // Register 20, then command 15.
  FileOutcome SelectFile(std::optional<int> selectedRow);
  // Register 800, then command 219.
  FileOutcome EditFile(std::optional<int> selectedRow);

  // A row written by the import: inserted at position id-1, or updated.
  int ShowImported(const FileRow& row, bool replaced);

 private:
  bool NameTaken(std::string_view gbk, bool stripBlanks) const;
  int InsertRow(const FileRow& row);
  std::optional<int> SelectedId(std::optional<int> selectedRow) const;
  FileOutcome WriteAndPost(std::optional<int> selectedRow, std::uint16_t reg, int command);
  // A write of the file is about to be made (one that fails may still land).
  void Rewriting(int id);

  link::ControllerLink& link_;
  program::FileRewrites* rewrites_ = nullptr;
  std::vector<FileRow> rows_;
  int nextId_ = kMaxFiles + 1;
  bool statusRead_ = false;
  std::string statusLine_ = text::Tr("tolmek::files", kStatusLineInitial);
  std::optional<int> currentId_;
};

// Whether a file other than exceptId carries the name, compared without
// regard to the case of Latin letters: the rename check of the editor. It
// reads every header; progress(idsRead) is called after each read.
bool NameUsedByOtherFile(link::ControllerLink& link, std::string_view gbkName, int exceptId,
                         const std::function<void(int)>& progress = {});

}  // namespace tolmek::files
