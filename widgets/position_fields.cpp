/*
 * Builds a two-column grid of labels and read-only fields, one row per axis, and later changes
 * only their visibility and text. The axis index ties everything together: it picks the grid row,
 * the object name and the slot in labels_ and fields_.
 */
#include "widgets/position_fields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "session/shared_state.h"
#include "text/format.h"
#include "link/contract.h"

namespace tolmek::app {
namespace {

constexpr const char* kLabels[kAxisSlots] = {"X(mm):", "Y(mm):", "Z(mm):", "U(°):", "A(mm):", "B(mm):"};
constexpr int kFirstField = 1011;
constexpr int kLabelA = 1047;
constexpr int kLabelB = 1048;

}  // namespace

// Only the pointer to linearFormat is kept, so the string must outlive this widget, as a literal
// does.
PositionFields::PositionFields(const QString& title, const char* linearFormat, QWidget* parent)
    : QGroupBox(title, parent), linearFormat_(linearFormat) {
  auto* grid = new QGridLayout(this);
  for (int axis = 0; axis < kAxisSlots; ++axis) {
    auto* label = new QLabel(QString::fromUtf8(kLabels[axis]), this);
    auto* field = new QLineEdit(this);
    field->setReadOnly(true);
    field->setObjectName(QString::number(kFirstField + axis));
    label->setBuddy(field);
    if (axis == 4) label->setObjectName(QString::number(kLabelA));
    if (axis == 5) label->setObjectName(QString::number(kLabelB));
    grid->addWidget(label, axis, 0);
    grid->addWidget(field, axis, 1);
    labels_[static_cast<std::size_t>(axis)] = label;
    fields_[static_cast<std::size_t>(axis)] = field;
  }
}

void PositionFields::SetAxisCount(int axisCount) {
  // Axes before kIndexA are never hidden here.
  for (int axis = contract::kIndexA; axis < contract::kAxisSlots; ++axis) {
    const bool shown = contract::AxisPresent(axis, axisCount);
    labels_[static_cast<std::size_t>(axis)]->setVisible(shown);
    fields_[static_cast<std::size_t>(axis)]->setVisible(shown);
  }
}

void PositionFields::SetValues(const float* values, int count) {
  // A count below kAxisSlots leaves the remaining fields with their old text, and a larger one is
  // cut off.
  for (int axis = 0; axis < count && axis < kAxisSlots; ++axis) {
    const char* format = axis == kAxisU ? "%.1f" : linearFormat_;
    fields_[static_cast<std::size_t>(axis)]->setText(QString::fromStdString(text::FormatNumber(format, values[axis])));
  }
}

}  // namespace tolmek::app
