/*
 * Turns a message id and its values into text. A constant table holds one row per id with the
 * Chinese source text and an English one; ids index it directly, which a compile-time check of the
 * order makes valid. Say passes the source text through the translation lookup and then fills the
 * numbered placeholders, so catalogues hold patterns and not finished sentences. EnglishText works
 * from the other end and finds the English text by its source text. The functions keep no state
 * between calls.
 */
#include "backup/messages.h"

#include <array>
#include <cstring>
#include <vector>

#include "text/translation.h"

namespace tolmek::backup {
namespace {

// The id takes no part in a lookup: rows are found by position, and InOrder compares the id with
// that position. Both texts must use the same placeholder number for the same value, though they
// may place them in another order.
struct Entry {
  Msg id;
  const char* source;   // Traditional Chinese, the catalogue's source text
  const char* english;  // what the command line prints
};

// One row a text, in the order of Msg (checked below).
constexpr Entry kEntries[] = {
    {Msg::kCannotCreate, TOLMEK_TEXT("Backup", "無法建立 %1: %2"), "cannot create %1: %2"},
    {Msg::kCannotWrite, TOLMEK_TEXT("Backup", "無法寫入備份文件: %1"), "cannot write the backup file: %1"},
    {Msg::kCannotWriteBlock, TOLMEK_TEXT("Backup", "無法寫入塊 %1: %2"), "cannot write block %1: %2"},
    {Msg::kCannotFlush, TOLMEK_TEXT("Backup", "無法將 %1 寫到磁盤"), "cannot flush %1 to the disk"},
    {Msg::kCannotRename, TOLMEK_TEXT("Backup", "無法將 %1 改名為 %2: %3"), "cannot rename %1 to %2: %3"},
    {Msg::kAnotherBackupWriting, TOLMEK_TEXT("Backup", "另一個備份正在寫入 %1, 請稍後再試"),
     "another backup is writing %1; try again when it is done"},
    {Msg::kCannotLock, TOLMEK_TEXT("Backup", "無法鎖定 %1: %2"), "cannot lock %1: %2"},
    {Msg::kNoFile, TOLMEK_TEXT("Backup", "%1 不是文件"), "%1 is no file"},
    {Msg::kEmptyFile, TOLMEK_TEXT("Backup", "這是空文件 (0 字節), 不是備份文件"),
     "an empty file (0 bytes), no backup file"},
    {Msg::kTooLarge, TOLMEK_TEXT("Backup", "文件有 %1 字節, 比任何備份文件都大"),
     "a file of %1 bytes, larger than any backup file"},
    {Msg::kCannotOpen, TOLMEK_TEXT("Backup", "無法打開 %1: %2"), "cannot open %1: %2"},
    {Msg::kNotSound, TOLMEK_TEXT("Backup", "不是完好的數據庫: %1"), "not a sound database: %1"},
    {Msg::kForeignDatabase, TOLMEK_TEXT("Backup", "不是本程序的備份文件 (另一個SQLite數據庫)"),
     "not a backup file of this program (another SQLite database)"},
    {Msg::kOtherFormat, TOLMEK_TEXT("Backup", "另一格式的備份文件 (%1)"), "a backup file of another format (%1)"},
    {Msg::kTableMissing, TOLMEK_TEXT("Backup", "沒有表 %1"), "the table %1 is missing"},
    {Msg::kNoPlainTable, TOLMEK_TEXT("Backup", "%1 不是普通的表, 而是 %2"), "%1 is no plain table but a %2"},
    {Msg::kWrongColumns, TOLMEK_TEXT("Backup", "表 %1 的列不是 %2"), "the columns of %1 are not %2"},
    {Msg::kTooMuchWork, TOLMEK_TEXT("Backup", "檢查這個文件所需的工作比任何備份文件都多"),
     "checking the file takes more work than any backup file needs"},
    {Msg::kManifestUnreadable, TOLMEK_TEXT("Backup", "無法讀取清單: %1"), "the manifest cannot be read: %1"},
    {Msg::kManifestMissing, TOLMEK_TEXT("Backup", "沒有清單"), "the manifest is missing"},
    {Msg::kManifestRows, TOLMEK_TEXT("Backup", "清單多於一行"), "the manifest has more than one row"},
    {Msg::kManifestValueType, TOLMEK_TEXT("Backup", "清單的 %1 是 %2, 不是 %3"),
     "the manifest's %1 is %2, not %3"},
    {Msg::kManifestFormat, TOLMEK_TEXT("Backup", "清單註明另一格式"), "the manifest names another format"},
    {Msg::kManifestAxes, TOLMEK_TEXT("Backup", "清單的軸數 %1 不是 4, 5 或 6"),
     "the manifest's axis count %1 is not 4, 5 or 6"},
    {Msg::kBlocksUnreadable, TOLMEK_TEXT("Backup", "無法讀取塊: %1"), "the blocks cannot be read: %1"},
    {Msg::kTooManyBlocks, TOLMEK_TEXT("Backup", "多於 %1 塊"), "more than %1 blocks"},
    {Msg::kBlockNumberType, TOLMEK_TEXT("Backup", "有一塊的塊號是 %1, 不是 integer"),
     "a block number is %1, not integer"},
    {Msg::kBlockValueType, TOLMEK_TEXT("Backup", "塊 %1: %2 是 %3, 不是 %4"), "block %1: its %2 is %3, not %4"},
    {Msg::kBlockNotKept, TOLMEK_TEXT("Backup", "塊 %1 不是備份保存的塊"), "block %1 is no block a backup holds"},
    {Msg::kBlockTwice, TOLMEK_TEXT("Backup", "塊 %1 出現多於一次"), "block %1 appears more than once"},
    {Msg::kBlockFloatCount, TOLMEK_TEXT("Backup", "塊 %1: 浮點數個數 %2"), "block %1: a float count of %2"},
    {Msg::kBlockSize, TOLMEK_TEXT("Backup", "塊 %1: %2 字節對 %3 個浮點數"), "block %1: %2 bytes for %3 floats"},
    {Msg::kBlockChecksum, TOLMEK_TEXT("Backup", "塊 %1: 校驗和不符"), "block %1: its checksum does not match"},
    {Msg::kBlockKind, TOLMEK_TEXT("Backup", "塊 %1: 類型與數據不符"), "block %1: its kind does not match its data"},
    {Msg::kBlockName, TOLMEK_TEXT("Backup", "塊 %1: 名稱與數據不符"), "block %1: its name does not match its data"},
    {Msg::kParametersOtherAxes, TOLMEK_TEXT("Backup", "塊 0 是 %1 軸的參數塊, 清單註明 %2 軸"),
     "block 0 is a parameter block of %1 axes, the manifest says %2"},
    {Msg::kParametersInvalid, TOLMEK_TEXT("Backup", "塊 0 不是控制器接受的參數塊 (標記, 版本或長度)"),
     "block 0 is no parameter block a controller takes (magic, layout version or length)"},
    {Msg::kIoNamesInvalid, TOLMEK_TEXT("Backup", "塊 202 不是IO名稱塊"), "block 202 does not read as IO names"},
    {Msg::kBlockCount, TOLMEK_TEXT("Backup", "清單註明 %1 塊, 文件有 %2 塊"),
     "the manifest names %1 blocks, the file holds %2"},
    {Msg::kByteCount, TOLMEK_TEXT("Backup", "清單的字節數與塊不符"),
     "the manifest's byte count does not match the blocks"},
    {Msg::kReadAxes, TOLMEK_TEXT("Backup", "無法讀取軸數 (狀態 %1)"), "cannot read the axis count (status %1)"},
    {Msg::kReadText, TOLMEK_TEXT("Backup", "無法讀取控制器的文本 (狀態 %1)"),
     "cannot read the controller's text (status %1)"},
    {Msg::kReadBlock, TOLMEK_TEXT("Backup", "無法讀取塊 %1 (狀態 %2)"), "cannot read block %1 (status %2)"},
    {Msg::kWriteFailed, TOLMEK_TEXT("Backup", "寫入塊 %1 失敗 (狀態 %2)"), "writing block %1 failed (status %2)"},
    {Msg::kReadBackFailed, TOLMEK_TEXT("Backup", "讀回塊 %1 失敗 (狀態 %2)"),
     "reading block %1 back failed (status %2)"},
    {Msg::kReadBackDiffers, TOLMEK_TEXT("Backup", "塊 %1 讀回的浮點數與寫入的不同"),
     "block %1 reads back other floats than were written"},
    {Msg::kReloadScreen, TOLMEK_TEXT("Backup", "塊 0 已寫入, 但讀不到控制器的畫面, 無法發出參數重讀 (狀態 %1)"),
     "block 0 was written, but the controller's screen could not be read to post the parameter reload (status %1)"},
    {Msg::kReloadPost, TOLMEK_TEXT("Backup", "塊 0 已寫入, 但無法發出參數重讀 (狀態 %1)"),
     "block 0 was written, but the parameter reload could not be posted (status %1)"},
    {Msg::kNothingWritten, TOLMEK_TEXT("Backup", "沒有寫入任何塊"), "no block written"},
    {Msg::kOneBlockWritten, TOLMEK_TEXT("Backup", "塊 %1 已寫入"), "block %1 written"},
    {Msg::kBlocksWritten, TOLMEK_TEXT("Backup", "塊 %1 均已寫入"), "blocks %1 written"},
    {Msg::kInDoubt, TOLMEK_TEXT("Backup", "; 塊 %1 或保持原樣, 或已如備份"), "; block %1 as it was or as in the backup"},
    {Msg::kOtherAxisCount, TOLMEK_TEXT("Backup", "備份是 %1 軸控制器的, 此控制器是 %2 軸"),
     "the backup is of a %1-axis controller, this controller has %2 axes"},
};

// Evaluated by the compiler. The loop finds a row out of place: with the first two swapped, row 0
// carries id 1 and the result is false. The count after it finds a row missing at the end, which
// the loop alone would let pass.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kEntries); ++i) {
    if (static_cast<std::size_t>(kEntries[i].id) != i) return false;
  }
  return std::size(kEntries) == static_cast<std::size_t>(Msg::kCount);
}
static_assert(InOrder(), "every message has its row, in the order of Msg");

