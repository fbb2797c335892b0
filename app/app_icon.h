#pragma once
// The application icon: a coil on a bobbin, drawn at start.
#include <QIcon>
#include <QPixmap>

namespace tolmek::app {

QIcon ApplicationIcon();
// The icon at size x size pixels; the installed PNGs come from here too.
QPixmap DrawApplicationIcon(int size);

}  // namespace tolmek::app
