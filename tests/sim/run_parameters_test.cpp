// The machine settings of the parameter block where the machine shows them:
// jogging stops at a software limit that is on, the machine coordinates are
// the workpiece coordinates plus the workpiece zero, a new zero moves the
// workpiece coordinates and not the machine, and positioning goes to the
// zero entries as machine coordinates.
#include <gtest/gtest.h>

#include "tests/sim/run_fake_machine.h"

namespace tolmek::sim::run::testing {
namespace {

namespace c = contract;

float Machine(const FakeIo& io, int axis) { return io.FloatRegister(c::kFloatMachineCoordinates + 2 * axis); }

TEST(RunParameters, AJogStopsAtASoftLimitThatIsOn) {
  FakeMachine m;
  m.ResetNow();
  m.io.settings.softLimitOn[kAxisX] = true;
  m.io.settings.softLimitPlus[kAxisX] = 5.0f;
  m.io.settings.softLimitMinus[kAxisY] = -3.0f;  // Y's switch is off: no stop
  m.io.SetBit(c::kBitJogFirst, true);       // X +, 10 mm/s
  m.io.SetBit(c::kBitJogFirst + 3, true);   // Y -
  m.Advance(1000);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 5.0f);
  EXPECT_NEAR(m.io.Position(kAxisY), -10.0f, 1e-3f);
  m.io.SetBit(c::kBitJogFirst, false);
  m.io.SetBit(c::kBitJogFirst + 3, false);

  // Beyond the limit (set while the axis stood there) only the way back moves.
  m.io.settings.softLimitPlus[kAxisX] = 2.0f;
  m.io.SetBit(c::kBitJogFirst, true);
  m.Advance(200);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 5.0f);
  m.io.SetBit(c::kBitJogFirst, false);
  m.io.SetBit(c::kBitJogFirst + 1, true);   // X -
  m.Advance(200);
  EXPECT_NEAR(m.io.Position(kAxisX), 3.0f, 1e-3f);
}

TEST(RunParameters, MachineCoordinatesAddTheWorkpieceZero) {
  FakeMachine m;
  m.io.settings.workpieceZero = {10.0f, -5.0f, 0.0f, 90.0f, 0.0f, 0.0f};
  m.io.SetPosition(kAxisX, 1.5f);
  m.Advance(10);
  EXPECT_FLOAT_EQ(Machine(m.io, kAxisX), 11.5f);
  EXPECT_FLOAT_EQ(Machine(m.io, kAxisY), -5.0f);
  EXPECT_FLOAT_EQ(Machine(m.io, kAxisU), 90.0f);

  // A saved new zero: the machine stays, the workpiece coordinate moves.
  m.io.settings.workpieceZero[kAxisX] = 4.0f;
  m.Advance(10);
  EXPECT_FLOAT_EQ(Machine(m.io, kAxisX), 11.5f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisX), 7.5f);
}

TEST(RunParameters, PositioningGoesToTheZeroEntriesInMachineCoordinates) {
  FakeMachine m;
  m.ResetNow();
  m.io.settings.workpieceZero[kAxisY] = 2.5f;
  m.Advance(10);
  SetScreen(m.io, c::kScreenParameterFirst);
  m.io.SetFloatRegister(c::kFloatWorkpieceZero + 2, 12.5f);  // Y, as typed on the page
  m.Command(c::kCmdWorkpieceZeroMove);
  m.Advance(1000);
  EXPECT_FLOAT_EQ(Machine(m.io, kAxisY), 12.5f);
  EXPECT_FLOAT_EQ(m.io.Position(kAxisY), 10.0f);
}

}  // namespace
}  // namespace tolmek::sim::run::testing
