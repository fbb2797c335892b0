#pragma once
// FileManagerPage: the program files in the controller (screen 27).
#include "app/page.h"

namespace tolmek::app {

class FileManagerPage final : public Page {
  Q_OBJECT
 public:
  explicit FileManagerPage(QWidget* parent) : Page(parent) {}
};

}  // namespace tolmek::app
