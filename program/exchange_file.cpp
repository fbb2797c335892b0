/*
 * Moves a program between the controller and an exchange file, which is the program block as bare
 * little-endian floats. Export reads the block over the link, puts in the name taken from the
 * chosen path, encodes and writes it; import reads and checks the file, names it the same way and
 * writes it to a free or replaced id. Both check what they can before asking for a path, and
 * report through an ExchangeOutcome.
 */
#include "program/exchange_file.h"

#include <cstdio>
#include <memory>

#include "link/contract.h"
#include "program/program_storage.h"
#include "text/captions.h"
#include "text/little_endian.h"
#include "text/gbk.h"

namespace tolmek::program {
namespace {

ExchangeOutcome Message(ExchangeOutcome::Kind kind, const char* caption, const char* message) {
  ExchangeOutcome o;
  o.kind = kind;
  o.caption = caption;
  o.message = message;
  return o;
}
ExchangeOutcome Failed(const char* caption, const char* message) {
  return Message(ExchangeOutcome::kFailed, caption, message);
}
ExchangeOutcome Cancelled() { return ExchangeOutcome{}; }

// Reads at most limit bytes of a file; nullopt when it does not open.
std::optional<std::string> ReadAtMost(const std::string& path, std::size_t limit) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes(limit, '\0');
  std::size_t got = std::fread(bytes.data(), 1, limit, file);
  // A short count alone is no error, since the file may be shorter than limit; only ferror tells a
  // failed read, which is answered like a file that does not open.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

}  // namespace

// After the length, the block passes the same IsValidFile test as one read from the controller,
// with the link status given as kOk.
bool IsValidExchange(std::size_t byteLength, const ProgramBlock& block) {
  if (byteLength != kExchangeEmptyBytes && byteLength != kExchangeFullBytes) return false;
  return IsValidFile(link::kOk, static_cast<std::uint32_t>(byteLength / 4), block);
}

ExchangeRead DecodeExchange(std::string_view bytes, ProgramBlock& block) {
  ExchangeRead read;
  if (bytes.size() != kExchangeEmptyBytes && bytes.size() != kExchangeFullBytes) {
    read.message = kMsgBadFormat;
    return read;
  }
  // Clears what the caller's block held, so a short file leaves no old floats behind its own. A
  // wrong size returns before this and leaves the block alone; a later failure does not.
  block.floats.fill(0.0f);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::uint32_t count = static_cast<std::uint32_t>(bytes.size() / 4);
  for (std::uint32_t i = 0; i < count; ++i) block.floats[i] = text::LoadFloatLE(p + 4 * i);
  if (!IsValidExchange(bytes.size(), block)) {
    read.message = kMsgBadFormat;
    return read;
  }
  read.ok = true;
  read.floats = count;
  return read;
}

ExchangeRead ReadExchangeFile(const std::string& path, ProgramBlock& block) {
  // One byte more than the longest valid file tells a longer file apart
  // without reading all of it.
  auto bytes = ReadAtMost(path, kExchangeFullBytes + 1);
  if (!bytes) {
    ExchangeRead read;
    read.message = kMsgCannotOpen;
    return read;
  }
  return DecodeExchange(*bytes, block);
}

std::string EncodeExchange(const ProgramBlock& block, std::uint32_t floatCount) {
  // Keeps the loop within the block when a caller asks for more floats than it has.
  if (floatCount > kBlockFloats) floatCount = kBlockFloats;
  std::string out(static_cast<std::size_t>(floatCount) * 4, '\0');
  for (std::uint32_t i = 0; i < floatCount; ++i) text::StoreFloatLE(&out[4 * i], block.floats[i]);
  return out;
}

bool WriteExchangeBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that && cannot skip it after a short write. Its result counts too, as
  // buffered bytes may fail only on closing.
  ok = (std::fclose(file) == 0) && ok;
  return ok;
}

// The folder goes before the ending, so a dot in a folder name does no harm. "/jobs/part.v2.dat"
// gives "part.v2"; a name that is only an ending, such as ".dat", gives an empty one.
std::string ExchangeBaseName(const std::string& utf8Path) {
  std::string base = utf8Path;
  auto slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  auto dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  return text::Utf8ToGbk(base);
}

