// The operator program's main window in a process of its own, linked over
// TCP to the controller at ADDRESS with its 600 ms poll running, for the
// tests that run it beside another, under a file size limit, or end it from
// outside. Signals are set up as the operator program's start sets them.
// Prints "linked" once the link is open, then "count N" whenever the run
// page's production count changes and "status TEXT" whenever the record's
// status line does (tests/production/operator_process.h).
//   operator_child ADDRESS
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "app/application_setup.h"
#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"
#include "link/wire_client.h"
#include "run/ui/run_page.h"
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
  window.show();
  window.connectBar()->addressSelector()->setEditText(QString::fromLocal8Bit(argv[1]));
  window.connection().EthernetLink();
  if (!window.controllerLink().linked()) {
    std::fprintf(stderr, "operator_child: no link to %s\n", argv[1]);
    return 3;
  }
  std::printf("linked\n");
  std::fflush(stdout);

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