// Indexes without a bounds test, which InOrder covers for the ids before kCount. kCount itself has
// no row and must not be passed.
const Entry& Of(Msg m) { return kEntries[static_cast<std::size_t>(m)]; }

}  // namespace

const char* SourceText(Msg m) { return Of(m).source; }
const char* EnglishOf(Msg m) { return Of(m).english; }

// Replaces %1 to %9 in one pass from left to right. Inserted values are not searched again, so a
// percent sign in a file name stays: the pattern "cannot open %1: %2" with "a%2" and "denied"
// gives "cannot open a%2: denied".
std::string Fill(std::string_view pattern, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string text;
  text.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // One digit is read, so %12 is the first value followed by a 2. A percent sign at the end of
    // the pattern, or before 0 or another character, falls through and is copied.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      // %1 is index 0. A placeholder beyond the values given stays in the text as written, so a
      // missing argument shows instead of reading past the vector.
      if (n < values.size()) {
        text += values[n];
        ++i;
        continue;
      }
    }
    text += pattern[i];
  }
  return text;
}

// The values go in after the translation, since the lookup needs the pattern exactly as it stands
// in the table.
std::string Say(Msg m, std::initializer_list<std::string> args) {
  return Fill(text::Tr(kMessageContext, Of(m).source), args);
}

// Matches by content, so the caller's pointers need not come from the table. An empty result means
// no match: a null argument, another context or an unknown source text. If two rows shared a
// source text, the earlier row's English would be returned.
std::string EnglishText(const char* context, const char* source) {
  // The null tests stand first because strcmp must not be given a null pointer.
  if (context == nullptr || source == nullptr || std::strcmp(context, kMessageContext) != 0) return {};
  for (const Entry& e : kEntries) {
    if (std::strcmp(e.source, source) == 0) return e.english;
  }
  return {};
}

}  // namespace tolmek::backup
