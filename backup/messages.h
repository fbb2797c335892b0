#pragma once
// The texts of the backup's failures and outcomes. Each is written once, in
// Traditional Chinese for the window's catalogue (context "Backup"), with
// the English that the command line prints beside it. Say() looks a text up
// in the language installed (text::Tr) and fills in its %1, %2, ... so the
// window shows the details in its own language and tolmekctl, which
// installs EnglishText, in English.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tolmek::backup {

enum class Msg {
  // Writing the file.
  kCannotCreate,
  kCannotWrite,
  kCannotWriteBlock,
  kCannotFlush,
  kCannotRename,
  kAnotherBackupWriting,
  kCannotLock,
  // Reading and checking it.
  kNoFile,
  kEmptyFile,
  kTooLarge,
  kCannotOpen,
  kNotSound,
  kForeignDatabase,
  kOtherFormat,
  kTableMissing,
  kNoPlainTable,
  kWrongColumns,
  kTooMuchWork,
  kManifestUnreadable,
  kManifestMissing,
  kManifestRows,
  kManifestValueType,
  kManifestFormat,
  kManifestAxes,
  kBlocksUnreadable,
  kTooManyBlocks,
  kBlockNumberType,
  kBlockValueType,
  kBlockNotKept,
  kBlockTwice,
  kBlockFloatCount,
  kBlockSize,
  kBlockChecksum,
  kBlockKind,
  kBlockName,
  kParametersOtherAxes,
  kParametersInvalid,
  kIoNamesInvalid,
  kBlockCount,
  kByteCount,
  // Reading a controller.
  kReadAxes,
  kReadText,
  kReadBlock,
  // Restoring.
  kWriteFailed,
  kReadBackFailed,
  kReadBackDiffers,
  kReloadScreen,
  kReloadPost,
  kNothingWritten,
  kOneBlockWritten,
  kBlocksWritten,
  kInDoubt,
  kOtherAxisCount,
  kCount
};

// The text of m in the installed language with %1, %2, ... replaced by
// args in order.
std::string Say(Msg m, std::initializer_list<std::string> args = {});
inline std::string Say(Msg m, std::string_view a) { return Say(m, {std::string(a)}); }

// The catalogue context of the texts.
inline constexpr const char* kMessageContext = "Backup";

// The source text (Traditional Chinese) and the English of m.
const char* SourceText(Msg m);
const char* EnglishOf(Msg m);

// A text lookup (text::TextLookup) that answers the backup's texts in
// English and nothing else; the command line installs it.
std::string EnglishText(const char* context, const char* source);

// "%1 and %2" with the arguments put in; a %n without an argument stays.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> args);

}  // namespace tolmek::backup
