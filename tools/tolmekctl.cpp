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

#include "cli/command_line.h"
#include "link/call_checks.h"
#include "link/contract.h"
#include "link/status.h"
#include "link/transport_posix.h"
#include "link/wire_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "link/controller_link.h"
#include "tools/backup_command.h"
#include "tools/dat_command.h"
#include "tools/library_options.h"
#include "tools/production_command.h"
#include "tools/plant_command.h"
#include "tools/terminal_text.h"
#include "production/iso_time.h"

namespace {

using tolmek::link::ControllerHandle;
using tolmek::link::Status;
using tolmek::link::ClientLibrary;
namespace contract = tolmek::contract;
namespace checks = tolmek::link::checks;
namespace cli = tolmek::cli;

constexpr int kExitUsage = cli::kExitUsage;
constexpr int kExitFailed = 1;
constexpr std::uint32_t kSearchWaitMs = 300;
constexpr std::uint32_t kMaxAddress = 65535;
// One more than the highest address, so that a single request can cover addresses 0 to 65535.
constexpr std::uint32_t kMaxRangeCount = 65536;
constexpr std::uint32_t kMaxComPort = 255;

bool ParseFloat(std::string_view text, float* value) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // std::from_chars takes a leading minus but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The number must use up the whole text: "1.5x" stops at the x and is refused.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A float as flash-write takes it; "-" alone stands for standard input.
CLI::Validator FloatOrStdin() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        float v = 0;
        // An empty return means accepted. The parsed value is dropped here, because a validator
        // only passes text on; Complete converts it again.
        if (text == "-" || ParseFloat(text, &v)) return {};
        return "must be a number, not \"" + text + "\"";
      },
      "FLOAT", "Float");
}

std::string FormatFloat(float v) {
  char text[64];
  // Without a precision, std::to_chars writes the shortest text that reads back as the same float,
  // so 0.1f prints as 0.1, whatever the locale. Output of flash-read can thus go back through
  // flash-write without loss.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

// The status number goes to standard error, which keeps standard output free for values that
// scripts read.
int Result(Status status) {
  if (status == tolmek::link::kOk) return 0;
  std::fprintf(stderr, "status %d\n", static_cast<int>(status));
  return kExitFailed;
}

// A serial link that did not open: the status, and the device the port
// stands for with what the system says of it.
int ComOpenFailed(Status status, std::uint32_t com) {
  std::string path;
  // Without a device path there is nothing to add, so only the status is reported.
  if (tolmek::link::transport::ComDevicePath(com, &path) != tolmek::link::kOk) return Result(status);
  std::string reason;
  // Opened a second time only to learn the system's reason, which the status does not carry.
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
  // becoming the controlling terminal. If it opens this time, the message names the device without
  // a reason.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string(": ") + std::strerror(errno);
  } else {
    ::close(fd);
  }
  std::fprintf(stderr, "status %d: COM %u is %s%s\n", static_cast<int>(status), static_cast<unsigned>(com),
               path.c_str(), reason.c_str());
  return kExitFailed;
}

// One command on a link, with its arguments checked and converted before
// anything is linked, so that a usage error never depends on the controller.
struct LinkRequest {
  enum Kind { kExec, kSend, kRegs, kBits, kSetRegs, kSetBits, kFlashRead, kFlashWrite, kOutput, kSetOutput };
  // Keeps this value when the command is not a link command, as with backup or dat export, where
  // main does not look at it.
  Kind kind = kExec;
  std::string text;
  std::uint32_t first = 0;   // start, block or output number
  std::uint32_t second = 0;  // count, maximum or output value
  // The values of setregs, setbits and flash-write each have a list of their own, filled by
  // Complete; the other commands leave all three empty.
  std::vector<std::uint16_t> words;
  std::vector<std::uint8_t> packed;
  std::vector<float> floats;
  // What the command line gave, before the conversion above.
  std::vector<std::uint32_t> numbers;
  std::vector<std::string> floatTexts;
};

