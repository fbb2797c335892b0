/*
 * Moves the IO names between an IoNameTable, the names file and a flash block of the controller.
 * File and block share one layout, a five-float header followed by the input and then the output
 * slots, but the file holds the names as bytes and the block holds one float per byte. Load, save
 * and upload write or check the file before the table takes new names, so a failed save or upload
 * leaves the table as it was. Upload and download first ask the operator through the confirm
 * callback.
 */
#include "io/io_names_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/contract.h"
#include "text/captions.h"
#include "text/little_endian.h"
#include "text/number.h"

namespace tolmek::io {
namespace {

constexpr std::size_t kHeaderBytes = 20;

// Bytes from 0x80 up become negative: 0xCA gives -54.0.
float ByteToFloat(std::uint8_t byte) { return static_cast<float>(static_cast<std::int8_t>(byte)); }
// Undoes ByteToFloat: -54.0 truncates to -54, whose low 8 bits are 0xCA. A block holding the
// unsigned value 202.0 gives the same byte.
std::uint8_t FloatToByte(float value) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(text::TruncateToInt(value)) & 0xFFu);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  // A bare file name lies in the current folder, and "/a" must give "/" rather than an empty
  // string.
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Creates the folder and every missing folder above it (a fresh account
// may have no configuration folder yet). True when it exists afterwards.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const auto slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) return false;
  // Another process may create the folder between the stat and the mkdir, so EEXIST counts as
  // success.
  return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped; an
  // interrupted call is repeated.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The two results without a caption of their own ("文件保存成功!",
// "下載成功!") carry the application's title; the failures carry "提示".
NamesResult Show(NamesResult::Outcome outcome, const char* message) {
  // A null message gives an empty caption too, which tells the caller to show nothing.
  if (!message) return NamesResult{outcome, "", ""};
  const char* caption = outcome == NamesResult::kFailed ? text::kCaptionPrompt : text::kApplicationTitle;
  return NamesResult{outcome, text::Tr("Captions", caption), text::Tr("Messages", message)};
}

}  // namespace

NamesHeader MakeNamesHeader(int axisCount) {
  return {contract::kIoNamesMagic, contract::kIoNamesFormat, static_cast<float>(axisCount),
          static_cast<float>(kInputSlots), static_cast<float>(kOutputSlots)};
}

std::string NamesFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // The empty path makes both ReadNamesFile and WriteNamesFile return false without touching the
    // disk.
    if (!home || home[0] == '\0') return {};
    base = std::string(home) + "/.config";
  }
  return base + "/tolmek/" + kNamesFileName;
}

std::string EncodeNamesFile(const NamesHeader& header, const InputArea& inputs, const OutputArea& outputs) {
  std::string out;
  out.reserve(kNamesFileBytes);
  // The header takes 5 x 4 = 20 bytes, and with 936 and 792 bytes of slots the image comes to
  // 1748.
  for (float f : header) text::AppendFloatLE(out, f);
  out.append(reinterpret_cast<const char*>(inputs.data()), inputs.size());
  out.append(reinterpret_cast<const char*>(outputs.data()), outputs.size());
  return out;
}

bool DecodeNamesFile(std::string_view bytes, InputArea& inputs, OutputArea& outputs) {
  if (bytes.size() <= kHeaderBytes || bytes.size() != kNamesFileBytes) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (text::LoadFloatLE(p) != contract::kIoNamesMagic) return false;
  // Both checks come before the first copy, so a refused file leaves the caller's areas untouched.
  std::memcpy(inputs.data(), p + kHeaderBytes, inputs.size());
  std::memcpy(outputs.data(), p + kHeaderBytes + inputs.size(), outputs.size());
  return true;
}

bool ReadNamesFile(const std::string& path, IoNameTable& table) {
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  // One byte more than a valid file holds tells a longer file apart.
  char buffer[kNamesFileBytes + 1];
  std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  InputArea inputs;
  OutputArea outputs;
  if (!DecodeNamesFile(std::string_view(buffer, got), inputs, outputs)) return false;
  table.SetAreas(inputs, outputs);
  return true;
}

bool WriteNamesFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  std::string folder = FolderOf(path);
  if (!MakeFolders(folder)) return false;
  // The temporary file sits in the target's folder because rename cannot cross file systems; the
  // process id keeps two running programs from sharing it.
  std::string temp = path + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even after a failed
  // write, and its own error also counts as failure.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself durable. Its result is ignored because the new file
  // is already in place.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::vector<float> EncodeNamesBlock(const NamesHeader& header, const InputArea& inputs, const OutputArea& outputs) {
  std::vector<float> block;
  block.reserve(contract::kIoNamesBlockFloats);
  block.insert(block.end(), header.begin(), header.end());
  for (std::uint8_t b : inputs) block.push_back(ByteToFloat(b));
  for (std::uint8_t b : outputs) block.push_back(ByteToFloat(b));
  return block;
}

