#pragma once
// The controls of a table of parameter fields (params/page_fields.h): a text
// entry or a drop-down list per field and axis row, built from the table and
// kept in step with the page's FieldForm. Show() puts the form's values into
// the controls, Take() reads what the operator left in them: an entry that
// still shows its loaded text hands back its loaded float
// (widgets/loaded_number.h), so an untouched value is stored as it was.
#include <QString>
#include <array>
#include <vector>

#include "params/page_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tolmek::app {

QString ToQString(std::string_view text);

class BoundFields {
 public:
  explicit BoundFields(params::FieldForm& form) : form_(form), controls_(form.fields().size()) {}

  // Creates the control of one field and axis row (object name: its control
  // number; accessible name: the field's subject, as messages name it).
  QWidget* Create(int field, int axis, QWidget* parent);
  QWidget* Create(std::string_view name, int axis, QWidget* parent) { return Create(form_.Find(name), axis, parent); }
  // A label for a field's control, set as its buddy.
  QLabel* Label(std::string_view text, QWidget* control, QWidget* parent);

  QWidget* control(int field, int axis = 0) const {
    return controls_[static_cast<std::size_t>(field)][static_cast<std::size_t>(axis)];
  }
  QWidget* control(std::string_view name, int axis = 0) const { return control(form_.Find(name), axis); }
  QLineEdit* entry(std::string_view name, int axis = 0) const;
  const params::FieldForm& form() const { return form_; }
  QComboBox* list(std::string_view name, int axis = 0) const;

  void Show();
  void Take();

 private:
  params::FieldForm& form_;
  std::vector<std::array<QWidget*, params::kAxisRows>> controls_;
};

// An entry for a Whole field: digits only (and a sign when negatives are
// allowed).
void SetWholeNumberEntry(QLineEdit* entry, bool allowSign);

}  // namespace tolmek::app
