// tolmek-icon-png FOLDER SIZE...: writes the application icon as
// FOLDER/SIZExSIZE/apps/tolmek.png for each size (the icon theme's layout),
// so that the installed icons are the window's own. Build-time helper.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "app/app_icon.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: tolmek-icon-png FOLDER SIZE...\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::fprintf(stderr, "tolmek-icon-png: bad size %s\n", argv[i]);
      return 2;
    }
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    if (!QDir().mkpath(dir) || !tolmek::app::DrawApplicationIcon(size).save(dir + "/tolmek.png", "PNG")) {
      std::fprintf(stderr, "tolmek-icon-png: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
