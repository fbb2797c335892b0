#pragma once
// The teach speed selector (control 1036, "低速", "中速", "高速") and the one
// routine that keeps it in step with the controller's register 87.
#include <QComboBox>

namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::app {

class TeachSpeedSelector final : public QComboBox {
  Q_OBJECT
 public:
  explicit TeachSpeedSelector(QWidget* parent = nullptr);
  // The item last synchronised with the controller.
  int remembered() const { return remembered_; }
  void setRemembered(int index) { remembered_ = index; }

 private:
  int remembered_ = 0;
};

// On entering a page: select the controller's teach speed and remember it.
// A failed read leaves the selector as it is.
void EnterTeachSpeed(link::ControllerLink& link, TeachSpeedSelector& selector);

// Each tick on a page with a selector: follow a change made by the
// controller, or step the controller (command 30, one step a tick) towards
// the operator's choice.
void SyncTeachSpeed(link::ControllerLink& link, TeachSpeedSelector& selector);

}  // namespace tolmek::app
