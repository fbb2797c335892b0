// The prompt dispatcher and its dialogs, with the ticks that run nested in
// an open prompt.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "access/password_dialog.h"
#include "prompts/ui/confirm_dialog.h"
#include "session/shared_state.h"
#include "prompts/ui/tape_wire_dialog.h"
#include "prompts/ui/warning_dialog.h"
#include "tests/app/app_rig.h"

using namespace tolmek;
using testing::Rig;
using testing::WhileOpen;

namespace {

// Plays the controller's side: the registers change at once, but the window notices only at its
// next PollTick. An argumentRegister of 0 means that the prompt takes no argument.
void Request(Rig& rig, std::uint16_t request, std::uint16_t argumentRegister = 0, std::uint16_t argument = 0) {
  rig.controller.SetRegister(contract::kRegPromptRequest, request);
  if (argumentRegister != 0) rig.controller.SetRegister(argumentRegister, argument);
}

}  // namespace

class PromptTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest runs this slot once before the first test, so the directory is in place before a Rig is
  // built.
  void initTestCase() { testing::UseTestSerialDirectory(serialDir_); }

  // An idle tick still writes the request register, so two ticks must give two writes and open
  // nothing.
  void nothingRequestedWritesZero() {
    Rig rig;
    QVERIFY(rig.Link());
    // Linking makes calls of its own; clearing them leaves only those of the ticks to be counted.
    rig.controller.ClearCalls();
    rig.window->PollTick();
    rig.window->PollTick();
    QCOMPARE(rig.WritesTo(contract::kRegPromptRequest), 2);
    QCOMPARE(rig.window->state().openDialogFlags, std::uint16_t{0});
  }

  // A failed read must not be mistaken for a request of 0. The idle case above writes once per
  // tick, so no write at all shows that the tick left the prompts alone.
  void failedRequestReadLeavesPromptsAlone() {
    Rig rig;
    QVERIFY(rig.Link());
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegPromptRequest;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(rig.WritesTo(contract::kRegPromptRequest), 0);
  }

  void warningOpenedAndClosedByTheControllerPosts21Once() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptWarning, contract::kRegWarningNumber, 4);
    rig.controller.ClearCalls();
    app::WarningDialog& warning = rig.window->warningDialog();
    // The tick that opens a prompt does not return until the prompt has ended. The second callable
    // therefore runs inside the first one's event loop, and each PollTick in it is a nested tick.
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                QVERIFY(warning.isVisible());
                QCOMPARE(warning.windowTitle(), QStringLiteral("警告"));
                QCOMPARE(warning.messageLabel()->text(), QStringLiteral("請插入U盤!"));
                QVERIFY(!warning.stopButton()->isVisible());
                QVERIFY(rig.window->state().IsOpen(app::kDialogWarning));
                // Only the number changes while the request stays the same, so the open window
                // must pick up the new text without being reopened.
                rig.controller.SetRegister(contract::kRegWarningNumber, 7);
                rig.window->PollTick();  // nested: the text changes in place
                QCOMPARE(warning.messageLabel()->text(), QStringLiteral("寫U盤文件失敗!"));
                Request(rig, 0);
                rig.window->PollTick();  // nested: closes it
                // The open flag drops during the nested tick, while command 21 waits until the
                // outer tick has unwound.
                QVERIFY(!rig.window->state().IsOpen(app::kDialogWarning));
                QCOMPARE(rig.Posted(21), 0);  // only once the window is gone
              });
    QCOMPARE(rig.Posted(21), 1);
    // One more tick after the close must not post 21 again.
    rig.window->PollTick();
    QCOMPARE(rig.Posted(21), 1);
  }

  void warningClosedByTheOperator() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptWarning, contract::kRegWarningNumber, 2);
    rig.controller.ClearCalls();
    app::WarningDialog& warning = rig.window->warningDialog();
    // Closing by button ends in the same single post of 21 as closing by the controller.
    WhileOpen([&] { rig.window->PollTick(); }, [&] { warning.okButton()->click(); });
    QCOMPARE(rig.Posted(21), 1);
    QCOMPARE(rig.Posted(4), 0);
  }

  // Each row pairs a request and a button with the command it must post: request 53 gives 9 for OK
  // and 21 for cancel, request 29 gives 212 and 213.
  void confirmButtons_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("question");
    const QString clear = QStringLiteral("產量確定要清零嗎?");
    const QString remove = QStringLiteral("確定要刪除當前選擇文件嗎?");
    QTest::newRow("clear ok") << 53 << true << 9 << clear;
    QTest::newRow("clear cancel") << 53 << false << 21 << clear;
    QTest::newRow("delete ok") << 29 << true << 212 << remove;
    QTest::newRow("delete cancel") << 29 << false << 213 << remove;
  }
  void confirmButtons() {
    QFETCH(int, request);
    QFETCH(bool, ok);
    QFETCH(int, command);
    QFETCH(QString, question);
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, static_cast<std::uint16_t>(request));
    rig.controller.ClearCalls();
    app::ConfirmDialog& confirm = rig.window->confirmDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                // Both questions appear under this one title, so only the label tells them apart.
                QCOMPARE(confirm.windowTitle(), QStringLiteral("產量清零"));
                QCOMPARE(confirm.questionLabel()->text(), question);
                (ok ? confirm.okButton() : confirm.cancelButton())->click();
              });
    QCOMPARE(rig.Posted(command), 1);
    QVERIFY(!rig.window->state().IsOpen(app::kDialogConfirm));
  }

  // Only the buttons may post a command. A close by the poll must stay silent, or the controller
  // would take its own withdrawal for an operator's answer.
  void confirmClosedByTheDispatcherPostsNothing() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptProductionClear);
    rig.controller.ClearCalls();
    app::ConfirmDialog& confirm = rig.window->confirmDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                Request(rig, contract::kPromptDeleteConfirm);
                rig.window->PollTick();  // switches to the file question in place
                // The switch works in one direction only: an open clear question turns into the
                // delete question (mode 1), but the later clear request leaves mode 1 standing.
                QCOMPARE(confirm.mode(), 1);
                QCOMPARE(confirm.questionLabel()->text(), QStringLiteral("確定要刪除當前選擇文件嗎?"));
                Request(rig, contract::kPromptProductionClear);
                rig.window->PollTick();  // left unchanged while open
                QCOMPARE(confirm.mode(), 1);
                Request(rig, 0);
                rig.window->PollTick();
              });
    // These are the four commands that the buttons can post, for either question.
    for (int command : {9, 21, 212, 213}) QCOMPARE(rig.Posted(command), 0);
  }

  void tapeWireCountsAndLampsFromTheSecondTick() {
    Rig rig;
    QVERIFY(rig.Link());
    // Channel k gets the count 100 + k, so a field wired to the wrong channel shows a wrong
    // number: field 0 must read 100 and field 15 must read 115.
    for (int k = 0; k < 16; ++k) rig.controller.SetRegister(contract::kRegTapeCounts + k, 100 + k);
    // Lamp i follows output 96 + i, so 97 lights lamp 1 and 111 lights lamp 15. Output 112, just
    // past the sixteen channels, is the wire break lamp.
    rig.controller.SetBit(contract::kBitOutputBase + 97, true);
    rig.controller.SetBit(contract::kBitOutputBase + 111, true);
    rig.controller.SetBit(contract::kBitOutputBase + 112, true);
    Request(rig, contract::kPromptTapeWire);
    rig.controller.ClearCalls();
    app::TapeWireDialog& dialog = rig.window->tapeWireDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                QVERIFY(dialog.countField(0)->text().isEmpty());  // nothing on the opening tick
                // drawn() tells a lamp that has not been painted yet from one that is painted as
                // off.
                QVERIFY(!dialog.channelLamp(1)->drawn());
                rig.window->PollTick();
                QCOMPARE(dialog.countField(0)->text(), QStringLiteral("100"));
                QCOMPARE(dialog.countField(15)->text(), QStringLiteral("115"));
                QVERIFY(!dialog.channelLamp(0)->on());
                QVERIFY(dialog.channelLamp(1)->on());
                QVERIFY(dialog.channelLamp(15)->on());
                QVERIFY(dialog.wireBreakLamp()->on());
                // The request stays untouched while the dialog is open; the exit button is what
                // leads to the single write of 0 checked below.
                QCOMPARE(rig.WritesTo(contract::kRegPromptRequest), 0);
                dialog.exitButton()->click();
              });
    QCOMPARE(rig.WritesTo(contract::kRegPromptRequest), 1);
    QCOMPARE(rig.controller.Register(contract::kRegPromptRequest), std::uint16_t{0});
  }

  // The dialog object is reused between prompts, so values from the first showing could leak into
  // the second.
  void tapeWireOpensBlankAfterAnEarlierPrompt() {
    Rig rig;
    QVERIFY(rig.Link());
    app::TapeWireDialog& dialog = rig.window->tapeWireDialog();
    rig.controller.SetRegister(contract::kRegTapeCounts + 2, 17);
    rig.controller.SetBit(contract::kBitOutputBase + contract::kOutputTapeLampFirst, true);
    Request(rig, contract::kPromptTapeWire);
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                rig.window->PollTick();
                QCOMPARE(dialog.countField(2)->text(), QStringLiteral("17"));
                QVERIFY(dialog.channelLamp(0)->on());
                Request(rig, 0);
                rig.window->PollTick();
              });
    Request(rig, contract::kPromptTapeWire);
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                // The count register still holds 17 and the lamp's output is still set, so an
                // empty field proves that the dialog was cleared on opening and not filled from
                // fresh data.
                QCOMPARE(dialog.countField(2)->text(), QString());
                QVERIFY(!dialog.channelLamp(0)->on());
                QVERIFY(!dialog.channelLamp(0)->drawn());
                Request(rig, 0);
                rig.window->PollTick();
              });
  }

  void tapeWireLampsStopAtAFailedRead() {
    Rig rig;
    QVERIFY(rig.Link());
    // The wire break output is on, so its lamp would be drawn if the refresh went on past the
    // failed read.
    rig.controller.SetBit(contract::kBitOutputBase + 112, true);
    Request(rig, contract::kPromptTapeWire);
    sim::Fault fault;
    fault.kind = sim::CallKind::GetBits;
    // Output 104 belongs to lamp 8 (96 + 8). Lamp 0 comes from an earlier read and is drawn, while
    // lamp 8 and everything after it stay blank.
    fault.start = contract::kBitOutputBase + 104;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    app::TapeWireDialog& dialog = rig.window->tapeWireDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                rig.window->PollTick();
                QVERIFY(dialog.channelLamp(0)->drawn());
                QVERIFY(!dialog.channelLamp(8)->drawn());
                QVERIFY(!dialog.wireBreakLamp()->drawn());
                Request(rig, 0);
                rig.window->PollTick();
              });
    QVERIFY(!rig.window->state().IsOpen(app::kDialogTapeWire));
  }

  // Follows one password prompt through a change of kind, an unchanged tick and the OK button. The
  // entry is reset only when the kind changes, so polling does not wipe what the operator is
  // typing.
  void passwordRequest() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptPassword, contract::kRegPasswordKind, 1);
    rig.controller.ClearCalls();
    access::PasswordDialog& dialog = rig.window->passwordDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("密碼輸入"));
                QCOMPARE(dialog.promptField()->text(), QStringLiteral("請輸入參數設置密碼"));
                QCOMPARE(dialog.entryField()->echoMode(), QLineEdit::Password);
                dialog.entryField()->setText(QStringLiteral("123"));
                rig.controller.SetRegister(contract::kRegPasswordKind, 3);
                rig.window->PollTick();  // another kind: new prompt, entry back to 0
                QCOMPARE(dialog.promptField()->text(), QStringLiteral("請輸入文件管理密碼"));
                QCOMPARE(dialog.entryField()->text(), QStringLiteral("0"));
                dialog.entryField()->setText(QStringLiteral("70000"));
                rig.window->PollTick();  // same kind: untouched
                QCOMPARE(dialog.entryField()->text(), QStringLiteral("70000"));
                dialog.okButton()->click();
              });
    // The value is split over two registers with the low word first: 70000 = 1 * 65536 + 4464, so
    // this one holds 4464 and the next one holds 1.
    QCOMPARE(rig.controller.Register(contract::kRegPasswordValue), std::uint16_t{70000 & 0xFFFF});
    QCOMPARE(rig.controller.Register(contract::kRegPasswordValue + 1), std::uint16_t{1});
    QCOMPARE(rig.WritesTo(contract::kRegPasswordValue), 1);
    // OK posts 22, not the 21 that a closed warning posts.
    QCOMPARE(rig.Posted(22), 1);
    QVERIFY(!rig.window->state().IsOpen(app::kDialogPassword));
  }

  // The controller asks for kind 2, but the read of that register fails. The dialog must still
  // open, falling back to kind 4 and its general prompt.
  void unreadablePasswordKindGivesTheGenericPrompt() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptPassword, contract::kRegPasswordKind, 2);
    sim::Fault fault;
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegPasswordKind;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    access::PasswordDialog& dialog = rig.window->passwordDialog();
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                QCOMPARE(dialog.kind(), std::uint16_t{4});
                QCOMPARE(dialog.promptField()->text(), QStringLiteral("請輸入密碼"));
                Request(rig, 0);
                rig.window->PollTick();
              });
    QCOMPARE(rig.Posted(21), 0);  // closed by the poll: nothing posted
  }

  // A prompt that the poll closed while a newer prompt runs inside it is
  // not opened a second time until its own event loop has ended.
  void nestedPromptsDoNotStack() {
    Rig rig;
    QVERIFY(rig.Link());
    Request(rig, contract::kPromptWarning, contract::kRegWarningNumber, 5);
    rig.controller.ClearCalls();
    app::WarningDialog& warning = rig.window->warningDialog();
    access::PasswordDialog& password = rig.window->passwordDialog();
    bool passwordRan = false;
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                Request(rig, contract::kPromptPassword, contract::kRegPasswordKind, 2);
                // This tick runs inside the warning's event loop: it closes the warning and then
                // blocks in the password's own loop on top of it.
                WhileOpen([&] { rig.window->PollTick(); },
                          [&] {
                            passwordRan = true;
                            QVERIFY(password.isVisible());
                            QVERIFY(!warning.IsOpen());
                            // The warning is closed, yet its loop cannot return while the
                            // password's loop sits above it on the call stack. IsOpen and
                            // IsRunning differ in exactly this state.
                            QVERIFY(warning.IsRunning());
                            Request(rig, contract::kPromptWarning, contract::kRegWarningNumber, 6);
                            rig.window->PollTick();  // closes the password; the warning cannot reopen yet
                            QVERIFY(!password.IsOpen());
                            QVERIFY(!warning.IsOpen());
                          });
              });
    // Checks inside a callable that never ran would go unnoticed, so the flag proves that the
    // inner prompt really opened.
    QVERIFY(passwordRan);
    QCOMPARE(rig.Posted(21), 1);  // the first warning's window is gone
    QVERIFY(!warning.IsRunning());
    // The request is still there: the next tick shows the new warning.
    WhileOpen([&] { rig.window->PollTick(); },
              [&] {
                // This is the text for number 6, requested from inside the password prompt, and
                // not for the first warning's number 5.
                QCOMPARE(warning.messageLabel()->text(), QStringLiteral("U盤中已存在該文件!"));
                warning.okButton()->click();
              });
    // One post for each warning that ended; the password closed by the poll added none.
    QCOMPARE(rig.Posted(21), 2);
  }

  // With the real 600 ms timer: the poll keeps running while a prompt is
  // open and closes it when the controller withdraws the request.
  void pollTimerRunsInsideAnOpenPrompt() {
    Rig rig(6, false, true);
    QVERIFY(rig.Link());
    QVERIFY(rig.window->pollTimer().isActive());
    QCOMPARE(rig.window->pollTimer().interval(), 600);
    access::PasswordDialog& dialog = rig.window->passwordDialog();
    QTimer watcher;
    QElapsedTimer clock;
    clock.start();
    int seenOpen = 0;
    bool rescued = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      // The counter goes up on each firing that finds the dialog visible, so the request is
      // withdrawn just once, at the first sighting.
      if (dialog.isVisible() && seenOpen++ == 0) Request(rig, 0);
      // If polling stopped, the prompt's nested loop would never return and the timeout of the
      // wait below could not take effect. The rescue at 8000 ms comes before that 10000 ms limit.
      if (dialog.isVisible() && clock.elapsed() > 8000) {  // the poll stopped: end the test, do not hang
        rescued = true;
        dialog.done(QDialog::Rejected);
      }
    });
    watcher.start(50);
    // No PollTick is called by hand here, so the window's own timer has to notice the request.
    Request(rig, contract::kPromptPassword, contract::kRegPasswordKind, 1);
    // The dialog is also closed before the first tick, so seenOpen > 0 is needed to keep the wait
    // from succeeding at once.
    QTRY_VERIFY_WITH_TIMEOUT(seenOpen > 0 && !dialog.isVisible() && !dialog.IsRunning(), 10000);
    QVERIFY2(!rescued, "no tick ran while the prompt was open");
    QCOMPARE(rig.Posted(21), 0);
    QCOMPARE(rig.Posted(22), 0);
  }

 private:
  // As a member, the folder outlasts every test function and is removed only with the test object.
  testing::TempDir serialDir_;
};

QTEST_MAIN(PromptTest)
#include "test_prompts.moc"
