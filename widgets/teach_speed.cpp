#include "widgets/teach_speed.h"

namespace tolmek::app {

TeachSpeedSelector::TeachSpeedSelector(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("1036"));
  setAccessibleName(QStringLiteral("示教速度"));
  addItems({QStringLiteral("低速"), QStringLiteral("中速"), QStringLiteral("高速")});
  setCurrentIndex(0);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (rendering_ || choice_ == nullptr || index < 0) return;
    choice_->selected = index;
  });
}

void TeachSpeedSelector::Bind(session::TeachSpeedChoice& choice) {
  choice_ = &choice;
  Render();
}

void TeachSpeedSelector::Render() {
  if (choice_ == nullptr) return;
  rendering_ = true;
  setCurrentIndex(choice_->selected);
  rendering_ = false;
}

}  // namespace tolmek::app
