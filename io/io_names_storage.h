#pragma once
// Where the IO names live besides memory: the names file
// smccustomfile2018.dat in the user's configuration directory, and flash
// block 202 of the controller. Operations return what to show; the dialogs
// that call them show it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "io/io_name_table.h"
#include "link/controller_link.h"

// The messages are window texts of the context "Messages"; the results
// and questions carry them in the window's language.
#include "text/translation.h"

namespace tolmek::io {

inline constexpr const char* kNamesFileName = "smccustomfile2018.dat";
inline constexpr std::size_t kNamesFileBytes = 1748;

inline constexpr const char* kMsgFileSaved = TOLMEK_TEXT("Messages", "文件保存成功!");
inline constexpr const char* kMsgNamesSaveFailed = TOLMEK_TEXT("Messages", "IO名稱保存不成功!");
inline constexpr const char* kMsgNamesReadFailed = TOLMEK_TEXT("Messages", "IO名稱讀取錯誤!");
inline constexpr const char* kMsgDownloaded = TOLMEK_TEXT("Messages", "下載成功!");
inline constexpr const char* kAskUpload = TOLMEK_TEXT("Messages", "確定要上傳控制器IO名稱嗎?");
inline constexpr const char* kAskDownload = TOLMEK_TEXT("Messages", "確定下載IO名稱到控制器嗎?");

// The five header values of file and block: magic, format, axis count,
// input name count, output name count.
using NamesHeader = std::array<float, 5>;
NamesHeader MakeNamesHeader(int axisCount);

// $XDG_CONFIG_HOME/tolmek/smccustomfile2018.dat, or ~/.config/tolmek/...
// when XDG_CONFIG_HOME is unset or not absolute. Empty when neither is known.
std::string NamesFilePath();

// The file image (1748 bytes) and its reader. A file is taken only when it
// is exactly 1748 bytes long and starts with the magic.
std::string EncodeNamesFile(const NamesHeader& header, const InputArea& inputs, const OutputArea& outputs);
bool DecodeNamesFile(std::string_view bytes, InputArea& inputs, OutputArea& outputs);
// Reads a names file into table; false (table unchanged) when it is missing
// or not a valid names file.
bool ReadNamesFile(const std::string& path, IoNameTable& table);
// Writes the whole file through a temporary file, fsync and rename, creating
// the folder and any missing folder above it. False when the file cannot be written.
bool WriteNamesFile(const std::string& path, const std::string& bytes);

// The flash image (1733 floats): each name byte as its signed 8-bit value.
std::vector<float> EncodeNamesBlock(const NamesHeader& header, const InputArea& inputs, const OutputArea& outputs);
std::vector<float> DefaultNamesBlock(int axisCount);
// Accepts a block read from flash: first float the magic and
// (float 3 + float 4) x 9 + 5 == count == 1733. Each name float becomes a
// byte by truncation toward zero, keeping the low 8 bits.
bool DecodeNamesBlock(const float* floats, std::uint32_t count, NamesHeader& header, InputArea& inputs,
                      OutputArea& outputs);

// Result of an operation: what to show (empty: nothing) under which caption.
struct NamesResult {
  enum Outcome { kDone, kFailed, kCancelled };
  Outcome outcome = kDone;
  std::string caption;
  std::string message;
};

// The operator's OK/Cancel answer to a question (caption "提示").
using ConfirmQuestion = std::function<bool(std::string_view question)>;

// Start-up load: the file when valid, otherwise the defaults, which are then
// written to the file (silently carrying on when that fails). True when the
// names came from the file.
bool LoadIoNames(IoNameTable& table, int axisCount, const std::string& path = NamesFilePath());
// Writes the given areas to the file; only on success they become the table.
NamesResult SaveIoNames(IoNameTable& table, const InputArea& inputs, const OutputArea& outputs, int axisCount,
                        const std::string& path = NamesFilePath());
// Controller block 202 to the file and the table.
NamesResult UploadIoNames(link::ControllerLink& link, IoNameTable& table, const ConfirmQuestion& confirm,
                          const std::string& path = NamesFilePath());
// The table to controller block 202.
NamesResult DownloadIoNames(link::ControllerLink& link, const IoNameTable& table, int axisCount,
                            const ConfirmQuestion& confirm);

}  // namespace tolmek::io
