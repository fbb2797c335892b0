// PasswordDialog on its own: the prompt of each kind, the 32-bit value in
// registers 102 and 103, the commands 22 and 21, and the entry check.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "access/password_dialog.h"
#include "link/contract.h"
#include "tests/support/passive_link.h"
#include "tests/support/controller_calls.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

// The dialog over a linked in-process controller.
struct Bench : tolmek::testing::LinkedController {
  int Posted(int code) const { return tolmek::testing::PostedCount(controller, code); }
  // Picks the register writes that start at the password register, in the order they were made.
  std::vector<sim::CallEntry> PasswordWrites() const {
    std::vector<sim::CallEntry> writes;
    for (const sim::CallEntry& call : controller.Calls()) {
      if (call.kind == sim::CallKind::SetRegisters && call.start == contract::kRegPasswordValue) writes.push_back(call);
    }
    return writes;
  }
  // Opens the dialog and runs inside() from its event loop; a dialog left
  // open is closed after 5 s (and reported).
  bool RunOpen(const std::function<void()>& inside) {
    bool leftOpen = false;
    // Open blocks until the dialog closes, so the steps are queued beforehand and run once its
    // event loop starts. A failed QVERIFY inside them returns from the lambda only; the dialog
    // then stays open until the rescue timer closes it.
    QTimer::singleShot(0, inside);
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
      leftOpen = true;
      dialog.done(QDialog::Rejected);
    });
    rescue.start(5000);
    dialog.Open();
    return !leftOpen;
  }

  // The dialog is built from the two members before it, so they must stay declared ahead of it.
  widgets::ScriptedDialogs dialogs;
  std::uint16_t flags = 0;
  access::PasswordDialog dialog{link, dialogs, flags};
};

}  // namespace

