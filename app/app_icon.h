#pragma once
// The application icon: a coil on a bobbin, drawn at start.
#include <QIcon>

namespace tolmek::app {

QIcon ApplicationIcon();

}  // namespace tolmek::app
