#include "sim/trace.h"

namespace tolmek::sim {

namespace {

// JSON string; bytes from 0x80 up (GBK) are written as \u00XX, one per byte.
void AppendString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

TraceWriter::~TraceWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TraceWriter::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

std::string TraceWriter::Line(const CallEntry& entry, long long millis) {
  std::string out = "{\"time\":" + std::to_string(millis) + ",\"call\":";
  AppendString(out, CallKindName(entry.kind));
  out += ",\"arguments\":{";
  switch (entry.kind) {
    case CallKind::Execute:
    case CallKind::ExecuteNoAck:
      out += "\"command\":";
      AppendString(out, entry.command);
      break;
    case CallKind::FlashRead:
    case CallKind::FlashWrite:
      out += "\"block\":" + std::to_string(entry.start) + ",\"count\":" + std::to_string(entry.count);
      break;
    case CallKind::GetOutput:
    case CallKind::SetOutput:
      out += "\"output\":" + std::to_string(entry.start);
      if (!entry.values.empty()) out += ",\"value\":" + std::to_string(entry.values[0]);
      break;
    default:
      out += "\"start\":" + std::to_string(entry.start) + ",\"count\":" + std::to_string(entry.count);
      if (!entry.values.empty()) {
        out += ",\"values\":[";
        for (std::size_t i = 0; i < entry.values.size() && i < 64; ++i) {
          if (i > 0) out += ',';
          out += std::to_string(entry.values[i]);
        }
        out += ']';
      }
      break;
  }
  out += "},\"status\":" + std::to_string(entry.status) + ",\"reply\":";
  if (entry.kind == CallKind::Execute) {
    AppendString(out, entry.reply);
  } else if (entry.kind == CallKind::FlashRead) {
    out += "\"" + std::to_string(entry.delivered) + " floats\"";
  } else {
    out += "\"\"";
  }
  out += '}';
  return out;
}

void TraceWriter::Write(const CallEntry& entry, long long millis) {
  if (file_ == nullptr) return;
  const std::string line = Line(entry, millis) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace tolmek::sim
