#pragma once
// PasswordSettingsPage, tab 5 "密碼設置": the three passwords, typed and
// shown masked. The controller shows it (screen 25) only after the
// password-settings password was accepted.
#include "params/ui/table_page.h"
#include "params/parameter_pages.h"

namespace tolmek::app {

class PasswordSettingsPage final : public TablePage {
  Q_OBJECT
 public:
  PasswordSettingsPage(params::PasswordSettingsForm& form, QWidget* parent);
};

}  // namespace tolmek::app
