/*
 * Runs one machine step at a time on the simulated machine. Begin decodes the step, refuses bad
 * parameters with a fault and, if the step is still running, gives it its first Tick in the same
 * scan; later scans call Tick until it reports done or a fault. Progress is held in members
 * between scans, while positions, outputs and registers are written through io_. Fail and Finish
 * are the two ways a step ends by itself, and Cancel breaks it off. The wire and tape watches are
 * separate: their steps arm them, and Monitor serves them while other steps run.
 */
#include "sim/run/step_executor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "text/number.h"

namespace tolmek::sim::run {

namespace c = contract;
using program::InstructionType;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMinRevPerSec = 0.2;  // the spindle never crawls slower while winding
constexpr int kTapeChannels = 16;

int Int(float v) { return text::TruncateToInt(v); }

std::uint32_t SecondsToMs(float seconds) {
  // The negated test also sends NaN to 0. The cap of 1.0e6 seconds gives 1.0e9 ms, which still
  // fits the 32-bit result; 0.25 s becomes 250.
  if (!(seconds > 0.0f)) return 0;
  return static_cast<std::uint32_t>(std::lround(std::min(seconds, 1.0e6f) * 1000.0f));
}

// AxisMask bit of axis a: X 0x8000 down to B 0x400.
int MaskBit(int axis) { return 0x8000 >> axis; }

// Wraps an angle into [0, 360).
double Wrap360(double degrees) {
  // fmod keeps the sign of the angle, so -90 stays -90 and needs the added turn to become 270.
  double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360.0 : r;
}

}  // namespace

// Begin refuses a type that is not listed here. A type added to the list also needs a case in
// Begin, whose default faults, and in Tick, whose default ends the step at once.
bool StepExecutor::IsMachineStep(InstructionType t) {
  switch (t) {
    case InstructionType::Move:
    case InstructionType::WaitInput:
    case InstructionType::Wind:
    case InstructionType::WrapPin:
    case InstructionType::Output:
    case InstructionType::Delay:
    case InstructionType::SpindlePosition:
    case InstructionType::WireBreakCheck:
    case InstructionType::SingleOutput:
    case InstructionType::MoveAB:
    case InstructionType::TapeCheck:
    case InstructionType::MoveOutput:
      return true;
    default:
      return false;
  }
}

// Keeps the fault after ending the step, so that a later Tick on the idle executor reports the
// fault again and not kDone.
StepExecutor::Status StepExecutor::Fail(Fault f) {
  Cancel();
  fault_ = f;
  return Status::kFault;
}

StepExecutor::Status StepExecutor::Finish() {
  active_ = false;
  // The spindle's angle is kept within one turn after each step that turned
  // it, so that cycle after cycle of winding does not wear away the
  // precision of its float position.
  if (type_ == InstructionType::Wind || type_ == InstructionType::SpindlePosition ||
      type_ == InstructionType::Move) {
    // Later steps do not miss the dropped turns: BeginMove wraps both angles before it compares
    // them, and Wind and SpindlePosition count from the current angle.
    io_.SetPosition(kAxisU, static_cast<float>(Wrap360(io_.Position(kAxisU))));
  }
  return Status::kDone;
}

// Leaves the axes where they are and the wire and tape watches armed, which matters because Begin
// calls this before every step. The speed register is cleared here because a broken-off winding
// never reaches the end of TickWind; active_ must still be set for that test.
void StepExecutor::Cancel() {
  move_.Cancel();
  wait_.Cancel(io_);
  if (active_ && type_ == InstructionType::Wind) io_.SetFloatRegister(c::kRegSpindleSpeed, 0.0f);
  active_ = false;
}

// Disarms both watches, which otherwise carry on through the steps that follow. The tape counts
// and lamps keep their last values.
void StepExecutor::ResetMonitors() {
  wireInput_ = -1;
  tapeOn_ = false;
}

