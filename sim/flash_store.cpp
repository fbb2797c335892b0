#include "sim/flash_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolmek::sim {
namespace {

// File layout, little-endian:
//   8 bytes magic "TLMKFLSH", u32 version, u32 block count (256),
//   per block: u32 state (0 never written, 1 written), u32 float count,
//              the floats as IEEE-754 bit patterns,
//   u32 CRC-32 of every byte before it.
constexpr char kMagic[8] = {'T', 'L', 'M', 'K', 'F', 'L', 'S', 'H'};
constexpr std::uint32_t kFormatVersion = 1;

// Journal layout, little-endian:
//   8 bytes magic "TLMKJRNL", u32 version, u32 CRC-32 of the flash file it
//   belongs to (its trailing checksum),
//   records: u32 magic "RBLK", u32 block, u32 float count, the floats,
//            u32 CRC-32 of the record's bytes before it.
constexpr char kJournalMagic[8] = {'T', 'L', 'M', 'K', 'J', 'R', 'N', 'L'};
constexpr std::uint32_t kJournalVersion = 1;
constexpr std::size_t kJournalHeaderSize = 16;
constexpr std::uint32_t kRecordMagic = 0x4B4C4252u;  // "RBLK"
constexpr std::size_t kRecordOverhead = 16;

struct CrcTable {
  std::uint32_t entries[256];
  constexpr CrcTable() : entries() {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
      entries[n] = c;
    }
  }
};
constexpr CrcTable kCrcTable;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable.entries[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

class ByteReader {
 public:
  explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool U32(std::uint32_t& v) {
    if (bytes_.size() - pos_ < 4) return false;
    v = LoadU32(bytes_.data() + pos_);
    pos_ += 4;
    return true;
  }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  void Skip(std::size_t n) { pos_ += n; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

// The largest flash file: every block written full.
constexpr std::size_t kMaxFlashFileBytes =
    sizeof kMagic + 8 + contract::kFlashBlockCount * (8 + std::size_t{contract::kFlashBlockMaxFloats} * 4) + 4;
constexpr std::size_t kDefaultJournalLimit = 64u << 20;

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an unknown kind of file";
}

// Reads the regular file at path whole. What is not a regular file, or is
// larger than maxBytes, is refused before a byte is read: a FIFO would
// wait for a writer for ever, a device or a huge file would fill memory.
bool ReadWholeFile(const std::string& path, const char* what, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   bool& missing, std::string* error) {
  missing = false;
  auto fail = [&](const std::string& why) {
    if (error) *error = std::string(what) + " " + path + " " + why;
    return false;
  };
  // O_NONBLOCK: opening a FIFO does not wait for its writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return true;
    }
    return fail(std::string("cannot be opened: ") + std::strerror(errno));
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return fail(std::string("cannot be examined: ") + std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(std::string("is not a regular file but ") + FileKind(st.st_mode));
  }
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return fail("is " + std::to_string(st.st_size) + " bytes, larger than any can be (" + std::to_string(maxBytes) +
                " bytes)");
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // One byte more than the size, to see a file that grows while it is read.
  std::uint8_t extra = 0;
  for (;;) {
    const bool inFile = done < bytes.size();
    const ssize_t n = inFile ? ::read(fd, bytes.data() + done, bytes.size() - done) : ::read(fd, &extra, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return fail(std::string("cannot be read: ") + std::strerror(e));
    }
    if (n == 0) break;
    if (!inFile) {
      ::close(fd);
      return fail("grew while it was read");
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, off_t at = -1) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                             : ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty() || dir == "." || dir == "/") return true;
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeDirectories(DirectoryOf(dir))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

void SyncDirectory(const std::string& dir) {
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

bool AllZero(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  for (std::size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The record at pos when it is whole and sound: its block, float count and size.
struct Record {
  std::uint32_t block = 0;
  std::uint32_t count = 0;
  std::size_t size = 0;
};

bool SoundRecordAt(const std::vector<std::uint8_t>& bytes, std::size_t pos, Record* record) {
  if (bytes.size() - pos < kRecordOverhead) return false;
  const std::uint32_t magic = LoadU32(bytes.data() + pos);
  const std::uint32_t block = LoadU32(bytes.data() + pos + 4);
  const std::uint32_t count = LoadU32(bytes.data() + pos + 8);
  if (magic != kRecordMagic || block >= contract::kFlashBlockCount || count == 0 ||
      count > contract::kFlashBlockMaxFloats) {
    return false;
  }
  const std::size_t size = kRecordOverhead + static_cast<std::size_t>(count) * 4;
  if (bytes.size() - pos < size) return false;
  if (Crc32(bytes.data() + pos, size - 4) != LoadU32(bytes.data() + pos + size - 4)) return false;
  *record = Record{block, count, size};
  return true;
}

// Whether a sound record starts anywhere after pos. Every record starts a
// multiple of 4 bytes after the header, since every record's size is one.
bool SoundRecordAfter(const std::vector<std::uint8_t>& bytes, std::size_t pos) {
  Record record;
  for (std::size_t at = pos + 4; at + kRecordOverhead <= bytes.size(); at += 4) {
    if (LoadU32(bytes.data() + at) == kRecordMagic && SoundRecordAt(bytes, at, &record)) return true;
  }
  return false;
}

// Puts the file at from aside under the first free name to.1, to.2, …,
// never over one set aside before. The name used, or empty on failure.
std::string SetAside(const std::string& from, const std::string& to, std::string* why) {
  for (int n = 1; n < 10000; ++n) {
    const std::string name = to + "." + std::to_string(n);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return name;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // A file system without that rename: a hard link does not replace either.
    if (::link(from.c_str(), name.c_str()) == 0) {
      if (::unlink(from.c_str()) == 0) return name;
      const int e = errno;
      ::unlink(name.c_str());
      errno = e;
      break;
    }
    if (errno != EEXIST) break;
  }
  if (why) *why = std::strerror(errno);
  return {};
}

}  // namespace

FlashStore::~FlashStore() { CloseJournal(); }

void FlashStore::CloseJournal() {
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = -1;
  journalSize_ = 0;
}

std::string DefaultFlashPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/tolmek/flash.bin";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.local/share/tolmek/flash.bin";
}

std::vector<std::uint8_t> FlashStore::Encode(const Blocks& blocks) {
  std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
  PutU32(out, kFormatVersion);
  PutU32(out, contract::kFlashBlockCount);
  for (const auto& block : blocks) {
    PutU32(out, block ? 1u : 0u);
    PutU32(out, block ? static_cast<std::uint32_t>(block->size()) : 0u);
    if (block) {
      for (const float f : *block) PutU32(out, std::bit_cast<std::uint32_t>(f));
    }
  }
  PutU32(out, Crc32(out.data(), out.size()));
  return out;
}

bool FlashStore::Decode(const std::vector<std::uint8_t>& bytes, Blocks& blocks, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() < sizeof kMagic + 12) return fail("file too short to be a flash file");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail("not a flash file (wrong magic)");
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(bytes[bytes.size() - 4 + i]) << (8 * i);
  if (Crc32(bytes.data(), bytes.size() - 4) != stored) return fail("checksum mismatch");
  ByteReader reader(bytes);
  reader.Skip(sizeof kMagic);
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  reader.U32(version);
  reader.U32(count);
  if (version != kFormatVersion) return fail("unknown flash file version");
  if (count != contract::kFlashBlockCount) return fail("wrong block count");
  Blocks decoded;
  for (auto& block : decoded) {
    std::uint32_t state = 0;
    std::uint32_t floats = 0;
    if (!reader.U32(state) || !reader.U32(floats)) return fail("truncated block table");
    if (state > 1 || floats > contract::kFlashBlockMaxFloats || (state == 0 && floats != 0)) {
      return fail("bad block entry");
    }
    if (state == 0) continue;
    if (reader.remaining() < 4 + static_cast<std::size_t>(floats) * 4) return fail("truncated block data");
    std::vector<float> values(floats);
    for (auto& v : values) {
      std::uint32_t raw = 0;
      reader.U32(raw);
      v = std::bit_cast<float>(raw);
    }
    block = std::move(values);
  }
  if (reader.remaining() != 4) return fail("trailing bytes after the blocks");
  blocks = std::move(decoded);
  return true;
}

Status FlashStore::Open(const std::string& path, std::string* error) {
  std::string why;
  auto refuse = [&](Status status) {
    if (error) *error = why.empty() ? "flash file " + path + " cannot be opened" : why;
    return status;
  };
  std::vector<std::uint8_t> bytes;
  bool missing = false;
  if (!ReadWholeFile(path, "flash file", kMaxFlashFileBytes, bytes, missing, &why)) return refuse(link::ERR_IO);
  CloseJournal();
  notices_.clear();
  path_ = path;
  existed_ = !missing;
  fileOnDisk_ = !missing;
  blocks_ = Blocks{};
  if (missing) {
    // A journal without its file belongs to nothing the new flash could
    // take it into: it is set aside under a name of its own, never thrown
    // away, and the start says so.
    struct stat st{};
    const std::string journal = journalPath();
    if (::lstat(journal.c_str(), &st) == 0) {
      std::string cause;
      const std::string aside = SetAside(journal, journal + ".orphaned", &cause);
      if (aside.empty()) {
        path_.clear();
        why = "flash file " + path + " is gone but its journal " + journal + " is there and cannot be set aside: " +
              cause;
        return refuse(link::ERR_IO);
      }
      SyncDirectory(DirectoryOf(path_));
      notices_.push_back("flash file " + path + " is gone but its journal was there: the journal is kept as " + aside +
                         " and a new flash is made");
    }
    return link::kOk;
  }
  std::string check;
  if (!Decode(bytes, blocks_, &check)) {
    path_.clear();
    why = "flash file " + path + " fails its check: " + check;
    return refuse(link::ERR_IO);
  }
  fileCrc_ = LoadU32(bytes.data() + bytes.size() - 4);
  const Status status = Replay(&why);
  if (status != link::kOk) {
    path_.clear();
    blocks_ = Blocks{};
    return refuse(status);
  }
  return link::kOk;
}

Status FlashStore::Replay(std::string* error) {
  std::vector<std::uint8_t> bytes;
  bool missing = false;
  const std::string journal = journalPath();
  const std::size_t maxBytes = std::max(journalLimit_, kDefaultJournalLimit) + kJournalHeaderSize + kRecordOverhead +
                               std::size_t{contract::kFlashBlockMaxFloats} * 4;
  if (!ReadWholeFile(journal, "flash journal", maxBytes, bytes, missing, error)) return link::ERR_IO;
  if (missing) return link::kOk;
  auto fail = [&](const std::string& why) {
    if (error) *error = "flash journal " + journal + " fails its check: " + why;
    return link::ERR_IO;
  };
  const std::size_t magicBytes = std::min(bytes.size(), sizeof kJournalMagic);
  if (magicBytes > 0 && std::memcmp(bytes.data(), kJournalMagic, magicBytes) != 0) {
    return fail("not a flash journal (wrong magic)");
  }
  Blocks replayed = blocks_;
  std::array<bool, contract::kFlashBlockCount> written{};
  bool records = false;
  // A header cut short was never followed by a record: a journal is made
  // with its header flushed before the first record goes in.
  if (bytes.size() >= kJournalHeaderSize) {
    if (LoadU32(bytes.data() + 8) != kJournalVersion) return fail("unknown journal version");
    std::size_t pos = kJournalHeaderSize;
    while (pos < bytes.size()) {
      Record record;
      if (!SoundRecordAt(bytes, pos, &record)) {
        // Space the file system allocated for the last write and never
        // filled: that write did not reach the disk, and is dropped as a cut
        // one is.
        if (AllZero(bytes, pos)) {
          notices_.push_back("the last write in flash journal " + journal + " never reached the disk (its " +
                             std::to_string(bytes.size() - pos) + " bytes at byte " + std::to_string(pos) +
                             " read as zeros) and is dropped");
          break;
        }
        // Only the last record can have been cut short by a stop during its
        // write. A sound record after this one means damage before the last.
        if (SoundRecordAfter(bytes, pos)) {
          return fail("the record at byte " + std::to_string(pos) + " is damaged and records follow it");
        }
        notices_.push_back("the last write in flash journal " + journal +
                           " was cut short by a stop during that write and is dropped");
        break;
      }
      std::vector<float> values(record.count);
      for (std::uint32_t i = 0; i < record.count; ++i) {
        values[i] = std::bit_cast<float>(LoadU32(bytes.data() + pos + 12 + 4 * i));
      }
      replayed[record.block] = std::move(values);
      written[record.block] = true;
      records = true;
      pos += record.size;
    }
  }
  if (records && bytes.size() >= kJournalHeaderSize && LoadU32(bytes.data() + 12) != fileCrc_) {
    // Written for another flash file. A stop between writing the file that
    // took this journal in and removing the journal leaves exactly that: the
    // file then holds every block as the journal left it. Anything else is a
    // journal the file has not taken in (or a damaged header), and dropping
    // it would lose its writes.
    for (std::uint32_t b = 0; b < contract::kFlashBlockCount; ++b) {
      if (written[b] && replayed[b] != blocks_[b]) {
        return fail("it was written for another flash file and holds writes this file does not have (block " +
                    std::to_string(b) + ")");
      }
    }
    records = false;
  }
  // Fold the journal into the file; Persist removes the journal.
  if (records) {
    const Status status = Persist(replayed, error);
    if (status == link::kOk) blocks_ = std::move(replayed);
    return status;
  }
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = "flash journal " + journal + " holds nothing new but cannot be removed: " + std::strerror(errno);
    return link::ERR_IO;
  }
  SyncDirectory(DirectoryOf(path_));
  return link::kOk;
}

Status FlashStore::Persist(const Blocks& blocks, std::string* error) {
  if (path_.empty()) return link::kOk;
  auto fail = [&](const std::string& why) {
    lastError_ = why;
    if (error) *error = why;
    return link::ERR_IO;
  };
  const std::string dir = DirectoryOf(path_);
  if (!MakeDirectories(dir)) return fail("cannot create the folder " + dir + ": " + std::strerror(errno));
  const std::string temp = path_ + ".new";
  const std::vector<std::uint8_t> bytes = Encode(blocks);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot write the new flash file " + temp + ": " + std::strerror(errno));
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  const int writeError = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return fail("cannot write the new flash file " + temp + ": " + std::strerror(writeError));
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    return fail("cannot put the new flash file in place of " + path_ + ": " + std::strerror(renameError));
  }
  SyncDirectory(dir);
  fileOnDisk_ = true;
  fileCrc_ = LoadU32(bytes.data() + bytes.size() - 4);
  // The file now holds every block: the journal has nothing more to say.
  CloseJournal();
  ::unlink(journalPath().c_str());
  SyncDirectory(dir);
  return link::kOk;
}

