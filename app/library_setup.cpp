/*
 * Settles which client library the program uses and opens it. WindowLibraryChoice gathers the
 * command line's, the environment's and the settings file's values and hands them to
 * link::ChooseLibrary; the resulting choice goes to OpenWindowLibrary for loading and to
 * LibraryLine for display. A refusal comes back as a null pointer once it has been reported.
 */
#include "app/library_setup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include "app/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {

link::LibrarySetting SettingsFileLibrary(const std::string& path) {
  const QString file = QString::fromStdString(path);
  // An empty path, a missing file or a folder gives an empty setting; so does a missing key, since
  // QSettings then returns a null value whose string is empty.
  if (path.empty() || !QFileInfo(file).isFile()) return {};
  QSettings settings(file, QSettings::IniFormat);
  return link::LibrarySetting{settings.value(QStringLiteral("controller/library")).toString().toStdString(),
                              settings.value(QStringLiteral("controller/prefix")).toString().toStdString()};
}

link::LibraryChoice WindowLibraryChoice(const std::string& library, const std::string& prefix) {
  const std::string file = link::SettingsFilePath();
  return link::ChooseLibrary(link::LibrarySetting{library, prefix}, link::EnvironmentLibrarySetting(),
                             SettingsFileLibrary(file), file);
}

QString LibraryLine(const link::LibraryChoice& choice) {
  if (choice.builtIn()) return QCoreApplication::translate("tolmek::app::LibrarySetup", "控制器函式庫：內建線路客戶端");
  return QCoreApplication::translate("tolmek::app::LibrarySetup", "控制器函式庫：%1，前綴 %2（來自 %3）")
      .arg(QString::fromStdString(choice.library), QString::fromStdString(choice.prefix),
           QString::fromStdString(choice.from));
}

QString LibraryRefusedText(const std::string& reason) {
  return QCoreApplication::translate("tolmek::app::LibrarySetup", "控制器函式庫無法使用，程式結束。\n%1")
      .arg(QString::fromStdString(reason));
}

std::unique_ptr<link::ClientLibrary> OpenWindowLibrary(const link::LibraryChoice& choice,
                                                       widgets::UserDialogs& dialogs, std::ostream& err) {
  std::string refused;
  auto library = link::OpenChosenLibrary(choice, &refused);
  if (!library) {
    err << "tolmek: " << refused << "\n";
    // The box has no parent because the library is opened before the main window exists.
    dialogs.Inform(nullptr, ApplicationTitle(), LibraryRefusedText(refused));
  }
  return library;
}

}  // namespace tolmek::app
