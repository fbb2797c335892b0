#pragma once
// What the end-to-end tests share: the real main window over the client
// library the window would take (the built-in wire client, or the one
// TOLMEK_LIBRARY names, loaded) and a tolmek-sim process, both kept in a
// fresh temporary folder
// (the program's settings under config/, serial ports as com%d there, the
// simulator's console socket and flash file beside them). Every wait is
// bounded.
#include <QObject>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access/password_dialog.h"
#include "app/main_window.h"
#include "link/client_library.h"
#include "link/library_choice.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

namespace tolmek::testing {

class EndToEndRig {
 public:
  // Makes the folder and points XDG_CONFIG_HOME and TOLMEK_COM_PATTERN
  // there, then loads the client library as the window's start does.
  EndToEndRig();
  // The window goes before the simulator stops.
  ~EndToEndRig();
  EndToEndRig(const EndToEndRig&) = delete;
  EndToEndRig& operator=(const EndToEndRig&) = delete;

  // Starts tolmek-sim on a free port of 127.0.0.1 with its console and
  // flash in the folder, and the further arguments. False, with the reason
  // in problem(), when it did not start.
  bool StartSimulator(const std::vector<std::string>& args = {});
  // Builds the main window, gives it size when that is valid, and shows it.
  app::MainWindow& OpenWindow(app::MainWindowOptions options = app::MainWindowOptions{false}, QSize size = {});
  // Types the simulator's address into the connect bar and links with
  // "IP鏈接"; true when the link is open afterwards.
  bool LinkOverTcp();
  // Types the serial port's number into the connect bar and links with
  // "鏈接"; true when the link is open afterwards.
  bool LinkOverSerial(int port);
  // The start most tests share: the simulator with args, the window (no poll
  // timer, of size when valid) linked over TCP and showing the run page.
  bool StartLinked(const std::vector<std::string>& simArgs, QSize size = {});

  // Ticks the window (each tick followed by waitMs) until condition holds,
  // at most maxTicks times.
  bool TickUntil(const std::function<bool()>& condition, int maxTicks = 160, int waitMs = 50);
  // The machine running its program, as the run tests begin: the window
  // linked over TCP shows the run page with its listing, "復位" brings the
  // state to "待機" and "啟動" to "運行". Each wait is at most maxTicks
  // ticks; false, with the step in problem(), when one did not come.
  bool LinkResetAndStart(int maxTicks = 400, int waitMs = 50);
  // The text of the run page's field and its button of a control number.
  QString RunField(int number);
  QPushButton* RunButton(int number);
  // With TOLMEK_SCREENSHOT_DIR set, a picture of the window there as
  // NAME.png; false when that picture could not be written.
  bool Screenshot(const char* name);
  // One line to the simulator's console; its reply, empty when none came.
  std::string Console(const std::string& line) const { return sim_.Command(line); }

  bool valid() const { return dir_.valid() && library_ != nullptr; }
  const link::LibraryChoice& libraryChoice() const { return choice_; }
  const std::string& problem() const { return problem_; }
  const TempDir& dir() const { return dir_; }
  SimProcess& sim() { return sim_; }
  widgets::ScriptedDialogs& dialogs() { return dialogs_; }
  app::MainWindow& window() { return *window_; }

 private:
  TempDir dir_;
  SimProcess sim_;
  link::LibraryChoice choice_;
  std::unique_ptr<link::ClientLibrary> library_;
  widgets::ScriptedDialogs dialogs_;
  std::unique_ptr<app::MainWindow> window_;
  std::string problem_;
};

// The base of the end-to-end test classes: every test function gets a
// fresh, valid rig, then Start() runs; the rig goes after the function.
class EndToEndTest : public QObject {
  Q_OBJECT
 protected:
  // What every test function of the class starts from (QVERIFY may fail it).
  virtual void Start() {}
  std::string Console(const std::string& line) const { return rig_->Console(line); }
  bool TickUntil(const std::function<bool()>& condition) { return rig_->TickUntil(condition); }
  bool Screenshot(const char* name) { return rig_->Screenshot(name); }

  std::unique_ptr<EndToEndRig> rig_;

 private slots:
  void init();
  void cleanup() { rig_.reset(); }
};

// Answers the password prompts as they open, one text per prompt, and
// records the prompt texts it saw.
class PasswordAnswers {
 public:
  PasswordAnswers(access::PasswordDialog& dialog, std::vector<QString> answers);
  PasswordAnswers(const PasswordAnswers&) = delete;
  PasswordAnswers& operator=(const PasswordAnswers&) = delete;
  // Every answer given and the prompt gone.
  bool done() const { return next_ >= answers_.size() && !dialog_.isVisible() && !dialog_.IsRunning(); }
  QStringList prompts;

 private:
  access::PasswordDialog& dialog_;
  std::vector<QString> answers_;
  std::size_t next_ = 0;
  bool answering_ = false;
  QTimer timer_;
};

// The first push button on page (or below it) with the text; null when
// there is none.
QPushButton* ButtonWithText(QWidget* page, const QString& text);

}  // namespace tolmek::testing
