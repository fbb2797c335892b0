#pragma once
// Base of the child pages: an opaque panel in the main window's page area.
#include <QWidget>

namespace tolmek::app {

class Page : public QWidget {
  Q_OBJECT
 public:
  explicit Page(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    hide();
  }
};

}  // namespace tolmek::app
