// End to end: the real main window over the wire client, linked to a
// tolmek-sim process over TCP and over a pseudo-terminal, following screen
// changes made from the simulator's console and answering a password
// request. Every wait is bounded.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "manual/ui/manual_page.h"
#include "params/ui/parameter_dialog.h"
#include "run/ui/run_page.h"
#include "tests/app/e2e_rig.h"

using namespace tolmek;

class EndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void linksOverTcpFollowsTheConsoleAndAnswersAPassword() {
    QVERIFY2(StartSimulator(), rig_->problem().c_str());
    app::MainWindow& window = rig_->OpenWindow(app::MainWindowOptions{false}, QSize(1024, 720));
    rig_->LinkOverTcp();
    QVERIFY(rig_->dialogs().shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil([&] { return window.runPage()->isVisible(); }));
    QCOMPARE(window.runPage()->controllerText()->text(), QStringLiteral("TOLMEK VC-6"));
    QVERIFY(Screenshot("run-page-linked"));

    QVERIFY(Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil([&] { return window.manualPage()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 30);

    testing::PasswordAnswers password(window.passwordDialog(), {QStringLiteral("0")});  // the simulator's default
    QVERIFY(Command(QStringLiteral("request 125 1")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil([&] { return password.done(); }));
    QCOMPARE(password.prompts, QStringList{QStringLiteral("請輸入參數設置密碼")});
    // The controller took the password and switched to the parameter screen.
    QVERIFY(TickUntil([&] { return window.parameterDialog()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 13);
  }

  void linksOverAPseudoTerminal() {
    QVERIFY2(StartSimulator(), rig_->problem().c_str());
    app::MainWindow& window = rig_->OpenWindow();
    QVERIFY2(rig_->LinkOverSerial(5), rig_->problem().c_str());
    QVERIFY(rig_->dialogs().shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil([&] { return window.runPage()->isVisible(); }));
    QVERIFY(Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil([&] { return window.manualPage()->isVisible(); }));
  }

  void stoppedSimulatorIsALostLink() {
    app::MainWindow& window = rig_->OpenWindow();
    QVERIFY2(StartSimulator(), rig_->problem().c_str());
    QVERIFY(rig_->LinkOverTcp());
    rig_->sim().Stop();
    window.PollTick();
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯"));
    QVERIFY(!window.controllerLink().linked());
  }

 private:
  // tolmek-sim with its serial line as COM5.
  bool StartSimulator() { return rig_->StartSimulator({"--pty", rig_->dir() / "com5"}); }
  bool TickUntil(const std::function<bool()>& condition) { return rig_->TickUntil(condition, 100); }
  QString Command(const QString& line) const { return QString::fromStdString(Console(line.toStdString())); }
};

QTEST_MAIN(EndToEndTest)
#include "test_e2e_app.moc"
