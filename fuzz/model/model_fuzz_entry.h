#pragma once
// What the model's fuzz targets do with one input; the libFuzzer targets and
// the short deterministic run in the test suite share it. A broken
// invariant traps, so the fuzzer reports it.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_name_table.h"
#include "io/io_names_storage.h"
#include "program/exchange_file.h"
#include "program/listing.h"
#include "text/json.h"
#include "text/number.h"

namespace tolmek::fuzz {

inline void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Arbitrary bytes as an exchange file: refused, or listed and written back
// byte for byte.
inline void ExchangeFileInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto block = std::make_unique<program::ProgramBlock>();
  program::ExchangeRead read = program::DecodeExchange(bytes, *block);
  if (!read.ok) {
    Require(read.message == program::kMsgBadFormat);
    return;
  }
  static const io::IoNameTable names;
  int steps = program::StepCountOf(block->totalLines());
  Require(steps >= 0 && steps <= program::kMaxSteps);
  std::string line;
  for (int r = 0; r < steps; ++r) {
    line.clear();
    program::AppendStep(line, block->Step(r), r, 4 + (r % 3), names);
  }
  program::FormatHeaderLine(1, block->Name(), steps);
  Require(program::EncodeExchange(*block, read.floats) == bytes);
}

// Arbitrary bytes as a names file, and as floats of a names block.
inline void NamesFileInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  io::InputArea inputs;
  io::OutputArea outputs;
  if (io::DecodeNamesFile(bytes, inputs, outputs)) {
    Require(size == io::kNamesFileBytes);
    io::IoNameTable table;
    table.SetAreas(inputs, outputs);
    for (int n = -1; n <= 112; ++n) {
      Require(table.InputName(n).size() <= 8);
      Require(table.OutputName(n).size() <= 8);
      (void)table.InputNameUtf8(n);
      (void)table.OutputNameUtf8(n);
    }
    Require(io::EncodeNamesFile(io::MakeNamesHeader(6), inputs, outputs).substr(20) == bytes.substr(20));
  }
  std::size_t count = size / 4;
  auto floats = std::make_unique<float[]>(count + 1);
  if (count) std::memcpy(floats.get(), data, count * 4);
  io::NamesHeader header;
  if (io::DecodeNamesBlock(floats.get(), static_cast<std::uint32_t>(count), header, inputs, outputs))
    Require(count == 1733);
}

// Arbitrary bytes as a JSON document for `dat build`.
inline void JsonInput(const std::uint8_t* data, std::size_t size) {
  text::Json doc;
  std::string error;
  bool ok = text::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, error);
  Require(ok || !error.empty());
}

// Arbitrary bytes as a field's text: the leading number agrees with C's
// strtof (in the C locale) on the characters it reads, and the reading is
// stable.
inline void NumberInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const text::LeadingNumber n = text::ScanLeadingNumber(text);
  Require(n.length <= text.size());
  const float largest = std::numeric_limits<float>::max();
  switch (n.kind) {
    case text::NumberKind::NoNumber: {
      Require(n.length == 0 && n.value == 0.0f);
      // strtof reads nothing either, or an infinity or NaN spelling (which
      // are no decimal number).
      const char* start = text.c_str();
      char* end = nullptr;
      (void)std::strtof(start, &end);
      if (end != start) {
        std::size_t i = 0;
        while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr && text[i] != '\0') ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        Require(i < text.size() && std::strchr("iInN", text[i]) != nullptr && text[i] != '\0');
      }
      break;
    }
    case text::NumberKind::Number:
    case text::NumberKind::BeyondFloat: {
      Require(n.length > 0);
      // The characters read, alone, are read whole by strtof to the same float.
      const std::string span = text.substr(0, n.length);
      char* end = nullptr;
      errno = 0;
      const float c = std::strtof(span.c_str(), &end);
      Require(end == span.c_str() + span.size());
      if (n.kind == text::NumberKind::Number) {
        Require(std::isfinite(n.value));
        Require(c == n.value && std::signbit(c) == std::signbit(n.value));
      } else {
        Require(std::isinf(c) && errno == ERANGE);
        Require(n.value == (c < 0 ? -largest : largest));
        Require(text::BeyondFloatRange(text));
      }
      const text::LeadingNumber again = text::ScanLeadingNumber(span);
      Require(again.kind == n.kind && again.length == n.length);
      Require(again.value == n.value && text::ReadLeadingNumber(text) == n.value);
      break;
    }
  }
  const std::optional<float> whole = text::ReadWholeTextNumber(text);
  if (whole) Require(n.kind == text::NumberKind::Number && *whole == n.value);
}

}  // namespace tolmek::fuzz
