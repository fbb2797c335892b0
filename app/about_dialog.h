#pragma once
// AboutDialog: "关于 Tolmek" with the application icon, the version and the
// client library the window links through.
#include <QDialog>

#include "link/library_choice.h"

class QLabel;

namespace tolmek::app {

class AboutDialog final : public QDialog {
  Q_OBJECT
 public:
  AboutDialog(QWidget* parent, const link::LibraryChoice& library);
  // "控制器函式庫：…" (object name "clientLibrary").
  QLabel* libraryLabel() const { return library_; }

 private:
  QLabel* library_;
};

}  // namespace tolmek::app
