#pragma once
// AboutDialog: "关于 Tolmek" with the application icon and the version.
#include <QDialog>

namespace tolmek::app {

class AboutDialog final : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent);
};

}  // namespace tolmek::app
