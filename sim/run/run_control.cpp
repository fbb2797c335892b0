#include "sim/run/run_control.h"

#include <cmath>

#include "text/number.h"

namespace tolmek::sim::run {

namespace c = contract;
using program::InstructionType;

namespace {

AxisSet ExistingAxes(const MachineSettings& s) {
  AxisSet axes = 0;
  for (int a = 0; a < std::min(s.axisCount, kMaxAxes); ++a) axes |= AxisBit(a);
  return axes;
}

bool OnParameterScreen(int screen) {
  return (screen >= c::kScreenParameterFirst && screen <= c::kScreenParameterLast) ||
         screen == c::kScreenPasswordSettings;
}

float HomingSpeed(const MachineSettings& s, int axis) {
  const auto i = static_cast<std::size_t>(axis);
  const float rpm = s.homingSpeed[i];
  const float v = axis == kAxisU ? rpm * 6.0f : rpm * (s.lead[i] > 0.0f ? s.lead[i] : 1.0f) / 60.0f;
  return std::max(kMinAxisSpeed, v);
}

float TeachPercent(const MachineIo& io, const MachineSettings& s) {
  switch (io.Register(c::kRegTeachSpeed)) {
    case 3: return s.teachSpeedHigh;
    case 2: return s.teachSpeedMedium;
    default: return s.teachSpeedLow;
  }
}

// Target angle of U from where it stands, the given way round: 1
// counter-clockwise (angles grow), -1 clockwise, 0 U stays.
float SpindleTarget(float now, float angle, int direction) {
  if (direction == 0) return now;
  auto wrap = [](double d) {
    double r = std::fmod(d, 360.0);
    return r < 0 ? r + 360.0 : r;
  };
  double delta = wrap(angle) - wrap(now);
  if (direction > 0 && delta < 0) delta += 360.0;
  if (direction < 0 && delta > 0) delta -= 360.0;
  return text::NarrowToFloat(now + delta);
}

}  // namespace

RunControl::RunControl(MachineIo& io) : io_(io), runner_(io, variables_), testStep_(io) {}

void RunControl::Refuse() { io_.RaiseWarning(c::kWarnBadState); }

void RunControl::RaiseFault(Fault f) {
  if (f.alarm != 0) io_.SetBit(f.alarm, true);
  if (f.warning != 0) io_.RaiseWarning(f.warning);
}

bool RunControl::OnCommand(std::uint16_t code) {
  const int screen = Screen(io_);
  const bool onRun = screen == c::kScreenRun;
  switch (code) {
    case c::kCmdStart:
      if (onRun) Start(); else Refuse();
      return true;
    case c::kCmdPause:
      if (onRun && State(io_) == c::kStateRunning) Pause(); else Refuse();
      return true;
    case c::kCmdHome: {
      const auto st = State(io_);
      if (onRun && (st == c::kStateNotReset || st == c::kStateIdle) && motion_ == Motion::kNone) {
        StartHoming(Motion::kHoming, ExistingAxes(io_.Settings()));
      } else {
        Refuse();
      }
      return true;
    }
    case c::kCmdStepMode:
      if (onRun) io_.SetBit(c::kBitSingleStep, !io_.Bit(c::kBitSingleStep)); else Refuse();
      return true;
    case c::kCmdHomingHeartbeat:
      // The operator program posts the heartbeat on every tick that saw
      // screen 26, so one may still arrive just after homing ended: that
      // one is ignored rather than refused with a warning.
      if (screen == c::kScreenHoming) lastHeartbeatMs_ = io_.WallMs();
      return true;
    case c::kCmdManualMove:
      if (screen == c::kScreenManual && motion_ == Motion::kNone) StartManualMove(); else Refuse();
      return true;
    case c::kCmdWorkpieceZeroMove:
      if (OnParameterScreen(screen) && motion_ == Motion::kNone) StartZeroMove(); else Refuse();
      return true;
    case c::kCmdStepPosition:
    case c::kCmdToStart: {
      const auto st = State(io_);
      if (io_.OnEditorScreen() && st != c::kStateRunning && st != c::kStateHoming && !testRunning_ &&
          motion_ == Motion::kNone) {
        StartWrapStartMove();
      } else {
        Refuse();
      }
      return true;
    }
    case c::kCmdWrapStart:
      // The wrap start is taken where the machine stands; nothing moves.
      if (!io_.OnEditorScreen()) Refuse();
      return true;
    case c::kCmdTestRun: {
      const auto st = State(io_);
      if (io_.OnEditorScreen() && st != c::kStateRunning && st != c::kStateHoming && !testRunning_ &&
          motion_ == Motion::kNone) {
        StartTestRun();
      } else {
        Refuse();
        // The refusal ends the wait of whoever asked, unless a test run
        // under way still reports in register 840.
        if (!testRunning_) io_.SetRegister(c::kRegTestRunStatus, c::kTestRunDone);
      }
      return true;
    }
    default:
      if (code >= c::kCmdHomeAxisFirst && code < c::kCmdHomeAxisFirst + kMaxAxes) {
        const int axis = code - c::kCmdHomeAxisFirst;
        if (screen == c::kScreenManual && motion_ == Motion::kNone && axis < io_.Settings().axisCount) {
          StartHoming(Motion::kAxisHoming, AxisBit(axis));
        } else {
          Refuse();
        }
        return true;
      }
      return false;
  }
}

void RunControl::Start() {
  const auto st = State(io_);
  if (st == c::kStateNotReset) {
    io_.RaiseWarning(c::kWarnNotReset);
    return;
  }
  if (!io_.CurrentProgramValid()) {
    io_.RaiseWarning(c::kWarnBadFile);
    return;
  }
  if (motion_ != Motion::kNone || testRunning_) {
    Refuse();
    return;
  }
  if (st == c::kStateIdle) {
    runner_.StartCycle();
  } else if (st == c::kStatePaused) {
    finishHeldStep_ = false;
    runner_.Resume();
  } else {
    Refuse();
    return;
  }
  SetState(io_, c::kStateRunning);
}

void RunControl::Pause() {
  SetState(io_, c::kStatePaused);
  // Pause at the step boundary lets the step under way finish; pause at
  // once freezes it where it is.
  finishHeldStep_ = io_.Settings().pauseMode == 0;
}

void RunControl::RunScan(std::uint32_t dtMs) {
  const bool single = io_.Bit(c::kBitSingleStep);
  using O = CycleRunner::Outcome;
  switch (runner_.Scan(dtMs, single ? CycleRunner::Mode::kSingleStep : CycleRunner::Mode::kAutomatic)) {
    case O::kRunning:
      break;
    case O::kStepDone:
    case O::kPaused:
      SetState(io_, c::kStatePaused);
      break;
    case O::kCycleEnd:
      // Automatic running goes on with the next cycle from line 1.
      if (single) SetState(io_, c::kStateIdle);
      break;
    case O::kProgramEnd:
      io_.SetRegister(c::kRegCurrentLine, 1);
      SetState(io_, c::kStateIdle);
      break;
    case O::kTargetReached:
    case O::kFault:
      SetState(io_, c::kStateIdle);
      break;
  }
}

void RunControl::OnScan(std::uint32_t dtMs) {
  if (State(io_) == c::kStatePaused && finishHeldStep_) {
    const auto outcome = runner_.Scan(dtMs, CycleRunner::Mode::kFinishStep);
    if (outcome == CycleRunner::Outcome::kFault) {
      SetState(io_, c::kStateIdle);
      finishHeldStep_ = false;
    } else if (outcome != CycleRunner::Outcome::kRunning) {
      finishHeldStep_ = false;
    }
  }
  TickMotion(dtMs);
  TickJog(dtMs);
  TickTestRun(dtMs);
  Publish();
}

// The axis positions are workpiece coordinates; the machine coordinates
// (float registers from 88 on) add the workpiece zero of the parameter
// block. A new zero (a saved block) leaves the machine where it stands and
// moves the workpiece coordinates instead.
void RunControl::Publish() {
  const AxisValues zero = io_.Settings().workpieceZero;
  if (zeroKnown_ && zero != zero_) {
    for (int a = 0; a < kMaxAxes; ++a) {
      const auto i = static_cast<std::size_t>(a);
      io_.SetPosition(a, io_.Position(a) + zero_[i] - zero[i]);
    }
  }
  zero_ = zero;
  zeroKnown_ = true;
  for (int a = 0; a < kMaxAxes; ++a) {
    io_.SetFloatRegister(c::kFloatMachineCoordinates + 2 * a, io_.Position(a) + zero[static_cast<std::size_t>(a)]);
  }
}

void RunControl::Stop() {
  runner_.Stop();
  finishHeldStep_ = false;
  move_.Cancel();
  if (motion_ == Motion::kHoming && Screen(io_) == c::kScreenHoming) SetScreen(io_, c::kScreenRun);
  motion_ = Motion::kNone;
  resetWait_.Cancel(io_);
  resetCheckArmed_ = false;
  for (std::uint32_t bit = c::kBitJogFirst; bit <= c::kBitJogLast; ++bit) io_.SetBit(bit, false);
  if (testRunning_) EndTestRun();
  io_.SetFloatRegister(c::kRegSpindleSpeed, 0.0f);
}

void RunControl::PrepareReset() {
  Stop();
  resetCheckArmed_ = true;
}

bool RunControl::ResetMayProceed(std::uint32_t dtMs) {
  if (resetCheckArmed_) {
    resetCheckArmed_ = false;
    const MachineSettings s = io_.Settings();
    std::vector<int> inputs;
    for (int n = c::kInputResetFirst; n <= c::kInputResetLast; ++n) {
      const int mask = 2 + (n - c::kInputResetFirst) / 16;  // masks 2 and 3 hold inputs 32..63
      if ((s.resetInputMask[static_cast<std::size_t>(mask)] >> ((n - c::kInputResetFirst) % 16)) & 1u) {
        inputs.push_back(n);
      }
    }
    // Missing reset inputs show at once; there is no not-in-place delay.
    resetWait_.Start(std::move(inputs), 0);
  }
  if (!resetWait_.Active()) return true;
  return resetWait_.Tick(io_, dtMs) != InputWait::Result::kWaiting;
}

void RunControl::AfterReset() {
  runner_.Stop();
  io_.SetRegister(c::kRegCurrentLine, 1);
  io_.SetFloatRegister(c::kRegTurns, 0.0f);
  io_.SetFloatRegister(c::kRegSpindleSpeed, 0.0f);
  const MachineSettings s = io_.Settings();
  if (s.homeAfterReset) StartHoming(Motion::kResetHoming, ExistingAxes(s));
}

void RunControl::StartHoming(Motion kind, AxisSet axes) {
  const MachineSettings s = io_.Settings();
  AxisValues target{};
  AxisValues speed{};
  for (int a = 0; a < kMaxAxes; ++a) {
    if ((axes & AxisBit(a)) == 0) continue;
    speed[static_cast<std::size_t>(a)] = HomingSpeed(s, a);
    if (a == kAxisU) {
      // The spindle goes home the short way round.
      const float u = io_.Position(kAxisU);
      float r = std::fmod(u, 360.0f);
      if (r < 0) r += 360.0f;
      io_.SetPosition(kAxisU, r);
      target[kAxisU] = r < 180.0f ? 0.0f : 360.0f;
    }
  }
  move_.Start(io_, axes, target, speed);
  motion_ = kind;
  if (kind == Motion::kHoming) {
    SetScreen(io_, c::kScreenHoming);
    lastHeartbeatMs_ = io_.WallMs();
  }
  if (kind == Motion::kHoming || kind == Motion::kResetHoming) SetState(io_, c::kStateHoming);
}

void RunControl::StartManualMove() {
  const MachineSettings s = io_.Settings();
  const float percent = io_.FloatRegister(c::kFloatManualSpeed);
  const auto dirWord = static_cast<std::int16_t>(io_.Register(c::kRegManualSpindleDirection));
  AxisSet axes = 0;
  AxisValues target{};
  AxisValues speed{};
  for (int a = 0; a < std::min(s.axisCount, kMaxAxes); ++a) {
    const auto i = static_cast<std::size_t>(a);
    const float set = io_.FloatRegister(c::kFloatManualSetPosition + 2 * a);
    if (a == kAxisU) {
      if (dirWord != 1 && dirWord != -1) continue;
      target[i] = SpindleTarget(io_.Position(kAxisU), set, dirWord);
      speed[i] = AxisSpeedAtPercent(s, kAxisU, percent);
    } else {
      target[i] = set;
      speed[i] = ReferenceSpeedAtPercent(s.moveRefSpeed, percent);
    }
    axes |= AxisBit(a);
  }
  const Fault limit = CheckSoftLimits(s, axes, target);
  if (limit.alarm != 0) {
    RaiseFault(limit);
    return;
  }
  move_.Start(io_, axes, target, speed);
  motion_ = Motion::kManualMove;
}

void RunControl::StartZeroMove() {
  const MachineSettings s = io_.Settings();
  const AxisSet axes = ExistingAxes(s);
  AxisValues target{};
  AxisValues speed{};
  for (int a = 0; a < kMaxAxes; ++a) {
    const auto i = static_cast<std::size_t>(a);
    // The zero entries are machine coordinates.
    target[i] = io_.FloatRegister(c::kFloatWorkpieceZero + 2 * a) - s.workpieceZero[i];
    speed[i] = a == kAxisU ? AxisSpeedAtPercent(s, kAxisU, 100.0f) : ReferenceSpeedAtPercent(s.moveRefSpeed, 100.0f);
  }
  const Fault limit = CheckSoftLimits(s, axes, target);
  if (limit.alarm != 0) {
    RaiseFault(limit);
    return;
  }
  move_.Start(io_, axes, target, speed);
  motion_ = Motion::kZeroMove;
}

// The pin wrap page's "定位" and "至起點": X, Y and Z go to the wrapping
// centre of the record in float registers 810 to 830 (the wrap then turns
// around that centre from wherever the machine stands) at the record's speed
// percentage of the pin-wrap reference speed.
void RunControl::StartWrapStartMove() {
  using F = program::WrapPinFields;
  const MachineSettings s = io_.Settings();
  auto field = [this](int f) { return io_.FloatRegister(c::kFloatStepRecord + 2 * static_cast<std::uint32_t>(f)); };
  const AxisSet axes = AxisBit(kAxisX) | AxisBit(kAxisY) | AxisBit(kAxisZ);
  AxisValues target{};
  AxisValues speed{};
  target[kAxisX] = field(F::centerX);
  target[kAxisY] = field(F::centerY);
  target[kAxisZ] = field(F::centerZ);
  const float v = ReferenceSpeedAtPercent(s.wrapRefSpeed, field(F::speed));
  speed[kAxisX] = speed[kAxisY] = speed[kAxisZ] = v;
  const Fault limit = CheckSoftLimits(s, axes, target);
  if (limit.alarm != 0) {
    RaiseFault(limit);
    return;
  }
  move_.Start(io_, axes, target, speed);
  motion_ = Motion::kWrapStartMove;
}

void RunControl::TickMotion(std::uint32_t dtMs) {
  if (motion_ == Motion::kNone) return;
  if (motion_ == Motion::kHoming && io_.WallMs() - lastHeartbeatMs_ > kHomingHeartbeatMs) {
    // The operator program stopped watching the homing: stop, not homed.
    move_.Cancel();
    motion_ = Motion::kNone;
    if (Screen(io_) == c::kScreenHoming) SetScreen(io_, c::kScreenRun);
    SetState(io_, c::kStateNotReset);
    return;
  }
  if (!move_.Tick(io_, dtMs)) return;
  const Motion done = motion_;
  motion_ = Motion::kNone;
  if (done == Motion::kHoming || done == Motion::kResetHoming || done == Motion::kAxisHoming) {
    for (int a = 0; a < kMaxAxes; ++a) {
      if (std::fabs(io_.Position(a)) < 1e-4f || (a == kAxisU && io_.Position(a) == 360.0f)) io_.SetPosition(a, 0.0f);
    }
  }
  if (done == Motion::kHoming) {
    if (Screen(io_) == c::kScreenHoming) SetScreen(io_, c::kScreenRun);
    SetState(io_, c::kStateIdle);
  } else if (done == Motion::kResetHoming) {
    SetState(io_, c::kStateIdle);
  }
}

// Jogging: each held jog bit moves its axis (bits 304 + 2a up, 305 + 2a
// down) at the teach speed chosen in register 87, while nothing else moves.
void RunControl::TickJog(std::uint32_t dtMs) {
  const auto st = State(io_);
  if (st == c::kStateRunning || st == c::kStateHoming || motion_ != Motion::kNone || testRunning_) return;
  const MachineSettings s = io_.Settings();
  const float percent = TeachPercent(io_, s);
  for (std::uint32_t bit = c::kBitJogFirst; bit <= c::kBitJogLast; ++bit) {
    if (!io_.Bit(bit)) continue;
    const int axis = static_cast<int>(bit - c::kBitJogFirst) / 2;
    if (axis >= s.axisCount) continue;
    const float sign = (bit - c::kBitJogFirst) % 2 == 0 ? 1.0f : -1.0f;
    const float v = AxisSpeedAtPercent(s, axis, percent);
    const float from = io_.Position(axis);
    float to = from + sign * v * static_cast<float>(dtMs) / 1000.0f;
    // A jog stops at a software limit that is on (an axis already beyond it
    // may only come back).
    const auto i = static_cast<std::size_t>(axis);
    if (axis != kAxisU && s.softLimitOn[i]) {
      if (sign > 0.0f && to > s.softLimitPlus[i]) to = std::max(from, s.softLimitPlus[i]);
      if (sign < 0.0f && to < s.softLimitMinus[i]) to = std::min(from, s.softLimitMinus[i]);
    }
    io_.SetPosition(axis, to);
  }
}

// Test run: register 840 is 2 while the step in float registers 810..830
// runs and 0 afterwards. The steps that steer a program have no run of
// their own: Pause, End, Loop, SyncRun and CallFile end at once; a Jump
// reports in register 841 whether its condition held.
void RunControl::StartTestRun() {
  StepRecord step;
  for (int f = 0; f < program::kRecordFields; ++f) {
    step.fields[static_cast<std::size_t>(f)] = io_.FloatRegister(c::kFloatStepRecord + 2 * f);
  }
  io_.SetRegister(c::kRegTestRunStatus, c::kTestRunRunning);
  io_.SetRegister(c::kRegJumpTaken, 0);
  const auto type = program::InstructionTypeOf(step.type());
  if (!type) {
    RaiseFault(kFaultStepType);
    io_.SetRegister(c::kRegTestRunStatus, c::kTestRunDone);
    return;
  }
  Fault fault{};
  switch (*type) {
    case InstructionType::Jump: {
      bool holds = false;
      fault = JumpConditionHolds(io_, variables_, step, &holds);
      if (fault.alarm == 0 && holds) io_.SetRegister(c::kRegJumpTaken, 1);
      break;
    }
    case InstructionType::SetVariable:
      fault = ApplySetVariable(step, variables_);
      break;
    default:
      if (StepExecutor::IsMachineStep(*type)) {
        testRunning_ = true;
        const auto st = testStep_.Begin(step, 0);
        if (st == StepExecutor::Status::kRunning) return;
        fault = st == StepExecutor::Status::kFault ? testStep_.fault() : Fault{};
        testRunning_ = false;
      }
      break;
  }
  RaiseFault(fault);
  io_.SetRegister(c::kRegTestRunStatus, c::kTestRunDone);
}

void RunControl::TickTestRun(std::uint32_t dtMs) {
  if (!testRunning_) return;
  const auto st = testStep_.Tick(dtMs);
  if (st == StepExecutor::Status::kRunning) return;
  if (st == StepExecutor::Status::kFault) RaiseFault(testStep_.fault());
  EndTestRun();
}

void RunControl::EndTestRun() {
  testStep_.Cancel();
  testRunning_ = false;
  io_.SetRegister(c::kRegTestRunStatus, c::kTestRunDone);
}

}  // namespace tolmek::sim::run
