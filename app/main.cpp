// tolmek: the operator program of the coil-winding machine.
#include <QApplication>

#include <iostream>

#include "app/app_icon.h"
#include "app/application_setup.h"
#include "app/captions.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/library_setup.h"
#include "app/main_window.h"
#include "link/settings_file.h"
#include "link/transport_posix.h"
#include "plant/plant_settings.h"
#include "widgets/user_dialogs.h"

int main(int argc, char** argv) {
  // --help and --version answer without a display.
  tolmek::app::CommandLine line;
  if (const auto exit = tolmek::app::ParseCommandLine(argc, argv, line, std::cout, std::cerr)) return *exit;
  // A serial port pattern that names no device leaves every COM port absent,
  // and the link's message cannot say why: the start does.
  if (const std::string problem = tolmek::link::transport::ComPatternProblem(); !problem.empty()) {
    std::cerr << "tolmek: " << problem << "; no serial port can be linked\n";
  }
  tolmek::app::IgnoreFileSizeLimit();
  QApplication application(argc, argv);
  tolmek::app::UseCNumbers();
  if (!tolmek::app::QuitOnTerminationSignals()) std::cerr << "tolmek: a stop by signal will not be clean\n";
  QApplication::setApplicationName(tolmek::app::ApplicationTitle());
  QApplication::setWindowIcon(tolmek::app::ApplicationIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("tolmek"));  // the installed desktop entry
  const tolmek::app::Language language =
      tolmek::app::WindowLanguage(QString::fromStdString(line.language), tolmek::app::MessagesLocaleName());
  tolmek::app::UseFontFor(language);
  tolmek::app::InstallLanguage(application, language);
  tolmek::widgets::PlatformDialogs dialogs;
  if (!tolmek::app::StartSocketLayer(dialogs, &tolmek::app::IgnoreBrokenPipes)) return 1;
  // The client library is loaded, or refused, before the window can link.
  const tolmek::link::LibraryChoice choice = tolmek::app::WindowLibraryChoice(line.library, line.libraryPrefix);
  const auto library = tolmek::app::OpenWindowLibrary(choice, dialogs, std::cerr);
  if (!library) return 1;
  tolmek::app::MainWindowOptions options;
  options.machineName = line.machine;
  options.library = choice;
  // A plant link whose settings are refused stays off and says why, on the
  // terminal and in the status bar; the window works without it.
  if (!tolmek::plant::ResolvePlantSettings(line.plantBroker, line.machine, tolmek::link::SettingsFilePath(),
                                           options.plant, options.plantProblem)) {
    std::cerr << "tolmek: plant link off: " << options.plantProblem << "\n";
  }
  tolmek::app::MainWindow window(*library, dialogs, std::move(options));
  window.show();
  return application.exec();
}
