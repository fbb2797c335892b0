// tolmekctl: a command-line client of the controller for engineers and
// scripts, through the same client library as the operator program.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/call_checks.h"
#include "link/contract.h"
#include "link/status.h"
#include "link/wire_client.h"

#include "tools/dat_command.h"

namespace {

using tolmek::link::ControllerHandle;
using tolmek::link::Status;
using tolmek::link::WireClientLibrary;
namespace contract = tolmek::contract;
namespace checks = tolmek::link::checks;

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
constexpr std::uint32_t kSearchWaitMs = 300;
constexpr std::uint32_t kMaxAddress = 65535;
constexpr std::uint32_t kMaxRangeCount = 65536;

int Usage() {
  std::fputs(
      "usage:\n"
      "  tolmekctl (--eth ADDR[:PORT] | --com N) exec TEXT\n"
      "  tolmekctl ... send TEXT\n"
      "  tolmekctl ... regs START COUNT\n"
      "  tolmekctl ... setregs START WORD...\n"
      "  tolmekctl ... bits START COUNT\n"
      "  tolmekctl ... setbits START BIT...\n"
      "  tolmekctl ... flash-read BLOCK MAX\n"
      "  tolmekctl ... flash-write BLOCK FLOAT...   (or a single \"-\": floats from standard input, one a line)\n"
      "  tolmekctl ... output N | setoutput N VALUE\n"
      "  tolmekctl search\n"
      "  tolmekctl dat ...\n",
      stderr);
  return kExitUsage;
}

// A whole decimal number from min to max, nothing else in the text.
bool ParseNumber(std::string_view text, std::uint32_t min, std::uint32_t max, std::uint32_t* value) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  if (v < min || v > max) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

// A bad value of an argument that is there: named on standard error (the
// usage would not say which one was wrong).
bool BadArgument(const std::string& command, const char* name, std::string_view text, const std::string& wanted,
                 bool* reported) {
  std::fprintf(stderr, "tolmekctl %s: %s must be %s, not \"%.*s\"\n", command.c_str(), name, wanted.c_str(),
               static_cast<int>(text.size()), text.data());
  *reported = true;
  return false;
}

// ParseNumber for the argument called name of command.
bool NumberArgument(const std::string& command, const char* name, std::string_view text, std::uint32_t min,
                    std::uint32_t max, std::uint32_t* value, bool* reported) {
  if (ParseNumber(text, min, max, value)) return true;
  return BadArgument(command, name, text,
                     "a whole number from " + std::to_string(min) + " to " + std::to_string(max), reported);
}

bool ParseFloat(std::string_view text, float* value) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string FormatFloat(float v) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

int Result(Status status) {
  if (status == tolmek::link::kOk) return 0;
  std::fprintf(stderr, "status %d\n", static_cast<int>(status));
  return kExitFailed;
}

// One command on a link, with its arguments checked and converted before
// anything is linked, so that a usage error never depends on the controller.
struct LinkRequest {
  enum Kind { kExec, kSend, kRegs, kBits, kSetRegs, kSetBits, kFlashRead, kFlashWrite, kOutput, kSetOutput };
  Kind kind = kExec;
  std::string text;
  std::uint32_t first = 0;   // start, block or output number
  std::uint32_t second = 0;  // count, maximum or output value
  std::vector<std::uint16_t> words;
  std::vector<std::uint8_t> packed;
  std::vector<float> floats;
};

bool ReadFloatsFromStdin(std::vector<float>* floats, bool* reported) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    float v = 0;
    if (!ParseFloat(line, &v)) {
      std::fprintf(stderr, "tolmekctl: not a number on standard input: %s\n", line.c_str());
      *reported = true;
      return false;
    }
    floats->push_back(v);
  }
  return true;
}

