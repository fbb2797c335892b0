// A stop by signal (SIGTERM, SIGINT, SIGHUP) ends the operator program as
// closing its window does: every event loop is left, a nested one too, and
// the program ends with status 0 rather than being killed by the signal.
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "app/application_setup.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Whether the process has a handler of its own for the signal (the SigCgt
// mask of /proc/PID/status), so that a test sends it only once it is taken.
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return ((mask >> (signal - 1)) & 1u) != 0;
    }
  }
  return false;
}

}  // namespace

class TerminationSignalTest : public QObject {
  Q_OBJECT

 private slots:
  // Each signal, raised inside a nested loop as a prompt's runs inside the
  // poll, leaves that loop and the main one; the next start of the main
  // loop is not cut short by the stop before it.
  void eachSignalLeavesTheNestedAndTheMainLoop() {
    QVERIFY(tolmek::app::QuitOnTerminationSignals());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      bool raised = false;
      bool nestedLeft = false;
      QTimer::singleShot(0, [&] {
        QEventLoop nested;
        QTimer::singleShot(20, [&] {
          raised = true;
          ::raise(signal);
        });
        nested.exec();
        nestedLeft = true;
      });
      QTimer guard;
      guard.setSingleShot(true);
      connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
      guard.start(10000);
      const int result = QCoreApplication::exec();
      QVERIFY2(raised, qPrintable(QStringLiteral("signal %1 was never raised").arg(signal)));
      QCOMPARE(result, 0);
      QVERIFY(nestedLeft);
    }
  }

  // The program itself: started with its window, then SIGTERM.
  void theProgramEndsWithStatusZeroOnSigterm() {
    tolmek::testing::TempDir dir;
    QVERIFY(dir.valid());
    const std::string config = "XDG_CONFIG_HOME=" + (dir / "config");
    const std::string data = "XDG_DATA_HOME=" + (dir / "data");
    std::vector<std::string> environment = {config, data, "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("XDG_CONFIG_HOME=", 0) == 0 || text.rfind("XDG_DATA_HOME=", 0) == 0 ||
          text.rfind("QT_QPA_PLATFORM=", 0) == 0 || text.rfind("TOLMEK_LIBRARY", 0) == 0) {
        continue;
      }
      environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = TOLMEK_GUI_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    QCOMPARE(spawned, 0);

    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!CatchesSignal(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    const bool caught = CatchesSignal(pid, SIGTERM);
    // Give the window its first turn of the main loop as well.
    std::this_thread::sleep_for(300ms);
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    deadline = std::chrono::steady_clock::now() + 30s;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    if (ended == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      QFAIL("the program did not end after SIGTERM");
    }
    QVERIFY(caught);
    QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
  }
};

QTEST_MAIN(TerminationSignalTest)
#include "termination_signal_test.moc"
