/*
 * Runs one text command against the simulated controller and answers with a text that begins with
 * ok or error. Execute splits the line, picks the branch by the first word, and checks the word
 * count and ranges before it changes anything, so a rejected command leaves the state as it was.
 * Registers, bits and floats go through the controller's own accessors; alarms, screens and
 * requests reach the machine program through WithMachine. Only drop and stall need links_, which
 * may be null.
 */
#include "sim/console.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include "link/contract.h"
#include "sim/text_interpreter.h"

namespace tolmek::sim {

namespace c = contract;

namespace {

// The words are views into line, so they are valid only while its buffer lives. A run of blanks
// separates once, and a blank line gives no words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    // Trailing blanks would otherwise add an empty word and upset the word counts in Execute: "reg
    // 5 " must give two words.
    if (i > begin) words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

// Empty on malformed text, on overflow and outside min to max, so callers need a single check.
std::optional<std::int64_t> Int(std::string_view word, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12x" stops at the x and is refused, and so is "0x10", since
  // from_chars reads decimal here. A leading plus sign is refused too.
  if (result.ec != std::errc() || result.ptr != word.data() + word.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> Real(std::string_view word) {
  float value = 0.0f;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  // As in Int, the whole word must parse: "1e3" passes, "1.5x" does not.
  if (result.ec != std::errc() || result.ptr != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<bool> OnOff(std::string_view word) {
  if (word == "0") return false;
  if (word == "1") return true;
  return std::nullopt;
}

}  // namespace

const char* Console::HelpText() {
  return "ok commands: input N 0|1, output N 0|1, alarm COIL 0|1, reg N [V], bit N [V], float N [V], "
         "screen N, request CODE [ARG], teststep, tape CH COUNT, drop, stall MS, status, help";
}

std::string Console::Execute(std::string_view line) {
  const auto w = Words(line);
  if (w.empty()) return "error empty command";
  const std::string_view cmd = w[0];
  const std::size_t n = w.size();
  auto usage = [](const char* form) { return std::string("error usage: ") + form; };

  if (cmd == "help") return HelpText();
  if (cmd == "input" || cmd == "output") {
    // The count comes first in each branch, because w[1] and w[2] exist only once it has been
    // checked.
    if (n != 3) return usage("input|output N 0|1");
    const auto point = Int(w[1], 0, kIoPoints - 1);
    const auto on = OnOff(w[2]);
    if (!point || !on) return usage("input|output N 0|1 (N 0 to 127)");
    // Inputs and outputs share this branch and differ only in the base: "output 5 1" sets bit
    // kBitOutputBase + 5.
    const std::uint32_t base = cmd == "input" ? c::kBitInputBase : c::kBitOutputBase;
    controller_.SetBit(base + static_cast<std::uint32_t>(*point), *on);
    return "ok";
  }
  if (cmd == "alarm") {
    if (n != 3) return usage("alarm COIL 0|1");
    const auto coil = Int(w[1], c::kBitAlarmFirst, c::kBitAlarmLast);
    const auto on = OnOff(w[2]);
    if (!coil || !on) return usage("alarm COIL 0|1 (COIL 330 to 399)");
    // The 0 is just a result for WithMachine to hand back and is ignored here; status uses that
    // same route to fetch values.
    controller_.WithMachine([&](MachineProgram& m) {
      m.SetAlarmCause(static_cast<std::uint16_t>(*coil), *on);
      return 0;
    });
    return "ok";
  }
  if (cmd == "reg" || cmd == "bit") {
    if (n != 2 && n != 3) return usage("reg|bit N [V]");
    const auto addr = Int(w[1], 0, 65535);
    if (!addr) return usage("reg|bit N [V] (N 0 to 65535)");
    const auto a = static_cast<std::uint32_t>(*addr);
    // Two words read, three write; float follows the same pattern.
    if (n == 2) {
      return "ok " + std::to_string(cmd == "reg" ? controller_.Register(a) : (controller_.Bit(a) ? 1 : 0));
    }
    if (cmd == "bit") {
      const auto on = OnOff(w[2]);
      if (!on) return usage("bit N 0|1");
      controller_.SetBit(a, *on);
    } else {
      const auto v = Int(w[2], -32768, 65535);
      if (!v) return usage("reg N V (V -32768 to 65535)");
      // Accepts the signed and the unsigned spelling of the same 16 bits: -1 and 65535 both store
      // 0xFFFF, and -32768 stores 0x8000.
      controller_.SetRegister(a, static_cast<std::uint16_t>(static_cast<std::uint64_t>(*v) & 0xFFFFu));
    }
    return "ok";
  }
  if (cmd == "float") {
    if (n != 2 && n != 3) return usage("float N [V]");
    // The limit is one lower than for reg, as a 32-bit float takes two 16-bit registers and the
    // last start must leave room for N + 1.
    const auto addr = Int(w[1], 0, 65534);
    if (!addr) return usage("float N [V] (N 0 to 65534)");
    const auto a = static_cast<std::uint32_t>(*addr);
    if (n == 2) return "ok " + FormatFloat(controller_.Float(a));
    const auto v = Real(w[2]);
    if (!v) return usage("float N V");
    controller_.SetFloat(a, *v);
    return "ok";
  }
  if (cmd == "screen") {
    if (n != 2) return usage("screen N");
    const auto s = Int(w[1], -32768, 65535);
    if (!s) return usage("screen N");
    controller_.WithMachine([&](MachineProgram& m) {
      // Passed on as an int without the 16-bit wrap that reg applies: -1 arrives as -1.
      m.ShowScreen(static_cast<int>(*s));
      return 0;
    });
    return "ok";
  }
  if (cmd == "request") {
    if (n != 2 && n != 3) return usage("request CODE [ARG]");
    const auto code = Int(w[1], 0, 65535);
    // A missing ARG counts as 0, while a malformed one gives an empty optional, so the check below
    // covers both words.
    const auto arg = n == 3 ? Int(w[2], 0, 65535) : std::optional<std::int64_t>(0);
    if (!code || !arg) return usage("request CODE [ARG]");
    controller_.WithMachine([&](MachineProgram& m) {
      m.RaiseRequest(static_cast<std::uint16_t>(*code), static_cast<std::uint16_t>(*arg));
      return 0;
    });
    return "ok";
  }
  if (cmd == "teststep") {
    if (n != 1) return usage("teststep");
    controller_.SetRegister(c::kRegTestRunAsk, 1);
    return "ok";
  }
  if (cmd == "tape") {
    if (n != 3) return usage("tape CH COUNT");
    const auto ch = Int(w[1], 1, c::kTapeCountCount);
    const auto count = Int(w[2], 0, 65535);
    if (!ch || !count) return usage("tape CH COUNT (CH 1 to 16, COUNT 0 to 65535)");
    // Channels count from 1 and registers from 0: CH 1 is kRegTapeCounts itself, CH 16 lies 15
    // above it.
    controller_.SetRegister(c::kRegTapeCounts + static_cast<std::uint32_t>(*ch - 1),
                            static_cast<std::uint16_t>(*count));
    return "ok";
  }
  if (cmd == "drop" || cmd == "stall") {
    // Tested before the arguments, so without links even a malformed stall gets this answer.
    if (links_ == nullptr) return "error no endpoint carries links";
    if (cmd == "drop") {
      if (n != 1) return usage("drop");
      links_->DropAllLinks();
      return "ok";
    }
    if (n != 2) return usage("stall MS");
    const auto ms = Int(w[1], 0, 600000);
    if (!ms) return usage("stall MS (0 to 600000)");
    links_->SetReplyStall(static_cast<std::uint32_t>(*ms));
    return "ok";
  }
  if (cmd == "status") {
    if (n != 1) return usage("status");
    std::ostringstream out;
    // These three values come out of one WithMachine call; the file, line and positions are
    // fetched by separate calls afterwards.
    const auto [screen, state, request] = controller_.WithMachine([](MachineProgram& m) {
      return std::tuple<int, int, int>(m.screen(), m.state(), m.openRequest());
    });
    out << "ok screen " << screen << " state " << state << " file " << controller_.CurrentFile() << " line "
        << controller_.Register(c::kRegCurrentLine) << " request " << request << " pos";
    // Prints every axis slot in index order, so the number of fields after pos does not change.
    for (std::uint32_t a = 0; a < kAxisSlots; ++a) out << ' ' << FormatFloat(controller_.Position(a));
    return out.str();
  }
  // Quotes only the first word of the line, not its arguments.
  return "error unknown command \"" + std::string(cmd) + "\" (help lists the commands)";
}

}  // namespace tolmek::sim