// False when the arguments do not fit the command; *reported when the
// reason is on standard error already (a bad value of a named argument).
bool ParseLinkRequest(const std::vector<std::string>& args, LinkRequest* r, bool* reported) {
  const std::string& command = args[0];
  const std::size_t n = args.size() - 1;
  using K = LinkRequest::Kind;
  if ((command == "exec" || command == "send") && n == 1) {
    r->kind = command == "exec" ? K::kExec : K::kSend;
    r->text = args[1];
    return true;
  }
  if ((command == "regs" || command == "bits") && n == 2) {
    r->kind = command == "regs" ? K::kRegs : K::kBits;
    return NumberArgument(command, "START", args[1], 0, kMaxAddress, &r->first, reported) &&
           NumberArgument(command, "COUNT", args[2], 0, kMaxRangeCount, &r->second, reported);
  }
  if (command == "setregs" && n >= 2) {
    r->kind = K::kSetRegs;
    if (!NumberArgument(command, "START", args[1], 0, kMaxAddress, &r->first, reported)) return false;
    for (std::size_t i = 2; i < args.size(); ++i) {
      std::uint32_t w = 0;
      if (!NumberArgument(command, "WORD", args[i], 0, 0xFFFF, &w, reported)) return false;
      r->words.push_back(static_cast<std::uint16_t>(w));
    }
    return true;
  }
  if (command == "setbits" && n >= 2) {
    r->kind = K::kSetBits;
    if (!NumberArgument(command, "START", args[1], 0, kMaxAddress, &r->first, reported)) return false;
    r->second = static_cast<std::uint32_t>(n - 1);
    r->packed.assign(checks::PackedBytes(r->second), 0);
    for (std::uint32_t i = 0; i < r->second; ++i) {
      std::uint32_t bit = 0;
      if (!NumberArgument(command, "BIT", args[2 + i], 0, 1, &bit, reported)) return false;
      if (bit) r->packed[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return true;
  }
  if (command == "flash-read" && n == 2) {
    r->kind = K::kFlashRead;
    return NumberArgument(command, "BLOCK", args[1], 0, 0xFFFFFFFFu, &r->first, reported) &&
           NumberArgument(command, "MAX", args[2], 0, 0xFFFFFFFFu, &r->second, reported);
  }
  if (command == "flash-write" && n >= 2) {
    r->kind = K::kFlashWrite;
    if (!NumberArgument(command, "BLOCK", args[1], 0, 0xFFFFFFFFu, &r->first, reported)) return false;
    if (n == 2 && args[2] == "-") return ReadFloatsFromStdin(&r->floats, reported) && !r->floats.empty();
    for (std::size_t i = 2; i < args.size(); ++i) {
      float v = 0;
      if (!ParseFloat(args[i], &v)) return BadArgument(command, "FLOAT", args[i], "a number", reported);
      r->floats.push_back(v);
    }
    return true;
  }
  if (command == "output" && n == 1) {
    r->kind = K::kOutput;
    return NumberArgument(command, "N", args[1], 0, 0xFFFFFFFFu, &r->first, reported);
  }
  if (command == "setoutput" && n == 2) {
    r->kind = K::kSetOutput;
    return NumberArgument(command, "N", args[1], 0, 0xFFFFFFFFu, &r->first, reported) &&
           NumberArgument(command, "VALUE", args[2], 0, 1, &r->second, reported);
  }
  return false;
}

int RunLinkRequest(WireClientLibrary& library, ControllerHandle h, const LinkRequest& r) {
  using K = LinkRequest::Kind;
  using tolmek::link::kOk;
  switch (r.kind) {
    case K::kExec: {
      std::vector<char> reply(checks::kMaxReplyBytes + 1);
      const Status status = library.MC_Execute(h, r.text.c_str(), contract::kTextTimeoutMs, reply.data(),
                                               static_cast<std::uint32_t>(reply.size()));
      if (status != kOk) return Result(status);
      std::printf("%s\n", reply.data());
      return 0;
    }
    case K::kSend:
      return Result(library.MC_ExecuteNoAck(h, r.text.c_str(), contract::kTextTimeoutMs));
    case K::kRegs: {
      std::vector<std::uint16_t> words(std::max<std::uint32_t>(1, r.second));
      const Status status = library.MC_GetRegisters(h, r.first, r.second, words.data());
      if (status != kOk) return Result(status);
      for (std::uint32_t i = 0; i < r.second; ++i) std::printf("%u\n", static_cast<unsigned>(words[i]));
      return 0;
    }
    case K::kBits: {
      std::vector<std::uint8_t> packed(checks::PackedBytes(r.second) + 1);
      const Status status = library.MC_GetBits(h, r.first, r.second, packed.data());
      if (status != kOk) return Result(status);
      for (std::uint32_t i = 0; i < r.second; ++i) std::printf("%d\n", (packed[i / 8] >> (i % 8)) & 1);
      return 0;
    }
    case K::kSetRegs:
      return Result(library.MC_SetRegisters(h, r.first, static_cast<std::uint32_t>(r.words.size()), r.words.data()));
    case K::kSetBits:
      return Result(library.MC_SetBits(h, r.first, r.second, r.packed.data()));
    case K::kFlashRead: {
      // The library never delivers more than one frame's worth.
      std::vector<float> floats(std::max<std::uint32_t>(1, checks::FlashFloatsAsked(r.second)));
      std::uint32_t count = 0;
      const Status status = library.MC_FlashReadFloats(h, r.first, r.second, floats.data(), &count);
      if (status == kOk || status == tolmek::link::ERR_FLASH_MORE) {
        std::printf("count %u\n", static_cast<unsigned>(count));
        for (std::uint32_t i = 0; i < count && i < floats.size(); ++i) {
          std::printf("%s\n", FormatFloat(floats[i]).c_str());
        }
      }
      return Result(status);
    }
    case K::kFlashWrite:
      return Result(library.MC_FlashWriteFloats(h, r.first, static_cast<std::uint32_t>(r.floats.size()), r.floats.data()));
    case K::kOutput: {
      std::uint32_t value = 0;
      const Status status = library.MC_GetOutput(h, r.first, &value);
      if (status != kOk) return Result(status);
      std::printf("%u\n", static_cast<unsigned>(value));
      return 0;
    }
    case K::kSetOutput:
      return Result(library.MC_SetOutput(h, r.first, r.second));
  }
  return kExitUsage;
}

int Search(WireClientLibrary& library) {
  std::vector<char> buffer(contract::kSearchBufferSize);
  const Status status = library.MC_SearchEth(buffer.data(), contract::kSearchBufferSize, kSearchWaitMs);
  if (status != tolmek::link::kOk) return Result(status);
  std::printf("%s\n", buffer.data());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string first = argv[1];
  if (first == "dat") return RunDatCommand(argc - 1, argv + 1);
  WireClientLibrary library;
  if (first == "search") return argc == 2 ? Search(library) : Usage();

  if ((first != "--eth" && first != "--com") || argc < 4) return Usage();
  const std::string target = argv[2];
  const std::vector<std::string> args(argv + 3, argv + argc);
  std::uint32_t port = 0;
  bool reported = false;
  if (first == "--com" && !NumberArgument("--com", "N", target, 1, 255, &port, &reported)) return kExitUsage;
  LinkRequest request;
  if (!ParseLinkRequest(args, &request, &reported)) return reported ? kExitUsage : Usage();

  ControllerHandle handle = nullptr;
  Status status;
  if (first == "--eth") {
    status = library.MC_OpenEth(target.c_str(), &handle);
  } else {
    library.MC_SetComDefaultBaud(contract::kSerialBaud, contract::kSerialDataBits, contract::kSerialParity,
                                 contract::kSerialStopBits);
    status = library.MC_OpenCom(port, &handle);
  }
  if (status != tolmek::link::kOk) return Result(status);
  const int code = RunLinkRequest(library, handle, request);
  library.MC_Close(handle);
  return code;
}