StepExecutor::Status StepExecutor::Begin(const StepRecord& step, std::uint32_t dtMs) {
  Cancel();
  fault_ = Fault{};
  const auto type = program::InstructionTypeOf(step.type());
  if (!type || !IsMachineStep(*type)) return Fail(kFaultStepType);
  type_ = *type;
  active_ = true;
  Status st = Status::kRunning;
  switch (type_) {
    case InstructionType::Move: st = BeginMove(step); break;
    case InstructionType::Wind: st = BeginWind(step); break;
    case InstructionType::WrapPin: st = BeginWrapPin(step); break;
    case InstructionType::Output: st = BeginOutput(step); break;
    case InstructionType::SingleOutput: {
      const int out = Int(step.para(program::SingleOutputFields::output));
      // A negative output number passes the check and makes the step a plain wait, since
      // TickOutput switches nothing for it.
      if (out >= 0 && !IsIoNumber(out)) return Fail(kFaultIoPort);
      switches_[0] = Switch{out, step.para(program::SingleOutputFields::state) != 0.0f,
                            SecondsToMs(step.para(program::SingleOutputFields::delay))};
      switchCount_ = 1;
      switchIndex_ = 0;
      timerMs_ = 0;
      break;
    }
    case InstructionType::Delay:
      // A delay is a switch list with one entry and no output, so TickOutput can time it like the
      // output steps.
      switches_[0] = Switch{-1, false, SecondsToMs(step.para(program::DelayFields::seconds))};
      switchCount_ = 1;
      switchIndex_ = 0;
      timerMs_ = 0;
      break;
    case InstructionType::SpindlePosition: {
      const MachineSettings s = io_.Settings();
      AxisValues target{};
      // The target is not wrapped, so the spindle can turn through 0 or make several turns: from
      // 350 a relative 30 aims at 380, and Finish brings that back to 20.
      target[kAxisU] = io_.Position(kAxisU) + step.para(program::SpindlePositionFields::relativeDegrees);
      AxisValues speed{};
      speed[kAxisU] = AxisSpeedAtPercent(s, kAxisU, step.para(program::SpindlePositionFields::speed));
      st = StartMove(AxisBit(kAxisU), target, speed);
      break;
    }
    case InstructionType::MoveAB: {
      const MachineSettings s = io_.Settings();
      const int mask = Int(step.para(program::MoveABFields::axisMask));
      AxisSet axes = 0;
      AxisValues target{};
      const float v = ReferenceSpeedAtPercent(s.moveRefSpeed, step.para(program::MoveABFields::speed));
      AxisValues speed{};
      speed.fill(v);
      // The bit of an axis the machine lacks is ignored without a fault: with five axes and both
      // bits set, A moves alone. The values are distances from the current position, not absolute
      // targets.
      if ((mask & program::kAxisA) != 0 && s.axisCount >= 5) {
        axes |= AxisBit(kAxisA);
        target[kAxisA] = io_.Position(kAxisA) + step.para(program::MoveABFields::a);
      }
      if ((mask & program::kAxisB) != 0 && s.axisCount >= 6) {
        axes |= AxisBit(kAxisB);
        target[kAxisB] = io_.Position(kAxisB) + step.para(program::MoveABFields::b);
      }
      st = StartMove(axes, target, speed);
      break;
    }
    case InstructionType::WaitInput: st = BeginWaitInput(step); break;
    case InstructionType::WireBreakCheck: st = BeginWireBreakCheck(step); break;
    case InstructionType::TapeCheck: st = BeginTapeCheck(step); break;
    case InstructionType::MoveOutput: st = BeginMoveOutput(step); break;
    default: return Fail(kFaultStepType);
  }
  if (st != Status::kRunning) return st;
  // The first Tick uses this scan's time, so a step with nothing to wait for, such as a delay of
  // 0, is done before Begin returns.
  return Tick(dtMs);
}

StepExecutor::Status StepExecutor::Tick(std::uint32_t dtMs) {
  // Calling again after the end is allowed and repeats the outcome. A step broken off by Cancel
  // reads as done, because Begin cleared fault_ and Cancel does not set it.
  if (!active_) return fault_.alarm != 0 ? Status::kFault : Status::kDone;
  switch (type_) {
    case InstructionType::Move:
    case InstructionType::SpindlePosition:
    case InstructionType::MoveAB:
      return move_.Tick(io_, dtMs) ? Finish() : Status::kRunning;
    case InstructionType::Wind: return TickWind(dtMs);
    case InstructionType::WrapPin: return TickWrapPin(dtMs);
    case InstructionType::Output:
    case InstructionType::SingleOutput:
    case InstructionType::Delay:
      return TickOutput(dtMs);
    case InstructionType::WaitInput:
      return wait_.Tick(io_, dtMs) == InputWait::Result::kWaiting ? Status::kRunning : Finish();
    case InstructionType::TapeCheck: return TickTapeCheck();
    case InstructionType::MoveOutput: return TickMoveOutput(dtMs);
    default: return Finish();
  }
}

