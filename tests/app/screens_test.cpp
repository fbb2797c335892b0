// The alarm, input wait, manual and IO test pages in the main window,
// driven by clicks and typed text against the in-process controller (a
// passive register store, so that every value is the test's own).
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "alarm/ui/alarm_page.h"
#include "alarm/ui/input_wait_page.h"
#include "io/ui/io_test_dialog.h"
#include "manual/ui/manual_page.h"
#include "widgets/position_fields.h"
#include "run/ui/run_page.h"
#include "widgets/teach_speed.h"
#include "prompts/ui/warning_dialog.h"
#include "app_rig.h"
#include "io/io_names_storage.h"
#include "params/parameter_block.h"
#include "text/gbk.h"
#include "widgets/jog_button.h"
#include "widgets/typing_limit.h"

using namespace tolmek;
using testing::Rig;
using widgets::JogArrow;

namespace {

namespace c = contract;

using Write = std::pair<std::uint32_t, std::uint32_t>;  // bit, value

// Single-bit writes (jog bits) in the order they were sent.
std::vector<Write> BitWrites(const Rig& rig) {
  std::vector<Write> out;
  for (const auto& call : rig.controller.Calls()) {
    if (call.kind != sim::CallKind::SetBits) continue;
    // A request that covers several bits becomes one entry for each bit: a call starting at 250
    // with the values 1 and 0 gives {250, 1} and {251, 0}.
    for (std::size_t i = 0; i < call.values.size(); ++i)
      out.emplace_back(call.start + static_cast<std::uint32_t>(i), call.values[i]);
  }
  return out;
}

// Joins number and text with one space. An alarm without a text therefore ends in that space, as
// in "331 ", and the expected lists have to be written the same way.
QStringList Rows(const QTreeWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1);
  return rows;
}

// Types any text, one key event a character (QTest::keyClicks takes only
// ASCII).
void Type(QWidget* w, const QString& text) {
  // The key code is unknown, so the field can only go by the text of the event. sendEvent returns
  // after the widget has handled it, so any limit on the text has been applied to one character
  // before the next is sent. Each QChar is sent alone, which suits the names used here, where
  // every character is a single QChar.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// Hold and Let are the two halves of a click, kept apart so that a test can look at the controller
// while the button is down. Several tests leave out Let on purpose: there the window itself has to
// end the hold.
void Hold(QWidget* button) { QTest::mousePress(button, Qt::LeftButton); }
void Let(QWidget* button) { QTest::mouseRelease(button, Qt::LeftButton); }

}  // namespace

