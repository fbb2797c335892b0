#include "session/teach_speed_sync.h"

#include <algorithm>
#include <cstdint>

#include "link/contract.h"
#include "link/controller_link.h"

namespace tolmek::session {

int TeachSpeedItem(int registerValue) {
  // A value the selector has no item for counts as the nearest item, so the
  // selector never goes blank and never chases an unreachable value.
  return std::clamp(registerValue - 1, 0, kTeachSpeedItems - 1);
}

void EnterTeachSpeed(link::ControllerLink& link, TeachSpeedChoice& choice) {
  std::uint16_t value = 0;
  if (link.ReadRegister(contract::kRegTeachSpeed, value) != link::kOk) return;
  choice.selected = TeachSpeedItem(value);
  choice.remembered = choice.selected;
}

void SyncTeachSpeed(link::ControllerLink& link, TeachSpeedChoice& choice) {
  std::uint16_t value = 0;
  if (link.ReadRegister(contract::kRegTeachSpeed, value) != link::kOk) return;
  const int wanted = TeachSpeedItem(value);
  if (choice.selected == wanted) return;
  if (choice.selected == choice.remembered) {
    choice.selected = wanted;
    choice.remembered = wanted;
    return;
  }
  link.PostCommand(contract::kCmdTeachSpeedStep);
  choice.remembered = choice.remembered < kTeachSpeedItems - 1 ? choice.remembered + 1 : 0;
}

}  // namespace tolmek::session
