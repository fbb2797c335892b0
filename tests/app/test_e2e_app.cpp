// End to end: the real main window over the wire client, linked to a
// tolmek-sim process over TCP and over a pseudo-terminal, following screen
// changes made from the simulator's console and answering a password
// request. Every wait is bounded.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "access/password_dialog.h"
#include "app/connect_bar.h"
#include "app/main_window.h"
#include "manual/ui/manual_page.h"
#include "app/parameter_dialog.h"
#include "app/run_page.h"
#include "link/wire_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

// Ticks until condition holds, at most about 5 s.
bool TickUntil(app::MainWindow& window, const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    window.PollTick();
    if (condition()) return true;
    QTest::qWait(50);
  }
  return false;
}

// tolmek-sim with its serial line as COM5 and its console socket in dir.
class Simulator {
 public:
  explicit Simulator(const testing::TempDir& dir) : dir_(dir) {}

  bool Start() {
    const bool started = process_.Start(
        {"--listen", "127.0.0.1:0", "--pty", dir_ / "com5", "--control", dir_ / "control", "--flash", dir_ / "flash.bin"});
    if (!started) qWarning("%s", process_.problem().c_str());
    return started;
  }
  QString address() const { return QString::fromStdString(process_.address()); }
  QString Command(const QString& line) const { return QString::fromStdString(process_.Command(line.toStdString())); }

 private:
  const testing::TempDir& dir_;
  testing::SimProcess process_;
};

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<testing::TempDir>();
    QVERIFY(dir_->valid());
    QDir().mkpath(QString::fromStdString(dir_->File("config")));
    qputenv("XDG_CONFIG_HOME", dir_->File("config").c_str());
    qputenv("TOLMEK_COM_PATTERN", dir_->File("com%d").c_str());
  }

  void linksOverTcpFollowsTheConsoleAndAnswersAPassword() {
    Simulator sim(*dir_);
    QVERIFY2(sim.Start(), "tolmek-sim did not start");
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    window.show();
    window.connectBar()->addressSelector()->setEditText(sim.address());
    window.connection().EthernetLink();
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil(window, [&] { return window.runPage()->isVisible(); }));
    QCOMPARE(window.runPage()->controllerText()->text(), QStringLiteral("TOLMEK VC-6"));
    if (qEnvironmentVariableIsSet("TOLMEK_SCREENSHOT")) {
      window.resize(1024, 720);
      QTest::qWait(200);
      window.grab().save(qEnvironmentVariable("TOLMEK_SCREENSHOT"));
    }

    QVERIFY(sim.Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil(window, [&] { return window.manualPage()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 30);

    QVERIFY(sim.Command(QStringLiteral("request 125 1")).startsWith(QStringLiteral("ok")));
    access::PasswordDialog& password = window.passwordDialog();
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (!password.isVisible() || asked) return;
      asked = true;
      QCOMPARE(password.promptField()->text(), QStringLiteral("請輸入參數設置密碼"));
      password.entryField()->setText(QStringLiteral("0"));  // the simulator's default password
      password.okButton()->click();
    });
    answer.start(20);
    QVERIFY(TickUntil(window, [&] { return asked && !password.IsRunning(); }));
    answer.stop();
    // The controller took the password and switched to the parameter screen.
    QVERIFY(TickUntil(window, [&] { return window.parameterDialog()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 13);
  }

  void linksOverAPseudoTerminal() {
    Simulator sim(*dir_);
    QVERIFY2(sim.Start(), "tolmek-sim did not start");
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    window.show();
    window.connectBar()->portSelector()->setEditText(QStringLiteral("5"));
    window.connection().SerialLink();
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil(window, [&] { return window.runPage()->isVisible(); }));
    QVERIFY(sim.Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil(window, [&] { return window.manualPage()->isVisible(); }));
  }

  void stoppedSimulatorIsALostLink() {
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    {
      Simulator sim(*dir_);
      QVERIFY2(sim.Start(), "tolmek-sim did not start");
      window.connectBar()->addressSelector()->setEditText(sim.address());
      window.connection().EthernetLink();
      QVERIFY(window.controllerLink().linked());
    }
    window.PollTick();
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯"));
    QVERIFY(!window.controllerLink().linked());
  }

 private:
  std::unique_ptr<testing::TempDir> dir_;
};

QTEST_MAIN(EndToEndTest)
#include "test_e2e_app.moc"
