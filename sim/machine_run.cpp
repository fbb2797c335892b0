/*
 * Joins the run library to the simulated controller: one class answers the library's reads from
 * the machine's memory, flash and loaded program, the other passes the machine program's callbacks
 * on to run control. The loaded program is read from the program variables, while a program picked
 * by file id comes straight from flash and has to pass the full file check first. Settings are
 * built afresh from the parameters on each request, so a changed parameter counts from the next
 * request on.
 */
#include "sim/machine_run.h"

#include <algorithm>
#include <memory>

#include "program/program_block.h"
#include "program/program_storage.h"
#include "sim/run/machine_settings.h"

namespace tolmek::sim {

using run::MachineSettings;
using run::ProgramImage;
using run::StepRecord;

namespace c = contract;

// The magic in the loaded variables is tested first; the stored block with the same id then has to
// pass the whole file check. The null image asks for the check alone.
bool MachineProgramIo::CurrentProgramValid() const {
  const ProgramVariables& p = machine_.program();
  return p.HoldsValidFile() && ReadProgramFile(static_cast<int>(p.fileId()), nullptr);
}

int MachineProgramIo::CurrentStepCount() const {
  const ProgramVariables& p = machine_.program();
  if (!p.HoldsValidFile()) return 0;
  return program::StepCountOf(p.Header(program::ProgramHeader::kTotalLines));
}

// The row is not checked here: Cell takes it modulo the row count, so a row past the end answers
// another row's values. Callers stay below CurrentStepCount.
StepRecord MachineProgramIo::CurrentStep(int row) const {
  StepRecord r;
  for (std::uint32_t col = 0; col < c::kProgramColumns; ++col) {
    r.fields[col] = machine_.program().Cell(col, static_cast<std::uint32_t>(row));
  }
  return r;
}

// Answers false for an id outside the program blocks, an absent block or a block that fails the
// check; the image is left untouched in these cases.
bool MachineProgramIo::ReadProgramFile(int fileId, ProgramImage* image) const {
  if (fileId < static_cast<int>(c::kBlockFirstProgram) || fileId > static_cast<int>(c::kBlockLastProgram)) {
    return false;
  }
  const std::vector<float>* stored = machine_.flash().Block(static_cast<std::uint32_t>(fileId));
  if (stored == nullptr) return false;
  auto block = std::make_unique<program::ProgramBlock>();
  // The smaller length bounds the copy on both sides, and the same n goes to the validity check,
  // so a short block is judged by what it really holds.
  const std::size_t n = std::min(stored->size(), block->floats.size());
  std::copy_n(stored->begin(), n, block->floats.begin());
  if (!program::IsValidFile(link::kOk, static_cast<std::uint32_t>(n), *block)) return false;
  if (image != nullptr) {
    const int count = program::StepCountOf(block->totalLines());
    // Resizing also drops surplus steps when the caller reuses an image that held a longer
    // program.
    image->steps.resize(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) image->steps[static_cast<std::size_t>(r)] = block->Step(r);
  }
  return true;
}

MachineSettings MachineProgramIo::Settings() const {
  const Memory& m = machine_.memory();
  // The upper bit wins: with it on there are 6 axes whatever the lower bit says, with the lower
  // bit alone 5, with neither 4.
  const int n = m.Bit(c::kBitAxisConfig + 1) ? 6 : m.Bit(c::kBitAxisConfig) ? 5 : 4;
  return run::SettingsFromParameters(n, [this](int index) { return machine_.Parameter(static_cast<std::uint32_t>(index)); });
}

MachineRun::MachineRun(MachineProgram& machine) : io_(machine), control_(io_) {
  machine.SetRunner(this);
  machine.SetExtension(this);
}

void MachineRun::RunScan(MachineProgram&, std::uint32_t elapsedMs) { control_.RunScan(elapsedMs); }

void MachineRun::Stop(MachineProgram&) { control_.Stop(); }

bool MachineRun::OnCommand(MachineProgram& machine, std::uint16_t code) {
  if (code == c::kCmdReset) {
    // The machine program runs the reset; what runs ends first and the reset
    // inputs are checked afresh.
    const int s = machine.screen();
    // This must come before the false below, which hands the reset back to the machine program.
    if (s == c::kScreenRun || s == c::kScreenParameterFirst || IsEditorScreen(s)) control_.PrepareReset();
    return false;
  }
  return control_.OnCommand(code);
}

void MachineRun::OnScan(MachineProgram&, std::uint32_t elapsedMs) { control_.OnScan(elapsedMs); }

// The machine program passes no elapsed time here, so each call counts as one scan period.
bool MachineRun::ResetMayProceed(MachineProgram&) { return control_.ResetMayProceed(kScanPeriodMs); }

void MachineRun::AfterReset(MachineProgram&) { control_.AfterReset(); }

// A soft limit alarm holds while its axis stands beyond the limit and the
// axis's limit switch is on.
bool MachineRun::AlarmCauseHolds(const MachineProgram&, std::uint16_t coil) const {
  const bool plus = coil >= c::kAlarmSoftLimitPlusFirst && coil < c::kAlarmSoftLimitPlusFirst + run::kMaxAxes;
  const bool minus = coil >= c::kAlarmSoftLimitMinusFirst && coil < c::kAlarmSoftLimitMinusFirst + run::kMaxAxes;
  if (!plus && !minus) return false;
  const int axis = coil - (plus ? c::kAlarmSoftLimitPlusFirst : c::kAlarmSoftLimitMinusFirst);
  const MachineSettings s = io_.Settings();
  const auto i = static_cast<std::size_t>(axis);
  // An axis beyond the configured count has no limit to stand beyond. The comparisons below are
  // strict: with a plus limit of 100, position 100 ends the cause and 100.5 keeps it.
  if (axis >= s.axisCount || !s.softLimitOn[i]) return false;
  const float at = io_.Position(axis);
  return plus ? at > s.softLimitPlus[i] : at < s.softLimitMinus[i];
}

}  // namespace tolmek::sim
