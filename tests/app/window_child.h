#pragma once
// What the programs share that run the operator program's window in a
// process of their own for a test: the window shown and linked over TCP as
// the operator links it (the address typed into the connect bar, "IP鏈接"),
// then "linked" on standard output for the test that waits for it.
#include <QComboBox>
#include <QString>
#include <cstdio>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"

namespace tolmek::testing {

// Shows the window and links it to address; true once linked and said so.
// False with "PROGRAM: no link to ADDRESS" on standard error.
inline bool ShowAndLink(app::MainWindow& window, const char* address, const char* program) {
  window.show();
  window.connectBar()->addressSelector()->setEditText(QString::fromLocal8Bit(address));
  window.connection().EthernetLink();
  if (!window.controllerLink().linked()) {
    std::fprintf(stderr, "%s: no link to %s\n", program, address);
    return false;
  }
  std::printf("linked\n");
  std::fflush(stdout);
  return true;
}

}  // namespace tolmek::testing
