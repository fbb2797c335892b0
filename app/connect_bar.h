#pragma once
// The connect bar along the top of the main window: port selector "COM"
// (1000), "鏈接" (1001), "自動鏈接" (1002), "關閉鏈接" (1005), address
// selector "IP" (1004) and "IP鏈接" (1003).
#include <QComboBox>
#include <QWidget>

class QPushButton;

namespace tolmek::app {

// An editable drop-down list that tells when its list is about to drop down,
// so that its items can be refreshed first. Items are kept in text order.
class RefreshingComboBox final : public QComboBox {
  Q_OBJECT
 public:
  explicit RefreshingComboBox(QWidget* parent);
  void showPopup() override;
  // The first item that begins with text (as the list's own lookup finds it).
  int FindPrefix(const QString& text) const { return findText(text, Qt::MatchStartsWith); }
  // Inserts text at its place in text order; the selection stays on its item.
  void AddSorted(const QString& text);

 signals:
  void popupAboutToShow();
};

class ConnectBar final : public QWidget {
  Q_OBJECT
 public:
  explicit ConnectBar(QWidget* parent);

  RefreshingComboBox* portSelector() const { return ports_; }
  RefreshingComboBox* addressSelector() const { return addresses_; }
  QPushButton* serialLinkButton() const { return serialLink_; }
  QPushButton* autoLinkButton() const { return autoLink_; }
  QPushButton* closeLinkButton() const { return closeLink_; }
  QPushButton* ethernetLinkButton() const { return ethernetLink_; }

 private:
  RefreshingComboBox* ports_;
  RefreshingComboBox* addresses_;
  QPushButton* serialLink_;
  QPushButton* autoLink_;
  QPushButton* closeLink_;
  QPushButton* ethernetLink_;
};

}  // namespace tolmek::app
