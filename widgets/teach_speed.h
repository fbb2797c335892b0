#pragma once
// The teach speed selector (control 1036, "低速", "中速", "高速"). It shows a
// page duty's TeachSpeedChoice; the operator's pick changes the choice, and
// the duty's tick does the rest (there is no handler on the selector).
#include <QComboBox>

#include "session/teach_speed_sync.h"

namespace tolmek::app {

class TeachSpeedSelector final : public QComboBox {
  Q_OBJECT
 public:
  explicit TeachSpeedSelector(QWidget* parent = nullptr);

  // The choice this selector shows and changes.
  void Bind(session::TeachSpeedChoice& choice);
  // Shows the choice's item.
  void Render();
  int remembered() const { return choice_ != nullptr ? choice_->remembered : 0; }

 private:
  session::TeachSpeedChoice* choice_ = nullptr;
  bool rendering_ = false;
};

}  // namespace tolmek::app
