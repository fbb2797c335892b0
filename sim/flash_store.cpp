#include "sim/flash_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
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

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, bool& missing, std::string* error) {
  missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return true;
    }
    if (error) *error = "cannot open flash file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = "cannot read flash file " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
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
  std::vector<std::uint8_t> bytes;
  bool missing = false;
  if (!ReadWholeFile(path, bytes, missing, error)) return link::ERR_IO;
  CloseJournal();
  path_ = path;
  existed_ = !missing;
  fileOnDisk_ = !missing;
  blocks_ = Blocks{};
  if (missing) {
    // A journal without its file belongs to nothing the new flash could
    // take it into; it is kept aside rather than thrown away.
    ::rename(journalPath().c_str(), (journalPath() + ".orphaned").c_str());
    return link::kOk;
  }
  std::string why;
  if (!Decode(bytes, blocks_, &why)) {
    path_.clear();
    if (error) *error = "flash file " + path + " fails its check: " + why;
    return link::ERR_IO;
  }
  fileCrc_ = LoadU32(bytes.data() + bytes.size() - 4);
  const Status status = Replay(error);
  if (status != link::kOk) {
    path_.clear();
    blocks_ = Blocks{};
  }
  return status;
}

Status FlashStore::Replay(std::string* error) {
  std::vector<std::uint8_t> bytes;
  bool missing = false;
  const std::string journal = journalPath();
  if (!ReadWholeFile(journal, bytes, missing, error)) return link::ERR_IO;
  if (missing) return link::kOk;
  auto fail = [&](const char* why) {
    if (error) *error = "flash journal " + journal + " fails its check: " + why;
    return link::ERR_IO;
  };
  if (bytes.size() >= sizeof kJournalMagic && std::memcmp(bytes.data(), kJournalMagic, sizeof kJournalMagic) != 0) {
    return fail("not a flash journal (wrong magic)");
  }
  bool records = false;
  // A header cut short was never followed by a record. A journal written
  // for another flash file (one that already took its records in before a
  // stop) has nothing to add.
  if (bytes.size() >= kJournalHeaderSize && LoadU32(bytes.data() + 12) == fileCrc_) {
    if (LoadU32(bytes.data() + 8) != kJournalVersion) return fail("unknown journal version");
    Blocks replayed = blocks_;
    std::size_t pos = kJournalHeaderSize;
    while (pos < bytes.size()) {
      const std::size_t left = bytes.size() - pos;
      // Only the last record can have been cut short by a stop during its
      // write: it reaches the end of the journal, or the rest is unwritten.
      if (left < 12) break;
      const std::uint32_t magic = LoadU32(bytes.data() + pos);
      const std::uint32_t block = LoadU32(bytes.data() + pos + 4);
      const std::uint32_t count = LoadU32(bytes.data() + pos + 8);
      if (magic != kRecordMagic || block >= contract::kFlashBlockCount || count == 0 ||
          count > contract::kFlashBlockMaxFloats) {
        if (AllZero(bytes, pos)) break;
        return fail("bad record");
      }
      const std::size_t size = kRecordOverhead + static_cast<std::size_t>(count) * 4;
      if (left < size) break;  // cut short at the end
      if (Crc32(bytes.data() + pos, size - 4) != LoadU32(bytes.data() + pos + size - 4)) {
        if (left == size || AllZero(bytes, pos + 12)) break;
        return fail("record checksum mismatch");
      }
      std::vector<float> values(count);
      for (std::uint32_t i = 0; i < count; ++i) values[i] = std::bit_cast<float>(LoadU32(bytes.data() + pos + 12 + 4 * i));
      replayed[block] = std::move(values);
      records = true;
      pos += size;
    }
    if (records) blocks_ = std::move(replayed);
  }
  // Fold the journal into the file; Persist removes the journal.
  if (records) return Persist(blocks_, error);
  ::unlink(journal.c_str());
  SyncDirectory(DirectoryOf(path_));
  return link::kOk;
}

Status FlashStore::Persist(const Blocks& blocks, std::string* error) {
  if (path_.empty()) return link::kOk;
  const std::string dir = DirectoryOf(path_);
  if (!MakeDirectories(dir)) {
    if (error) *error = "cannot create " + dir;
    return link::ERR_IO;
  }
  const std::string temp = path_ + ".new";
  const std::vector<std::uint8_t> bytes = Encode(blocks);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return link::ERR_IO;
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
    ::unlink(temp.c_str());
    return link::ERR_IO;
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
  if (!path_.empty() && fileOnDisk_ &&
      journalSize_ + kRecordOverhead + static_cast<std::size_t>(count) * 4 <= journalLimit_) {
    const Status status = Append(block, count, floats);
    if (status != link::kOk) return status;
    blocks_[block] = std::vector<float>(floats, floats + count);
    return link::kOk;
  }
  // No file yet, or a journal grown large: the whole flash is written anew.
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