Status FlashStore::FoldJournal() {
  if (path_.empty() || journalFd_ < 0) return link::kOk;
  return Persist(blocks_, nullptr);
}

Status FlashStore::Append(std::uint32_t block, std::uint32_t count, const float* floats) {
  if (journalFd_ < 0) {
    const int fd = ::open(journalPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return link::ERR_IO;
    std::vector<std::uint8_t> header(kJournalMagic, kJournalMagic + sizeof kJournalMagic);
    PutU32(header, kJournalVersion);
    PutU32(header, fileCrc_);
    if (!WriteAll(fd, header) || ::fdatasync(fd) != 0) {
      ::close(fd);
      ::unlink(journalPath().c_str());
      return link::ERR_IO;
    }
    SyncDirectory(DirectoryOf(path_));
    journalFd_ = fd;
    journalSize_ = kJournalHeaderSize;
  }
  std::vector<std::uint8_t> record;
  record.reserve(kRecordOverhead + static_cast<std::size_t>(count) * 4);
  PutU32(record, kRecordMagic);
  PutU32(record, block);
  PutU32(record, count);
  for (std::uint32_t i = 0; i < count; ++i) PutU32(record, std::bit_cast<std::uint32_t>(floats[i]));
  PutU32(record, Crc32(record.data(), record.size()));
  if (!WriteAll(journalFd_, record, static_cast<off_t>(journalSize_)) || ::fdatasync(journalFd_) != 0) {
    // Whatever part of the record reached the disk is cut off again.
    [[maybe_unused]] const int rc = ::ftruncate(journalFd_, static_cast<off_t>(journalSize_));
    return link::ERR_IO;
  }
  journalSize_ += record.size();
  return link::kOk;
}

Status FlashStore::Read(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count) const {
  if (count == nullptr || (maxFloats > 0 && floats == nullptr)) return link::ERR_BAD_ARGUMENT;
  if (block >= contract::kFlashBlockCount) return link::ERR_RANGE;
  *count = 0;
  const auto& stored = blocks_[block];
  if (!stored) return link::kOk;
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(maxFloats, stored->size()));
  std::copy_n(stored->begin(), n, floats);
  *count = n;
  return stored->size() > maxFloats ? link::ERR_FLASH_MORE : link::kOk;
}

