/*
 * Turns recorded calls into single lines of JSON and appends them to a file. Write gets the text
 * from Line, adds the line end and flushes, and does nothing while no file is open. Line needs no
 * file, and its keys come out in the order in which they are set.
 */
#include "sim/trace.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace tolmek::sim {

namespace {

using Json = nlohmann::ordered_json;

// The bytes of a GBK text as the code points U+0000 to U+00FF, one per byte,
// so that the line keeps every byte ("\u00be") whether it is valid GBK or not.
Json Bytes(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() * 2);
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      utf8 += ch;
    } else {
      // Two-byte UTF-8: byte 0xBE becomes 0xC2 0xBE, which is U+00BE.
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return utf8;
}

}  // namespace

TraceWriter::~TraceWriter() {
  // fclose must not be given a null pointer, which is what file_ holds when no file was opened.
  if (file_ != nullptr) std::fclose(file_);
}

bool TraceWriter::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

std::string TraceWriter::Line(const CallEntry& entry, long long millis) {
  Json line = Json::object();
  line["time"] = millis;
  line["call"] = CallKindName(entry.kind);
  Json arguments = Json::object();
  switch (entry.kind) {
    case CallKind::Execute:
    case CallKind::ExecuteNoAck:
      arguments["command"] = Bytes(entry.command);
      break;
    case CallKind::FlashRead:
    case CallKind::FlashWrite:
      arguments["block"] = entry.start;
      arguments["count"] = entry.count;
      break;
    case CallKind::GetOutput:
    case CallKind::SetOutput:
      arguments["output"] = entry.start;
      if (!entry.values.empty()) arguments["value"] = entry.values[0];
      break;
    default:
      arguments["start"] = entry.start;
      arguments["count"] = entry.count;
      if (!entry.values.empty()) {
        Json& values = arguments["values"] = Json::array();
        // At most 64 values are listed; "count" still gives the full number.
        for (std::size_t i = 0; i < entry.values.size() && i < 64; ++i) values.push_back(entry.values[i]);
      }
      break;
  }
  line["arguments"] = std::move(arguments);
  line["status"] = static_cast<int>(entry.status);
  if (entry.kind == CallKind::Execute) {
    line["reply"] = Bytes(entry.reply);
  } else if (entry.kind == CallKind::FlashRead) {
    line["reply"] = std::to_string(entry.delivered) + " floats";
  } else {
    line["reply"] = "";
  }
  // Without indentation, and with line ends inside texts escaped, a call stays on one line of
  // plain ASCII.
  return line.dump(-1, ' ', /*ensure_ascii=*/true);
}

void TraceWriter::Write(const CallEntry& entry, long long millis) {
  if (file_ == nullptr) return;
  const std::string line = Line(entry, millis) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Hands the line to the system at once, so it is not lost in the buffer if the process dies.
  std::fflush(file_);
}

}  // namespace tolmek::sim
