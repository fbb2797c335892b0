#pragma once
// What the operator program sets up before its first window: Traditional
// Chinese glyphs for every text, Qt's own Traditional Chinese texts (file
// dialogs, standard buttons) and the socket layer.
#include <QString>
#include <QStringList>

class QApplication;

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

// Font families for Traditional Chinese, best first. Without one of them
// Han characters fall back to whatever family the font configuration sorts
// first, often one with Japanese glyph shapes.
QStringList TraditionalChineseFontFamilies();

// Puts the first installed family of that list before the application
// font's own; returns it, or an empty text when none is installed. The
// application must exist.
QString UseTraditionalChineseFont();

// Loads and installs Qt's Traditional Chinese translation (qtbase_zh_TW)
// from Qt's translations folder; false when it is not installed.
bool InstallQtTranslation(QApplication& application);

// The socket layer's start-up; when start() fails, the operator is told
// "Windows 通信端口初始化失败。" (caption "提示") and false comes back.
bool StartSocketLayer(widgets::UserDialogs& dialogs, bool (*start)());
// The start-up of this platform: SIGPIPE ignored, so that a peer that
// closes a socket does not end the program.
bool IgnoreBrokenPipes();

}  // namespace tolmek::app