Status FlashStore::Write(std::uint32_t block, std::uint32_t count, const float* floats) {
  if (block >= contract::kFlashBlockCount) return link::ERR_RANGE;
  if (count == 0 || count > contract::kFlashBlockMaxFloats) return link::ERR_BAD_ARGUMENT;
  if (floats == nullptr) return link::ERR_BAD_ARGUMENT;
  if (!path_.empty() && fileOnDisk_) {
    const std::size_t record = kRecordOverhead + static_cast<std::size_t>(count) * 4;
    // A journal grown large is folded in first, on its own: a journal left
    // behind by a stop during the fold then holds exactly what the new file
    // took in, which is what tells it apart at the next start.
    if (journalFd_ >= 0 && journalSize_ + record > journalLimit_ && Persist(blocks_, nullptr) != link::kOk) {
      return link::ERR_IO;
    }
    if ((journalFd_ >= 0 ? journalSize_ : kJournalHeaderSize) + record <= journalLimit_) {
      const Status status = Append(block, count, floats);
      if (status != link::kOk) return status;
      blocks_[block] = std::vector<float>(floats, floats + count);
      return link::kOk;
    }
  }
  // No file yet, or a block larger than a journal may hold: the whole
  // flash is written anew.
  auto previous = std::move(blocks_[block]);
  blocks_[block] = std::vector<float>(floats, floats + count);
  const Status status = Persist(blocks_, nullptr);
  if (status != link::kOk) blocks_[block] = std::move(previous);
  return status;
}

Status FlashStore::WriteMany(const std::vector<std::pair<std::uint32_t, std::vector<float>>>& blocks) {
  Blocks next = blocks_;
  for (const auto& [block, floats] : blocks) {
    if (block >= contract::kFlashBlockCount) return link::ERR_RANGE;
    if (floats.empty() || floats.size() > contract::kFlashBlockMaxFloats) return link::ERR_BAD_ARGUMENT;
    next[block] = floats;
  }
  // As in Write: the journal is folded in on its own before the file moves on.
  if (FoldJournal() != link::kOk) return link::ERR_IO;
  const Status status = Persist(next, nullptr);
  if (status != link::kOk) return status;
  blocks_ = std::move(next);
  existed_ = existed_ || !path_.empty();
  return link::kOk;
}

const std::vector<float>* FlashStore::Block(std::uint32_t block) const {
  if (block >= contract::kFlashBlockCount || !blocks_[block]) return nullptr;
  return &*blocks_[block];
}

}  // namespace tolmek::sim
