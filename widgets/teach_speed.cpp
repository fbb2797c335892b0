/*
 * Keeps a combo box and a bound choice in step: picks write choice_->selected, and Render copies
 * it back.
 */
#include "widgets/teach_speed.h"

namespace tolmek::app {

TeachSpeedSelector::TeachSpeedSelector(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("1036"));
  setAccessibleName(tr("示教速度"));
  addItems({tr("低速"), tr("中速"), tr("高速")});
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
  // setCurrentIndex emits currentIndexChanged before it returns; the flag stops the handler from
  // treating that as a pick.
  rendering_ = true;
  setCurrentIndex(choice_->selected);
  rendering_ = false;
}

}  // namespace tolmek::app