bool ReadFloatsFromStdin(std::vector<float>* floats) {
  std::string line;
  while (std::getline(std::cin, line)) {
    // Blank lines are skipped and not read as zero. Any other line that is no number ends the
    // reading with false, and the caller then writes nothing, not even the floats read before it.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    float v = 0;
    if (!ParseFloat(line, &v)) {
      std::fprintf(stderr, "tolmekctl: not a number on standard input: %s\n", line.c_str());
      return false;
    }
    floats->push_back(v);
  }
  return true;
}

// The commands that need a link: each its own subcommand with its operands
// and their checks. The chosen one fills request.
void AddLinkCommands(CLI::App& app, LinkRequest& request, bool& chosen) {
  using K = LinkRequest::Kind;
  const auto choose = [&request, &chosen](CLI::App* sub, K kind) {
    // The callback refers to the caller's request and chosen, which must live until the parse is
    // done, and keeps its own copy of kind. It runs only for the subcommand that was given.
    sub->callback([&request, &chosen, kind] {
      request.kind = kind;
      chosen = true;
    });
  };
  const auto address = cli::WholeNumber(0, kMaxAddress);
  const auto count = cli::WholeNumber(0, kMaxRangeCount);
  const auto any = cli::WholeNumber(0, 0xFFFFFFFFu);
  const auto bit = cli::WholeNumber(0, 1);

  auto* exec = app.add_subcommand("exec", "Run TEXT in the controller's text interpreter and print its answer");
  exec->add_option("TEXT", request.text, "the text to run, for example \"?modbus_reg(450)\"")->required();
  choose(exec, K::kExec);
  auto* send = app.add_subcommand("send", "Send TEXT to the text interpreter without waiting for an answer");
  send->add_option("TEXT", request.text, "the text to send, for example \"modbus_reg(164) = 1\"")->required();
  choose(send, K::kSend);

  auto* regs = app.add_subcommand("regs", "Print COUNT holding registers from START, one a line");
  // Several subcommands bind their operands to the same first and second. That works because main
  // requires exactly one subcommand, so only one of them writes the fields.
  regs->add_option("START", request.first, "the first register")->required()->check(address);
  regs->add_option("COUNT", request.second, "how many registers")->required()->check(count);
  choose(regs, K::kRegs);
  auto* bits = app.add_subcommand("bits", "Print COUNT coils from START, one a line");
  bits->add_option("START", request.first, "the first coil")->required()->check(address);
  bits->add_option("COUNT", request.second, "how many coils")->required()->check(count);
  choose(bits, K::kBits);

  auto* setregs = app.add_subcommand("setregs", "Write the WORDs to the holding registers from START");
  setregs->add_option("START", request.first, "the first register")->required()->check(address);
  // This range is what lets Complete narrow each word to 16 bits without loss.
  setregs->add_option("WORD", request.numbers, "the words, 0 to 65535")->required()->check(cli::WholeNumber(0, 0xFFFF));
  choose(setregs, K::kSetRegs);
  auto* setbits = app.add_subcommand("setbits", "Write the BITs to the coils from START");
  setbits->add_option("START", request.first, "the first coil")->required()->check(address);
  setbits->add_option("BIT", request.numbers, "the bits, 0 or 1")->required()->check(bit);
  choose(setbits, K::kSetBits);

  auto* flashRead = app.add_subcommand("flash-read", "Print up to MAX floats of flash block BLOCK");
  flashRead->add_option("BLOCK", request.first, "the block number")->required()->check(any);
  flashRead->add_option("MAX", request.second, "the most floats to read")->required()->check(any);
  choose(flashRead, K::kFlashRead);
  auto* flashWrite = app.add_subcommand("flash-write", "Write the FLOATs to flash block BLOCK");
  flashWrite->add_option("BLOCK", request.first, "the block number")->required()->check(any);
  // Kept as texts because "-" must get through the parse; Complete turns them into floats.
  flashWrite->add_option("FLOAT", request.floatTexts, "the floats, or a single \"-\": floats from standard input, one a line")
      ->required()
      ->check(FloatOrStdin());
  choose(flashWrite, K::kFlashWrite);

  auto* output = app.add_subcommand("output", "Print the state of output N");
  output->add_option("N", request.first, "the output number")->required()->check(any);
  choose(output, K::kOutput);
  auto* setOutput = app.add_subcommand("setoutput", "Set output N to VALUE");
  setOutput->add_option("N", request.first, "the output number")->required()->check(any);
  setOutput->add_option("VALUE", request.second, "0 or 1")->required()->check(bit);
  choose(setOutput, K::kSetOutput);
}

