/*
 * Lays out a fixed grid: icon, version text and the default confirm button in the first row, the
 * client library line below, all owned by the dialog as their Qt parent.
 */
#include "app/about_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/app_icon.h"
#include "app/library_setup.h"

namespace tolmek::app {

AboutDialog::AboutDialog(QWidget* parent, const link::LibraryChoice& library) : QDialog(parent) {
  setWindowTitle(tr("关于 Tolmek"));
  auto* icon = new QLabel(this);
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  auto* text = new QLabel(tr("Tolmek 1.0 版"), this);
  library_ = new QLabel(LibraryLine(library), this);
  library_->setObjectName(QStringLiteral("clientLibrary"));
  library_->setAccessibleName(library_->text());
  // A QLabel's text cannot be selected by default; this lets the operator copy the library line.
  library_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* ok = new QPushButton(tr("确定"), this);
  ok->setDefault(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0);
  grid->addWidget(text, 0, 1);
  grid->addWidget(ok, 0, 2);
  grid->addWidget(library_, 1, 1, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace tolmek::app
