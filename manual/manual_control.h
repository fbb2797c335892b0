#pragma once
// The manual page's dealings with the controller, without widgets: the set
// position, speed and spindle direction loaded on entry, the positioning
// move, and the single-axis homing commands.
#include <array>
#include <cstdint>
#include <string>

#include "session/page_duties.h"

namespace tolmek::link {
class CommandChannel;
class ControllerLink;
}  // namespace tolmek::link

namespace tolmek::manual {

inline constexpr int kAxes = 6;  // X, Y, Z, U, A, B

// Items of the spindle direction list 1038.
enum SpindleItem : int { kSpindleNotInvolved = 0, kSpindleCounterClockwise = 1, kSpindleClockwise = 2 };

struct ManualSetpoints {
  std::array<float, kAxes> positions{};  // float registers 60, 62, .. 70
  float speed = 0.0f;                    // float register 72, percent
  int spindleItem = kSpindleNotInvolved;  // from register 74
};

// Register 74 to a list item: -1 (0xFFFF) is clockwise, 0 and 1 are their
// own items. Any other value is not one of the three directions and shows
// as "不參與", the one that moves nothing.
int SpindleItemOf(std::uint16_t registerValue);
// A list item to register 74: above 1 gives -1 (0xFFFF), else the item.
std::uint16_t SpindleCodeOf(int item);

// The load on entry: axisCount floats from register 60 on (the others stay
// 0), the speed from 72 and the direction from 74. False at the first
// failed read; values then holds what was read so far and nothing is shown.
bool LoadSetpoints(link::ControllerLink& link, int axisCount, ManualSetpoints& values);

// The entries' texts: X, Y, Z, A, B with "%.3f", U with "%.1f"; the speed
// with "%.3f".
std::string SetpointText(int axis, float value);
std::string SpeedText(float value);

// "定位": each of the six positions and the speed written by itself to its
// float register, the direction to register 74, then command 150. The
// results are not looked at; the command is posted in any case.
void SendPositionMove(link::CommandChannel& channel, const ManualSetpoints& values);
// "X軸復位" .. "B軸復位": commands 151 .. 156.
void HomeAxis(link::CommandChannel& channel, int axis);

// The texts of the entries read as their longest leading number (no number
// reads as 0).
ManualSetpoints ParseSetpoints(const std::array<std::string, kAxes>& positions, const std::string& speed,
                               int spindleItem);

// The manual page's poll duty (screen 30). Entry: the set position, speed
// and direction, then the teach speed; each tick the teach speed in step.
class ManualDuty final : public session::TeachSpeedDuty {
 public:
  void Enter(session::ControllerSession& session) override;

  // True when the last entry's load went through; the page shows the
  // values only then.
  bool loaded() const { return loaded_; }
  const ManualSetpoints& setpoints() const { return setpoints_; }
  // Counts the entries, so the page knows a load is new.
  int entries() const { return entries_; }

 private:
  bool loaded_ = false;
  ManualSetpoints setpoints_;
  int entries_ = 0;
};

}  // namespace tolmek::manual