// What the parsed operands become on the wire. False (with the reason on
// standard error) when they do not fit the command.
bool Complete(LinkRequest& r) {
  using K = LinkRequest::Kind;
  // Only the commands that take a list need work here. For the others the parser has already put
  // the operands in their final place, so they pass through the default.
  switch (r.kind) {
    case K::kSetRegs:
      for (const std::uint32_t w : r.numbers) r.words.push_back(static_cast<std::uint16_t>(w));
      return true;
    case K::kSetBits:
      // setbits has no count operand, so the number of bits given becomes the count.
      r.second = static_cast<std::uint32_t>(r.numbers.size());
      r.packed.assign(checks::PackedBytes(r.second), 0);
      for (std::uint32_t i = 0; i < r.second; ++i) {
        // Eight coils go in a byte, the first in the lowest bit. The bits 1 0 1 1 0 0 0 0 1 give
        // 0x0D (1 + 4 + 8) in the first byte and 0x01 in the second.
        if (r.numbers[i]) r.packed[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
      }
      return true;
    case K::kFlashWrite:
      // Standard input is read only when "-" stands alone. Beside other floats it passes the
      // validator but fails ParseFloat below, and the command ends as a usage error.
      if (r.floatTexts.size() == 1 && r.floatTexts[0] == "-") {
        if (!ReadFloatsFromStdin(&r.floats)) return false;
        // Empty input counts as a mistake, so that a failed producer in a pipe does not turn into
        // a write of no floats.
        if (r.floats.empty()) {
          std::fputs("tolmekctl flash-write: no floats on standard input\n", stderr);
          return false;
        }
        return true;
      }
      for (const std::string& text : r.floatTexts) {
        float v = 0;
        if (!ParseFloat(text, &v)) {
          std::fprintf(stderr, "tolmekctl flash-write: FLOAT: must be a number, not \"%s\"\n", text.c_str());
          return false;
        }
        r.floats.push_back(v);
      }
      return true;
    default:
      return true;
  }
}

// Makes the one library call that the request stands for, prints what it delivers and returns the
// exit code. The operands must have been through Complete, and h must be open; closing it is left
// to the caller.
int RunLinkRequest(ClientLibrary& library, ControllerHandle h, const LinkRequest& r) {
  using K = LinkRequest::Kind;
  using tolmek::link::kOk;
  switch (r.kind) {
    case K::kExec: {
      // The vector starts out zeroed and has one byte beyond the largest reply, so the text has
      // room for its terminator.
      std::vector<char> reply(checks::kMaxReplyBytes + 1);
      const Status status = library.MC_Execute(h, r.text.c_str(), contract::kTextTimeoutMs, reply.data(),
                                               static_cast<std::uint32_t>(reply.size()));
      if (status != kOk) return Result(status);
      // Control characters in the reply are escaped, but tabs and line feeds stay, so the answer
      // keeps its columns and lines.
      std::printf("%s\n", tolmek::tools::TerminalReply(reply.data()).c_str());
      return 0;
    }
    case K::kSend:
      return Result(library.MC_ExecuteNoAck(h, r.text.c_str(), contract::kTextTimeoutMs));
    case K::kRegs: {
      // At least one element, so that a COUNT of 0 still hands the library a real address; data()
      // of an empty vector may be null. Nothing is printed in that case.
      std::vector<std::uint16_t> words(std::max<std::uint32_t>(1, r.second));
      const Status status = library.MC_GetRegisters(h, r.first, r.second, words.data());
      if (status != kOk) return Result(status);
      for (std::uint32_t i = 0; i < r.second; ++i) std::printf("%u\n", static_cast<unsigned>(words[i]));
      return 0;
    }
    case K::kBits: {
      // The extra byte gives COUNT 0 a valid buffer as well.
      std::vector<std::uint8_t> packed(checks::PackedBytes(r.second) + 1);
      const Status status = library.MC_GetBits(h, r.first, r.second, packed.data());
      if (status != kOk) return Result(status);
      // Undoes the packing used for setbits: the coil at offset 10 is bit 2 of byte 1.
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
      // ERR_FLASH_MORE still comes with floats, so they are printed too. Result below then reports
      // that status and gives exit code 1, which lets a script tell a partial read from a complete
      // one.
      if (status == kOk || status == tolmek::link::ERR_FLASH_MORE) {
        std::printf("count %u\n", static_cast<unsigned>(count));
        // Bounded by the buffer as well as by the reported count, so a larger count cannot lead
        // the loop past the end.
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
  // Reached only for a kind outside the enum, since the switch returns for each of its values.
  return kExitUsage;
}

int Search(ClientLibrary& library, const tolmek::link::LibraryChoice& choice) {
  std::vector<char> buffer(contract::kSearchBufferSize);
  const Status status = library.MC_SearchEth(buffer.data(), contract::kSearchBufferSize, kSearchWaitMs);
  // Told apart from other failures because it says something about the library and nothing about
  // the network, so the message names the library.
  if (status == tolmek::link::ERR_NOT_OFFERED) {
    std::fprintf(stderr, "tolmekctl search: client library %s offers no controller search\n", choice.library.c_str());
    return kExitFailed;
  }
  if (status != tolmek::link::kOk) return Result(status);
  std::printf("%s\n", buffer.data());
  return 0;
}

}  // namespace

// Parses the whole command line first and then dispatches, starting with the commands that need
// the least. Production, plant and dat work on files return before any library is opened; search
// needs the library but no link; the rest need both. Exit code 2 stands for a usage error and 1
// for a failure while running.
int main(int argc, char** argv) {
  CLI::App app{"A command-line client of the coil-winding machine's controller, for engineers and scripts: "
               "the commands that need a link take --eth or --com; dat works on program exchange files (dat export "
               "saves one from the controller), production on the production record without a link, and plant "
               "shows the fleet from the shop's MQTT broker.",
               "tolmekctl"};
  cli::Describe(app, "tolmekctl");
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  app.require_subcommand(1);
  std::string eth;
  std::uint32_t com = 0;
  auto* ethOption = app.add_option("--eth", eth, "Link over Ethernet to the controller at ADDR (a dotted IPv4 address, "
                                                 "with :PORT for a controller on another port)")
                        ->type_name("ADDR[:PORT]");
  auto* comOption = app.add_option("--com", com, "Link over serial port COM N")
                        ->type_name("N")
                        ->check(cli::WholeNumber(1, kMaxComPort));
  // Giving both is a parse error, so the code after the parse can take --com for granted whenever
  // --eth is absent.
  ethOption->excludes(comOption);
  // Must live through the parse, because the version flag it adds calls back into it.
  tolmek::tools::LibraryOptions libraryOptions;
  libraryOptions.Add(app, "tolmekctl");

  // This and the other command structures are filled by callbacks and options during the parse, so
  // they are declared here, where they outlive it.
  LinkRequest request;
  bool linkCommand = false;
  AddLinkCommands(app, request, linkCommand);
  bool search = false;
  app.add_subcommand("search", "Look for controllers on the network and print what answers")->callback([&search] {
    search = true;
  });
  tolmek::tools::DatCommand dat;
  tolmek::tools::AddDatCommands(app, dat);
  tolmek::tools::ProductionCommand production;
  tolmek::tools::AddProductionCommand(app, production);
  tolmek::tools::BackupCommand backup;
  tolmek::tools::AddBackupCommands(app, backup);
  tolmek::tools::PlantCommand plant;
  tolmek::tools::AddPlantCommand(app, plant);

  app.footer(cli::LinkEnvironmentHelp());  // set after the subcommands, which would take it over

  // A value here means that the run is already over, as after a usage error, and is the code to
  // exit with.
  if (const auto exit = cli::Parse(app, argc, argv, std::cout, std::cerr)) return *exit;
  // A dat command without a link runs before the library options are looked at, so a bad library
  // setting cannot stop it.
  if (dat.chosen && !dat.NeedsLink()) return tolmek::tools::RunDatCommand(dat, std::cout, std::cerr);
  if (production.chosen) {
    return tolmek::tools::RunProductionCommand(production, std::cout, std::cerr, tolmek::production::NowMs());
  }
  if (plant.chosen) return tolmek::tools::RunPlantCommand(plant, std::cout, std::cerr);
  // Placed after the commands that use no library and ahead of each path that opens one, so the
  // prefix is questioned only where it would matter.
  if (libraryOptions.PrefixWithoutLibrary(std::cerr)) return kExitUsage;
  if (search) {
    // Search goes out through the library without a handle, so a link option would have no effect;
    // it is refused and not silently ignored.
    if (ethOption->count() + comOption->count() != 0) {
      std::fputs("tolmekctl search: takes neither --eth nor --com\n", stderr);
      return kExitUsage;
    }
    const auto library = libraryOptions.Open(std::cerr);
    if (!library) return kExitFailed;
    // The unique_ptr above stays alive until Search has returned, so the reference remains valid.
    return Search(*library, libraryOptions.Choice());
  }
  // Catches a subcommand that set none of the flags, so that it does not go on to open a link.
  if (!linkCommand && !backup.chosen && !dat.NeedsLink()) return kExitUsage;
  if (ethOption->count() + comOption->count() == 0) {
    std::cerr << cli::CommandPath(*cli::Innermost(app)) << ": needs --eth ADDR or --com N\n" << app.help();
    return kExitUsage;
  }
  // Converts the operands while a mistake can still end as a usage error with nothing loaded or
  // linked. For backup and dat export the request still has its default kind and passes unchanged.
  if (!Complete(request)) return kExitUsage;
  // The library is loaded, and refused, before anything is linked.
  const auto loaded = libraryOptions.Open(std::cerr);
  // The pointer keeps the library alive until main returns, which the handle and the
  // ControllerLink below depend on.
  if (!loaded) return kExitFailed;
  ClientLibrary& library = *loaded;

  ControllerHandle handle = nullptr;
  Status status;
  if (ethOption->count() != 0) {
    status = library.MC_OpenEth(eth.c_str(), &handle);
  } else {
    // The built-in client maps COM n to a device by TOLMEK_COM_PATTERN; a
    // loaded library has its own way, which only it can report on.
    const bool builtIn = libraryOptions.Choice().builtIn();
    // Tested before the open, so that a bad pattern is named directly and does not surface as a
    // failed port. With a loaded library the pattern plays no part, so a problem in it is ignored.
    if (const std::string problem = tolmek::link::transport::ComPatternProblem(); builtIn && !problem.empty()) {
      std::fprintf(stderr, "tolmekctl: %s\n", problem.c_str());
      return kExitFailed;
    }
    // The line settings must be in place before MC_OpenCom, which takes only the port number and
    // has no parameter for them.
    library.MC_SetComDefaultBaud(contract::kSerialBaud, contract::kSerialDataBits, contract::kSerialParity,
                                 contract::kSerialStopBits);
    status = library.MC_OpenCom(com, &handle);
    // Only the built-in client is known to use the device path that ComOpenFailed looks up; for a
    // loaded library that path could name the wrong device, so the plain status is given below.
    if (status != tolmek::link::kOk && builtIn) return ComOpenFailed(status, com);
  }
  if (status != tolmek::link::kOk) return Result(status);
  if (backup.chosen || dat.NeedsLink()) {
    tolmek::link::ControllerLink link(library);
    // From here on the link has charge of the handle and Close ends it; this branch returns
    // without reaching the MC_Close below.
    link.Adopt(handle);
    const int code =
        backup.chosen
            ? tolmek::tools::RunBackupCommand(backup, link, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0)
            : tolmek::tools::RunDatExport(dat.exportArgs, link, std::cout, std::cerr);
    link.Close();
    return code;
  }
  // The exit code is taken before the close, so closing does not change the outcome of the
  // command.
  const int code = RunLinkRequest(library, handle, request);
  library.MC_Close(handle);
  return code;
}
