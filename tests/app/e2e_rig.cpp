/*
 * Drives the real main window against a simulator process, with settings, serial ports and
 * simulator files in one temporary folder. The constructor sets the environment and opens the
 * library; then StartSimulator, OpenWindow and a link call must follow in that order, as
 * StartLinked does, because the link needs the simulator's address and most methods use the window
 * without a null check. TickUntil moves the window on by calling PollTick itself, and failed steps
 * leave their reason in problem_. PasswordAnswers works beside this from its own timer.
 */
#include "tests/app/e2e_rig.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/library_setup.h"
#include "run/ui/run_page.h"

namespace tolmek::testing {

EndToEndRig::EndToEndRig() {
  if (!dir_.valid()) return;
  QDir().mkpath(QString::fromStdString(dir_.File("config")));
  // The variables are set before the library is chosen and before any window exists, so that both
  // start with the temporary paths.
  qputenv("XDG_CONFIG_HOME", dir_.File("config").c_str());
  qputenv("XDG_DATA_HOME", dir_.File("data").c_str());
  qputenv("TOLMEK_COM_PATTERN", dir_.File("com%d").c_str());
  choice_ = app::WindowLibraryChoice("", "");
  library_ = link::OpenChosenLibrary(choice_, &problem_);
}

EndToEndRig::~EndToEndRig() {
  // The window holds a reference to the library and may still be linked, so it goes while library
  // and simulator are there.
  window_.reset();
  sim_.Stop();
}

bool EndToEndRig::StartSimulator(const std::vector<std::string>& args) {
  if (!valid()) {
    problem_ = "no temporary folder";
    return false;
  }
  // Port 0 lets the system pick a free one; sim_.address() later gives the real address to
  // LinkOverTcp.
  std::vector<std::string> all = {"--listen", "127.0.0.1:0", "--control", dir_ / "control",
                                  "--flash", dir_ / "flash.bin"};
  all.insert(all.end(), args.begin(), args.end());
  if (sim_.Start(all)) return true;
  problem_ = "tolmek-sim did not start: " + sim_.problem();
  return false;
}

app::MainWindow& EndToEndRig::OpenWindow(app::MainWindowOptions options, QSize size) {
  options.library = choice_;
  window_ = std::make_unique<app::MainWindow>(*library_, dialogs_, options);
  if (size.isValid()) window_->resize(size);
  window_->show();
  return *window_;
}

bool EndToEndRig::LinkOverTcp() {
  window_->connectBar()->addressSelector()->setEditText(QString::fromStdString(sim_.address()));
  window_->connection().EthernetLink();
  if (window_->controllerLink().linked()) return true;
  problem_ = "no link to tolmek-sim at " + sim_.address();
  return false;
}

bool EndToEndRig::LinkOverSerial(int port) {
  window_->connectBar()->portSelector()->setEditText(QString::number(port));
  window_->connection().SerialLink();
  if (window_->controllerLink().linked()) return true;
  problem_ = "no link to tolmek-sim on serial port " + std::to_string(port);
  return false;
}

bool EndToEndRig::StartLinked(const std::vector<std::string>& simArgs, QSize size) {
  if (!StartSimulator(simArgs)) return false;
  OpenWindow(app::MainWindowOptions{false}, size);
  if (!LinkOverTcp()) return false;
  if (TickUntil([&] { return window_->runPage()->isVisible(); })) return true;
  problem_ = "linked, but the run page did not show";
  return false;
}

bool EndToEndRig::TickUntil(const std::function<bool()>& condition, int maxTicks, int waitMs) {
  // The condition is tried straight after a tick, before the wait. With the defaults a failure
  // takes at least 160 * 50 ms = 8 s.
  for (int i = 0; i < maxTicks; ++i) {
    window_->PollTick();
    if (condition()) return true;
    QTest::qWait(waitMs);
  }
  return false;
}

QString EndToEndRig::RunField(int number) {
  const auto* field = window_->runPage()->findChild<QLineEdit*>(QString::number(number));
  return field != nullptr ? field->text() : QString();
}

QPushButton* EndToEndRig::RunButton(int number) {
  return window_->runPage()->findChild<QPushButton*>(QString::number(number));
}

bool EndToEndRig::LinkResetAndStart(int maxTicks, int waitMs) {
  if (!LinkOverTcp()) return false;
  // A lost link ends the wait at once instead of using up all ticks; the second check of linked()
  // then turns that end into false.
  const auto linkedUntil = [&](const std::function<bool()>& condition) {
    return TickUntil([&] { return !window_->controllerLink().linked() || condition(); }, maxTicks, waitMs) &&
           window_->controllerLink().linked();
  };
  if (!linkedUntil([&] { return window_->runPage()->isVisible() && window_->runPage()->programList()->count() > 0; })) {
    problem_ = "linked, but the run page with its listing did not show";
    return false;
  }
  RunButton(1026)->click();  // 復位
  if (!linkedUntil([&] { return RunField(1021) == QStringLiteral("待機"); })) {
    problem_ = "the reset did not end in 待機 but in " + RunField(1021).toStdString();
    return false;
  }
  RunButton(1029)->click();  // 啟動
  if (!linkedUntil([&] { return RunField(1021) == QStringLiteral("運行"); })) {
    problem_ = "the start did not end in 運行 but in " + RunField(1021).toStdString();
    return false;
  }
  return true;
}

bool EndToEndRig::Screenshot(const char* name) {
  if (!qEnvironmentVariableIsSet("TOLMEK_SCREENSHOT_DIR")) return true;
  QTest::qWait(200);
  return window_->grab().save(qEnvironmentVariable("TOLMEK_SCREENSHOT_DIR") + "/" + name + ".png");
}

void EndToEndTest::init() {
  rig_ = std::make_unique<EndToEndRig>();
  // QVERIFY2 returns on failure, so Start() does not run on an invalid rig.
  QVERIFY2(rig_->valid(), rig_->problem().c_str());
  Start();
}

PasswordAnswers::PasswordAnswers(access::PasswordDialog& dialog, std::vector<QString> answers)
    : dialog_(dialog), answers_(std::move(answers)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (!dialog_.isVisible()) {
      answering_ = false;
      return;
    }
    if (answering_ || next_ >= answers_.size()) return;
    // Set before the click, so that later timer ticks do not answer the same prompt again. It is
    // cleared when a tick sees the dialog hidden, and the next prompt then gets the next answer.
    answering_ = true;
    prompts.append(dialog_.promptField()->text());
    dialog_.entryField()->setText(answers_[next_++]);
    dialog_.okButton()->click();
  });
  timer_.start(10);
}

QPushButton* ButtonWithText(QWidget* page, const QString& text) {
  for (QPushButton* b : page->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

}  // namespace tolmek::testing
