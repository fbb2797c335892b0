#pragma once
// What the operator program sets up before its first window: Chinese
// glyphs of the window's language for every text (its translations are
// app/language.h's) and the socket layer.
#include <QString>
#include <QStringList>

#include "app/language.h"

class QApplication;

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

// Font families for Traditional Chinese, best first. Without one of them
// Han characters fall back to whatever family the font configuration sorts
// first, often one with Japanese glyph shapes.
QStringList TraditionalChineseFontFamilies();

// The same for Simplified Chinese, whose glyphs differ in shape again.
QStringList SimplifiedChineseFontFamilies();

// Puts the first installed family of families before the application
// font's own; returns it, or an empty text when none is installed. The
// application must exist.
QString UseFontFamily(const QStringList& families);
// UseFontFamily with the Traditional Chinese families.
QString UseTraditionalChineseFont();
// The Simplified Chinese families for Simplified Chinese, the Traditional
// ones otherwise (English texts sit beside Chinese program and IO names).
QString UseFontFor(Language language);

// Numbers are written and read as C's printf and scanning do in the C
// locale, whatever locale the environment names: QApplication takes the
// environment's locale for every category, and a decimal comma would turn
// "1.500" into "1,500", which reads back as 1 and which no controller
// takes. Called right after the application is made; messages keep the
// environment's language.
void UseCNumbers();

// The socket layer's start-up; when start() fails, the operator is told
// "Windows 通信端口初始化失败。" (caption "提示") and false comes back.
bool StartSocketLayer(widgets::UserDialogs& dialogs, bool (*start)());
// The start-up of this platform: SIGPIPE ignored, so that a peer that
// closes a socket does not end the program.
bool IgnoreBrokenPipes();

// A write past the file size limit (ulimit -f) fails with EFBIG instead of
// ending the program: the production record then says the disk is full and
// the operator's work goes on.
bool IgnoreFileSizeLimit();

// SIGTERM, SIGINT and SIGHUP (a logout, a service stop, Ctrl+C on the
// terminal) end the program as closing its window does: every event loop,
// a prompt's among them, is left, and the window is taken down in order, so
// that the production record's queued rows are written and the plant link
// publishes its offline status before the link's socket closes. Without
// this such a signal ends the process at once and both are lost. The application
// must exist; false when the signals could not be taken.
bool QuitOnTerminationSignals();

}  // namespace tolmek::app
