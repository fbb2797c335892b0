#pragma once
// The teach speed selector's state and the routine that keeps it and the
// controller's register 87 in step, without the widget.
namespace tolmek::link {
class CommandChannel;
class ControllerLink;
}  // namespace tolmek::link

namespace tolmek::session {

inline constexpr int kTeachSpeedItems = 3;  // "低速", "中速", "高速"

struct TeachSpeedChoice {
  int selected = 0;    // the selector's current item (the operator may change it)
  int remembered = 0;  // the item last in step with the controller
};

// Selector item of a register-87 value, always one of the three items.
int TeachSpeedItem(int registerValue);

// On entering a page: take the controller's teach speed. A failed read
// leaves the choice as it is.
void EnterTeachSpeed(link::ControllerLink& link, TeachSpeedChoice& choice);

// Each tick: follow a change made by the controller, or post one step
// (command 30) towards the operator's choice.
void SyncTeachSpeed(link::ControllerLink& link, TeachSpeedChoice& choice);

}  // namespace tolmek::session
