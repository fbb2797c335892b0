/*
 * Prepares state that belongs to the whole process: the application font, the numeric locale, the
 * handling of signals, and an orderly end on a termination signal. The font functions all lead to
 * UseFontFamily, which rewrites the application's default font. A termination signal travels from
 * the handler through a pipe to a socket notifier in the event loop, and from there to
 * QCoreApplication::exit, repeated by a timer until the application is about to quit.
 */
#include "app/application_setup.h"

#include <QApplication>
#include <clocale>
#include <QFont>
#include <QFontDatabase>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "text/captions.h"
#include "text/translation.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {

QStringList TraditionalChineseFontFamilies() {
  return {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC"), QStringLiteral("Source Han Sans TC"),
          QStringLiteral("Noto Serif CJK TC"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UKai TW")};
}

QStringList SimplifiedChineseFontFamilies() {
  return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("Source Han Sans SC"),
          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UKai CN")};
}

QString UseTraditionalChineseFont() { return UseFontFamily(TraditionalChineseFontFamilies()); }

QString UseFontFor(Language language) {
  return UseFontFamily(language == Language::SimplifiedChinese ? SimplifiedChineseFontFamilies()
                                                               : TraditionalChineseFontFamilies());
}

QString UseFontFamily(const QStringList& families) {
  QString chosen;
  for (const QString& family : families) {
    if (QFontDatabase::hasFamily(family)) {
      chosen = family;
      break;
    }
  }
  if (chosen.isEmpty()) return {};
  QFont font = QApplication::font();
  QStringList order = font.families();
  if (order.isEmpty()) order << font.family();
  // Removing the family before prepending it keeps it in the list once: with B chosen, A, B, C
  // becomes B, A, C, and glyphs that B lacks can still come from A and C.
  order.removeAll(chosen);
  order.prepend(chosen);
  font.setFamilies(order);
  QApplication::setFont(font);
  return chosen;
}

void UseCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

bool StartSocketLayer(widgets::UserDialogs& dialogs, bool (*start)()) {
  if (start()) return true;
  dialogs.Inform(nullptr, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)),
                 QCoreApplication::translate("ApplicationSetup", "Windows 通信端口初始化失败。"));
  return false;
}

bool IgnoreBrokenPipes() { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }

bool IgnoreFileSizeLimit() { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }

namespace {

// The handler only writes a byte into a pipe (all a signal handler may do);
// the event loop reads it and quits.
int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  // The handler may interrupt code between a failed call and its look at errno, and write can
  // change errno, so the old value is put back.
  const int saved = errno;
  const char byte = 1;
  // A full pipe makes this write fail, which loses nothing: the bytes already waiting there wake
  // the notifier.
  [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool QuitOnTerminationSignals() {
  // O_NONBLOCK serves both ends: the handler cannot hang on a full pipe, and the reading loop
  // below ends once the pipe is empty.
  if (terminationPipe[0] < 0 && ::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  QCoreApplication* application = QCoreApplication::instance();
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, application);
  // exit() leaves the loops that run now; one that a prompt or a question
  // opens before the main loop has returned is left as well, until the main
  // loop is done.
  auto* stopping = new QTimer(application);
  // An interval of 0 fires on each pass of the event loop, so a loop opened after the first exit()
  // is left almost at once.
  stopping->setInterval(0);
  QObject::connect(stopping, &QTimer::timeout, stopping, [] { QCoreApplication::exit(0); });
  QObject::connect(application, &QCoreApplication::aboutToQuit, stopping, &QTimer::stop);
  QObject::connect(notifier, &QSocketNotifier::activated, stopping, [stopping] {
    char bytes[16];
    while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::exit(0);
    stopping->start();
  });
  // The handlers go in last, when the pipe and its reader exist; an earlier signal would be
  // written to descriptor -1 and lost.
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (::sigaction(signal, &action, nullptr) != 0) return false;
  }
  return true;
}

}  // namespace tolmek::app