StepExecutor::Status StepExecutor::StartMove(AxisSet axes, const AxisValues& target, const AxisValues& speed) {
  // The whole target is checked before the move starts, so a refused move leaves every axis where
  // it was.
  const Fault limit = CheckSoftLimits(io_.Settings(), axes, target);
  if (limit.alarm != 0) return Fail(limit);
  move_.Start(io_, axes, target, speed);
  return Status::kRunning;
}

StepExecutor::Status StepExecutor::BeginMove(const StepRecord& step) {
  using F = program::MoveFields;
  const MachineSettings s = io_.Settings();
  const int mask = Int(step.para(F::axisMask));
  const float percent = step.para(F::speed);
  const float values[kMaxAxes] = {step.para(F::x), step.para(F::y), step.para(F::z),
                                  step.para(F::u), step.para(F::a), step.para(F::b)};
  AxisSet axes = 0;
  AxisValues target{};
  AxisValues speed{};
  for (int a = 0; a < std::min(s.axisCount, kMaxAxes); ++a) {
    const auto i = static_cast<std::size_t>(a);
    if ((mask & MaskBit(a)) == 0) continue;
    if (a == kAxisU) {
      // U turns only with a direction of exactly 1 (counter-clockwise) or -1
      // (clockwise), and goes the chosen way round to the target angle.
      const float dir = step.para(F::uDirection);
      if (dir != 1.0f && dir != -1.0f) continue;
      const double now = io_.Position(kAxisU);
      // From 350 to 10 the plain difference is -340. Direction 1 adds a turn and goes 20 forward,
      // to 370, while direction -1 keeps the -340. Equal angles give 0, so the spindle stays still
      // and makes no full turn.
      double delta = Wrap360(values[i]) - Wrap360(now);
      if (dir == 1.0f && delta < 0) delta += 360.0;
      if (dir == -1.0f && delta > 0) delta -= 360.0;
      target[i] = text::NarrowToFloat(now + delta);
      speed[i] = AxisSpeedAtPercent(s, kAxisU, percent);
    } else {
      target[i] = values[i];
      speed[i] = ReferenceSpeedAtPercent(s.moveRefSpeed, percent);
    }
    axes |= AxisBit(a);
  }
  return StartMove(axes, target, speed);
}

// Wind: the spindle U turns totalTurns at spindleSpeed percent of its maximum
// speed, ramping up over accelTime and down over decelTime, while X lays the
// wire: one wire diameter per turn, reversing at the end of each layer.
StepExecutor::Status StepExecutor::BeginWind(const StepRecord& step) {
  using F = program::WindFields;
  const MachineSettings s = io_.Settings();
  Winding w;
  w.totalTurns = std::max(0.0f, step.para(F::totalTurns));
  // The maximum speed of U is in turns per minute: 3000 at 50 percent is 1500, or 25 turns a
  // second, and an accelTime of 2 s then gives 12.5 turns per second squared.
  const double rpm = static_cast<double>(s.maxSpeed[kAxisU]) * step.para(F::spindleSpeed) / 100.0;
  w.targetRevPerSec = std::max(kMinRevPerSec, rpm / 60.0);
  const double accel = step.para(F::accelTime), decel = step.para(F::decelTime);
  // A rate of 0 stands for no ramp, and TickWind tests for it; this also avoids dividing by a time
  // of zero.
  w.accelRevPerSec2 = accel > 0 ? w.targetRevPerSec / accel : 0;
  w.decelRevPerSec2 = decel > 0 ? w.targetRevPerSec / decel : 0;
  w.wire = std::max(0.0f, step.para(F::wireDiameter));
  w.mode = Int(step.para(F::windMode));
  w.layerValue = std::max(0.0f, step.para(F::layerValue));
  // TickWind works out both positions from these starting points and the turns wound so far.
  // Adding a small distance to the float position every scan would let rounding errors pile up.
  w.x0 = io_.Position(kAxisX);
  w.u0 = io_.Position(kAxisU);
  w.uSign = step.para(F::windDirection) == 1.0f ? -1.0 : 1.0;
  wind_ = w;
  io_.SetFloatRegister(c::kRegTurns, 0.0f);
  return Status::kRunning;
}

