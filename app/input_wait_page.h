#pragma once
// InputWaitPage: an input that has not arrived (screen 12).
#include "app/page.h"

namespace tolmek::app {

class InputWaitPage final : public Page {
  Q_OBJECT
 public:
  explicit InputWaitPage(QWidget* parent) : Page(parent) {}
};

}  // namespace tolmek::app
