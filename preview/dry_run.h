#pragma once
// The dry run of a winding program: the steps run with the meaning the
// machine gives them (the run library's cycle runner and step executor, the
// same code the virtual controller runs), against a machine of its own that
// moves nothing: it records the axis path step by step, counts the spindle's
// turns and keeps the simulated clock of the machine's 10 ms scans. What only
// the machine can know (inputs, the operator's answers) takes a stated
// default, and each step that relied on one is listed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "params/parameter_block.h"
#include "program/program_block.h"
#include "program/instruction.h"
#include "sim/run/cycle_runner.h"
#include "sim/run/machine_io.h"
#include "sim/run/run_faults.h"

namespace tolmek::preview {

using sim::run::Fault;
using sim::run::MachineSettings;
using sim::run::StepRecord;

using AxisPosition = std::array<float, sim::run::kMaxAxes>;

// A point of the path in X, Y, Z.
struct PathPoint {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

// Where a step sits: the listing line of the program (a called file's steps
// sit under the line of their CallFile step), and the file (0: the program
// itself) and line of the step.
struct StepWhere {
  int listingLine = 0;
  int fileId = 0;
  int line = 0;
  friend bool operator==(const StepWhere&, const StepWhere&) = default;
};

// The path one run of a step made, as a polyline in X, Y, Z. Points on a
// straight line are merged, and a segment keeps at most
// DryRunOptions::maxSegmentPoints of them: a Wind or WrapPin whose path
// needs more is kept as its envelope (the width the wire is laid over; the
// pin's circle at the start and at the top of the rise), drawn with its turn
// count.
struct Segment {
  StepWhere where;
  program::InstructionType type = program::InstructionType::Move;
  std::vector<PathPoint> points;  // at least two
  AxisPosition end{};             // every axis where the step left it
  std::uint64_t startMs = 0, endMs = 0;
  bool envelope = false;  // the points are the envelope, not the path
  double turns = 0;       // Wind and WrapPin: the turns the step made
};

// The defaults the dry run takes for what it cannot know.
enum class Assumption {
  kInputsPresent,      // WaitInput: every input is there at once
  kJumpOnInputNotTaken,  // Jump on an input: the condition does not hold
  kNoWireBreak,        // WireBreakCheck: the watched input stays at its good level
  kTapeCountsEnough,   // TapeCheck off: every channel counted enough pulses
  kPauseResumed,       // Pause (effective): the operator starts again at once
  kCalledFileUnknown,  // CallFile of a file the dry run cannot read: taken as empty
};

struct AssumedStep {
  StepWhere where;
  program::InstructionType type = program::InstructionType::WaitInput;
  Assumption assumption = Assumption::kInputsPresent;
  int fileId = 0;  // kCalledFileUnknown: the file called
  int times = 0;   // how often the step ran on the default
};

// How the dry run ended.
enum class DryRunEnd {
  kCycleEnd,    // an End step finished the cycle
  kProgramEnd,  // ran past the last line without End (the machine stops there too)
  kFault,       // the program raised a fault; the machine would stop with its alarm
  kStepBudget,  // more steps than the budget without reaching the end
  kTimeBudget,  // more simulated time than the budget without reaching the end
  kMemoryBudget,  // the path grew past its memory budget without reaching the end
  kNonFinite,   // a step holds a number that is not finite, or its path leaves the float range
  kCancelled,   // the caller asked it to stop
};

// A step the dry run cannot go past because of a number that is not finite:
// one of its parameters (1 to 10), or (0) a position its path reached.
struct NonFiniteStep {
  StepWhere where;
  program::InstructionType type = program::InstructionType::Move;
  int parameter = 0;
  float value = 0.0f;
};

// How far a dry run has come, for a progress display; each is against its
// budget in DryRunOptions.
struct DryRunProgress {
  int steps = 0;
  std::uint64_t machineMs = 0;
  std::size_t pathBytes = 0;
  // The largest share of a budget used so far, 0 to 1.
  double fraction = 0;
  int cycle = 1;  // 1: the first cycle, 2: the repeating cycle; the counts are of that cycle
};

// The cycle a running machine repeats after the first: it starts where the
// cycle before left the axes, the variables and the outputs, and runs up to
// the next End, as the controller times it from one End to the next.
struct RepeatCycle {
  DryRunEnd end = DryRunEnd::kCycleEnd;
  std::uint64_t ms = 0;     // kCycleEnd: its machine time
  Fault fault;              // kFault: the machine's alarm and warning
  StepWhere faultWhere;     // kFault, kNonFinite: the step that raised it
  NonFiniteStep nonFinite;  // kNonFinite: the step and its number
};

// The answer of a file lookup: the file, no such file (the machine raises
// its fault), or not known here (taken as an empty file and marked).
enum class FileLookup { kFound, kMissing, kUnknown };
using FileSource = std::function<FileLookup(int fileId, std::vector<StepRecord>* steps)>;

struct DryRunOptions {
  MachineSettings settings;  // SettingsFor() of a parameter block
  // Where every axis stands when the cycle starts.
  AxisPosition start{};
  // The files a CallFile may name; none: every called file is unknown.
  FileSource files;
  // Limits that keep a program that never ends, or one that makes an
  // endless path, from hanging the dry run or filling the memory; the
  // repeating cycle has its own steps and time.
  int stepBudget = 200000;
  std::uint64_t timeBudgetMs = 24ull * 3600 * 1000;
  std::size_t memoryBudgetBytes = std::size_t{32} << 20;  // the segments and their points
  int maxSegmentPoints = 1024;
  // Told how far the run has come every progressPeriodScans scans; returning
  // false stops the run (kCancelled). Called on the thread of the run.
  std::function<bool(const DryRunProgress&)> progress;
  int progressPeriodScans = 4096;
};

struct DryRunResult {
  DryRunEnd end = DryRunEnd::kCycleEnd;
  Fault fault;          // kFault: the machine's alarm and warning
  StepWhere faultWhere;  // kFault, kNonFinite: the step that raised it
  NonFiniteStep nonFinite;  // kNonFinite: the step and its number
  std::vector<Segment> segments;
  std::vector<AssumedStep> assumed;
  std::uint64_t cycleMs = 0;  // simulated time of the first cycle, from the start to its end
  // After a first cycle that ends at End: the cycle the machine repeats.
  // The segments, counts and assumptions are those of the first cycle.
  std::optional<RepeatCycle> repeat;
  double spindleTurns = 0;    // turns wound by every Wind step together
  int stepsRun = 0;           // steps started, each pass counted
  // Steps started per listing line (index 0 unused): loop and jump passes.
  std::vector<int> runsPerLine;
  AxisPosition finalPosition{};
  std::size_t pathBytes = 0;  // the memory the segments take

  // Whether a budget or the caller stopped the run before its end.
  bool StoppedEarly() const;

  // The segments made by the steps of a listing line.
  std::vector<const Segment*> SegmentsOfLine(int listingLine) const;
};

// The settings of a parameter block laid out for axisCount axes.
MachineSettings SettingsFor(const params::ParameterBlock& block, int axisCount);

DryRunResult DryRun(const std::vector<StepRecord>& program, const DryRunOptions& options);

// The steps of a program block, as many as its header counts.
std::vector<StepRecord> StepsOf(const program::ProgramBlock& block);

}  // namespace tolmek::preview
