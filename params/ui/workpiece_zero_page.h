#pragma once
// WorkpieceZeroPage, tab 2 "工件零點": the workpiece zero of every axis, the
// controller's machine coordinates with "載入" to take them as the zero,
// the jog buttons and teach speed, and "定位", "停止", "復位".
#include <QWidget>
#include <array>

#include "params/parameter_pages.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::session {
class ParameterScreensDuty;
}
namespace tolmek::widgets {
class JogPad;
class UserDialogs;
}  // namespace tolmek::widgets

namespace tolmek::app {

class PositionFields;
class TeachSpeedSelector;

class WorkpieceZeroPage final : public QWidget {
  Q_OBJECT
 public:
  WorkpieceZeroPage(params::WorkpieceZeroForm& form, session::ParameterScreensDuty& duty,
                    link::CommandChannel& commands, widgets::UserDialogs& dialogs, QWidget* parent);

  void SetAxisCount(int axisCount);
  // The zero entries from the form, each with its loaded float.
  void Show();
  // The zero entries into the form, with the float of each one left as
  // loaded.
  void Take();
  // What the parameter screens' duty read: the coordinates when the read
  // succeeded, and the teach speed.
  void Render();
  void SetMachineCoordinates(const float* values, int count);

  QLineEdit* zeroEntry(int axis) const { return zero_[static_cast<std::size_t>(axis)]; }
  PositionFields* machineCoordinates() const { return machine_; }
  TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  widgets::JogPad* jogPad() const { return jogPad_; }
  QPushButton* takeButton() const { return take_; }
  QPushButton* positionButton() const { return position_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* resetButton() const { return reset_; }

 private:
  void TakeCoordinates();
  void CheckU();
  void MoveToZero();

  params::WorkpieceZeroForm& form_;
  session::ParameterScreensDuty& duty_;
  link::CommandChannel& commands_;
  widgets::UserDialogs& dialogs_;
  QWidget* zeroGroup_ = nullptr;  // holds the zero entries
  std::array<QLabel*, params::kAxisRows> zeroLabels_{};
  std::array<QLineEdit*, params::kAxisRows> zero_{};
  PositionFields* machine_ = nullptr;
  TeachSpeedSelector* teachSpeed_ = nullptr;
  widgets::JogPad* jogPad_ = nullptr;
  QPushButton* take_ = nullptr;
  QPushButton* position_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* reset_ = nullptr;
  int axisCount_ = params::kAxisRows;
  QString uAccepted_;     // the U entry's text before the last edit
  bool settingU_ = false;  // the page itself is setting the U entry
};

}  // namespace tolmek::app