std::vector<float> DefaultNamesBlock(int axisCount) {
  // The constructor has already filled the table with the default names.
  IoNameTable defaults;
  return EncodeNamesBlock(MakeNamesHeader(axisCount), defaults.inputArea(), defaults.outputArea());
}

bool DecodeNamesBlock(const float* floats, std::uint32_t count, NamesHeader& header, InputArea& inputs,
                      OutputArea& outputs) {
  if (!floats || count < contract::kIoNamesHeaderFloats) return false;
  if (floats[0] != contract::kIoNamesMagic) return false;
  // With 104 inputs and 88 outputs this is 192 x 9 + 5 = 1733. Working in double avoids converting
  // untrusted floats to integers, and a NaN in the header fails the equality below and is refused.
  double expected = (static_cast<double>(floats[3]) + static_cast<double>(floats[4])) * kSlotBytes +
                    contract::kIoNamesHeaderFloats;
  // The count must match the header and the table's fixed size: the two
  // areas are read whole.
  if (!(expected == static_cast<double>(count)) || count != contract::kIoNamesBlockFloats) return false;
  // Outputs are written only from here on, after every check has passed.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = floats[i];
  const float* p = floats + contract::kIoNamesHeaderFloats;
  for (auto& b : inputs) b = FloatToByte(*p++);
  for (auto& b : outputs) b = FloatToByte(*p++);
  return true;
}

bool LoadIoNames(IoNameTable& table, int axisCount, const std::string& path) {
  if (ReadNamesFile(path, table)) return true;
  // A failed read leaves the table's earlier names in place, so they are replaced explicitly.
  table.SetDefaults();
  WriteNamesFile(path, EncodeNamesFile(MakeNamesHeader(axisCount), table.inputArea(), table.outputArea()));
  return false;
}

NamesResult SaveIoNames(IoNameTable& table, const InputArea& inputs, const OutputArea& outputs, int axisCount,
                        const std::string& path) {
  if (!WriteNamesFile(path, EncodeNamesFile(MakeNamesHeader(axisCount), inputs, outputs)))
    return Show(NamesResult::kFailed, kMsgNamesSaveFailed);
  table.SetAreas(inputs, outputs);
  return Show(NamesResult::kDone, kMsgFileSaved);
}

NamesResult UploadIoNames(link::ControllerLink& link, IoNameTable& table, const ConfirmQuestion& confirm,
                          const std::string& path) {
  // An empty callback counts as a refusal, so nothing is read without an answer.
  if (!confirm || !confirm(text::Tr("Messages", kAskUpload))) return Show(NamesResult::kCancelled, nullptr);
  std::vector<float> block(contract::kIoNamesReadLimit);
  std::uint32_t count = 0;
  link::Status status =
      link.FlashReadFloats(contract::kBlockIoNames, contract::kIoNamesReadLimit, block.data(), &count);
  NamesHeader header;
  InputArea inputs;
  OutputArea outputs;
  // The count is checked against the buffer before decoding, since DecodeNamesBlock relies on it
  // for how many floats it may read. Any status other than kOk fails, even if some floats arrived.
  if (status != link::kOk || count > block.size() ||
      !DecodeNamesBlock(block.data(), count, header, inputs, outputs))
    return Show(NamesResult::kFailed, kMsgNamesReadFailed);
  // The controller's own header goes into the file, so the axis count stored there is the one from
  // the block.
  if (!WriteNamesFile(path, EncodeNamesFile(header, inputs, outputs)))
    return Show(NamesResult::kFailed, kMsgNamesSaveFailed);
  table.SetAreas(inputs, outputs);
  return Show(NamesResult::kDone, kMsgFileSaved);
}

NamesResult DownloadIoNames(link::ControllerLink& link, const IoNameTable& table, int axisCount,
                            const ConfirmQuestion& confirm) {
  if (!confirm || !confirm(text::Tr("Messages", kAskDownload))) return Show(NamesResult::kCancelled, nullptr);
  // The block is built from the table in memory; the names file is not read.
  std::vector<float> block = EncodeNamesBlock(MakeNamesHeader(axisCount), table.inputArea(), table.outputArea());
  link::Status status =
      link.FlashWriteFloats(contract::kBlockIoNames, static_cast<std::uint32_t>(block.size()), block.data());
  // This failure carries no message, so the caller learns of it from the outcome alone.
  if (status != link::kOk) return Show(NamesResult::kFailed, nullptr);
  return Show(NamesResult::kDone, kMsgDownloaded);
}

}  // namespace tolmek::io
