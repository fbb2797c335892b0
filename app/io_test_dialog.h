#pragma once
// IoTestDialog: the IO test screens (22, 24, 28, 31, 38, 63). Here: the page
// and its 200 ms timer, started on entry and stopped by every screen switch.
#include <QTimer>

#include "app/page.h"

namespace tolmek::app {

class IoTestDialog final : public Page {
  Q_OBJECT
 public:
  explicit IoTestDialog(QWidget* parent);
  QTimer& timer() { return timer_; }

 private:
  QTimer timer_;
};

}  // namespace tolmek::app
