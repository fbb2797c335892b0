// The jog button: the bit it writes while held, and every way a hold ends
// clearing that bit.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "widgets/jog_button.h"

using tolmek::widgets::JogArrow;
using tolmek::widgets::JogButton;
using tolmek::widgets::JogPad;

namespace {

using Write = std::pair<std::uint32_t, bool>;
using Writes = std::vector<Write>;

// A window with the twelve buttons and a line edit to take the focus.
struct Rig {
  // The log of attempted writes, in order. It is declared before window and so destroyed after it:
  // a button that is still held when the window goes writes once more through the callback, which
  // needs this log and the flag below.
  Writes writes;
  bool failing = false;  // every write fails while set
  // Owns the pad and the line edit through Qt's parent relation; the two raw pointers below only
  // refer to them.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  JogPad* pad = nullptr;
  QLineEdit* other = nullptr;

  Rig() {
    auto* layout = new QVBoxLayout(window.get());
    // The callback keeps a pointer to this Rig, so a Rig must not be moved once built. Its return
    // value tells the button whether the write went through, and failed attempts are logged like
    // the others.
    pad = new JogPad([this](std::uint32_t address, bool on) {
      writes.emplace_back(address, on);
      return !failing;
    }, window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(pad);
    layout->addWidget(other);
    // The buttons have to be visible and the window active for focus and visibility checks to mean
    // anything. The result of the wait is ignored because some platforms never report an active
    // window.
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
  }

  // Holds the button down with the left mouse button and forgets the press.
  JogButton* Hold(int axis, JogArrow arrow) {
    JogButton* b = pad->button(axis, arrow);
    QTest::mousePress(b, Qt::LeftButton);
    writes.clear();
    return b;
  }
};

// Sends a move during which the left button counts as held down. It goes straight to the widget,
// so a point outside its rectangle, such as (-50, -50), reaches it as a dragged pointer would, and
// the effect is complete on return.
void MoveHeld(QWidget* w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

}  // namespace

// Each test works on its own buttons and compares the exact sequence of writes. Most clear the log
// after the press, so that what remains comes from the step being tested.
class JogButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void pressAndReleaseWriteTheButtonsBit_data();
  void pressAndReleaseWriteTheButtonsBit();
  void releaseEndsTheHoldByEveryPath_data();
  void releaseEndsTheHoldByEveryPath();
  void heldPointerComingBackAfterAForcedReleaseDoesNotJog();
  void pointerLeavingAndComingBackStopsAndResumes();
  void modalPromptOpeningEndsTheHold();
  void destroyingAHeldButtonClearsItsBit();
  void releaseWithoutHoldWritesNothing();
  void padFollowsTheAxisCount();
  void keyboardSpaceJogsWhileHeld();
  void holdButtonReportsWithItsFlagSet();
  void failedReleaseIsWrittenAgainUntilItGoesThrough();
  void newPressEndsTheRetryOfAnEarlierRelease();
};

// Right arrows have the even bits and left arrows the odd ones, two per axis from 304 on: X right
// is 304, X left 305, and B left, with axis 5, is 305 + 10 = 315.
void JogButtonTest::pressAndReleaseWriteTheButtonsBit_data() {
  QTest::addColumn<int>("axis");
  QTest::addColumn<bool>("left");
  QTest::addColumn<int>("bit");
  const char* letters = "XYZUAB";
  for (int axis = 0; axis < 6; ++axis) {
    const QByteArray l = QByteArray(1, letters[axis]);
    QTest::newRow(("right " + l).constData()) << axis << false << 304 + 2 * axis;
    QTest::newRow(("left " + l).constData()) << axis << true << 305 + 2 * axis;
  }
}

void JogButtonTest::pressAndReleaseWriteTheButtonsBit() {
  QFETCH(int, axis);
  QFETCH(bool, left);
  QFETCH(int, bit);
  Rig rig;
  JogButton* b = rig.pad->button(axis, left ? JogArrow::Left : JogArrow::Right);
  QCOMPARE(b->bit(), static_cast<std::uint32_t>(bit));
  QTest::mousePress(b, Qt::LeftButton);
  QVERIFY(b->jogging());
  QCOMPARE(rig.writes, (Writes{{bit, true}}));
  rig.writes.clear();
  QTest::mouseRelease(b, Qt::LeftButton);
  QVERIFY(!b->jogging());
  // Bit 305 first on every release, then the button's own bit (so the
  // left X button clears 305 twice).
  QCOMPARE(rig.writes, (Writes{{305, false}, {bit, false}}));
}

// The number selects the branch of the switch in the test below, so the two must be changed
// together.
void JogButtonTest::releaseEndsTheHoldByEveryPath_data() {
  QTest::addColumn<int>("path");
  QTest::newRow("focus moves to another field") << 0;
  QTest::newRow("window deactivated") << 1;
  QTest::newRow("pad hidden (page left)") << 2;
  QTest::newRow("button disabled") << 3;
  QTest::newRow("mouse grab lost") << 4;
  QTest::newRow("owner releases (prompt or link change)") << 5;
  QTest::newRow("button hidden") << 6;
}

void JogButtonTest::releaseEndsTheHoldByEveryPath() {
  QFETCH(int, path);
  Rig rig;
  // Hold has emptied the log, so the writes compared below come from the release alone.
  JogButton* b = rig.Hold(1, JogArrow::Right);  // Y right: bit 306
  QVERIFY(b->jogging());
  switch (path) {
    case 0:
      rig.other->setFocus(Qt::MouseFocusReason);
      if (!rig.other->hasFocus()) {  // no active window on this platform: deliver it directly
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(b, &out);
      }
      break;
    // The event is delivered directly, which makes the case independent of the window manager.
    case 1: {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(b, &deactivate);
      break;
    }
    case 2:
      rig.pad->hide();
      break;
    case 3:
      b->setEnabled(false);
      break;
    case 4: {
      QEvent ungrab(QEvent::UngrabMouse);
      QApplication::sendEvent(b, &ungrab);
      break;
    }
    case 5:
      rig.pad->ReleaseAll();
      break;
    case 6:
      b->hide();
      break;
  }
  QVERIFY(!b->jogging());
  // The button must also look released; a button still drawn as pressed would suggest that the
  // axis is moving.
  QVERIFY(!b->isDown());
  QCOMPARE(rig.writes, (Writes{{305, false}, {306, false}}));
  // The real mouse release that may still come writes nothing more.
  QTest::mouseRelease(b, Qt::LeftButton);
  QCOMPARE(rig.writes.size(), 2u);
}

void JogButtonTest::heldPointerComingBackAfterAForcedReleaseDoesNotJog() {
  Rig rig;
  JogButton* b = rig.Hold(0, JogArrow::Right);
  // The release comes from the program while the mouse button is still down, and the log is
  // emptied so that only writes caused by the moves would show.
  b->ReleaseJog();
  rig.writes.clear();
  // Still holding the mouse button: leave and come back over the button.
  MoveHeld(b, QPoint(-50, -50));
  MoveHeld(b, b->rect().center());
  // This is the difference from a pointer that merely slid off the button: after a forced release,
  // coming back does not resume the jog.
  QVERIFY(!b->jogging());
  QVERIFY(rig.writes.empty());
  QTest::mouseRelease(b, Qt::LeftButton);
  // A fresh press jogs again.
  QTest::mousePress(b, Qt::LeftButton);
  QCOMPARE(rig.writes, (Writes{{304, true}}));
  QTest::mouseRelease(b, Qt::LeftButton);
}

void JogButtonTest::pointerLeavingAndComingBackStopsAndResumes() {
  Rig rig;
  JogButton* b = rig.Hold(2, JogArrow::Left);  // Z left: bit 309
  // Leaving the button ends the jog with the same two writes as a mouse release, 305 and then 305
  // + 2 * 2 = 309. Coming back sets 309 again without a new press.
  MoveHeld(b, QPoint(-50, -50));
  QVERIFY(!b->jogging());
  QCOMPARE(rig.writes, (Writes{{305, false}, {309, false}}));
  rig.writes.clear();
  MoveHeld(b, b->rect().center());
  QVERIFY(b->jogging());
  QCOMPARE(rig.writes, (Writes{{309, true}}));
  rig.writes.clear();
  QTest::mouseRelease(b, Qt::LeftButton);
  QCOMPARE(rig.writes, (Writes{{305, false}, {309, false}}));
}

void JogButtonTest::modalPromptOpeningEndsTheHold() {
  Rig rig;
  JogButton* b = rig.Hold(3, JogArrow::Right);  // U right: bit 310
  // A real modal dialog is opened here instead of sending a single event, so the hold has to end
  // through whatever events Qt delivers in that case.
  QDialog prompt(rig.window.get());
  prompt.setModal(true);
  prompt.show();
  prompt.activateWindow();
  (void)QTest::qWaitForWindowActive(&prompt);
  // Handles events still queued after the wait, whose result is ignored as in Rig.
  QApplication::processEvents();
  QVERIFY(!b->jogging());
  QCOMPARE(rig.writes, (Writes{{305, false}, {310, false}}));
}

void JogButtonTest::destroyingAHeldButtonClearsItsBit() {
  // Declared outside the inner block, because the button's destructor still writes to it when that
  // block ends.
  Writes writes;
  {
    JogButton b(5, JogArrow::Left, [&writes](std::uint32_t a, bool on) {
      writes.emplace_back(a, on);
      return true;
    });
    b.show();
    QTest::mousePress(&b, Qt::LeftButton);
  }
  QCOMPARE(writes, (Writes{{315, true}, {305, false}, {315, false}}));
}

// Releasing or hiding an idle pad must not touch the bits, not even bit 305, which a real release
// clears first.
void JogButtonTest::releaseWithoutHoldWritesNothing() {
  Rig rig;
  rig.pad->ReleaseAll();
  rig.pad->hide();
  rig.pad->show();
  QVERIFY(rig.writes.empty());
  QVERIFY(!rig.pad->jogging());
}

void JogButtonTest::padFollowsTheAxisCount() {
  Rig rig;
  for (int count : {4, 5, 6}) {
    rig.pad->SetAxisCount(count);
    for (int axis = 0; axis < 6; ++axis) {
      // The first four axes are shown for each count, the fifth from a count of 5 and the sixth
      // only at 6.
      const bool shown = axis < 4 || (axis == 4 && count >= 5) || (axis == 5 && count == 6);
      QCOMPARE(rig.pad->button(axis, JogArrow::Left)->isVisible(), shown);
      QCOMPARE(rig.pad->button(axis, JogArrow::Right)->isVisible(), shown);
    }
  }
  QCOMPARE(rig.pad->button(0, JogArrow::Left)->text(), QStringLiteral("X"));
  QCOMPARE(rig.pad->button(5, JogArrow::Right)->text(), QStringLiteral("B"));
  QCOMPARE(rig.pad->button(4, JogArrow::Right)->accessibleName(), QStringLiteral("A 右箭頭"));
  QVERIFY(!rig.pad->button(0, JogArrow::Left)->icon().isNull());
}

void JogButtonTest::keyboardSpaceJogsWhileHeld() {
  Rig rig;
  JogButton* b = rig.pad->button(0, JogArrow::Right);
  b->setFocus();
  // Space goes through the same press and release as the mouse, so the expected writes are those
  // of a click on X right.
  QTest::keyPress(b, Qt::Key_Space);
  QVERIFY(b->jogging());
  QTest::keyRelease(b, Qt::Key_Space);
  QVERIFY(!b->jogging());
  QCOMPARE(rig.writes, (Writes{{304, true}, {305, false}, {304, false}}));
}

void JogButtonTest::holdButtonReportsWithItsFlagSet() {
  tolmek::widgets::HoldButton b(QStringLiteral("排除"));
  b.show();
  QStringList seen;
  // The slots read held() at the moment of the signal. Both signals must find it still true, so
  // the flag may be cleared only after holdEnded has been delivered; the check after the first
  // release shows that it is cleared by then.
  QObject::connect(&b, &tolmek::widgets::HoldButton::holdStarted, [&] { seen << (b.held() ? "start held" : "start"); });
  QObject::connect(&b, &tolmek::widgets::HoldButton::holdEnded, [&] { seen << (b.held() ? "end held" : "end"); });
  QTest::mousePress(&b, Qt::LeftButton);
  QTest::mouseRelease(&b, Qt::LeftButton);
  QVERIFY(!b.held());
  QTest::mousePress(&b, Qt::LeftButton);
  // The second hold ends by hiding instead of a mouse release and must report in the same way.
  b.hide();
  QCOMPARE(seen, (QStringList{"start held", "end held", "start held", "end held"}));
}


void JogButtonTest::failedReleaseIsWrittenAgainUntilItGoesThrough() {
  Rig rig;
  JogButton* b = rig.Hold(0, JogArrow::Right);
  const std::uint32_t bit = b->bit();
  rig.failing = true;
  // The jog counts as ended at once although the write failed; releasePending is what remembers
  // that the bit may still be set.
  QTest::mouseRelease(b, Qt::LeftButton);
  QVERIFY(!b->jogging());
  QVERIFY(b->releasePending());
  // While the line fails the release keeps being written.
  QTRY_VERIFY_WITH_TIMEOUT(rig.writes.size() >= 6, 2000);
  rig.failing = false;
  QTRY_VERIFY_WITH_TIMEOUT(!b->releasePending(), 2000);
  QCOMPARE(rig.writes.back(), (Write{bit, false}));
  const std::size_t written = rig.writes.size();
  // Three retry intervals give a timer that was left running time to show itself as an extra
  // write.
  QTest::qWait(3 * JogButton::kReleaseRetryMs);
  QCOMPARE(rig.writes.size(), written);  // nothing more once it went through
}

void JogButtonTest::newPressEndsTheRetryOfAnEarlierRelease() {
  Rig rig;
  JogButton* b = rig.Hold(1, JogArrow::Left);
  rig.failing = true;
  // Leaves a failed release waiting for its retry. The line then works again and the log is
  // emptied before the new press.
  QTest::mouseRelease(b, Qt::LeftButton);
  QVERIFY(b->releasePending());
  rig.failing = false;
  rig.writes.clear();
  QTest::mousePress(b, Qt::LeftButton);
  QVERIFY(!b->releasePending());
  QCOMPARE(rig.writes, (Writes{{b->bit(), true}}));
  // Outlasts several retry intervals. A retry that survived the press would clear the bit while
  // the button is held and stop the axis under the operator's finger.
  QTest::qWait(3 * JogButton::kReleaseRetryMs);
  QCOMPARE(rig.writes, (Writes{{b->bit(), true}}));  // the held bit is not cleared behind the operator's back
  QTest::mouseRelease(b, Qt::LeftButton);
}

// Supplies a main that creates the QApplication and runs the slots. The moc include has to follow
// the class, since this file declares a Q_OBJECT class itself.
QTEST_MAIN(JogButtonTest)
#include "jog_button_test.moc"