StepExecutor::Status StepExecutor::TickWind(std::uint32_t dtMs) {
  Winding& w = wind_;
  const double dt = dtMs / 1000.0;
  const double remaining = w.totalTurns - w.turns;
  double v = w.accelRevPerSec2 > 0 ? std::min(w.targetRevPerSec, w.revPerSec + w.accelRevPerSec2 * dt)
                                    : w.targetRevPerSec;
  // This is the highest speed from which the spindle can still brake to a stop within the
  // remaining turns, from v * v = 2 * a * s. With a deceleration of 12.5 and 1 turn left it is 5
  // turns a second.
  if (w.decelRevPerSec2 > 0) v = std::min(v, std::sqrt(2.0 * w.decelRevPerSec2 * std::max(0.0, remaining)));
  // The braking limit falls toward zero near the end, and the floor keeps the last part of a turn
  // from taking ever longer. It also applies at the start of the ramp.
  v = std::max(v, kMinRevPerSec);
  w.revPerSec = v;
  // The cap keeps the last scan from winding past the total; with a total of 0 the step ends on
  // its first Tick.
  const double step = std::min(remaining, v * dt);
  w.turns += step;

  // Layers: width first counts the layer in millimetres, the stacking modes
  // in turns (unequal stacking lays one turn less on the even layers).
  if (w.wire > 0 && step > 0) {
    // In mode 0 a layer 20 mm wide with 0.5 mm wire holds 40 turns. In mode 2 a layer value of 40
    // gives 40 turns for index 0 and 39 for index 1.
    auto layerTurns = [&](int index) {
      double t = w.mode == 0 ? w.layerValue / w.wire : w.layerValue;
      if (w.mode == 2 && index % 2 == 1) t -= 1.0;
      return std::max(t, 0.0);
    };
    double left = step;
    // One scan can cross the end of a layer, so its turns are used up piece by piece. With 40-turn
    // layers in mode 0, position 39 and 3 turns to lay, 1 turn fills the layer, the direction
    // flips, and the other 2 bring the position back to 38.
    while (left > 0) {
      const double len = layerTurns(w.layerIndex);
      // A layer without room would use up no turns and the loop would not end. X then holds its
      // place while the spindle goes on counting.
      if (len <= 0) break;
      const double room = w.layerDir > 0 ? len - w.layerPos : w.layerPos;
      if (left < room) {
        w.layerPos += w.layerDir * left;
        break;
      }
      left -= room;
      w.layerPos = w.layerDir > 0 ? len : 0.0;
      w.layerDir = -w.layerDir;
      ++w.layerIndex;
      // An outward layer starts at the edge again. A return layer may be shorter than the one
      // below it, so its start is pulled in: after 40 turns out, unequal stacking comes back from
      // 39.
      if (w.layerDir > 0) w.layerPos = 0.0;
      else w.layerPos = std::min(w.layerPos, layerTurns(w.layerIndex));
    }
    io_.SetPosition(kAxisX, text::NarrowToFloat(w.x0 + w.layerPos * w.wire));
  }
  io_.SetPosition(kAxisU, text::NarrowToFloat(w.u0 + w.uSign * w.turns * 360.0));
  io_.SetFloatRegister(c::kRegTurns, text::NarrowToFloat(w.turns));
  if (w.turns >= w.totalTurns) {
    io_.SetFloatRegister(c::kRegSpindleSpeed, 0.0f);
    return Finish();
  }
  io_.SetFloatRegister(c::kRegSpindleSpeed, text::NarrowToFloat(v * 60.0));
  return Status::kRunning;
}

