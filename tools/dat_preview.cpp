/*
 * Dry-runs the program of an exchange file and reports its cycle time, turns, ending and
 * assumptions as text, with an optional SVG drawing. RunDatPreview reads the file into a block,
 * simulates its steps with factory parameters and prints the result through the small text
 * helpers. One DryRunOptions object serves both the simulation and the messages, so that the
 * budgets quoted are those that applied. The exit code depends on the first cycle and on the
 * repeating one.
 */
#include "tools/dat_preview.h"
#include "text/alarm_texts.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "params/parameter_block.h"
#include "preview/dry_run.h"
#include "preview/path_svg.h"
#include "program/exchange_file.h"
#include "program/program_block.h"
#include "sim/run/run_faults.h"
#include "text/gbk.h"

namespace tolmek::tools {
namespace {

using preview::Assumption;
using preview::DryRunEnd;
using preview::DryRunResult;
using preview::StepWhere;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
// Keeps a program that stops apart from a file that is refused; 2 is taken by usage errors.
constexpr int kExitProgramStops = 3;

// Without a default case a compiler can warn about an unhandled type; a value outside the
// enumeration gives "?".
const char* TypeName(program::InstructionType type) {
  using T = program::InstructionType;
  switch (type) {
    case T::Move: return "Move";
    case T::WaitInput: return "WaitInput";
    case T::Wind: return "Wind";
    case T::WrapPin: return "WrapPin";
    case T::Output: return "Output";
    case T::SetVariable: return "SetVariable";
    case T::Pause: return "Pause";
    case T::Delay: return "Delay";
    case T::SpindlePosition: return "SpindlePosition";
    case T::Loop: return "Loop";
    case T::Jump: return "Jump";
    case T::SyncRun: return "SyncRun";
    case T::Reserved13: return "no instruction";
    case T::WireBreakCheck: return "WireBreakCheck";
    case T::SingleOutput: return "SingleOutput";
    case T::MoveAB: return "MoveAB";
    case T::CallFile: return "CallFile";
    case T::End: return "End";
    case T::TapeCheck: return "TapeCheck";
    case T::MoveOutput: return "MoveOutput";
  }
  return "?";
}

std::string Where(const StepWhere& w) {
  std::string text = "line " + std::to_string(w.listingLine);
  if (w.fileId != 0) text += " (file " + std::to_string(w.fileId) + ", line " + std::to_string(w.line) + ")";
  return text;
}

// Gives only the second half of the sentence; the caller puts the place and the instruction's name
// before it.
std::string AssumptionText(const preview::AssumedStep& a) {
  switch (a.assumption) {
    case Assumption::kInputsPresent: return "its inputs are taken as present at once";
    case Assumption::kJumpOnInputNotTaken: return "the input is taken as not at the level tested: the jump is not taken";
    case Assumption::kNoWireBreak: return "its input is taken as showing no wire break";
    case Assumption::kTapeCountsEnough: return "every channel is taken as having counted enough pulses";
    case Assumption::kPauseResumed: return "the operator is taken to start again at once";
    case Assumption::kCalledFileUnknown:
      return "file " + std::to_string(a.fileId) + " is not at hand and is taken as empty";
  }
  return {};
}

// 83456 ms gives "83.46 s (1 min 23 s)". The first figure is rounded and the bracket cut down to
// whole seconds, so 59999 ms reads "60.00 s (0 min 59 s)".
std::string Seconds(std::uint64_t ms) {
  char text[64];
  const std::uint64_t s = ms / 1000;
  std::snprintf(text, sizeof text, "%.2f s (%llu min %02llu s)", static_cast<double>(ms) / 1000.0,
                static_cast<unsigned long long>(s / 60), static_cast<unsigned long long>(s % 60));
  return text;
}

std::string NonFiniteText(const preview::NonFiniteStep& n) {
  char value[32];
  std::snprintf(value, sizeof value, "%g", static_cast<double>(n.value));
  std::string text = Where(n.where) + " " + TypeName(n.type) + ": ";
  if (n.parameter == 0) return text + "its path reaches a position that is no finite number (" + value + ")";
  return text + "parameter " + std::to_string(n.parameter) + " is no finite number (" + value + ")";
}

// How a cycle ended: end, with the fault, its step and the step with a
// number that is not finite where they apply.
std::string EndText(DryRunEnd end, const preview::Fault& fault, const StepWhere& faultWhere,
                    const preview::NonFiniteStep& nonFinite, const preview::DryRunOptions& options) {
  // Shared by the first and the repeating cycle, which is why the parts of a result come in
  // singly. The fault and its place are used only for kFault, nonFinite only for kNonFinite.
  const int stepBudget = options.stepBudget;
  switch (end) {
    case DryRunEnd::kCycleEnd: return "the cycle ends at End";
    case DryRunEnd::kProgramEnd: return "the program runs past its last line without End; the machine stops there";
    case DryRunEnd::kFault: {
      std::string text = "fault at " + Where(faultWhere) + ": alarm " + std::to_string(fault.alarm) + " " +
                         std::string(alarm::AlarmText(fault.alarm));
      if (fault.warning != 0) text += ", warning " + std::to_string(fault.warning);
      return text + "; the machine stops here";
    }
    case DryRunEnd::kStepBudget:
      return "no end after " + std::to_string(stepBudget) + " steps: the program loops without end; the drawing shows "
             "the path up to there";
    case DryRunEnd::kTimeBudget:
      // Milliseconds to whole hours, cut down: 7,200,000 ms reads as 2 h.
      return "no end within " + std::to_string(options.timeBudgetMs / 3'600'000) +
             " h of machine time; the drawing shows the path up to there";
    case DryRunEnd::kMemoryBudget:
      // Shifting by 20 bits turns bytes into whole MiB.
      return "no end before the path outgrew its " + std::to_string(options.memoryBudgetBytes >> 20) +
             " MiB; the drawing shows the path up to there";
    case DryRunEnd::kNonFinite:
      return "fault at " + NonFiniteText(nonFinite) + "; the dry run cannot go past it";
    case DryRunEnd::kCancelled: return "cancelled; the drawing shows the path up to there";
  }
  return {};
}

std::string EndText(const DryRunResult& r, const preview::DryRunOptions& options) {
  return EndText(r.end, r.fault, r.faultWhere, r.nonFinite, options);
}

// The cycle a running machine repeats after the first, from where that one
// ended.
std::string RepeatText(const DryRunResult& r, const preview::DryRunOptions& options) {
  // repeat is empty when no second cycle was run, so it has to be tested before it is
  // dereferenced.
  if (!r.repeat) return "none: the machine does not go on from the first cycle";
  const preview::RepeatCycle& c = *r.repeat;
  // Only a cycle that reaches End has a time worth quoting; any other ending is explained in words
  // by EndText.
  if (c.end == DryRunEnd::kCycleEnd) return Seconds(c.ms) + ", from where the cycle before ended";
  return EndText(c.end, c.fault, c.faultWhere, c.nonFinite, options);
}

// The title of the drawing, for example "A: 12.50 s, 40.00 turns, 310 segments". Only the name is
// GBK, so the figures are added after its conversion.
std::string FileTitle(const std::string& path, const DryRunResult& r) {
  std::string name = program::ExchangeBaseName(path);
  char stats[96];
  std::snprintf(stats, sizeof stats, ": %.2f s, %.2f turns, %zu segments", static_cast<double>(r.cycleMs) / 1000.0,
                r.spindleTurns, r.segments.size());
  return text::GbkToUtf8(name) + stats;
}

}  // namespace

// args has to outlive the parsing, as the options write into it. The subcommand is returned so
// that AddDatCommands can attach its callback.
CLI::App* AddDatPreviewCommand(CLI::App& dat, DatPreviewArgs& args) {
  auto* preview = dat.add_subcommand("preview", "Dry-run the program of FILE.dat: cycle time, turns, path drawing");
  preview->add_option("FILE", args.file, "the exchange file")->required()->type_name("FILE.dat");
  preview->add_option("--axes", args.axes, "the machine's axis count (6 unless given)")
      ->check(cli::AxisCount());
  preview->add_option("--svg", args.svg, "write the drawing of the path to OUT.svg")->type_name("OUT.svg");
  return preview;
}

int RunDatPreview(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"", "tolmekctl"};
  cli::Describe(app, "tolmekctl");
  auto* dat = app.add_subcommand("dat");
  DatPreviewArgs args;
  AddDatPreviewCommand(*dat, args);
  // The program name goes in front of the caller's words, because the parser takes the first word
  // for it.
  std::vector<const char*> words{"tolmekctl"};
  for (int i = 0; i < argc; ++i) words.push_back(argv[i]);
  if (const auto exit = cli::Parse(app, static_cast<int>(words.size()), words.data(), out, err)) return *exit;
  return RunDatPreview(args, out, err);
}

