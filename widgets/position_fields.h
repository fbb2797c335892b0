#pragma once
// The six read-only coordinate fields 1011 X .. 1016 B with their labels
// (A label 1047, B label 1048), shared by every page that shows positions.
#include <QGroupBox>
#include <array>

class QLabel;
class QLineEdit;

namespace tolmek::app {

class PositionFields final : public QGroupBox {
  Q_OBJECT
 public:
  // linearFormat: printf format of X, Y, Z, A, B; U always uses "%.1f".
  PositionFields(const QString& title, const char* linearFormat, QWidget* parent = nullptr);

  // Shows A from 5 axes and B at 6.
  void SetAxisCount(int axisCount);
  // Writes the six values into their fields (hidden fields too).
  void SetValues(const float* values, int count);

  QLineEdit* field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QLabel* label(int axis) const { return labels_[static_cast<std::size_t>(axis)]; }

 private:
  const char* linearFormat_;
  std::array<QLabel*, 6> labels_{};
  std::array<QLineEdit*, 6> fields_{};
};

}  // namespace tolmek::app
