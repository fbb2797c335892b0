#pragma once
// JogPanel: the right-hand area of the instruction dialog ("運動控制"): the
// teach speed selector, the twelve jog buttons (left arrows 1024, 1026 ..
// 1034, right arrows 1025 .. 1035, driving the jog bits 304 .. 315), and the
// live workpiece coordinates 1011 .. 1016 under "工件座標".
#include <QGroupBox>
#include <array>

#include "widgets/jog_button.h"

class QLabel;
class QLineEdit;

namespace tolmek::app {
class TeachSpeedSelector;
}

namespace tolmek::editor {

class JogPanel final : public QGroupBox {
  Q_OBJECT
 public:
  JogPanel(widgets::BitWriter writer, QWidget* parent = nullptr);

  // A field, its unit and its jog buttons from 5 axes, B at 6.
  void SetAxisCount(int axisCount);
  // X, Y, Z, A, B with "%.3f", U with "%.1f".
  void ShowPositions(const std::array<float, 6>& positions);

  app::TeachSpeedSelector* teachSpeed() const { return teachSpeed_; }
  widgets::JogPad* pad() const { return pad_; }
  widgets::JogButton* button(int axis, widgets::JogArrow arrow) const { return pad_->button(axis, arrow); }
  QLineEdit* field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QLabel* unit(int axis) const { return units_[static_cast<std::size_t>(axis)]; }

 public slots:
  // Ends every hold: a prompt opens over the dialog, the link changed.
  void ReleaseAll() { pad_->ReleaseAll(); }

 private:
  app::TeachSpeedSelector* teachSpeed_;
  widgets::JogPad* pad_;
  std::array<QLineEdit*, 6> fields_{};
  std::array<QLabel*, 6> units_{};
};

}  // namespace tolmek::editor
