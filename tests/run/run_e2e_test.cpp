// The real window against the tolmek-sim process over TCP and over its
// pseudo-terminal: reset, start the demo program, watch it run, pause, stop,
// clear the production count. The suite runs once more through
// libtolmek-client loaded as a shared library (TOLMEK_LIBRARY).
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

#include "prompts/ui/confirm_dialog.h"
#include "app/main_window.h"
#include "run/ui/run_page.h"
#include "tests/app/e2e_rig.h"

using namespace tolmek;

namespace {

constexpr int kTickWaitMs = 50;   // wall time between ticks (1 s of machine time at speed 20)
constexpr int kMaxTicks = 400;    // bound of every wait below

}  // namespace

class RunEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void resetStartPauseStopClear_data() {
    QTest::addColumn<bool>("serial");
    QTest::newRow("tcp") << false;
    QTest::newRow("serial") << true;
  }
  void resetStartPauseStopClear() {
    QFETCH(bool, serial);
    qInfo("client library: %s", link::DescribeChoice(rig_->libraryChoice()).c_str());
    QVERIFY2(serial ? rig_->LinkOverSerial(5) : rig_->LinkOverTcp(), rig_->problem().c_str());
    QVERIFY(TickUntil([&] { return page().isVisible() && list()->count() > 0; }));
    QVERIFY(header().startsWith(QStringLiteral("文件號:01 文件名:DEMO")));
    QCOMPARE(field(1021), QStringLiteral("正常"));

    button(1026)->click();  // 復位
    QVERIFY2(TickUntil([&] { return field(1021) == QStringLiteral("待機"); }), qPrintable(field(1021)));

    button(1029)->click();  // 啟動
    QVERIFY(TickUntil([&] { return field(1021) == QStringLiteral("運行"); }));
    std::set<int> rows;
    const unsigned startCount = field(1006).toUInt();
    QVERIFY(TickUntil([&] {
      rows.insert(list()->currentRow());
      return rows.size() >= 3 && field(1006).toUInt() > startCount;
    }));
    QVERIFY(field(1006).toUInt() >= 1);
    QVERIFY(Screenshot("run-page-running"));
    qInfo("lines seen while running: %d, production %s", static_cast<int>(rows.size()), qPrintable(field(1006)));

    button(1027)->click();  // 暫停
    QVERIFY(TickUntil([&] { return field(1021) == QStringLiteral("暫停"); }));
    // A pause at the step boundary lets the step under way finish, and the
    // highlight moves on to the next line once; wait until it rests.
    int restingRow = list()->currentRow();
    int restingTicks = 0;
    QVERIFY(TickUntil([&] {
      const int row = list()->currentRow();
      restingTicks = row == restingRow ? restingTicks + 1 : 0;
      restingRow = row;
      return restingTicks >= 5;
    }));
    const QString pausedCount = field(1006);
    const int pausedRow = list()->currentRow();
    for (int i = 0; i < 5; ++i) Tick();
    QCOMPARE(field(1006), pausedCount);
    QCOMPARE(list()->currentRow(), pausedRow);

    button(1050)->click();  // 停止
    QVERIFY(TickUntil([&] { return field(1021) == QStringLiteral("待機"); }));

    // 產量清零: the controller asks for confirmation; the operator confirms.
    button(1008)->click();
    app::ConfirmDialog& confirm = window().confirmDialog();
    bool asked = false;
    for (int tick = 0; tick < 20 && !asked; ++tick) {
      // Runs inside the prompt's event loop when this tick opens it.
      QTimer::singleShot(0, [&] {
        if (!confirm.isVisible()) return;
        asked = true;
        confirm.okButton()->click();
      });
      window().PollTick();
      QTest::qWait(kTickWaitMs);
    }
    QVERIFY(asked);
    QVERIFY(TickUntil([&] { return field(1006) == QStringLiteral("0"); }));
  }

 private:
  void Start() override {
    QVERIFY2(rig_->StartSimulator({"--speed", "20", "--seed", "1", "--pty", rig_->dir() / "com5"}),
             rig_->problem().c_str());
    QVERIFY(QString::fromStdString(rig_->sim().address()).startsWith(QStringLiteral("127.0.0.1:")));

    app::MainWindowOptions options;
    options.pollTimer = false;
    rig_->OpenWindow(options);
  }
  app::MainWindow& window() { return rig_->window(); }
  app::RunPage& page() { return *window().runPage(); }
  QListWidget* list() { return page().programList(); }
  QString header() { return page().findChild<QLabel*>(QStringLiteral("1261"))->text(); }
  QString field(int number) { return page().findChild<QLineEdit*>(QString::number(number))->text(); }
  QPushButton* button(int number) { return page().findChild<QPushButton*>(QString::number(number)); }

  void Tick() {
    QTest::qWait(kTickWaitMs);
    window().PollTick();
  }
  bool TickUntil(const std::function<bool()>& done) {
    for (int tick = 0; tick < kMaxTicks; ++tick) {
      Tick();
      if (!window().controllerLink().linked()) return false;
      if (done()) return true;
    }
    return false;
  }
};

QTEST_MAIN(RunEndToEndTest)
#include "run_e2e_test.moc"
