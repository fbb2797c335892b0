// End to end: the real main window over the wire client against a
// tolmek-sim process. A production run reaches its target and raises alarm
// 340, cleared with "退出報警"; the manual page jogs X while the button is
// held and positions to a typed point; the IO test screen follows an input
// set from the console and switches an output by its lamp. Every wait is
// bounded.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "alarm/ui/alarm_page.h"
#include "io/ui/io_test_dialog.h"
#include "app/main_window.h"
#include "manual/ui/manual_page.h"
#include "widgets/position_fields.h"
#include "run/ui/run_page.h"
#include "tests/app/e2e_rig.h"
#include "widgets/jog_button.h"

using namespace tolmek;

namespace {

// Reads the window's cached position of axis 0 and asks the controller nothing, so the jog test
// polls the window just before each reading that it compares.
float X(app::MainWindow& window) { return window.state().positionCache[0]; }

}  // namespace

// The tests act as an operator would, with clicks, holds and typed keys, and check the outcome
// from two sides: on the pages of the window, and through Console, whose replies come from the
// simulator. TickUntil polls the window until its condition holds, so a page change is seen only
// after the window has followed the controller.
class ScreensEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void productionTargetRaisesAlarm340AndLeavingItReturns() {
    app::MainWindow& w = rig_->window();
    QVERIFY(Console("reg 29 1").starts_with("ok"));  // target: one piece
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("復位")), Qt::LeftButton);
    // The start button is clicked only once the simulator reports state 1, since the reset takes
    // some time and a start sent during it would test something else.
    QVERIFY(TickUntil([&] { return Console("status").find("state 1") != std::string::npos; }));
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("啟動")), Qt::LeftButton);
    QTreeWidget* list = w.alarmPage()->alarmList();
    // Waits for the page and for a row in it, because the next lines read row 0 and
    // topLevelItem(0) is null in an empty list.
    QVERIFY2(TickUntil([&] { return w.alarmPage()->isVisible() && list->topLevelItemCount() > 0; }),
             Console("status").c_str());
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("340"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("產量到達報警"));
    Screenshot("alarm");
    // The cause stays until the target no longer holds; then the button clears it.
    QTest::mouseClick(w.alarmPage()->leaveAlarmButton(), Qt::LeftButton);
    // Register 29 still holds 1 here. The five polls give the window time to follow the controller
    // if the click had ended the alarm, so a page that is still visible afterwards means the alarm
    // held.
    for (int i = 0; i < 5; ++i) w.PollTick();
    QVERIFY2(w.alarmPage()->isVisible(), Console("status").c_str());
    QVERIFY(Console("reg 29 0").starts_with("ok"));
    QTest::mouseClick(w.alarmPage()->leaveAlarmButton(), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.runPage()->isVisible(); }));
    QVERIFY(Console("bit 340").find("0") != std::string::npos);
  }

  void manualJogsWhileHeldAndPositionsToATypedPoint() {
    app::MainWindow& w = rig_->window();
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("手動操作")), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.manualPage()->isVisible(); }));
    app::ManualPage* page = w.manualPage();
    widgets::JogButton* xRight = page->jogPad()->button(0, widgets::JogArrow::Right);
    // Brings the cached position up to date, so that start is where the axis stands before the
    // press.
    w.PollTick();
    const float start = X(w);
    QTest::mousePress(xRight, Qt::LeftButton);
    // The button stays down during these polls; the axis has to travel more than 1.0 from where it
    // stood.
    QVERIFY2(TickUntil([&] { return X(w) > start + 1.0f; }), Console("status").c_str());
    QTest::mouseRelease(xRight, Qt::LeftButton);
    QVERIFY(Console("bit 304").find("0") != std::string::npos);
    w.PollTick();
    // The value is taken after a poll that follows the release. A second poll 300 ms later must
    // give exactly the same number, so an axis still creeping would show.
    const float stopped = X(w);
    QTest::qWait(300);
    w.PollTick();
    QCOMPARE(X(w), stopped);  // no longer moving once released

    const QStringList target = {"20", "15", "5", "0", "0", "0"};
    for (int axis = 0; axis < 6; ++axis) {
      // The entry may already hold a loaded set position, and typed keys would be added to that
      // text.
      page->setpointEntry(axis)->clear();
      QTest::keyClicks(page->setpointEntry(axis), target[axis]);
    }
    page->speedEntry()->clear();
    QTest::keyClicks(page->speedEntry(), "100");
    QTest::mouseClick(page->positionButton(), Qt::LeftButton);
    // Reads the shown texts rather than the cache, so the wait also covers the three decimals of
    // the fields.
    QVERIFY2(TickUntil([&] { return page->positions()->field(0)->text() == QStringLiteral("20.000") &&
                                       page->positions()->field(1)->text() == QStringLiteral("15.000") &&
                                       page->positions()->field(2)->text() == QStringLiteral("5.000"); }),
             Console("status").c_str());
    Screenshot("manual");
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.runPage()->isVisible(); }));
  }

  void ioTestFollowsAnInputAndSwitchesAnOutputByItsLamp() {
    app::MainWindow& w = rig_->window();
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("I/O測試")), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.ioTestDialog()->isVisible(); }));
    app::IoTestDialog* io = w.ioTestDialog();
    QVERIFY(io->timer().isActive());
    QVERIFY(Console("input 33 1").starts_with("ok"));
    // The dialog has a timer of its own, checked as active above. These waits therefore only run
    // the event loop and never poll the window.
    QVERIFY(QTest::qWaitFor([&] { return io->inputLamp(33)->lamp() == io::Lamp::On; }, 3000));
    // The neighbouring lamp must stay off, which shows that input 33 is not drawn one place too
    // far.
    QCOMPARE(io->inputLamp(34)->lamp(), io::Lamp::Off);
    QVERIFY(Console("input 33 0").starts_with("ok"));
    QVERIFY(QTest::qWaitFor([&] { return io->inputLamp(33)->lamp() == io::Lamp::Off; }, 3000));
    QTest::mouseClick(io->outputLamp(40), Qt::LeftButton);
    QVERIFY(Console("bit 20040").find("1") != std::string::npos);
    QVERIFY(QTest::qWaitFor([&] { return io->outputLamp(40)->lamp() == io::Lamp::On; }, 3000));
    Screenshot("iotest");
    QTest::mouseClick(io->exitButton(), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return w.runPage()->isVisible(); }));
  }

 private:
  void Start() override {
    // Speed 10 shortens the waits by running machine time ten times as fast as the clock. If the
    // start fails, the message is the rig's own account of the problem.
    QVERIFY2(rig_->StartLinked({"--speed", "10"}, QSize(1024, 720)), rig_->problem().c_str());
  }
};

QTEST_MAIN(ScreensEndToEndTest)
#include "screens_e2e_test.moc"
