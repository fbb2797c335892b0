/*
 * Drives the main window against a simulated controller and checks what one poll does to the
 * pages, the shared state and the traffic. A typical test links through Rig, sets registers,
 * floats or positions in the controller, calls PollTick() directly and then looks at the widgets
 * and the recorded calls. Linking by itself leaves the screen code at 10 with the pages hidden;
 * the page for the controller's screen register follows on the next tick. Linking and ticking are
 * both recorded, so ClearCalls() has to stand after the setup and before the ticks whose calls are
 * counted.
 */
#include <QApplication>
// The shell: captions, pages, the screen switch and the poll's duties.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "alarm/ui/alarm_page.h"
#include "app/connect_bar.h"
#include "manual/ui/manual_page.h"
#include "params/ui/parameter_dialog.h"
#include "widgets/position_fields.h"
#include "editor/ui/program_editor_page.h"
#include "run/ui/run_page.h"
#include "widgets/teach_speed.h"
#include "prompts/ui/warning_dialog.h"
#include "app_rig.h"

using namespace tolmek;
using testing::Rig;

namespace {

// A widget counts as visible only when its window is visible too, so this is true for any window
// that was not shown. Tests that rely on it call show() first.
bool AllPagesHidden(const app::MainWindow& window) {
  for (QWidget* page : window.Pages()) {
    if (page->isVisible()) return false;
  }
  return true;
}

// Axes are numbered from 0 in the order X, Y, Z, U, A, B, so 3 is the rotary axis U. The text can
// be read even when the window was never shown.
QString RunField(const Rig& rig, int axis) { return rig.window->runPage()->positions()->field(axis)->text(); }

}  // namespace

