#pragma once
// The ".dat" exchange file: the floats of a ProgramBlock, little-endian,
// 48 bytes (header only, an empty program) or 44048 bytes (whole block).
// Export and import are plain functions; the operator's choices come in
// through callbacks so that the file manager and tests can drive them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/controller_link.h"
#include "program/program_block.h"
#include "text/translation.h"

namespace tolmek::program {

inline constexpr std::size_t kExchangeEmptyBytes = 48;
inline constexpr std::size_t kExchangeFullBytes = 44048;

inline constexpr const char* kExchangeFilter = "Aes Files(*.dat)|*.dat";
inline constexpr const char* kExchangeSuffix = "dat";

inline constexpr const char* kMsgSelectExport = TOLMEK_TEXT("Messages", "請先選擇要導出的文件!");
inline constexpr const char* kMsgExportIdError = TOLMEK_TEXT("Messages", "導出文件ID錯!");
inline constexpr const char* kMsgNameEmpty = TOLMEK_TEXT("Messages", "文件名不能為空!");
inline constexpr const char* kMsgSourceReadError = TOLMEK_TEXT("Messages", "源文件讀取錯誤!");
inline constexpr const char* kMsgExportFailed = TOLMEK_TEXT("Messages", "文件導出不成功!");
inline constexpr const char* kMsgFileSaved = TOLMEK_TEXT("Messages", "文件保存成功!");
inline constexpr const char* kMsgControllerFull = TOLMEK_TEXT("Messages", "控制器文件已滿!");
inline constexpr const char* kAskOverwrite = TOLMEK_TEXT("Messages", "文件名已存在,要覆盖吗?");
inline constexpr const char* kCaptionOverwrite = TOLMEK_TEXT("Captions", "标题");
inline constexpr const char* kMsgCannotOpen = TOLMEK_TEXT("Messages", "文件打不開!");
inline constexpr const char* kMsgBadFormat = TOLMEK_TEXT("Messages", "文件格式不對!");
inline constexpr const char* kMsgImported = TOLMEK_TEXT("Messages", "文件導入成功!");

// The contents test of an exchange file of the given byte length.
bool IsValidExchange(std::size_t byteLength, const ProgramBlock& block);

struct ExchangeRead {
  bool ok = false;
  std::string message;        // kMsgCannotOpen or kMsgBadFormat when not ok
  std::string detail;         // why, in plain English: the system's reason or what is wrong with the bytes
  std::uint32_t floats = 0;   // 12 or 11012 when ok
};
// Reads and checks an exchange file into block (all of block is replaced
// only when the length is right; floats past the file stay 0).
ExchangeRead ReadExchangeFile(const std::string& path, ProgramBlock& block);
// The same from bytes already in memory.
ExchangeRead DecodeExchange(std::string_view bytes, ProgramBlock& block);

// A refused read as a command line reports it: the file, the message and
// the detail ("NOSUCH.dat: 文件打不開! (No such file or directory)").
std::string RefusalText(const std::string& path, const ExchangeRead& read);

// The first floatCount floats of block as little-endian bytes.
std::string EncodeExchange(const ProgramBlock& block, std::uint32_t floatCount);
// Puts a file holding exactly the bytes at path: they are written to a new
// file beside it, flushed to the disk and renamed over path, so that a
// failed write (a full disk, a stop halfway) leaves any file that was there
// as it was and no part-written one. A path that is a symbolic link writes
// the file it points to; a file that was there keeps its permissions. False
// when that fails, with the system's reason in *reason when given.
bool WriteExchangeBytes(const std::string& path, const std::string& bytes, std::string* reason = nullptr);

// The file's name without folder (after the last '/' or '\') and without
// the part from its last '.' on, in GBK, whole.
std::string ExchangeBaseName(const std::string& utf8Path);
// The name rule: the first 8 bytes of ExchangeBaseName, the name stored;
// a double-byte character that the eighth byte would cut is left out whole.
std::string ExchangeNameOf(const std::string& utf8Path);

// Outcome of an export or import: the message to show (empty: none) and
// its caption.
struct ExchangeOutcome {
  enum Kind { kDone, kFailed, kCancelled };
  Kind kind = kCancelled;
  std::string caption;
  std::string message;
  std::string detail;  // a failure's cause in plain English, for a command line (the window shows message alone)
  // When done: the file id, name and step count of the program exported, or
  // where the imported program went.
  int fileId = 0;
  bool replaced = false;  // import: an existing row was written over
  std::string name;       // GBK
  int stepCount = 0;
};

// A row of the file manager's list.
struct FileRow {
  int id = 0;
  std::string name;  // GBK
  int stepCount = 0;
};

// The file manager's free id: the first row at position p whose id is not
// p+1 gives p+1; otherwise the row count + 1.
int FreeFileId(const std::vector<FileRow>& rows);
// Name comparison without regard to the case of Latin letters.
bool SameFileName(std::string_view a, std::string_view b);

enum class OverwriteAnswer { Yes, No, Cancel };

// Path chosen in a file dialog (UTF-8); empty: the operator cancelled.
using AskPath = std::function<std::string()>;
using AskOverwrite = std::function<OverwriteAnswer(std::string_view question)>;

// Exports file selectedId (nothing selected: nullopt) to a path the
// operator chooses.
ExchangeOutcome ExportFile(link::ControllerLink& link, std::optional<int> selectedId, const AskPath& askSavePath);
// Imports a file the operator chooses, as a new file under the free id or
// over the file of the same name when the operator says Yes.
ExchangeOutcome ImportFile(link::ControllerLink& link, const std::vector<FileRow>& rows, const AskPath& askOpenPath,
                           const AskOverwrite& askOverwrite);

}  // namespace tolmek::program