// WrapPin: turns around the centre in the horizontal (X/Y) or vertical (X/Z)
// plane at the pin-wrap reference speed, rising by the spacing every turn,
// and on by the extra angle.
WrapPinPath PlanWrapPin(const StepRecord& step, const MachineIo& io) {
  using F = program::WrapPinFields;
  const MachineSettings s = io.Settings();
  WrapPinPath w;
  const bool vertical = step.para(F::wrapPlane) == 1.0f;
  w.a1 = kAxisX;
  w.a2 = vertical ? kAxisZ : kAxisY;
  w.a3 = vertical ? kAxisY : kAxisZ;
  // The array is indexed by axis number, which relies on X, Y and Z being axes 0, 1 and 2.
  const double centre[3] = {step.para(F::centerX), step.para(F::centerY), step.para(F::centerZ)};
  w.c1 = centre[w.a1];
  w.c2 = centre[w.a2];
  const double p1 = io.Position(w.a1) - w.c1, p2 = io.Position(w.a2) - w.c2;
  // The radius and start angle come from where the axes stand now, not from the step, so the
  // circle passes through the current position and the motion begins without a jump.
  w.radius = std::hypot(p1, p2);
  w.theta0 = std::atan2(p2, p1);
  const int turns = std::max(0, Int(step.para(F::turns)));
  const double sign = step.para(F::rotation) == 1.0f ? 1.0 : -1.0;  // 1 counter-clockwise
  // Two turns and 90 degrees counter-clockwise give 4 pi + pi / 2, about 14.14 radians; clockwise
  // gives the same with a minus sign.
  w.sweep = sign * (turns * 2.0 * kPi + step.para(F::angle) * kPi / 180.0);
  w.start3 = io.Position(w.a3);
  // Only whole turns count toward the rise: a spacing of 0.5 with 3 turns rises 1.5, whatever the
  // extra angle. At spreads that rise evenly over the whole sweep, extra angle included.
  w.rise = static_cast<double>(step.para(F::spacing)) * turns;
  // Unrolled, the helix is the long side of a right triangle whose other sides are the arc length
  // and the rise. Using it keeps the speed along the wire's path, not just in the plane, at the
  // reference value.
  const double path = std::hypot(std::fabs(w.sweep) * w.radius, w.rise);
  const double v = ReferenceSpeedAtPercent(s.wrapRefSpeed, step.para(F::speed));
  w.durationMs = path / v * 1000.0;
  return w;
}

// Takes the fraction f of the path from 0 to 1. With a radius of 0 there is no circle to follow,
// so the caller's p1 and p2 are returned and only the third axis moves.
std::array<double, 3> WrapPinPath::At(double f, double p1, double p2) const {
  if (radius > 0) {
    const double theta = theta0 + sweep * f;
    p1 = c1 + radius * std::cos(theta);
    p2 = c2 + radius * std::sin(theta);
  }
  return {p1, p2, start3 + rise * f};
}

StepExecutor::Status StepExecutor::BeginWrapPin(const StepRecord& step) {
  wrap_ = PlanWrapPin(step, io_);
  wrapElapsedMs_ = 0;
  return Status::kRunning;
}

StepExecutor::Status StepExecutor::TickWrapPin(std::uint32_t dtMs) {
  const WrapPinPath& w = wrap_;
  wrapElapsedMs_ += dtMs;
  // A path of no length has a duration of 0 and counts as finished at once, which avoids dividing
  // by zero. The cap at 1 makes the last scan land on the end of the path.
  const double f = w.durationMs <= 0 ? 1.0 : std::min(1.0, wrapElapsedMs_ / w.durationMs);
  const auto p = w.At(f, io_.Position(w.a1), io_.Position(w.a2));
  io_.SetPosition(w.a1, text::NarrowToFloat(p[0]));
  io_.SetPosition(w.a2, text::NarrowToFloat(p[1]));
  io_.SetPosition(w.a3, text::NarrowToFloat(p[2]));
  return f >= 1.0 ? Finish() : Status::kRunning;
}

