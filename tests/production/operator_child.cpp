// The operator program's main window in a process of its own, linked over
// TCP to the controller at ADDRESS with its 600 ms poll running, for the
// tests that run it beside another, under a file size limit, or end it from
// outside. Signals are set up as the operator program's start sets them.
// Prints "linked" once the link is open, then "count N" whenever the run
// page's production count changes and "status TEXT" whenever the record's
// status line does (tests/production/operator_process.h).
//   operator_child ADDRESS
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "app/application_setup.h"
#include "app/main_window.h"
#include "link/wire_client.h"
#include "run/ui/run_page.h"
#include "tests/app/window_child.h"
#include "widgets/user_dialogs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: operator_child ADDRESS\n");
    return 2;
  }
  tolmek::app::IgnoreFileSizeLimit();
  tolmek::app::IgnoreBrokenPipes();
  QApplication application(argc, argv);
  tolmek::link::WireClientLibrary library;
  tolmek::widgets::ScriptedDialogs dialogs;
  tolmek::app::MainWindow window(library, dialogs);
  if (!tolmek::testing::ShowAndLink(window, argv[1], "operator_child")) return 3;

  long lastCount = -1;
  QString lastStatus;
  QTimer report;
  QObject::connect(&report, &QTimer::timeout, [&] {
    const long count = window.runPage()->isVisible() ? static_cast<long>(window.runPage()->production()) : lastCount;
    if (count != lastCount) std::printf("count %ld\n", count);
    lastCount = count;
    const QString status = window.productionStatus()->text();
    if (status != lastStatus) std::printf("status %s\n", status.toUtf8().constData());
    lastStatus = status;
    std::fflush(stdout);
  });
  report.start(100);
  return application.exec();
}
