/*
 * Stacks the password fields one per row, each with a label and an entry that masks what is typed.
 */
#include "params/ui/password_settings_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace tolmek::app {

PasswordSettingsPage::PasswordSettingsPage(params::PasswordSettingsForm& form, QWidget* parent)
    : TablePage(form.form(), parent) {
  auto* grid = new QGridLayout(this);
  const auto table = params::PasswordSettingsFields();
  for (std::size_t f = 0; f < table.size(); ++f) {
    // The cast is unchecked and holds only while the table has no Choice field, for which Create()
    // makes a list.
    auto* entry = static_cast<QLineEdit*>(fields_.Create(static_cast<int>(f), 0, this));
    entry->setEchoMode(QLineEdit::Password);
    grid->addWidget(fields_.Label(table[f].label, entry, this), static_cast<int>(f), 0);
    grid->addWidget(entry, static_cast<int>(f), 1);
  }
  grid->setRowStretch(static_cast<int>(table.size()), 1);
  // Column 2 is empty and takes the spare width.
  grid->setColumnStretch(2, 1);
}

}  // namespace tolmek::app