// Each test has its own Rig and thus its own window and controller, while the serial directory is
// shared by the whole run.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // After a page change the shown page has the keyboard, not the connect
  // bar's port selector, where a stray key would overwrite the port.
  void shownPageTakesTheFocus() {
    Rig rig;
    rig.window->show();
    // Qt reports no focus widget while the application has no active window, so without this wait
    // the focus checks would fail or prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    // Puts the focus where it must not stay, so that the page change has to move it.
    rig.window->connectBar()->portSelector()->setFocus();
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, contract::kScreenManual);
    rig.window->PollTick();
    QVERIFY(rig.window->manualPage()->isVisible());
    QVERIFY(!rig.window->connectBar()->portSelector()->hasFocus());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    // The page may keep the focus itself or hand it to one of its child widgets; both keep keys
    // away from the connect bar.
    QVERIFY(focus == rig.window->manualPage() || rig.window->manualPage()->isAncestorOf(focus));
  }

  // Qt Test runs this before the first test function, although it is declared after one. The
  // configuration files go under the same directory, so a file written by one test is still there
  // for the next.
  void initTestCase() { testing::UseTestSerialDirectory(serialDir_); }

  void startsUnlinkedWithEveryPageHidden() {
    Rig rig;
    rig.window->show();
    app::MainWindow& w = *rig.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-未鏈接"));
    QVERIFY(AllPagesHidden(w));
    // Guards the loops over Pages() as well: with an empty list AllPagesHidden() would be true and
    // the geometry check would compare nothing.
    QCOMPARE(w.Pages().size(), 8);
    QVERIFY(w.openFileButton()->isVisible());
    QCOMPARE(w.openFileButton()->text(), QStringLiteral("打開文件"));
    QCOMPARE(w.welcomeLabel()->text(), QStringLiteral("歡迎使用Varnis全自動繞線系統"));
    QCOMPARE(w.welcomeLabel()->font().pixelSize(), 20);
    QCOMPARE(w.aboutAction()->text(), QStringLiteral("关于 Tolmek(&A)..."));
    QCOMPARE(w.connectBar()->portSelector()->currentText(), QStringLiteral("1"));
    QCOMPARE(w.connectBar()->addressSelector()->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(int(w.state().screenCode), 10);
    const QRect client = w.centralWidget()->rect();
    // The pages share one rectangle, 35 pixels below the top and 10 in from the other edges. A
    // client area of 1000 by 700 gives each page 980 by 655 at (10, 35).
    for (QWidget* page : w.Pages()) QCOMPARE(page->geometry(), client.adjusted(10, 35, -10, -10));
    // The IO names were loaded at start; without a file the defaults were written.
    QVERIFY(QFile::exists(QString::fromStdString(serialDir_.File("config/tolmek/smccustomfile2018.dat"))));
    QCOMPARE(QString::fromStdString(w.state().ioNames.InputNameUtf8(32)), QStringLiteral("輸入32"));
    // Clears what was recorded so far; a tick without a link must then not reach the controller at
    // all.
    rig.controller.ClearCalls();
    w.PollTick();
    QVERIFY(rig.controller.Calls().empty());
  }

  void linkThenFirstTickShowsTheRunPage() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    app::MainWindow& w = *rig.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QCOMPARE(w.runPage()->controllerText()->text(), QStringLiteral("TOLMEK VC-6"));
    QVERIFY(AllPagesHidden(w));  // the page follows on the first tick
    w.PollTick();
    // No screen register was set in this test, so 11 is what the simulated controller reports by
    // default.
    QCOMPARE(int(w.state().screenCode), 11);
    QVERIFY(w.runPage()->isVisible());
    QVERIFY(w.openFileButton()->isVisible());
  }

  void sameScreenTwiceRunsTheEntryActionsOnce() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 13);
    // The link setup reads the parameter block too, so without this the counts below would include
    // that read.
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QVERIFY(rig.window->parameterDialog()->isVisible());
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, contract::kBlockParameters), 1);
    // The register still holds 13. A tick loads the block only when the screen code changes, so
    // two further ticks must leave the count at 1.
    rig.window->PollTick();
    rig.window->PollTick();
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, contract::kBlockParameters), 1);
    QVERIFY(rig.window->parameterDialog()->isVisible());
  }

  void parameterScreensKeepTheirLoadAndTab() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    app::ParameterDialog& dialog = *rig.window->parameterDialog();
    rig.controller.SetRegister(contract::kRegScreenCode, 25);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    // Entering by screen 25 from outside the parameter screens selects tab 5.
    QCOMPARE(dialog.currentTab(), 5);
    // Stands for the operator's own choice. The moves from 25 to 13 and back stay within the
    // parameter screens, so they must neither select a tab nor read the block again.
    dialog.SelectTab(1);
    rig.controller.SetRegister(contract::kRegScreenCode, 13);
    rig.window->PollTick();
    rig.controller.SetRegister(contract::kRegScreenCode, 25);
    rig.window->PollTick();
    QCOMPARE(dialog.currentTab(), 1);
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, contract::kBlockParameters), 1);
    // Back on the run screen the block is read again.
    rig.controller.SetRegister(contract::kRegScreenCode, 11);
    rig.window->PollTick();
    // The calls were cleared only once, before the first tick, so 2 means a single further read on
    // leaving.
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, contract::kBlockParameters), 2);
  }

  void lostLink_data() {
    QTest::addColumn<bool>("emptyReply");
    QTest::newRow("error status") << false;
    QTest::newRow("empty reply") << true;
  }
  // One failed query of register 450 is enough to end the link, whether it returns an error status
  // or an empty reply. A failed position query, by contrast, only changes the field shown.
  void lostLink() {
    QFETCH(bool, emptyReply);
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QVERIFY(rig.window->runPage()->isVisible());
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    fault.command = "?modbus_reg(450)";
    fault.status = link::ERR_TIMEOUT;
    fault.emptyReply = emptyReply;
    rig.controller.AddFault(fault);
    // Any value other than 50 would do; it makes sure that the 50 checked below was written when
    // the link was lost.
    rig.window->state().lastSystemState = 3;
    rig.window->PollTick();
    app::MainWindow& w = *rig.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯"));
    QVERIFY(!w.controllerLink().linked());
    QCOMPARE(rig.library.openHandles(), std::size_t{0});
    QVERIFY(AllPagesHidden(w));
    QVERIFY(w.openFileButton()->isVisible());
    QCOMPARE(int(w.state().screenCode), 10);
    QCOMPARE(int(w.state().lastSystemState), 50);
    // After the loss the poll must go quiet: the next tick makes no calls and does not try to link
    // again.
    rig.controller.ClearCalls();
    w.PollTick();
    QVERIFY(rig.controller.Calls().empty());
  }

  void positionsOnTheRunPage_data() {
    QTest::addColumn<float>("u");
    QTest::addColumn<QString>("shown");
    // Whole turns are taken off: 725.5 - 2 * 360 = 5.5. A negative angle is brought up by a turn,
    // so -90.5 becomes 269.5.
    QTest::newRow("725.5") << 725.5f << "5.5";
    QTest::newRow("-90.5") << -90.5f << "269.5";
    // The edge of the fold: a full negative turn is shown as 360.0, not as 0.0.
    QTest::newRow("-360") << -360.0f << "360.0";
    QTest::newRow("359.9") << 359.9f << "359.9";
    QTest::newRow("0") << 0.0f << "0.0";
  }
  void positionsOnTheRunPage() {
    QFETCH(float, u);
    QFETCH(QString, shown);
    Rig rig;
    QVERIFY(rig.Link());
    rig.controller.SetPosition(0, 12.3456f);
    rig.controller.SetPosition(3, u);
    rig.window->PollTick();
    QCOMPARE(RunField(rig, 3), shown);
    // Linear axes are not folded and have three decimals, so 12.3456 is rounded to 12.346; the U
    // axis has one.
    QCOMPARE(RunField(rig, 0), QStringLiteral("12.346"));
  }

  void failedPositionReadShowsTheFailureValue() {
    Rig rig;
    QVERIFY(rig.Link());
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    // Only the query for axis 0 fails. Axis 1 gets a real position, to show that the tick goes on
    // to the remaining axes.
    fault.command = "?MPOS(0)";
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.controller.SetPosition(1, 2.0f);
    rig.window->PollTick();
    // The failure value is 2^32, written with the three decimals of a linear axis.
    QCOMPARE(RunField(rig, 0), QStringLiteral("4294967296.000"));
    QCOMPARE(RunField(rig, 1), QStringLiteral("2.000"));
  }

  void axisCountHidesAndSkipsAxes_data() {
    QTest::addColumn<int>("axes");
    QTest::addColumn<bool>("aShown");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("4") << 4 << false << false;
    QTest::newRow("5") << 5 << true << false;
    QTest::newRow("6") << 6 << true << true;
  }
  // An axis the machine lacks must lose both its field and its label, and its position must not be
  // queried either.
  void axisCountHidesAndSkipsAxes() {
    QFETCH(int, axes);
    QFETCH(bool, aShown);
    QFETCH(bool, bShown);
    Rig rig(axes);
    rig.window->show();
    QVERIFY(rig.Link());
    QCOMPARE(int(rig.window->state().axisCount), axes);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    app::PositionFields& fields = *rig.window->runPage()->positions();
    QCOMPARE(fields.field(4)->isVisible(), aShown);
    QCOMPARE(fields.label(4)->isVisible(), aShown);
    QCOMPARE(fields.field(5)->isVisible(), bShown);
    QCOMPARE(fields.label(5)->isVisible(), bShown);
    QCOMPARE(rig.QueriesOf("?MPOS(4)"), aShown ? 1 : 0);
    QCOMPARE(rig.QueriesOf("?MPOS(5)"), bShown ? 1 : 0);
    // Axis 3 exists in every row, so this count shows that positions were queried in this tick and
    // that the zeros above are not due to a tick without queries.
    QCOMPARE(rig.QueriesOf("?MPOS(3)"), 1);
  }

  void teachSpeedStepsTowardsTheOperatorsChoice() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 30);
    // The register counts from 1 and the selector from 0, so speed 1 is index 0 and the later
    // choice of index 2 asks for speed 3.
    rig.controller.SetRegister(contract::kRegTeachSpeed, 1);
    rig.window->PollTick();
    app::TeachSpeedSelector& selector = *rig.window->manualPage()->teachSpeed();
    QCOMPARE(selector.currentIndex(), 0);
    rig.controller.ClearCalls();
    selector.setCurrentIndex(2);  // the operator picks "高速"
    rig.window->PollTick();
    // This 30 is a command number and has nothing to do with screen code 30. Each tick posts it
    // once while the register differs from the choice.
    QCOMPARE(rig.Posted(30), 1);
    // The test plays the controller's part and moves the register itself: at 1 and at 2 a tick
    // posts one command each, and at 3 the choice is reached.
    rig.controller.SetRegister(contract::kRegTeachSpeed, 2);
    rig.window->PollTick();
    QCOMPARE(rig.Posted(30), 2);
    rig.controller.SetRegister(contract::kRegTeachSpeed, 3);
    rig.window->PollTick();
    rig.window->PollTick();
    // Two ticks at the wanted speed add nothing, so the count stays at 2.
    QCOMPARE(rig.Posted(30), 2);
    QCOMPARE(selector.currentIndex(), 2);
    QCOMPARE(selector.currentText(), QStringLiteral("高速"));
  }

  void teachSpeedFollowsTheController() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 100);
    rig.controller.SetRegister(contract::kRegTeachSpeed, 2);
    rig.window->PollTick();
    app::TeachSpeedSelector& selector = *rig.window->alarmPage()->teachSpeed();
    QCOMPARE(selector.currentIndex(), 1);  // taken on entry
    // Here the controller changes the speed and the operator has picked nothing, so the selector
    // has to follow. Posting a command would work against the controller's own change.
    rig.controller.SetRegister(contract::kRegTeachSpeed, 3);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(selector.currentIndex(), 2);
    // The remembered index moves along with the selection, so that the next tick does not take the
    // new index for an operator's choice.
    QCOMPARE(selector.remembered(), 2);
    QCOMPARE(rig.Posted(30), 0);
  }

  void fileCommandHandshake() {
    Rig rig;
    QVERIFY(rig.Link());
    app::SharedState& state = rig.window->state();
    // A value other than 0 that is met before any 0 was read does not latch. It is overwritten
    // with 0 and the latch stays Unseen.
    rig.controller.SetRegister(contract::kRegFileCommandHandshake, 5);
    rig.window->PollTick();
    QCOMPARE(rig.controller.Register(contract::kRegFileCommandHandshake), std::uint16_t{0});
    QCOMPARE(state.fileCommandLatch, app::FileCommandLatch::Unseen);
    rig.window->PollTick();  // reads the 0 just written
    QCOMPARE(state.fileCommandLatch, app::FileCommandLatch::Armed);
    // The same kind of value now counts, because a 0 was read first: Unseen, then Armed, then
    // Latched.
    rig.controller.SetRegister(contract::kRegFileCommandHandshake, 7);
    rig.window->PollTick();
    QCOMPARE(state.fileCommandLatch, app::FileCommandLatch::Latched);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    // Once latched, the register is neither read nor written again, which is why the 7 stays in
    // place.
    QCOMPARE(rig.ReadsOf(sim::CallKind::GetRegisters, contract::kRegFileCommandHandshake), 0);
    QCOMPARE(rig.controller.Register(contract::kRegFileCommandHandshake), std::uint16_t{7});
    // A new link keeps the latch.
    QVERIFY(rig.Link());
    // The latch lives in the window's shared state and outlasts a link, unlike the screen code,
    // which linking resets.
    QCOMPARE(state.fileCommandLatch, app::FileCommandLatch::Latched);
  }

  void homingScreenPostsTheHeartbeatEveryTick() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    // Shows the run page first, so that the homing screen has a page to hide.
    rig.window->PollTick();
    rig.controller.SetRegister(contract::kRegScreenCode, 26);
    rig.controller.ClearCalls();
    for (int i = 0; i < 3; ++i) rig.window->PollTick();
    // Three ticks on an unchanged screen give three posts, so the heartbeat belongs to the tick
    // and not to the entry into the screen.
    QCOMPARE(rig.Posted(232), 3);
    QVERIFY(AllPagesHidden(*rig.window));
    QVERIFY(!rig.window->openFileButton()->isVisible());
  }

  void editorDuties() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 32);
    // 49 is the one value of this register that is answered with command 281; the end of the test
    // sends another value.
    rig.controller.SetRegister(contract::kRegEditorRequest, 49);
    rig.controller.SetRegister(contract::kRegTestRunAsk, 1);
    // Both bytes are set on purpose: the shared state keeps 1, while the editor's running value
    // keeps the full 0x0101.
    rig.controller.SetRegister(contract::kRegEditorLock, 0x0101);
    // Gives the axes 1.5, 2.5 and so on up to 6.5, so a swapped axis would show in the status
    // line. U, at 4.5, is written in degrees with one decimal.
    for (int axis = 0; axis < 6; ++axis) rig.controller.SetPosition(axis, 1.5f + axis);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    app::ProgramEditorPage& editor = *rig.window->editorPage();
    QVERIFY(editor.isVisible());
    QCOMPARE(rig.Posted(281), 1);
    QVERIFY(editor.testRunScheduled());
    QCOMPARE(rig.controller.Register(contract::kRegTestRunAsk), std::uint16_t{0});
    QCOMPARE(int(rig.window->state().editorLock), 1);
    QCOMPARE(editor.runningValue(), 0x0101);
    QCOMPARE(editor.statusLine()->text(),
             QStringLiteral("工件座標 X:1.500mm Y:2.500mm Z:3.500mm U:4.5° A:5.500mm B:6.500mm"));
    // The tick only schedules the test run. It starts later from the event loop, which this macro
    // keeps running for up to 2 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(editor.testRunStarts(), 1, 2000);
    // Any other value of register 106 is answered by writing 0.
    rig.controller.SetRegister(contract::kRegEditorRequest, 3);
    rig.window->PollTick();
    QCOMPARE(rig.controller.Register(contract::kRegEditorRequest), std::uint16_t{0});
    // The count still includes the first tick's post, so 1 means that the value 3 posted nothing.
    QCOMPARE(rig.Posted(281), 1);
  }

  void parameterScreensShowMachineCoordinates() {
    Rig rig(5);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 14);
    const float values[5] = {1.234f, -2.0f, 3.5f, 725.25f, 9.999f};
    // A float takes two 16-bit registers, so axis i starts 2 * i after the base; axis 3 is at an
    // offset of 6.
    for (int i = 0; i < 5; ++i) rig.controller.SetFloat(contract::kFloatMachineCoordinates + 2 * i, values[i]);
    rig.window->PollTick();
    app::PositionFields& fields = *rig.window->parameterDialog()->workpieceZero()->machineCoordinates();
    QCOMPARE(fields.field(0)->text(), QStringLiteral("1.23"));
    QCOMPARE(fields.field(1)->text(), QStringLiteral("-2.00"));
    // 725.25 lies exactly halfway between 725.2 and 725.3, and the expected text has the even
    // digit.
    QCOMPARE(fields.field(3)->text(), QStringLiteral("725.2"));  // not folded
    QCOMPARE(fields.field(4)->text(), QStringLiteral("10.00"));
    // The machine has five axes, so the sixth field stays empty and does not show a zero.
    QVERIFY(fields.field(5)->text().isEmpty());
  }

  void testRunWarningIsKeptInTheTickThatRaisedIt() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegScreenCode, 32);
    rig.window->PollTick();
    // Set directly, as if a test run were waiting. With status 2 in the controller the next tick
    // has to raise the warning.
    rig.window->state().testRunPending = 4;
    rig.controller.SetRegister(contract::kRegTestRunStatus, 2);
    rig.controller.ClearCalls();
    app::WarningDialog& warning = rig.window->warningDialog();
    // The second function runs while the dialog raised by the first is up, so PollTick() is
    // entered again before the outer call has returned. The shared state must stand up to such
    // nested ticks.
    testing::WhileOpen([&] { rig.window->PollTick(); },
                       [&] {
                         QVERIFY(warning.isVisible());
                         QCOMPARE(warning.number(), 30);
                         QCOMPARE(warning.messageLabel()->text(), QStringLiteral("試運行中，請稍後。。。"));
                         QVERIFY(warning.stopButton()->isVisible());
                         rig.window->PollTick();  // still running: stays open
                         QVERIFY(warning.isVisible());
                         // Status 0 ends the run. The nested tick closes the dialog, and that lets
                         // the outer tick finish.
                         rig.controller.SetRegister(contract::kRegTestRunStatus, 0);
                         rig.window->PollTick();  // finished: request 0 closes it
                         QVERIFY(!warning.IsOpen());
                       });
    QCOMPARE(rig.window->state().testRunPending, app::kTestRunNone);
    // A warning that closes because the run has finished must not post command 21.
    QCOMPARE(rig.Posted(21), 0);
  }

 private:
  // One directory for the whole run. As a member it outlives the Rigs, which are local to the
  // tests.
  testing::TempDir serialDir_;
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
