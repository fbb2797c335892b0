/*
 * Reconciles a three-item selector with a controller register that either side may change. The
 * remembered index tells who moved, so EnterTeachSpeed has to set it before SyncTeachSpeed can
 * judge a difference.
 */
#include "app/teach_speed.h"

#include "link/contract.h"
#include "link/controller_link.h"

namespace tolmek::app {
namespace {

int SelectorIndex(std::uint16_t teachSpeed) { return teachSpeed > 0 ? teachSpeed - 1 : 0; }

}  // namespace

TeachSpeedSelector::TeachSpeedSelector(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("1036"));
  addItems({QStringLiteral("低速"), QStringLiteral("中速"), QStringLiteral("高速")});
  setCurrentIndex(0);
}

void EnterTeachSpeed(link::ControllerLink& link, TeachSpeedSelector& selector) {
  std::uint16_t value = 0;
  if (link.ReadRegister(contract::kRegTeachSpeed, value) != link::kOk) return;
  const int index = SelectorIndex(value);
  selector.setCurrentIndex(index);
  selector.setRemembered(index);
}

void SyncTeachSpeed(link::ControllerLink& link, TeachSpeedSelector& selector) {
  std::uint16_t value = 0;
  if (link.ReadRegister(contract::kRegTeachSpeed, value) != link::kOk) return;
  const int wanted = SelectorIndex(value);
  const int current = selector.currentIndex();
  if (current == wanted) return;
  // The operator has not touched the selector since the last match, so the controller changed and
  // the selector follows.
  if (current == selector.remembered()) {
    selector.setCurrentIndex(wanted);
    selector.setRemembered(wanted);
    return;
  }
  link.PostCommand(contract::kCmdTeachSpeedStep);
  // The remembered index moves along with each posted step and wraps after 2, so going from 2 to 1
  // passes through 0.
  selector.setRemembered(selector.remembered() < 2 ? selector.remembered() + 1 : 0);
}

}  // namespace tolmek::app
