/*
 * Gathers what the run screen shows on each tick and stores it for the page to fetch. Registers
 * and mode bits are decoded into status_, the listing loader then advances by one step, and last
 * comes the file command handshake. The current line, the last system state and the handshake
 * latch live in the shared state and carry over from tick to tick.
 */
#include "run/run_duty.h"

#include "session/controller_session.h"
#include "link/contract.h"
#include "link/register_words.h"

namespace tolmek::session {

using namespace tolmek::contract;

// The loader keeps references to the session's link and state, so the session must outlive this
// object.
RunDuty::RunDuty(ControllerSession& session) : listing_(session.link(), session.state()) {}

void RunDuty::Tick(ControllerSession& session) {
  ReadRunBlock(session);
  ReadListing();
  FileCommandHandshake(session);
}

void RunDuty::ReadRunBlock(ControllerSession& session) {
  link::ControllerLink& link = session.link();
  app::SharedState& state = session.state();
  std::uint8_t bits = 0;
  status_.bitsRead = link.GetBits(kBitSingleStep, 2, &bits) == link::kOk;
  // When the read fails, both flags keep their last values and bitsRead tells that they are old.
  if (status_.bitsRead) {
    status_.singleStep = (bits & 0x01) != 0;
    status_.reserved = (bits & 0x02) != 0;
  }

  // Cleared before the registers are read, so a failed read shows no highlight instead of an
  // outdated one.
  status_.highlightRow = -1;
  std::uint16_t regs[kRunBlockCount] = {};
  status_.blockRead = link.GetRegisters(kRegRunBlock, kRunBlockCount, regs) == link::kOk;
  if (!status_.blockRead) return;
  // Takes a register number and finds its place in the block: the first register of the block is
  // index 0. Values that span two registers are joined from a number and its successor.
  const auto reg = [&regs](int number) { return regs[number - kRegRunBlock]; };
  status_.cyclePieces = reg(kRegCyclePieces);
  status_.cycleMinutes = reg(kRegCycleMinutes);
  status_.cycleSeconds = reg(kRegCycleSeconds);
  status_.spindleSpeed = link::FloatFromWords(reg(kRegSpindleSpeed), reg(kRegSpindleSpeed + 1));
  status_.turns = link::FloatFromWords(reg(kRegTurns), reg(kRegTurns + 1));
  status_.production = link::UnsignedFromWords(reg(kRegProduction), reg(kRegProduction + 1));
  status_.productionTarget = link::UnsignedFromWords(reg(kRegProductionTarget), reg(kRegProductionTarget + 1));
  state.currentProgram.currentLine = reg(kRegCurrentLine);

  const auto systemState = static_cast<std::uint8_t>(reg(kRegSystemState) & 0xFF);
  const int line = state.currentProgram.currentLine;
  // The previous state counts too, so the highlight lasts one more tick after running ends. That
  // is why lastSystemState is replaced only after this test.
  const bool running =
      state.lastSystemState == kStateRunning || systemState == kStateRunning || systemState == kStatePaused;
  if (running && line > 0) status_.highlightRow = line - 1;
  state.lastSystemState = systemState;
  status_.systemState = systemState;
}

void RunDuty::FileCommandHandshake(ControllerSession& session) {
  app::SharedState& state = session.state();
  // Once latched, the register is no longer read here until the latch is changed elsewhere.
  if (state.fileCommandLatch == app::FileCommandLatch::Latched) return;
  std::uint16_t value = 0;
  if (session.link().ReadRegister(kRegFileCommandHandshake, value) != link::kOk) return;
  if (value == 0) {
    // Only a zero arms the latch, so a value counts as new only if zero was seen before it.
    state.fileCommandLatch = app::FileCommandLatch::Armed;
  } else if (state.fileCommandLatch == app::FileCommandLatch::Armed) {
    state.fileCommandLatch = app::FileCommandLatch::Latched;
  } else {
    // A value found before arming is left over: it is zeroed, and a later tick that reads the zero
    // arms the latch.
    session.link().WriteRegister(kRegFileCommandHandshake, 0);
  }
}

}  // namespace tolmek::session
