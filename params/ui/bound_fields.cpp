/*
 * Builds the edit controls for a table of parameter fields and moves values between them and the
 * form. Create fills the slot of one field and axis; Show and Take then walk the same slots in
 * opposite directions and tell lists from text entries by cast. The form is held by reference, so
 * Take changes the caller's form directly. Lookups by name give null until Create has filled the
 * slot.
 */
#include "params/ui/bound_fields.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "widgets/loaded_number.h"
#include "widgets/typing_limit.h"

namespace tolmek::app {

// The copy gives translate() the zero-terminated string it needs, which a string_view does not
// promise.
QString ToQString(std::string_view text) {
  return QCoreApplication::translate("tolmek::params", std::string(text).c_str());
}

// Empty text passes both patterns, and with a sign so does a lone "-", so whoever reads the entry
// must cope with text that holds no number. The validator limits typing only; setText() is not
// checked against it.
void SetWholeNumberEntry(QLineEdit* entry, bool allowSign) {
  const QRegularExpression pattern(allowSign ? QStringLiteral("-?\\d*") : QStringLiteral("\\d*"));
  entry->setValidator(new QRegularExpressionValidator(pattern, entry));
}

QWidget* BoundFields::Create(int field, int axis, QWidget* parent) {
  const params::FieldInfo& info = form_.fields()[static_cast<std::size_t>(field)];
  QWidget* control = nullptr;
  if (info.kind == params::FieldKind::Choice) {
    auto* list = new QComboBox(parent);
    for (std::string_view item : info.choices) list->addItem(ToQString(item));
    control = list;
  } else {
    auto* entry = new QLineEdit(parent);
    if (info.kind == params::FieldKind::Whole) SetWholeNumberEntry(entry, info.minimum < 0);
    if (info.maxLength > 0) widgets::LimitTyping(entry, info.maxLength);
    control = entry;
  }
  // A field that is not per axis keeps its number in controls[0], whatever axis is given; the
  // number 0 leaves the control without an object name.
  const int id = info.controls[static_cast<std::size_t>(info.perAxis ? axis : 0)];
  if (id != 0) control->setObjectName(QString::number(id));
  control->setAccessibleName(QString::fromStdString(form_.Subject(field, axis)));
  controls_[static_cast<std::size_t>(field)][static_cast<std::size_t>(axis)] = control;
  return control;
}

QLabel* BoundFields::Label(std::string_view text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(ToQString(text), parent);
  label->setBuddy(control);
  return label;
}

QLineEdit* BoundFields::entry(std::string_view name, int axis) const { return qobject_cast<QLineEdit*>(control(name, axis)); }

QComboBox* BoundFields::list(std::string_view name, int axis) const { return qobject_cast<QComboBox*>(control(name, axis)); }

void BoundFields::Show() {
  for (std::size_t f = 0; f < controls_.size(); ++f) {
    for (int a = 0; a < params::kAxisRows; ++a) {
      QWidget* control = controls_[f][static_cast<std::size_t>(a)];
      if (control == nullptr) continue;
      const params::FieldValue& value = form_.value(static_cast<int>(f), a);
      if (auto* list = qobject_cast<QComboBox*>(control)) {
        list->setCurrentIndex(value.choice);
      } else if (auto* entry = qobject_cast<QLineEdit*>(control)) {
        const QString text = QString::fromStdString(value.text);
        if (value.loaded) {
          widgets::ShowLoadedNumber(entry, text, *value.loaded);
        } else {
          entry->setText(text);
        }
      }
    }
  }
}

void BoundFields::Take() {
  for (std::size_t f = 0; f < controls_.size(); ++f) {
    for (int a = 0; a < params::kAxisRows; ++a) {
      QWidget* control = controls_[f][static_cast<std::size_t>(a)];
      // A pair without a control keeps the value the form already has.
      if (control == nullptr) continue;
      params::FieldValue& value = form_.value(static_cast<int>(f), a);
      if (auto* list = qobject_cast<QComboBox*>(control)) {
        value.choice = list->currentIndex();
      } else if (auto* entry = qobject_cast<QLineEdit*>(control)) {
        value.text = entry->text().toStdString();
        value.unchanged = widgets::UnchangedNumber(entry);
      }
    }
  }
}

}  // namespace tolmek::app
