#include "program/exchange_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads at most limit bytes of a file; nullopt when it does not open or
// cannot be read, with the system's reason in *reason.
std::optional<std::string> ReadAtMost(const std::string& path, std::size_t limit, std::string* reason) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes(limit, '\0');
  errno = 0;
  std::size_t got = std::fread(bytes.data(), 1, limit, file);
  const int readError = errno;
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    *reason = readError != 0 ? std::strerror(readError) : "it cannot be read";
    return std::nullopt;
  }
  bytes.resize(got);
  return bytes;
}

// Why bytes of that length, decoded into block, are no exchange file.
std::string FormatProblem(std::size_t byteLength, const ProgramBlock& block) {
  const std::string lengths = "an exchange file has 44048 bytes, or 48 for a program without steps";
  if (byteLength > kExchangeFullBytes) return "it is longer than 44048 bytes; " + lengths;
  if (byteLength != kExchangeEmptyBytes && byteLength != kExchangeFullBytes)
    return "it is " + std::to_string(byteLength) + " bytes long; " + lengths;
  if (block.header(ProgramHeader::kFileFlag) != contract::kProgramFileMagic)
    return "it does not begin with the mark of a program file (the float 349403)";
  const float lines = block.totalLines();
  if (std::isnan(lines) || lines < 0.0f || lines >= static_cast<float>(kMaxSteps + 1))
    return "its step count is not within 0 to 1000";
  if (byteLength == kExchangeEmptyBytes)
    return "its header gives " + std::to_string(StepCountOf(lines)) + " steps, but it holds the header alone";
  return "its header gives 0 steps, but it holds a whole program block";
}

// The permissions a new file gets: those of the file it replaces, or what
// the umask leaves of read and write for everyone.
// Why the read of file id gave no program file to export.
std::string SourceProblem(int id, const FileRead& read, const ProgramBlock& block) {
  const std::string file = "file " + std::to_string(id);
  if (read.status != link::kOk) return "reading " + file + " failed with status " + std::to_string(read.status);
  if (block.header(ProgramHeader::kFileFlag) != contract::kProgramFileMagic)
    return file + " holds no program: it was erased or never written";
  return file + " is damaged: its step count does not fit the " + std::to_string(read.delivered) +
         " floats its block holds";
}

mode_t NewFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
    read.detail = FormatProblem(bytes.size(), block);
    return read;
  }
  block.floats.fill(0.0f);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::uint32_t count = static_cast<std::uint32_t>(bytes.size() / 4);
  for (std::uint32_t i = 0; i < count; ++i) block.floats[i] = text::LoadFloatLE(p + 4 * i);
  if (!IsValidExchange(bytes.size(), block)) {
    read.message = kMsgBadFormat;
    read.detail = FormatProblem(bytes.size(), block);
    return read;
  }
  read.ok = true;
  read.floats = count;
  return read;
}

ExchangeRead ReadExchangeFile(const std::string& path, ProgramBlock& block) {
  // One byte more than the longest valid file tells a longer file apart
  // without reading all of it.
  std::string reason;
  auto bytes = ReadAtMost(path, kExchangeFullBytes + 1, &reason);
  if (!bytes) {
    ExchangeRead read;
    read.message = kMsgCannotOpen;
    read.detail = reason;
    return read;
  }
  return DecodeExchange(*bytes, block);
}

std::string RefusalText(const std::string& path, const ExchangeRead& read) {
  std::string text = path + ": " + read.message;
  if (!read.detail.empty()) text += " (" + read.detail + ")";
  return text;
}

std::string EncodeExchange(const ProgramBlock& block, std::uint32_t floatCount) {
  // Keeps the loop within the block when a caller asks for more floats than it has.
  if (floatCount > kBlockFloats) floatCount = kBlockFloats;
  std::string out(static_cast<std::size_t>(floatCount) * 4, '\0');
  for (std::uint32_t i = 0; i < floatCount; ++i) text::StoreFloatLE(&out[4 * i], block.floats[i]);
  return out;
}

bool WriteExchangeBytes(const std::string& path, const std::string& bytes, std::string* reason) {
  std::string unused;
  std::string& why = reason ? *reason : unused;
  if (path.empty()) {
    why = "no file name";
    return false;
  }
  // A link is followed, so that the file it names is the one replaced.
  std::string target = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  const mode_t mode = NewFileMode(target);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const auto fail = [&](std::string text) {
    ::close(fd);
    ::unlink(temp.c_str());
    why = std::move(text);
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? std::strerror(errno) : "nothing more could be written");
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0) return fail(std::strerror(errno));
  if (::fsync(fd) != 0) return fail(std::strerror(errno));
  if (::close(fd) != 0) {
    why = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    why = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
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
  if (!IsProgramFileId(id)) {
    ExchangeOutcome failed = Failed(kApplicationTitle, kMsgExportIdError);
    failed.detail = "program files are 1 to 200, not " + std::to_string(id);
    return failed;
  }
  std::string path = askSavePath ? askSavePath() : std::string();
  if (path.empty()) return Cancelled();
  // The name comes from the chosen file name alone, without its folder.
  std::string name = ExchangeNameOf(path);
  if (name.empty()) {
    ExchangeOutcome failed = Failed(kApplicationTitle, kMsgNameEmpty);
    failed.detail = "the program is named after the file, and " + path + " has no name before its last \".\"";
    return failed;
  }
  auto block = std::make_unique<ProgramBlock>();
  FileRead read = ReadFile(link, id, *block);
  if (!IsValidFile(read, *block)) {
    ExchangeOutcome failed = Failed(kCaptionPrompt, kMsgSourceReadError);
    failed.detail = SourceProblem(id, read, *block);
    return failed;
  }
  block->SetName(name);
  std::uint32_t count = read.delivered >= kBlockFloats ? kBlockFloats : kHeaderFloats;
  std::string reason;
  if (!WriteExchangeBytes(path, EncodeExchange(*block, count), &reason)) {
    ExchangeOutcome failed = Failed(kApplicationTitle, kMsgExportFailed);
    failed.detail = "cannot write " + path + ": " + reason;
    return failed;
  }
  ExchangeOutcome done = Message(ExchangeOutcome::kDone, kApplicationTitle, kMsgFileSaved);
  done.fileId = id;
  done.name = name;
  done.stepCount = StepCountOf(block->totalLines());
  return done;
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
