#pragma once
// RunPage: the production screen (screen 11). The poll writes the positions
// into it; the link setup shows or hides the A and B fields.
#include "app/page.h"

class QLabel;

namespace tolmek::app {

class PositionFields;

class RunPage final : public Page {
  Q_OBJECT
 public:
  explicit RunPage(QWidget* parent);

  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Label 1435: the controller's text, set after each good parameter load.
  void SetControllerText(const QString& text);

  PositionFields* positions() const { return positions_; }
  QLabel* controllerText() const { return controllerText_; }

 private:
  PositionFields* positions_;
  QLabel* controllerText_;
};

}  // namespace tolmek::app