std::string ExchangeNameOf(const std::string& utf8Path) {
  // At most 8 bytes, never half of a double-byte character: a name cut
  // through one would be stored with a lead byte that no text decodes.
  return std::string(text::CutGbkCharacters(ExchangeBaseName(utf8Path), contract::kProgramNameBytes));
}

// Finds the first gap, given rows in ascending order of id from 1: ids 1, 2, 4 give 3, since the
// third row is not 3. Without a gap it is the id after the last, and 1 for an empty list.
int FreeFileId(const std::vector<FileRow>& rows) {
  for (std::size_t p = 0; p < rows.size(); ++p)
    if (rows[p].id != static_cast<int>(p) + 1) return static_cast<int>(p) + 1;
  return static_cast<int>(rows.size()) + 1;
}

// Only the case of Latin letters is ignored: "part1" and "PART1" are the same file.
bool SameFileName(std::string_view a, std::string_view b) {
  return text::GbkUpperLatin(a) == text::GbkUpperLatin(b);
}

ExchangeOutcome ExportFile(link::ControllerLink& link, std::optional<int> selectedId, const AskPath& askSavePath) {
  using text::kApplicationTitle;
  using text::kCaptionPrompt;
  if (!selectedId) return Failed(kCaptionPrompt, kMsgSelectExport);
  int id = *selectedId;
  if (!IsProgramFileId(id)) return Failed(kApplicationTitle, kMsgExportIdError);
  std::string path = askSavePath ? askSavePath() : std::string();
  if (path.empty()) return Cancelled();
  // The name comes from the chosen file name alone, without its folder.
  std::string name = ExchangeNameOf(path);
  if (name.empty()) return Failed(kApplicationTitle, kMsgNameEmpty);
  auto block = std::make_unique<ProgramBlock>();
  FileRead read = ReadFile(link, id, *block);
  if (!IsValidFile(read, *block)) return Failed(kCaptionPrompt, kMsgSourceReadError);
  block->SetName(name);
  // The file has one of two lengths: the whole block when all of it was delivered, otherwise the
  // header alone.
  std::uint32_t count = read.delivered >= kBlockFloats ? kBlockFloats : kHeaderFloats;
  if (!WriteExchangeBytes(path, EncodeExchange(*block, count))) return Failed(kApplicationTitle, kMsgExportFailed);
  return Message(ExchangeOutcome::kDone, kApplicationTitle, kMsgFileSaved);
}

ExchangeOutcome ImportFile(link::ControllerLink& link, const std::vector<FileRow>& rows, const AskPath& askOpenPath,
                           const AskOverwrite& askOverwrite) {
  using text::kApplicationTitle;
  using text::kCaptionPrompt;
  if (rows.size() >= contract::kBlockLastProgram) return Failed(kCaptionPrompt, kMsgControllerFull);
  std::string path = askOpenPath ? askOpenPath() : std::string();
  if (path.empty()) return Cancelled();
  // The rows are compared with the name as it will be stored (its first 8
  // bytes): a longer file name that cuts to a listed name is that file.
  const std::string name = ExchangeNameOf(path);

  // The free id holds unless a listed name matches; then the first match gives its own id instead.
  int target = FreeFileId(rows);
  bool replaced = false;
  for (const FileRow& row : rows) {
    if (!SameFileName(row.name, name)) continue;
    OverwriteAnswer answer = askOverwrite ? askOverwrite(kAskOverwrite) : OverwriteAnswer::Cancel;
    // Anything but Yes ends the import before the file is read or the controller written; without
    // a callback the answer is Cancel.
    if (answer != OverwriteAnswer::Yes) return Cancelled();
    target = row.id;
    replaced = true;
    break;
  }

  auto block = std::make_unique<ProgramBlock>();
  ExchangeRead read = ReadExchangeFile(path, *block);
  if (!read.ok) return Failed(kApplicationTitle, read.message.c_str());
  // The name stored inside the file is replaced by the one from its path, the same one the rows
  // were compared with.
  block->SetName(name);
  if (WriteFile(link, target, *block, read.floats) != link::kOk) return Message(ExchangeOutcome::kFailed, "", "");

  ExchangeOutcome done = Message(ExchangeOutcome::kDone, kApplicationTitle, kMsgImported);
  done.fileId = target;
  done.replaced = replaced;
  done.name = name;
  done.stepCount = StepCountOf(block->totalLines());
  return done;
}

}  // namespace tolmek::program
