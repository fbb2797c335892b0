// The operator program's main window in a process of its own, linked over
// TCP to the controller at ADDRESS with its 600 ms poll running, for the
// test that ends it from outside. Prints "linked" once the link is open.
//   operator_child ADDRESS
#include <QApplication>
#include <QComboBox>
#include <cstdio>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"
#include "link/wire_client.h"
#include "widgets/user_dialogs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: operator_child ADDRESS\n");
    return 2;
  }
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
  return application.exec();
}
