/*
 * Moves the manual setpoints between controller registers, entry texts and the command that starts
 * a move. ManualDuty::Enter loads them over the link and keeps them for the page, which shows them
 * through SetpointText and SpeedText. On the way back ParseSetpoints turns the typed texts into
 * values, and SendPositionMove writes these to the command channel before it posts the move.
 */
#include "manual/manual_control.h"

#include "session/controller_session.h"
#include "link/command_channel.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "text/format.h"
#include "text/number.h"
#include "session/positions.h"

namespace tolmek::manual {

namespace c = contract;

int SpindleItemOf(std::uint16_t registerValue) {
  // -1 (0xFFFF) is clockwise; any other value is the list position, and one
  // beyond the list shows "不參與" rather than no item at all.
  if (registerValue == 0xFFFFu) return kSpindleClockwise;
  // A register holding 2 gives the clockwise item too, which SpindleCodeOf writes back as 0xFFFF;
  // 3 and above fall through.
  if (registerValue <= kSpindleClockwise) return static_cast<int>(registerValue);
  return kSpindleNotInvolved;
}

// A negative item, such as a list index of -1 for no selection, is sent as 0.
std::uint16_t SpindleCodeOf(int item) { return item > 1 ? 0xFFFFu : static_cast<std::uint16_t>(item < 0 ? 0 : item); }

bool LoadSetpoints(link::ControllerLink& link, int axisCount, ManualSetpoints& values) {
  float read[kAxes] = {};
  // Kept within 1 to kAxes so the read fits the array: 0 reads one float, 9 reads six.
  const auto count = static_cast<std::uint16_t>(axisCount < 1 ? 1 : axisCount > kAxes ? kAxes : axisCount);
  if (link.ReadFloatRegisters(c::kFloatManualSetPosition, count, read) != link::kOk) return false;
  for (int axis = 0; axis < kAxes; ++axis) values.positions[static_cast<std::size_t>(axis)] = read[axis];
  if (link.ReadFloatRegisters(c::kFloatManualSpeed, 1, &values.speed) != link::kOk) return false;
  std::uint16_t direction = 0;
  if (link.ReadRegister(c::kRegManualSpindleDirection, direction) != link::kOk) return false;
  values.spindleItem = SpindleItemOf(direction);
  return true;
}

std::string SetpointText(int axis, float value) {
  return text::FormatNumber(app::PositionFormat(axis), static_cast<double>(value));
}

std::string SpeedText(float value) { return text::FormatNumber("%.3f", static_cast<double>(value)); }

void SendPositionMove(link::CommandChannel& channel, const ManualSetpoints& values) {
  for (int axis = 0; axis < kAxes; ++axis) {
    // A float takes two registers, so axis 3 goes to the first register + 6. All six are written,
    // whatever the axis count.
    channel.WriteFloatRegisters(c::kFloatManualSetPosition + 2 * axis, 1, &values.positions[static_cast<std::size_t>(axis)]);
  }
  channel.WriteFloatRegisters(c::kFloatManualSpeed, 1, &values.speed);
  channel.WriteRegister(c::kRegManualSpindleDirection, SpindleCodeOf(values.spindleItem));
  // Posted last, so the channel is handed the setpoints before the command that uses them.
  channel.PostCommand(c::kCmdManualMove);
}

void HomeAxis(link::CommandChannel& channel, int axis) {
  if (axis < 0 || axis >= kAxes) return;
  // Axis 0 to 5 gives 151 to 156; the check above keeps other indexes from posting some other
  // command.
  channel.PostCommand(c::kCmdHomeAxisFirst + axis);
}

ManualSetpoints ParseSetpoints(const std::array<std::string, kAxes>& positions, const std::string& speed,
                               int spindleItem) {
  ManualSetpoints values;
  for (int axis = 0; axis < kAxes; ++axis) {
    values.positions[static_cast<std::size_t>(axis)] = text::ReadLeadingNumber(positions[static_cast<std::size_t>(axis)]);
  }
  values.speed = text::ReadLeadingNumber(speed);
  values.spindleItem = spindleItem;
  return values;
}

void ManualDuty::Enter(session::ControllerSession& session) {
  ++entries_;
  ManualSetpoints values;
  loaded_ = LoadSetpoints(session.link(), session.axisCount(), values);
  if (!loaded_) return;  // the load stops at the failed step; the teach speed is not read
  // Reached only after a full load: a failed one leaves the setpoints of the last good entry here,
  // with loaded_ false and entries_ counted all the same.
  setpoints_ = values;
  TeachSpeedDuty::Enter(session);
}

}  // namespace tolmek::manual
