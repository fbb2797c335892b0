#pragma once
// PasswordSettingsPage, tab 5 "密碼設置": the three passwords, typed and
// shown masked. The controller shows it (screen 25) only after the
// password-settings password was accepted.
#include <QWidget>

#include "app/parameters/bound_fields.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class PasswordSettingsPage final : public QWidget {
  Q_OBJECT
 public:
  PasswordSettingsPage(params::PasswordSettingsForm& form, QWidget* parent);

  void Show() { fields_.Show(); }
  void Take() { fields_.Take(); }
  const BoundFields& fields() const { return fields_; }

 private:
  BoundFields fields_;
};

}  // namespace tolmek::app