// Each test builds its own Rig, so registers, bits, recorded calls and scripted dialog answers
// start afresh. The usual course is to set the controller's values, link, show the window, and
// bring up a screen with TickOn; values that a page loads on entry must be in place before that.
// ClearCalls then drops the traffic so far, so that Posted and BitWrites cover only the action
// under test.
class ScreensTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this once before the first test, so the directory is set before any Rig is built.
  void initTestCase() { testing::UseTestSerialDirectory(dir_); }

  // ---- alarm page ----

  void alarmListMergesTickByTickWithoutRebuilding() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    app::AlarmPage* page = rig.window->alarmPage();
    rig.controller.SetBit(345, true);
    rig.controller.SetBit(363, true);
    rig.TickOn(c::kScreenAlarm);
    QVERIFY(page->isVisible());
    QCOMPARE(Rows(page->alarmList()), (QStringList{"345 X軸伺服告警", "363 斷線報警"}));
    // Kept so that it can be compared by address. A rebuilt list could show the same text but
    // would hold new items. The row stands at index 0 now and at index 1 once 331 has been put in
    // front of it.
    QTreeWidgetItem* servo = page->alarmList()->topLevelItem(0);
    // One alarm goes and two come between two polls, one ahead of the row that stays and one
    // behind it, so a single merge has to remove, insert and append. 331 and 399 show an empty
    // type.
    rig.controller.SetBit(363, false);
    rig.controller.SetBit(331, true);
    rig.controller.SetBit(399, true);
    rig.window->PollTick();
    QCOMPARE(Rows(page->alarmList()), (QStringList{"331 ", "345 X軸伺服告警", "399 "}));
    QCOMPARE(page->alarmList()->topLevelItem(1), servo);  // the row that stayed is the same row
    // A failed read keeps the rows.
    sim::Fault fault;
    // Only the bit read that starts at 330 times out, and only once: the fault is spent by the
    // next poll, and the poll after it reads normally.
    fault.kind = sim::CallKind::GetBits;
    fault.start = 330;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    // The alarm ends while the read fails, so the list may not know of it yet: 331, 345 and 399
    // stay. The second poll reads the bits again and drops 345.
    rig.controller.SetBit(345, false);
    rig.window->PollTick();
    QCOMPARE(page->alarmList()->topLevelItemCount(), 3);
    rig.window->PollTick();
    QCOMPARE(Rows(page->alarmList()), (QStringList{"331 ", "399 "}));
  }

  void alarmListColumnsAndButton() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenAlarm);
    app::AlarmPage* page = rig.window->alarmPage();
    QTreeWidget* list = page->alarmList();
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("ID"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("報警類型"));
    // The first column takes a quarter of the viewport. One pixel either way is allowed for
    // rounding: with a width of 402 the division gives 100, and 99 to 101 pass.
    QVERIFY(qAbs(list->columnWidth(0) - list->viewport()->width() / 4) <= 1);
    QCOMPARE(page->leaveAlarmButton()->text(), QStringLiteral("退出報警"));
    rig.controller.ClearCalls();
    QTest::mouseClick(page->leaveAlarmButton(), Qt::LeftButton);
    QCOMPARE(rig.Posted(c::kCmdLeaveAlarm), 1);
  }

  void alarmPageJogWritesItsBit() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenAlarm);
    rig.controller.ClearCalls();
    // The pad is addressed by axis index and arrow. The right arrows start at bit 304 and go up by
    // two for each axis, so axis 1 has 304 + 2 = 306.
    widgets::JogButton* yRight = rig.window->alarmPage()->jogPad()->button(1, JogArrow::Right);
    Hold(yRight);
    QVERIFY(rig.controller.Bit(306));
    Let(yRight);
    // The press writes one bit. The release writes two: first 305 to 0, then the button's own bit
    // to 0. The order is part of the comparison.
    QCOMPARE(BitWrites(rig), (std::vector<Write>{{306, 1}, {305, 0}, {306, 0}}));
    QVERIFY(!rig.controller.Bit(306));
  }

  void alarmPageAxisCount() {
    // With four axes the indices 0 to 3 are in use, so the controls of 4 and 5 must be hidden. The
    // last check, on axis 3, shows that the page itself is up; without it the others would also
    // pass on a hidden page.
    Rig rig(4);
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenAlarm);
    app::AlarmPage* page = rig.window->alarmPage();
    QVERIFY(!page->jogPad()->button(4, JogArrow::Left)->isVisible());
    QVERIFY(!page->jogPad()->button(5, JogArrow::Right)->isVisible());
    QVERIFY(!page->positions()->field(4)->isVisible());
    QVERIFY(page->jogPad()->button(3, JogArrow::Right)->isVisible());
  }

  // ---- jog safety in the window ----

  void jogEndsWhenAPromptOpens() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    widgets::JogButton* xRight = rig.window->manualPage()->jogPad()->button(0, JogArrow::Right);
    Hold(xRight);
    QVERIFY(rig.controller.Bit(304));
    rig.controller.SetRegister(c::kRegWarningNumber, 4);
    rig.controller.SetRegister(c::kRegPromptRequest, c::kPromptWarning);
    // The poll opens the prompt and returns only when the prompt closes. The checks therefore run
    // in the second function, while the prompt is open, and that function has to reject the dialog
    // or the poll would not come back.
    testing::WhileOpen([&] { rig.window->PollTick(); },
                       [&] {
                         // No mouse release has been sent, so it is the opening of the prompt that
                         // ended the jog and cleared the bit.
                         QVERIFY(!xRight->jogging());
                         QVERIFY(!rig.controller.Bit(304));
                         rig.window->warningDialog().reject();
                       });
    // Checked again after the prompt has closed: the mouse button still counts as pressed, and the
    // jog must not start anew from that.
    QVERIFY(!rig.controller.Bit(304));
  }

  void jogEndsWhenThePageIsLeft() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenAlarm);
    widgets::JogButton* zLeft = rig.window->alarmPage()->jogPad()->button(2, JogArrow::Left);
    Hold(zLeft);
    // The left arrows start at bit 305, so axis 2 has 305 + 2 * 2 = 309.
    QVERIFY(rig.controller.Bit(309));
    // The controller changes the screen while the button is still down. The page must clear the
    // bit on its own, since a hidden button gets no release from the operator.
    rig.TickOn(c::kScreenRun);
    QVERIFY(!rig.window->alarmPage()->isVisible());
    QVERIFY(!zLeft->jogging());
    QVERIFY(!rig.controller.Bit(309));
  }

  void jogBitLeftByALostLinkIsClearedOnTheNextLink() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    widgets::JogButton* uRight = rig.window->manualPage()->jogPad()->button(3, JogArrow::Right);
    Hold(uRight);
    QVERIFY(rig.controller.Bit(310));
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    // The fault is tied to this one command text, so the jog press before it is not affected and
    // other requests still go through.
    fault.command = "?modbus_reg(450)";
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.window->PollTick();  // the screen read fails: the link is lost
    QVERIFY(!rig.window->controllerLink().linked());
    QVERIFY(!uRight->jogging());
    // The same window links to the same controller again. Nothing is pressed in between, so bit
    // 310 must read 0 as a result of losing the link or of linking again, not of an operator's
    // action.
    QVERIFY(rig.Link());
    QVERIFY(!rig.controller.Bit(310));
  }

  // ---- input wait page ----

  void inputWaitShowsTheInputAndHoldsItsButtons() {
    Rig rig;
    // The name table takes GBK bytes, while the label is compared as Unicode text, so the check
    // also covers the conversion. The page adds a space after the name.
    rig.window->state().ioNames.SetInputName(40, text::Utf8ToGbk("料檢"));
    QVERIFY(rig.Link());
    rig.window->show();
    rig.controller.SetRegister(c::kRegMissingInput, 40);
    rig.TickOn(c::kScreenInputWait);
    app::InputWaitPage* page = rig.window->inputWaitPage();
    QVERIFY(page->isVisible());
    QCOMPARE(page->numberField()->text(), QStringLiteral("40"));
    QCOMPARE(page->nameLabel()->text(), QStringLiteral("料檢 "));
    // Input 24 is shown as 输入24 in simplified characters, unlike the 輸入40 that a later test
    // expects for an input with its default name. The comparison is exact, so the two forms cannot
    // stand in for each other.
    rig.controller.SetRegister(c::kRegMissingInput, 24);
    rig.window->PollTick();
    QCOMPARE(page->nameLabel()->text(), QStringLiteral("输入24 "));

    rig.controller.ClearCalls();
    Hold(page->excludeButton());
    QVERIFY(rig.controller.Bit(250));
    QVERIFY(!rig.controller.Bit(251));
    Let(page->excludeButton());
    Hold(page->skipButton());
    QVERIFY(!rig.controller.Bit(250));
    QVERIFY(rig.controller.Bit(251));
    // Ends the hold without a mouse release, so the last pair of zeros below comes from this call.
    page->ReleaseHolds();  // as when a prompt opens
    // Read in pairs: press of exclude 1 0, its release 0 0, press of skip 0 1, its release 0 0.
    // Each press also writes the other coil to 0, so the two are not left at 1 together.
    QCOMPARE(BitWrites(rig), (std::vector<Write>{{250, 1}, {251, 0}, {250, 0}, {251, 0}, {250, 0}, {251, 1}, {250, 0}, {251, 0}}));
    // One request writes both coils each time.
    for (const auto& call : rig.controller.Calls()) {
      if (call.kind == sim::CallKind::SetBits) QCOMPARE(call.count, 2u);
    }
  }

  // The hold of "排除" or "跳過" ends, and both coils go to 0, when a
  // prompt opens over the page and when the controller leaves the screen.
  void inputWaitHoldEndsWhenAPromptOpensOrTheScreenIsLeft() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenInputWait);
    app::InputWaitPage* page = rig.window->inputWaitPage();
    Hold(page->excludeButton());
    QVERIFY(rig.controller.Bit(250));
    rig.controller.SetRegister(c::kRegWarningNumber, 4);
    rig.controller.SetRegister(c::kRegPromptRequest, c::kPromptWarning);
    testing::WhileOpen([&] { rig.window->PollTick(); },
                       [&] {
                         // The mouse button was not released; the hold has to end because the
                         // prompt opened, and this is seen while the prompt is still up.
                         QVERIFY(!page->excludeButton()->held());
                         QVERIFY(!rig.controller.Bit(250));
                         rig.window->warningDialog().reject();
                       });
    // The controller here does not withdraw the request by itself. Left in place, it could bring
    // up the prompt again on the next tick and end the second hold for the wrong reason.
    rig.controller.SetRegister(c::kRegPromptRequest, c::kPromptNone);
    Hold(page->skipButton());
    QVERIFY(rig.controller.Bit(251));
    // The screen changes with the button still down, so both the hold and coil 251 have to be
    // cleared by the page.
    rig.TickOn(c::kScreenRun);
    QVERIFY(!page->isVisible());
    QVERIFY(!page->skipButton()->held());
    QVERIFY(!rig.controller.Bit(251));
  }

  // A coil left at 1 has the machine take a missing input as present: a
  // release that fails is written again until it goes through, and a new
  // press takes over from it.
  void inputWaitReleaseThatFailsIsWrittenAgain() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenInputWait);
    app::InputWaitPage* page = rig.window->inputWaitPage();
    QVERIFY(page->isVisible());
    Hold(page->excludeButton());
    QVERIFY(rig.controller.Bit(250));
    sim::Fault fault;
    fault.kind = sim::CallKind::SetBits;
    // Both coils go out in one request that starts at this bit, so the fault stops a release of
    // either button. It is added after the press, whose write of 1 has already gone through.
    fault.start = c::kBitInputExclude;
    fault.status = link::ERR_TIMEOUT;
    // Keeps the fault in force, so that repeated writes fail as well until ClearFaults. A fault
    // that served only once would let the first retry through.
    fault.once = false;
    rig.controller.AddFault(fault);
    Let(page->excludeButton());
    // The page knows that the release is still owed while the controller holds coil 250 at 1. That
    // is the state the retry exists for.
    QVERIFY(page->releasePending());
    QVERIFY(rig.controller.Bit(250));
    rig.controller.ClearFaults();
    // The retry runs from the event loop, which this macro keeps going for up to 2000 ms and
    // leaves as soon as the condition holds.
    QTRY_VERIFY_WITH_TIMEOUT(!page->releasePending(), 2000);
    QVERIFY(!rig.controller.Bit(250));
    QVERIFY(!rig.controller.Bit(251));

    // A release waiting when "跳過" is pressed does not clear it behind the
    // operator's back.
    rig.controller.AddFault(fault);
    // This time the fault is there before the press, so neither the press nor the release reaches
    // the controller. The release still counts as pending.
    Hold(page->excludeButton());
    Let(page->excludeButton());
    QVERIFY(page->releasePending());
    // Cleared before the next press, so that the write for skip succeeds and a leftover retry
    // would succeed too.
    rig.controller.ClearFaults();
    Hold(page->skipButton());
    QVERIFY(!page->releasePending());
    // Three retry intervals are long enough for a retry that was not cancelled to run. It would
    // write 0 to both coils and so end the skip while the button is held.
    QTest::qWait(3 * widgets::ReleaseRetry::kIntervalMs);
    QVERIFY(rig.controller.Bit(251));
    Let(page->skipButton());
    QVERIFY(!rig.controller.Bit(251));
  }

  // With the machine program: a reset waits for inputs 40 and 41 of its
  // reset mask; "排除" takes 40 as present, "跳過" skips 41, and the reset
  // goes on.
  void inputWaitExcludeAndSkipLetTheResetGoOn() {
    // With the machine program the controller acts on commands and coils by itself, unlike in the
    // other tests, where registers change only when they are written.
    Rig rig(6, /*machineProgram=*/true);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    // 0x0300 has bits 8 and 9 set. This word of the mask counts from input 32, so they stand for
    // 32 + 8 = 40 and 32 + 9 = 41. The block holds floats, and the mask is stored as the number
    // 768.
    block[params::ResetInputMaskIndex(6, 2)] = 0x0300;  // inputs 40 and 41
    rig.controller.flashForSetup().Write(c::kBlockParameters, params::kBlockFloats, block.data());
    // The block is in flash before the boot, so the program starts with this mask and not with the
    // default one.
    rig.controller.Boot();
    QVERIFY(rig.Link());
    rig.window->show();
    rig.window->PollTick();
    QVERIFY(rig.window->runPage()->isVisible());
    rig.controller.SetRegister(c::kRegCommand, c::kCmdReset);
    // The program needs time to reach the missing input, and the window learns of it only by
    // polling. Hence the order here and below: write or press, advance, then poll.
    rig.controller.Advance(50);
    rig.window->PollTick();
    app::InputWaitPage* page = rig.window->inputWaitPage();
    QVERIFY(page->isVisible());
    QCOMPARE(page->numberField()->text(), QStringLiteral("40"));
    QCOMPARE(page->nameLabel()->text(), QStringLiteral("輸入40 "));
    Hold(page->excludeButton());
    // The program has to run while the coil is 1. If press and release followed each other without
    // an advance, the coil would be back at 0 before the program could see it.
    rig.controller.Advance(50);
    Let(page->excludeButton());
    rig.controller.Advance(50);
    rig.window->PollTick();
    // Input 40 now counts as present, so the wait has moved on to the next input of the mask.
    QCOMPARE(page->numberField()->text(), QStringLiteral("41"));
    Hold(page->skipButton());
    rig.controller.Advance(50);
    Let(page->skipButton());
    // A longer stretch than before, enough for the rest of the reset to finish once no input is
    // missing.
    rig.controller.Advance(1500);
    rig.window->PollTick();
    QVERIFY(rig.window->runPage()->isVisible());
    // Only the low byte is compared with the state, so bits set above it do not matter.
    QCOMPARE(rig.controller.Register(c::kRegSystemState) & 0xFF, c::kStateIdle);
    QVERIFY(!rig.controller.Bit(250));
    QVERIFY(!rig.controller.Bit(251));
  }

  // ---- manual page ----

  void manualEntryLoadsTheSetPosition() {
    Rig rig(4);
    // A float takes two registers, so axis n lies at 60 + 2n: X at 60, B at 70. The values are
    // 1.25, 2.5, 3.75, 5, 6.25 and 7.5. All six are set although the rig has four axes, so that a
    // read of the last two would show.
    for (int axis = 0; axis < 6; ++axis) rig.controller.SetFloat(60 + 2 * axis, 1.25f * static_cast<float>(axis + 1));
    rig.controller.SetFloat(72, 80.0f);
    // 0xFFFF stands for the third choice of the direction list, which the move test below writes
    // back in the same way.
    rig.controller.SetRegister(74, 0xFFFF);
    rig.controller.SetRegister(c::kRegTeachSpeed, 2);
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    QVERIFY(page->isVisible());
    // X, Y and Z are shown with three decimals and U with one. The last two show 0.000 although
    // the controller holds 6.25 and 7.5.
    const QStringList expected = {"1.250", "2.500", "3.750", "5.0", "0.000", "0.000"};  // A, B not read with 4 axes
    for (int axis = 0; axis < 6; ++axis) QCOMPARE(page->setpointEntry(axis)->text(), expected[axis]);
    QCOMPARE(page->speedEntry()->text(), QStringLiteral("80.000"));
    QCOMPARE(page->spindleDirection()->currentText(), QStringLiteral("順時針"));
    QCOMPARE(page->teachSpeed()->currentText(), QStringLiteral("中速"));
    QVERIFY(!page->setpointEntry(4)->isVisible());
    QVERIFY(!page->homeButton(5)->isVisible());
    QVERIFY(page->homeButton(3)->isVisible());
    // The limit goes with the format of the axis: seven characters where three decimals are shown,
    // five for U.
    QCOMPARE(widgets::TypingLimit(page->setpointEntry(0)), 7);
    QCOMPARE(widgets::TypingLimit(page->setpointEntry(3)), 5);
    // In Qt the buddy is the field that gets the focus from the label's shortcut, and it links the
    // two for assistive tools.
    QCOMPARE(page->setpointLabel(3)->buddy(), page->setpointEntry(3));
  }

  void manualPositionMoveWritesTheTypedPoint() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    // The texts cover a fraction, a negative and whole numbers. The last one holds no number at
    // all, and the move sends 0 for it.
    const QStringList typed = {"12.5", "-4", "30", "90", "1.5", "x"};
    for (int axis = 0; axis < 6; ++axis) {
      page->setpointEntry(axis)->clear();
      QTest::keyClicks(page->setpointEntry(axis), typed[axis]);
    }
    page->speedEntry()->clear();
    QTest::keyClicks(page->speedEntry(), "50");
    for (int item : {0, 1, 2}) {
      page->spindleDirection()->setCurrentIndex(item);
      // Clears the count for each round, so that exactly one move command is expected per click.
      rig.controller.ClearCalls();
      QTest::mouseClick(page->positionButton(), Qt::LeftButton);
      QCOMPARE(rig.controller.Float(60), 12.5f);
      QCOMPARE(rig.controller.Float(62), -4.0f);
      QCOMPARE(rig.controller.Float(64), 30.0f);
      QCOMPARE(rig.controller.Float(66), 90.0f);
      QCOMPARE(rig.controller.Float(68), 1.5f);
      QCOMPARE(rig.controller.Float(70), 0.0f);
      QCOMPARE(rig.controller.Float(72), 50.0f);
      // The first two choices are sent as their index, 0 and 1; the third is sent as 0xFFFF, not
      // as 2.
      QCOMPARE(rig.controller.Register(74), item == 2 ? std::uint16_t{0xFFFF} : std::uint16_t(item));
      QCOMPARE(rig.Posted(c::kCmdManualMove), 1);
    }
  }

  // Set positions loaded from the controller are shown whole, longer than
  // the typing limit as they may be, and "定位" sends them back unchanged.
  void manualPositionMoveSendsLongLoadedValuesUnchanged() {
    Rig rig;
    // Each value is chosen so that its text is longer than the typing limit: "-123.456" has 8
    // characters against 7, "-180.5" has 6 against 5.
    const float loaded[6] = {-123.456f, 12345.678f, -1234.567f, -180.5f, 12345.678f, -123.456f};
    for (int axis = 0; axis < 6; ++axis) rig.controller.SetFloat(60 + 2 * axis, loaded[axis]);
    rig.controller.SetFloat(72, 80.0f);
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    const QStringList shown = {"-123.456", "12345.678", "-1234.567", "-180.5", "12345.678", "-123.456"};
    for (int axis = 0; axis < 6; ++axis) {
      QCOMPARE(page->setpointEntry(axis)->text(), shown[axis]);
      QVERIFY(page->setpointEntry(axis)->text().size() > widgets::TypingLimit(page->setpointEntry(axis)));
    }
    // The registers still hold the loaded values. Setting them to 0 first makes sure that what is
    // compared below was written by the click.
    for (int axis = 0; axis < 6; ++axis) rig.controller.SetFloat(60 + 2 * axis, 0.0f);
    QTest::mouseClick(page->positionButton(), Qt::LeftButton);
    // Compared exactly: the shown decimals are enough for the text to read back as the same float,
    // for example 12345.678.
    for (int axis = 0; axis < 6; ++axis) QCOMPARE(rig.controller.Float(60 + 2 * axis), loaded[axis]);
    QCOMPARE(rig.Posted(c::kCmdManualMove), 1);
  }

  void manualPositionMoveRefusesANumberBeyondTheFloatRange() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    // The largest float is about 3.4e38, so -1e39 cannot be held, though it is a well-formed
    // number and short enough for the field.
    page->setpointEntry(1)->setText(QStringLiteral("-1e39"));
    rig.controller.ClearCalls();
    QTest::mouseClick(page->positionButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("Y(mm)：數值超出範圍。")});
    QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("提示"));
    QCOMPARE(rig.Posted(c::kCmdManualMove), 0);
    // No request at all may have gone out. The X value ahead of the bad Y is fine in itself, but
    // writing it would leave half a point in the controller.
    QVERIFY(rig.controller.Calls().empty());
    // A number with an exponent is accepted when it fits: 1.5e3 is 1500. With Y in order, the
    // refusal that follows can only come from the speed.
    page->setpointEntry(1)->setText(QStringLiteral("1.5e3"));
    page->speedEntry()->setText(QStringLiteral("1e39"));
    QTest::mouseClick(page->positionButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts().back(), QStringLiteral("速度(%)：數值超出範圍。"));
    QCOMPARE(rig.Posted(c::kCmdManualMove), 0);
    page->speedEntry()->setText(QStringLiteral("5e1"));
    QTest::mouseClick(page->positionButton(), Qt::LeftButton);
    QCOMPARE(rig.controller.Float(62), 1500.0f);
    QCOMPARE(rig.controller.Float(72), 50.0f);
    // The calls were last cleared before the first refusal, so this count spans all three clicks
    // and only the last one has posted a move.
    QCOMPARE(rig.Posted(c::kCmdManualMove), 1);
  }

  void manualButtonsPostTheirCommands() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    rig.controller.ClearCalls();
    for (int axis = 0; axis < 6; ++axis) {
      // Indexing the string gives the letter of the axis, so button 3 must read U軸復位.
      QCOMPARE(page->homeButton(axis)->text(), QString("XYZUAB"[axis]) + QStringLiteral("軸復位"));
      QTest::mouseClick(page->homeButton(axis), Qt::LeftButton);
      // The home commands follow each other in the order of the axes, so the number is the first
      // one plus the index.
      QCOMPARE(rig.Posted(c::kCmdHomeAxisFirst + axis), 1);
    }
    QTest::mouseClick(page->stopButton(), Qt::LeftButton);
    QCOMPARE(rig.Posted(c::kCmdStop), 1);
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    QCOMPARE(rig.Posted(c::kCmdBack), 1);
    QCOMPARE(page->backButton()->text(), QStringLiteral("返回主界面"));
  }

  void manualJogReportsAsSpecifiedForBothArrows() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    widgets::JogPad* pad = rig.window->manualPage()->jogPad();
    rig.controller.ClearCalls();
    Hold(pad->button(0, JogArrow::Right));
    Let(pad->button(0, JogArrow::Right));
    Hold(pad->button(0, JogArrow::Left));
    Let(pad->button(0, JogArrow::Left));
    // For the right arrow the release clears 305 and then 304. For the left arrow both writes go
    // to 305, the fixed one and the button's own, so the last entry appears twice.
    QCOMPARE(BitWrites(rig),
             (std::vector<Write>{{304, 1}, {305, 0}, {304, 0}, {305, 1}, {305, 0}, {305, 0}}));
  }

  void manualTeachSpeedStepsTheControllerToTheChoice() {
    Rig rig;
    // The controller counts the speeds from 1 and the list from 0: register value 2 is item 1, and
    // the item picked below, index 2, is value 3.
    rig.controller.SetRegister(c::kRegTeachSpeed, 2);
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenManual);
    app::ManualPage* page = rig.window->manualPage();
    page->teachSpeed()->setCurrentIndex(2);  // the operator picks "高速"
    rig.controller.ClearCalls();
    rig.window->PollTick();
    // The choice is not written as a value. A poll that finds the controller at another speed
    // posts a step command, here one for going from 2 to 3.
    QCOMPARE(rig.Posted(c::kCmdTeachSpeedStep), 1);
    // The test plays the controller's part, because the passive store does not act on the step.
    // From here on value and choice agree, and two more polls must add no step.
    rig.controller.SetRegister(c::kRegTeachSpeed, 3);
    rig.window->PollTick();
    rig.window->PollTick();
    QCOMPARE(rig.Posted(c::kCmdTeachSpeedStep), 1);
    QCOMPARE(page->teachSpeed()->currentText(), QStringLiteral("高速"));
  }

  // ---- IO test dialog ----

  void ioTestTabsGroupsAndViewMode() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    QVERIFY(io->isVisible());
    QVERIFY(io->timer().isActive());
    QCOMPARE(io->tabs()->count(), 4);
    QCOMPARE(io->tabs()->tabText(3), QStringLiteral("IO測試4"));
    QCOMPARE(io->inputName(32)->text(), QStringLiteral("輸入32"));
    QCOMPARE(io->outputName(7)->text(), QStringLiteral("輸出7"));
    // Numbers that no tab shows have no field, and the lookup returns null for them. A caller has
    // to check before using the result.
    QVERIFY(io->inputName(24) == nullptr);
    QVERIFY(io->outputName(72) == nullptr);
    QVERIFY(io->inputName(32)->isReadOnly());
    QVERIFY(io->editButton()->isVisible());
    QVERIFY(io->uploadButton()->isVisible());
    QVERIFY(!io->saveButton()->isVisible());
    QTest::mouseClick(io->editButton(), Qt::LeftButton);
    QVERIFY(io->editMode());
    QVERIFY(!io->inputName(32)->isReadOnly());
    QVERIFY(io->saveButton()->isVisible());
    QVERIFY(io->cancelButton()->isVisible());
    QVERIFY(!io->downloadButton()->isVisible());
    // Leaving the screen stops the timer; coming back leaves edit mode.
    rig.TickOn(c::kScreenRun);
    // Leaving the screen stops the timer but does not touch edit mode; that is reset on the way
    // in.
    QVERIFY(!io->timer().isActive());
    QVERIFY(io->editMode());
    // A second screen number brings up the same dialog, and entering by it also returns the fields
    // to view mode.
    rig.TickOn(c::kScreenEditorIoTest);
    QVERIFY(!io->editMode());
  }

  void ioLampsFollowTheBitsAndSwitchOutputs() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    // Before the first refresh a lamp is neither on nor off, so the operator is not shown a state
    // that was never read.
    QCOMPARE(io->inputLamp(33)->lamp(), io::Lamp::Unread);
    rig.controller.SetBit(c::kBitInputBase + 33, true);
    rig.controller.SetBit(c::kBitOutputBase + 46, true);
    // Called directly, so the test does not depend on when the dialog's timer fires.
    io->RefreshTick();
    QCOMPARE(io->inputLamp(33)->lamp(), io::Lamp::On);
    QCOMPARE(io->inputLamp(34)->lamp(), io::Lamp::Off);
    QCOMPARE(io->outputLamp(46)->lamp(), io::Lamp::On);
    QCOMPARE(io->inputLamp(33)->accessibleDescription(), QStringLiteral("綠 (1)"));
    QAccessibleInterface* lamp = QAccessible::queryAccessibleInterface(io->inputLamp(33));
    QVERIFY(lamp != nullptr);
    // Input lamps only show something, while output lamps can be clicked. Their accessible roles
    // differ for that reason, Indicator here and Button below.
    QCOMPARE(lamp->role(), QAccessible::Indicator);
    QCOMPARE(lamp->text(QAccessible::Name), QStringLiteral("輸入33"));
    QCOMPARE(lamp->text(QAccessible::Description), QStringLiteral("綠 (1)"));
    QCOMPARE(QAccessible::queryAccessibleInterface(io->outputLamp(37))->role(), QAccessible::Button);
    // A click on the lamp of output 37 switches it on, another off again.
    QTest::mouseClick(io->outputLamp(37), Qt::LeftButton);
    QVERIFY(rig.controller.Bit(c::kBitOutputBase + 37));
    // The lamp is checked after a refresh, so its colour comes from the bit read back from the
    // controller.
    io->RefreshTick();
    QCOMPARE(io->outputLamp(37)->lamp(), io::Lamp::On);
    QTest::mouseClick(io->outputLamp(37), Qt::LeftButton);
    QVERIFY(!rig.controller.Bit(c::kBitOutputBase + 37));
    // Page 4's outputs do not react.
    io->tabs()->setCurrentIndex(3);
    rig.controller.ClearCalls();
    QTest::mouseClick(io->outputLamp(96), Qt::LeftButton);
    // The click must cause no read of the output either, so it is ignored before any traffic and
    // not merely left without effect.
    QCOMPARE(rig.ReadsOf(sim::CallKind::GetOutput, 96), 0);
    QVERIFY(!rig.controller.Bit(c::kBitOutputBase + 96));
  }

  void ioNamesEditSaveAndCancel() {
    Rig rig;
    // Names of outputs that no page shows are kept by a save.
    rig.window->state().ioNames.SetOutputName(72, "HIDDEN72");
    rig.window->state().ioNames.SetOutputName(95, "HIDDEN95");
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    QTest::mouseClick(io->editButton(), Qt::LeftButton);
    io->inputName(40)->clear();
    Type(io->inputName(40), QStringLiteral("進料感應器"));  // five characters: 10 bytes, refused after four
    QCOMPARE(io->inputName(40)->text(), QStringLiteral("進料感應"));
    io->outputName(59)->clear();
    QTest::keyClicks(io->outputName(59), "PRESS");
    rig.dialogs.shown.clear();
    QTest::mouseClick(io->saveButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts(), QStringList{"文件保存成功!"});
    QVERIFY(!io->editMode());
    // A reference to the window's own table, so the checks after the cancel below see its state at
    // that moment and not a copy made after the save.
    const io::IoNameTable& names = rig.window->state().ioNames;
    QCOMPARE(QString::fromStdString(names.InputNameUtf8(40)), QStringLiteral("進料感應"));
    QCOMPARE(QString::fromStdString(names.OutputNameUtf8(59)), QStringLiteral("PRESS"));
    QCOMPARE(QString::fromStdString(names.OutputNameUtf8(72)), QStringLiteral("HIDDEN72"));  // on no page
    QCOMPARE(QString::fromStdString(names.OutputNameUtf8(95)), QStringLiteral("HIDDEN95"));
    io::IoNameTable fromFile;
    // Read from disk into an empty table, which shows that the file holds the name and not only
    // the window's memory.
    QVERIFY(io::ReadNamesFile(io::NamesFilePath(), fromFile));
    QCOMPARE(QString::fromStdString(fromFile.InputNameUtf8(40)), QStringLiteral("進料感應"));

    QTest::mouseClick(io->editButton(), Qt::LeftButton);
    io->inputName(41)->setText("DROP");
    QTest::mouseClick(io->cancelButton(), Qt::LeftButton);
    QVERIFY(!io->editMode());
    // The cancel puts the old name back into the field. The line after it shows that the table
    // never took the typed text.
    QCOMPARE(io->inputName(41)->text(), QStringLiteral("輸入41"));
    QCOMPARE(QString::fromStdString(names.InputNameUtf8(41)), QStringLiteral("輸入41"));
  }

  void ioExitInEditModeAsksToSave() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    // Cancel: stays, nothing posted.
    QTest::mouseClick(io->editButton(), Qt::LeftButton);
    rig.controller.ClearCalls();
    // The scripted answer is what the next question gets, so it must be set before the click that
    // asks.
    rig.dialogs.answers = {widgets::Answer::Cancel};
    QTest::mouseClick(io->exitButton(), Qt::LeftButton);
    QCOMPARE(rig.Posted(c::kCmdBack), 0);
    QVERIFY(io->editMode());
    QCOMPARE(rig.dialogs.shown.back().text, QStringLiteral("要保存IO名稱設置嗎?"));
    QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("提示"));
    // No: leaves without saving.
    io->inputName(42)->setText("NOSAVE");
    rig.dialogs.answers = {widgets::Answer::No};
    QTest::mouseClick(io->exitButton(), Qt::LeftButton);
    QCOMPARE(rig.Posted(c::kCmdBack), 1);
    // The table keeps its old name, but NOSAVE stays in the field. The passive controller does not
    // change the screen on the back command, so the dialog remains open in edit mode, and the
    // saves below work with this text.
    QCOMPARE(QString::fromStdString(rig.window->state().ioNames.InputNameUtf8(42)), QStringLiteral("輸入42"));
    // Yes with a names file that cannot be written: the message, and the screen stays.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // An ordinary file takes the place of the settings directory. Nothing can be created below a
    // file, so the save fails whatever rights the user has.
    QFile blocker(QString::fromStdString(dir_.File("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", dir_.File("blocked").c_str());
    rig.controller.ClearCalls();
    rig.dialogs.shown.clear();
    rig.dialogs.answers = {widgets::Answer::Yes};
    QTest::mouseClick(io->exitButton(), Qt::LeftButton);
    // Restored before the checks: a failed QCOMPARE returns from the test at once and would leave
    // the blocked path to the tests that follow.
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(rig.dialogs.Texts(), (QStringList{"要保存IO名稱設置嗎?", "IO名稱保存不成功!"}));
    QVERIFY(io->editMode());
    // The failed save must not post the back command, or the typed names would be lost with the
    // screen.
    QCOMPARE(rig.Posted(c::kCmdBack), 0);
    // Yes that saves: leaves.
    rig.dialogs.answers = {widgets::Answer::Yes};
    QTest::mouseClick(io->exitButton(), Qt::LeftButton);
    QVERIFY(!io->editMode());
    QCOMPARE(rig.Posted(c::kCmdBack), 1);
    // The same text that the answer No had left out is now in the table, so the save took it from
    // the field.
    QCOMPARE(QString::fromStdString(rig.window->state().ioNames.InputNameUtf8(42)), QStringLiteral("NOSAVE"));
  }

  void ioNamesUploadAndDownload() {
    Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(c::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    // The controller holds a name of its own for output 33.
    io::IoNameTable controllerNames;
    controllerNames.SetOutputName(33, text::Utf8ToGbk("夾線氣缸"));
    const std::vector<float> block =
        io::EncodeNamesBlock(io::MakeNamesHeader(6), controllerNames.inputArea(), controllerNames.outputArea());
    // Written straight into the controller's flash, so the window's table still has the default
    // name until the upload.
    rig.controller.FlashWriteFloats(c::kBlockIoNames, static_cast<std::uint32_t>(block.size()), block.data());
    // Cancel changes nothing.
    rig.dialogs.answers = {widgets::Answer::Cancel};
    QTest::mouseClick(io->uploadButton(), Qt::LeftButton);
    // The answer Cancel must leave the field at its default, although the controller already holds
    // another name.
    QCOMPARE(io->outputName(33)->text(), QStringLiteral("輸出33"));
    rig.dialogs.shown.clear();
    rig.dialogs.answers = {widgets::Answer::Ok};
    QTest::mouseClick(io->uploadButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts(), (QStringList{"確定要上傳控制器IO名稱嗎?", "文件保存成功!"}));
    QCOMPARE(io->outputName(33)->text(), QStringLiteral("夾線氣缸"));
    // A block that is not accepted.
    std::vector<float> bad = block;
    // Changing the first float alone has to be enough for the block to be refused; the names
    // behind it are still good.
    bad[0] = 1.0f;
    rig.controller.FlashWriteFloats(c::kBlockIoNames, static_cast<std::uint32_t>(bad.size()), bad.data());
    rig.dialogs.shown.clear();
    rig.dialogs.answers = {widgets::Answer::Ok};
    QTest::mouseClick(io->uploadButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts(), (QStringList{"確定要上傳控制器IO名稱嗎?", "IO名稱讀取錯誤!"}));
    // The name from the earlier upload is still there, so a refused block does not clear or partly
    // fill the table.
    QCOMPARE(io->outputName(33)->text(), QStringLiteral("夾線氣缸"));
    // Download puts the table back into block 202.
    rig.dialogs.shown.clear();
    rig.dialogs.answers = {widgets::Answer::Ok};
    // The flash holds the refused block at this point. The comparison at the end can therefore
    // only succeed if the download has replaced it.
    QTest::mouseClick(io->downloadButton(), Qt::LeftButton);
    QCOMPARE(rig.dialogs.Texts(), (QStringList{"確定下載IO名稱到控制器嗎?", "下載成功!"}));
    // The buffer is as large as a read may be, and count tells how many floats came back. It is
    // cut to that size because comparing vectors also compares their lengths.
    std::vector<float> stored(c::kIoNamesReadLimit);
    std::uint32_t count = 0;
    rig.controller.FlashReadFloats(c::kBlockIoNames, c::kIoNamesReadLimit, stored.data(), &count);
    QCOMPARE(count, c::kIoNamesBlockFloats);
    stored.resize(count);
    // The whole block is compared, header included, so an upload followed by a download gives back
    // exactly what the controller held at first.
    QVERIFY(stored == block);
  }

 private:
  // Belongs to the test object and not to a test, so the directory set in initTestCase stays in
  // place for all of them.
  testing::TempDir dir_;
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
