// The real window against the tolmek-sim process over TCP: reset, start the
// demo program, watch it run, pause, stop, clear the production count.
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

#include "app/confirm_dialog.h"
#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "app/main_window.h"
#include "app/run_page.h"
#include "app_rig.h"
#include "link/wire_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

constexpr int kTickWaitMs = 50;   // wall time between ticks (1 s of machine time at speed 20)
constexpr int kMaxTicks = 400;    // bound of every wait below

}  // namespace

class RunEndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    QVERIFY(dir_.valid());
    QVERIFY2(sim_.Start({"--listen", "127.0.0.1:0", "--speed", "20", "--seed", "1", "--flash", dir_ / "flash.bin"}),
             sim_.problem().c_str());
    address_ = QString::fromStdString(sim_.address());
    QVERIFY(address_.startsWith(QStringLiteral("127.0.0.1:")));

    app::MainWindowOptions options;
    options.pollTimer = false;
    window_ = std::make_unique<app::MainWindow>(library_, dialogs_, options);
    window_->show();
  }

  void cleanup() {
    window_.reset();
    sim_.Stop();
  }

  void resetStartPauseStopClear() {
    window_->connectBar()->addressSelector()->setEditText(address_);
    window_->connection().EthernetLink();
    QVERIFY(window_->controllerLink().linked());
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
    // TOLMEK_RUN_SCREENSHOT=FILE keeps a picture of the running page.
    if (const QString shot = qEnvironmentVariable("TOLMEK_RUN_SCREENSHOT"); !shot.isEmpty()) {
      QVERIFY(window_->grab().save(shot));
    }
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
    app::ConfirmDialog& confirm = window_->confirmDialog();
    bool asked = false;
    for (int tick = 0; tick < 20 && !asked; ++tick) {
      // Runs inside the prompt's event loop when this tick opens it.
      QTimer::singleShot(0, [&] {
        if (!confirm.isVisible()) return;
        asked = true;
        confirm.okButton()->click();
      });
      window_->PollTick();
      QTest::qWait(kTickWaitMs);
    }
    QVERIFY(asked);
    QVERIFY(TickUntil([&] { return field(1006) == QStringLiteral("0"); }));
  }

 private:
  app::RunPage& page() { return *window_->runPage(); }
  QListWidget* list() { return page().programList(); }
  QString header() { return page().findChild<QLabel*>(QStringLiteral("1261"))->text(); }
  QString field(int number) { return page().findChild<QLineEdit*>(QString::number(number))->text(); }
  QPushButton* button(int number) { return page().findChild<QPushButton*>(QString::number(number)); }

  void Tick() {
    QTest::qWait(kTickWaitMs);
    window_->PollTick();
  }
  bool TickUntil(const std::function<bool()>& done) {
    for (int tick = 0; tick < kMaxTicks; ++tick) {
      Tick();
      if (!window_->controllerLink().linked()) return false;
      if (done()) return true;
    }
    return false;
  }

  testing::TempDir dir_;
  testing::SimProcess sim_;
  QString address_;
  link::WireClientLibrary library_;
  widgets::ScriptedDialogs dialogs_;
  std::unique_ptr<app::MainWindow> window_;
};

QTEST_MAIN(RunEndToEndTest)
#include "run_e2e_test.moc"