// Output: for each of the five slots in turn, wait its delay, then switch
// its output (a slot without an output only waits).
StepExecutor::Status StepExecutor::BeginOutput(const StepRecord& step) {
  using F = program::OutputFields;
  switchCount_ = 0;
  for (int k = 0; k < 5; ++k) {
    const auto decoded = program::DecodeOutputSwitch(step.para(F::output1 + k));
    // All five slots are checked before TickOutput switches anything, so a bad number in the last
    // slot stops the step before the first output changes.
    if (decoded.output >= 0 && !IsIoNumber(decoded.output)) return Fail(kFaultIoPort);
    switches_[switchCount_++] = Switch{decoded.output, decoded.on, SecondsToMs(step.para(F::delay1 + k))};
  }
  switchIndex_ = 0;
  timerMs_ = 0;
  return Status::kRunning;
}

StepExecutor::Status StepExecutor::TickOutput(std::uint32_t dtMs) {
  timerMs_ += dtMs;
  while (switchIndex_ < switchCount_) {
    const Switch& sw = switches_[switchIndex_];
    if (timerMs_ < sw.delayMs) return Status::kRunning;
    // Time left over counts toward the next slot, so delays do not stretch to whole scans. With
    // delays of 100 and 50 ms and scans of 120 ms, the first slot switches with 20 ms left and the
    // second in the next scan. Slots with a delay of 0 switch in the same scan.
    timerMs_ -= sw.delayMs;
    if (sw.output >= 0) SetOutput(io_, sw.output, sw.on);
    ++switchIndex_;
  }
  return Finish();
}

StepExecutor::Status StepExecutor::BeginWaitInput(const StepRecord& step) {
  std::vector<int> inputs;
  for (int k = 0; k < 5; ++k) {
    const int n = Int(step.para(program::WaitInputFields::input1 + k));
    // Only -1 marks an unused slot; any other number must pass IsIoNumber.
    if (n == -1) continue;
    if (!IsIoNumber(n)) return Fail(kFaultIoPort);
    inputs.push_back(n);
  }
  wait_.Start(std::move(inputs), SecondsToMs(io_.Settings().notInPlaceTime));
  return Status::kRunning;
}

// WireBreakCheck: checks its input at once and keeps watching it for the rest
// of the cycle; the alarm level 0 means high is a break, 1 low.
StepExecutor::Status StepExecutor::BeginWireBreakCheck(const StepRecord& step) {
  const int n = Int(step.para(program::WireBreakCheckFields::input));
  if (!IsIoNumber(n)) return Fail(kFaultIoPort);
  wireInput_ = n;
  wireActiveHigh_ = step.para(program::WireBreakCheckFields::alarmLevel) == 0.0f;
  if (Input(io_, n) == wireActiveHigh_) {
    io_.WireBreakSeen(n, wireActiveHigh_);
    return Fail(kFaultWireBreak);
  }
  return Finish();
}

// TapeCheck on: clears the counts and lamps and starts counting the pulses of
// the ticked channels. Off: every ticked channel that counted fewer pulses
// than the alarm count lights its lamp (output 96 + k); with any lamp lit the
// step raises request 62 and waits until the operator closes it.
StepExecutor::Status StepExecutor::BeginTapeCheck(const StepRecord& step) {
  using F = program::TapeCheckFields;
  // A negative mask counts as no channels, and bits above the sixteen channels are dropped.
  const std::uint32_t mask = static_cast<std::uint32_t>(std::max(0, Int(step.para(F::channelMask)))) & 0xFFFFu;
  if (step.para(F::detectOn) == 1.0f) {
    tapeOn_ = true;
    tapeMask_ = mask;
    tapeMode_ = Int(step.para(F::countMode));
    for (int k = 0; k < kTapeChannels; ++k) {
      io_.SetRegister(c::kRegTapeCounts + k, 0);
      SetOutput(io_, c::kOutputTapeLampFirst + k, false);
    }
    return Finish();
  }
  // Counting stops before the result is judged. The channels tested are those ticked in this step,
  // not those stored in tapeMask_ when counting began. With an alarm count of 5, a channel with 4
  // pulses lights its lamp and one with 5 passes.
  tapeOn_ = false;
  const int alarmPulses = Int(step.para(F::alarmPulses));
  bool fault = false;
  for (int k = 0; k < kTapeChannels; ++k) {
    if ((mask & (1u << k)) == 0) continue;
    if (static_cast<int>(io_.Register(c::kRegTapeCounts + k)) < alarmPulses) {
      SetOutput(io_, c::kOutputTapeLampFirst + k, true);
      fault = true;
    }
  }
  if (!fault) return Finish();
  io_.RaiseTapeRequest();
  return Status::kRunning;
}

