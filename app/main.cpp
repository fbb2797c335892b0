// tolmek: the operator program of the coil-winding machine.
#include <QApplication>
#include <QMessageBox>
#include <csignal>

#include "app/app_icon.h"
#include "app/captions.h"
#include "app/main_window.h"
#include "link/wire_client.h"
#include "widgets/user_dialogs.h"

namespace {

// The socket layer's start-up on this platform: a peer that closes a socket
// must not end the program with SIGPIPE.
bool StartSocketLayer() { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(tolmek::app::ApplicationTitle());
  QApplication::setWindowIcon(tolmek::app::ApplicationIcon());
  if (!StartSocketLayer()) {
    QMessageBox::information(nullptr, tolmek::app::ApplicationTitle(),
                             QStringLiteral("Windows 通信端口初始化失败。"));
    return 1;
  }
  tolmek::link::WireClientLibrary library;
  tolmek::widgets::PlatformDialogs dialogs;
  tolmek::app::MainWindow window(library, dialogs);
  window.show();
  return application.exec();
}
