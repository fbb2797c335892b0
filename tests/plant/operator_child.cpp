// The operator program's main window in a process of its own with the
// plant link on, linked over TCP to the controller at ADDRESS with its
// 600 ms poll running, for the test that kills it. Prints "linked" once the
// link is open.
//   plant_operator_child ADDRESS BROKER MACHINE
#include <QApplication>
#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "link/settings_file.h"
#include "link/wire_client.h"
#include "plant/plant_settings.h"
#include "tests/app/window_child.h"
#include "widgets/user_dialogs.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plant_operator_child ADDRESS BROKER MACHINE\n");
    return 2;
  }
  QApplication application(argc, argv);
  tolmek::app::MainWindowOptions options;
  options.machineName = argv[3];
  std::string problem;
  if (!tolmek::plant::ResolvePlantSettings(argv[2], argv[3], tolmek::link::SettingsFilePath(), options.plant,
                                           problem)) {
    std::fprintf(stderr, "plant_operator_child: %s\n", problem.c_str());
    return 2;
  }
  tolmek::link::WireClientLibrary library;
  tolmek::widgets::ScriptedDialogs dialogs;
  tolmek::app::MainWindow window(library, dialogs, options);
  if (!tolmek::testing::ShowAndLink(window, argv[1], "plant_operator_child")) return 3;
  return application.exec();
}