StepExecutor::Status StepExecutor::TickTapeCheck() {
  // Begin calls this in the same scan that raised the request, so RaiseTapeRequest must have
  // opened it by then or the step would end without waiting.
  return io_.TapeRequestOpen() ? Status::kRunning : Finish();
}

// MoveOutput: B moves to its set position and switches the output as it
// passes the switch position, which must lie strictly between start and
// target when an output is named.
StepExecutor::Status StepExecutor::BeginMoveOutput(const StepRecord& step) {
  using F = program::MoveOutputFields;
  const MachineSettings s = io_.Settings();
  if (s.axisCount < 6) return Fail(kFaultMoveOutput);
  moveOutput_ = Int(step.para(F::output));
  moveOutputOn_ = step.para(F::state) != 0.0f;
  switchPosition_ = step.para(F::switchPosition);
  bStart_ = io_.Position(kAxisB);
  switched_ = false;
  const double t = step.para(F::bTarget);
  if (moveOutput_ != -1) {
    if (!IsIoNumber(moveOutput_)) return Fail(kFaultIoPort);
    // From 0 to 100 a switch position of 40 is accepted, but 0 and 100 are refused. A target equal
    // to the start leaves no position between them and faults. With output -1 this test is skipped
    // and B simply moves.
    const bool between = t < bStart_ ? (t < switchPosition_ && switchPosition_ < bStart_)
                                     : (bStart_ < switchPosition_ && switchPosition_ < t);
    if (!between) return Fail(kFaultMoveOutput);
  }
  AxisValues target{};
  target[kAxisB] = text::NarrowToFloat(t);
  AxisValues speed{};
  speed[kAxisB] = ReferenceSpeedAtPercent(s.moveRefSpeed, step.para(F::speed));
  return StartMove(AxisBit(kAxisB), target, speed);
}

StepExecutor::Status StepExecutor::TickMoveOutput(std::uint32_t dtMs) {
  // The move comes first so that the test below sees the new position, on the arrival scan too. A
  // scan may jump over the switch position: with the switch at 40, going from 35 to 47 switches at
  // 47.
  const bool arrived = move_.Tick(io_, dtMs);
  if (moveOutput_ >= 0 && !switched_) {
    const double b = io_.Position(kAxisB);
    const bool passed = bStart_ < switchPosition_ ? b >= switchPosition_ : b <= switchPosition_;
    if (passed) {
      SetOutput(io_, moveOutput_, moveOutputOn_);
      switched_ = true;
    }
  }
  return arrived ? Finish() : Status::kRunning;
}

StepExecutor::Status StepExecutor::Monitor(std::uint32_t /*dtMs*/) {
  if (wireInput_ >= 0 && Input(io_, wireInput_) == wireActiveHigh_) {
    io_.WireBreakSeen(wireInput_, wireActiveHigh_);
    // The watch is dropped before the fault is returned, so one break is reported once. Fail also
    // ends whatever step is under way.
    wireInput_ = -1;
    return Fail(kFaultWireBreak);
  }
  if (tapeOn_) {
    // A taping head gives about 20 pulses a second; each is two edges when
    // both edges count.
    const std::uint16_t perPulse = tapeMode_ == 0 ? 2 : 1;
    for (int k = 0; k < kTapeChannels; ++k) {
      if ((tapeMask_ & (1u << k)) == 0) continue;
      // Each ticked channel has a 20 in 100 chance of a pulse per call, which makes 20 a second
      // when this is called every 10 ms; the elapsed time plays no part.
      if (io_.Random() % 100u >= 20u) continue;
      const std::uint16_t n = io_.Register(c::kRegTapeCounts + k);
      // The count stops at 65535. If it wrapped to a small number, a channel that taped well could
      // fall below the alarm count.
      io_.SetRegister(c::kRegTapeCounts + k, static_cast<std::uint16_t>(std::min(0xFFFF, n + perPulse)));
    }
  }
  return Status::kRunning;
}

}  // namespace tolmek::sim::run