// A slot ending in _data supplies the rows for the test of the same name. Each test that opens a
// dialog builds its own Bench, so flags, recorded calls and faults do not carry over.
class PasswordDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void promptOfEachKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("1") << 1 << "請輸入參數設置密碼";
    QTest::newRow("2") << 2 << "請輸入密碼設置密碼";
    QTest::newRow("3") << 3 << "請輸入文件管理密碼";
    // Kinds 4 and 0 share the general prompt.
    QTest::newRow("4") << 4 << "請輸入密碼";
    QTest::newRow("0") << 0 << "請輸入密碼";
  }
  void promptOfEachKind() {
    QFETCH(int, kind);
    QFETCH(QString, prompt);
    QCOMPARE(access::PasswordPrompt(kind), prompt);
  }

  void enteredValueIsSplitOverTwoRegisters_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<uint>("low");
    QTest::addColumn<uint>("high");
    QTest::newRow("0") << "0" << 0u << 0u;
    // 65535 is the largest value that fits the low word; 65536 is the first to carry into the high
    // one.
    QTest::newRow("65535") << "65535" << 65535u << 0u;
    QTest::newRow("65536") << "65536" << 0u << 1u;
    // 70000 - 65536 = 4464 stays in the low word, with 1 in the high word.
    QTest::newRow("70000") << "70000" << 4464u << 1u;
    // The largest accepted entry: 1525 in the high word and 57599 in the low one.
    QTest::newRow("99999999") << "99999999" << (99999999u & 0xFFFFu) << (99999999u >> 16);
  }
  void enteredValueIsSplitOverTwoRegisters() {
    QFETCH(QString, entry);
    QFETCH(uint, low);
    QFETCH(uint, high);
    Bench bench;
    bench.dialog.SetKind(2);
    bench.dialog.ResetEntry();
    QVERIFY(bench.RunOpen([&] {
      // The flag is set while the dialog is open and must be gone once it has closed, as the last
      // check of this test shows.
      QVERIFY(bench.flags & access::kPasswordDialogFlag);
      QCOMPARE(bench.dialog.promptField()->text(), QStringLiteral("請輸入密碼設置密碼"));
      QCOMPARE(bench.dialog.entryField()->text(), QStringLiteral("0"));
      QCOMPARE(bench.dialog.entryField()->echoMode(), QLineEdit::Password);
      bench.dialog.entryField()->setText(entry);
      bench.dialog.okButton()->click();
    }));
    const auto writes = bench.PasswordWrites();
    QCOMPARE(writes.size(), std::size_t{1});
    // Both words travel in one call, low word first, not in two separate writes.
    QCOMPARE(writes[0].count, 2u);
    QCOMPARE(writes[0].values, (std::vector<std::uint32_t>{low, high}));
    QCOMPARE(bench.Posted(22), 1);
    QCOMPARE(bench.Posted(21), 0);
    QCOMPARE(bench.flags, std::uint16_t{0});
  }

  void cancelPosts21AndWritesNothing_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("取消") << false;
    QTest::newRow("close box") << true;
  }
  void cancelPosts21AndWritesNothing() {
    QFETCH(bool, closeBox);
    Bench bench;
    QVERIFY(bench.RunOpen([&] {
      // A valid number is typed first, so the missing write shows that cancelling discards it.
      bench.dialog.entryField()->setText(QStringLiteral("1234"));
      if (closeBox) {
        bench.dialog.close();
      } else {
        bench.dialog.cancelButton()->click();
      }
    }));
    QVERIFY(bench.PasswordWrites().empty());
    QCOMPARE(bench.Posted(21), 1);
    QCOMPARE(bench.Posted(22), 0);
    QCOMPARE(bench.flags, std::uint16_t{0});
  }

  void invalidEntryKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("entry");
    QTest::newRow("no number") << "abc";
    // One more than the largest accepted entry, 99999999.
    QTest::newRow("above the range") << "100000000";
    QTest::newRow("negative") << "-1";
    QTest::newRow("empty") << "";
  }
  void invalidEntryKeepsTheDialogOpen() {
    QFETCH(QString, entry);
    Bench bench;
    QVERIFY(bench.RunOpen([&] {
      bench.dialog.entryField()->setText(entry);
      bench.dialog.okButton()->click();
      // click() returns after the entry check has run, so the state can be tested on the next line
      // while the dialog is still open.
      QVERIFY(bench.dialog.isVisible());
      QVERIFY(bench.PasswordWrites().empty());
      QCOMPARE(bench.dialogs.shown.size(), std::size_t{1});
      QCOMPARE(bench.dialogs.shown[0].caption, QStringLiteral("提示"));
      // Ends the dialog; otherwise the rescue timer would have to and RunOpen would return false.
      bench.dialog.cancelButton()->click();
    }));
    QCOMPARE(bench.Posted(22), 0);
  }

  void failedWriteKeepsTheDialogOpen() {
    Bench bench;
    sim::Fault fault;
    // The fault answers a register write starting at the password register with a timeout, so the
    // first OK fails and the second reaches the controller.
    fault.kind = sim::CallKind::SetRegisters;
    fault.start = contract::kRegPasswordValue;
    fault.status = link::ERR_TIMEOUT;
    bench.controller.AddFault(fault);
    QVERIFY(bench.RunOpen([&] {
      bench.dialog.entryField()->setText(QStringLiteral("42"));
      bench.dialog.okButton()->click();
      QVERIFY(bench.dialog.isVisible());
      // Command 22 follows only a successful write, and the dialog itself shows no message for the
      // failure.
      QCOMPARE(bench.Posted(22), 0);
      QVERIFY(bench.dialogs.shown.empty());
      bench.dialog.okButton()->click();  // the fault was a one-off: now it goes through
    }));
    // 42 fits the low word, so the first register alone holds the whole value.
    QCOMPARE(bench.controller.Register(contract::kRegPasswordValue), std::uint16_t{42});
    QCOMPARE(bench.Posted(22), 1);
  }

  // The real message box of a wrong entry is modal over the dialog; when the
  // poll closes the dialog, the box goes with it instead of blocking the
  // next prompt.
  void entryErrorBoxClosesWithItsDialog() {
    Bench bench;
    widgets::PlatformDialogs platform;
    // A second dialog on the same link and flags, with real message boxes in place of the scripted
    // ones; the bench's own dialog is not opened.
    access::PasswordDialog dialog{bench.link, platform, bench.flags};
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
      // Has to be started before the click below, which blocks in the message box. The box's own
      // event loop fires the timer after 50 ms, while the box is showing.
      QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible()) boxSeen = true;
        }
        dialog.CloseByPoll();
      });
      dialog.entryField()->setText(QStringLiteral("x"));
      dialog.okButton()->click();  // runs the message box until the poll closes it
    });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
      // The box is closed before the dialog because its event loop runs inside the dialog's.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) box->done(0);
      }
      dialog.done(QDialog::Rejected);
    });
    rescue.start(5000);
    dialog.Open();
    // A single-shot timer turns inactive when it fires, so one still active has not closed
    // anything.
    QVERIFY(rescue.isActive());  // closed by the poll, not by the rescue
    QVERIFY(boxSeen);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(w) != nullptr) QVERIFY(!w->isVisible());
    }
    QCOMPARE(bench.flags, std::uint16_t{0});
  }

  void closeByPollPostsNothing() {
    Bench bench;
    QVERIFY(bench.RunOpen([&] { bench.dialog.CloseByPoll(); }));
    // The whole record must be empty: neither command 21 nor a write, and no call from opening the
    // dialog either.
    QVERIFY(bench.controller.Calls().empty());
    QCOMPARE(bench.flags, std::uint16_t{0});
  }
};

// Creates the application object that widgets need before the tests run. The .moc include below is
// required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(PasswordDialogTest)
#include "test_password_dialog.moc"