int RunDatPreview(const DatPreviewArgs& args, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> file = args.file;
  // An empty path means that no drawing was asked for.
  const std::optional<std::string> svg = args.svg.empty() ? std::nullopt : std::optional<std::string>(args.svg);
  const int axes = args.axes;

  auto block = std::make_unique<program::ProgramBlock>();
  const program::ExchangeRead read = program::ReadExchangeFile(*file, *block);
  if (!read.ok) {
    err << "tolmekctl dat preview: " << program::RefusalText(*file, read) << "\n";
    return kExitRefused;
  }

  preview::DryRunOptions options;
  // The settings depend on the axis count alone, not on any connected machine, so the times are
  // estimates for factory parameters.
  options.settings = preview::SettingsFor(params::MakeDefaultParameterBlock(axes, 0, 0, 0), axes);
  const DryRunResult r = preview::DryRun(preview::StepsOf(*block), options);

  // The report is printed before the drawing is attempted, so it is still there when the SVG file
  // cannot be written.
  out << "estimated cycle time: " << Seconds(r.cycleMs) << "\n";
  out << "repeating cycle: " << RepeatText(r, options) << "\n";
  char turns[32];
  std::snprintf(turns, sizeof turns, "%.2f", r.spindleTurns);
  out << "spindle turns: " << turns << "\n";
  out << "segments: " << r.segments.size() << "\n";
  out << "steps run: " << r.stepsRun << "\n";
  out << "end: " << EndText(r, options) << "\n";
  out << "parameters: the factory parameters of a " << axes << "-axis machine, every axis starting at 0\n";
  // Concerns the first cycle only; a number that is not finite in the repeating cycle shows up in
  // its own line above.
  if (r.end == DryRunEnd::kNonFinite) out << "faulty:\n  " << NonFiniteText(r.nonFinite) << "\n";
  if (r.assumed.empty()) {
    out << "assumed: nothing\n";
  } else {
    out << "assumed:\n";
    for (const auto& a : r.assumed) {
      out << "  " << Where(a.where) << " " << TypeName(a.type) << ": " << AssumptionText(a);
      // A step assumed more than once, as in a loop, takes one line with its count.
      if (a.times > 1) out << " (" << a.times << " times)";
      out << "\n";
    }
  }
  out.flush();

  if (svg) {
    std::ofstream stream(*svg, std::ios::binary | std::ios::trunc);
    stream << preview::PathSvg(r, 0, FileTitle(*file, r));
    // Closed before the test, because buffered data may fail only when it is written out. A failed
    // open is caught by the same test.
    stream.close();
    if (!stream) {
      err << "tolmekctl dat preview: cannot write " << *svg << "\n";
      return kExitRefused;
    }
  }
  // Running past the last line counts as a proper end by itself. A cycle that ends at End also
  // needs a repeating cycle that does so: if the first run is clean and the second faults, the
  // exit code is 3.
  const bool ended = r.end == DryRunEnd::kProgramEnd ||
                     (r.end == DryRunEnd::kCycleEnd && r.repeat && r.repeat->end == DryRunEnd::kCycleEnd);
  return ended ? kExitOk : kExitProgramStops;
}

}  // namespace tolmek::tools
