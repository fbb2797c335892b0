/*
 * Builds the row of selectors and buttons with which a link is chosen, and the combo box that both
 * selectors use. The bar holds no behaviour of its own: its widgets are handed out through getters
 * for others to connect to. The combo box announces a drop-down before it opens, so that a slot
 * can add items with AddSorted while the typed text stays put.
 */
#include "app/connect_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tolmek::app {

RefreshingComboBox::RefreshingComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void RefreshingComboBox::showPopup() {
  // Directly connected slots run inside this emit, so the list is complete before the base class
  // opens the popup.
  emit popupAboutToShow();
  QComboBox::showPopup();
}

void RefreshingComboBox::AddSorted(const QString& text) {
  // The walk passes equal items, so a new text lands after them. The order is that of text, not of
  // numbers: with 1, 2 and 9 listed, 10 goes to index 1, between 1 and 2.
  int at = 0;
  while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
  // Inserting into an empty list would select the new item and replace the
  // typed text; the list's selection is the caller's business.
  const QString typed = currentText();
  const int selected = currentIndex();
  const QSignalBlocker blocker(this);
  insertItem(at, text);
  if (selected < 0) {
    setCurrentIndex(-1);
    setEditText(typed);
  }
}

ConnectBar::ConnectBar(QWidget* parent) : QWidget(parent) {
  ports_ = new RefreshingComboBox(this);
  ports_->setObjectName(QStringLiteral("1000"));
  ports_->setMinimumContentsLength(6);
  serialLink_ = new QPushButton(tr("鏈接"), this);
  serialLink_->setObjectName(QStringLiteral("1001"));
  autoLink_ = new QPushButton(tr("自動鏈接"), this);
  autoLink_->setObjectName(QStringLiteral("1002"));
  closeLink_ = new QPushButton(tr("關閉鏈接"), this);
  closeLink_->setObjectName(QStringLiteral("1005"));
  addresses_ = new RefreshingComboBox(this);
  addresses_->setObjectName(QStringLiteral("1004"));
  addresses_->setMinimumContentsLength(16);
  ethernetLink_ = new QPushButton(tr("IP鏈接"), this);
  ethernetLink_->setObjectName(QStringLiteral("1003"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* portLabel = new QLabel(QStringLiteral("COM"), this);
  portLabel->setBuddy(ports_);
  row->addWidget(portLabel);
  row->addWidget(ports_);
  row->addWidget(serialLink_);
  row->addWidget(autoLink_);
  row->addWidget(closeLink_);
  row->addSpacing(16);
  auto* addressLabel = new QLabel(QStringLiteral("IP"), this);
  addressLabel->setBuddy(addresses_);
  row->addWidget(addressLabel);
  row->addWidget(addresses_);
  row->addWidget(ethernetLink_);
  row->addStretch(1);
}

}  // namespace tolmek::app
