// The production record end to end: the operator program's window linked to
// tolmek-sim running the demo records one row per cycle with the cycle time
// the controller reports, and the alarm it raised with its raise and clear
// times; the record window shows them.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <utility>
#include <vector>

#include "alarm/ui/alarm_page.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "production/record_query.h"
#include "production/ui/production_window.h"
#include "run/ui/run_page.h"
#include "sqlite/database.h"
#include "tests/app/e2e_rig.h"

using namespace tolmek;

namespace {

constexpr int kTickWaitMs = 50;  // wall time between ticks (a quarter of a second of machine time at speed 5)
constexpr int kMaxTicks = 600;   // bound of every wait below

// The number of "ok N", or -1.
int OkNumber(const std::string& reply) { return reply.rfind("ok ", 0) == 0 ? std::stoi(reply.substr(3)) : -1; }

}  // namespace

class ProductionEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void recordsEveryCycleAndTheAlarm() {
    QVERIFY2(rig_->LinkResetAndStart(kMaxTicks, kTickWaitMs), rig_->problem().c_str());

    // Every change of the count the run page shows, with the cycle time the
    // controller holds in registers 33 and 34 right then.
    std::vector<std::pair<unsigned, int>> cycles;
    unsigned last = field(1006).toUInt();
    const auto follow = [&] {
      if (!page().isVisible()) return;
      const unsigned count = field(1006).toUInt();
      if (count == last) return;
      const int minutes = OkNumber(Console("reg 33"));
      const int seconds = OkNumber(Console("reg 34"));
      cycles.emplace_back(count, minutes * 60 + seconds);
      last = count;
    };
    // The picture in docs/ shows a few more.
    const std::size_t wanted = qEnvironmentVariableIsSet("TOLMEK_RECORD_SHOT") ? 12 : 3;
    QVERIFY(TickUntil([&] {
      follow();
      return cycles.size() >= wanted;
    }));

    // The wire-break alarm, raised and cleared from the controller's side.
    QVERIFY(Console("alarm 363 1").rfind("ok", 0) == 0);
    QVERIFY(TickUntil([&] { return window().alarmPage()->isVisible(); }));
    for (int i = 0; i < 3; ++i) Tick();
    QVERIFY(Console("alarm 363 0").rfind("ok", 0) == 0);
    QPushButton* exit = testing::ButtonWithText(window().alarmPage(), QStringLiteral("退出報警"));
    QVERIFY(exit != nullptr);
    exit->click();
    QVERIFY(TickUntil([&] {
      follow();
      return page().isVisible();
    }));
    for (int i = 0; i < 5; ++i) {
      Tick();
      follow();
    }
    QVERIFY(window().production().writer().Flush());

    sqlite::Database db;
    QVERIFY(db.Open(window().production().path(), sqlite::kOpenReadOnly).ok());
    production::RecordRows rows;
    QVERIFY(production::LoadRecord(db, {}, rows).ok());
    QCOMPARE(rows.cycles.size(), cycles.size());
    for (std::size_t i = 0; i < cycles.size(); ++i) {
      const production::CycleRecord& row = rows.cycles[i];
      QVERIFY2(row.seenSingly, qPrintable(QStringLiteral("cycle %1 was not seen by itself").arg(i)));
      QCOMPARE(row.count, static_cast<std::int64_t>(cycles[i].first));
      QVERIFY(row.seconds.has_value());
      QCOMPARE(*row.seconds, cycles[i].second);
      QVERIFY(*row.seconds > 0);
      QCOMPARE(row.fileId, 1);
      QCOMPARE(row.fileName, std::string("DEMO"));
      QCOMPARE(row.station, rig_->sim().address());  // the address the connect bar linked to
      QCOMPARE(row.machine, std::string());          // no machine name set
    }
    QCOMPARE(rows.alarms.size(), std::size_t{1});
    QCOMPARE(rows.alarms[0].coil, 363);
    QCOMPARE(rows.alarms[0].text, std::string("斷線報警"));
    QVERIFY(rows.alarms[0].clearedAt.has_value());
    QVERIFY(rows.alarms[0].raisedAt < *rows.alarms[0].clearedAt);
    bool started = false;
    for (const production::RunEventRecord& e : rows.events) started = started || e.event == "start";
    QVERIFY(started);

    // The window from the run page's button shows the same rows.
    page().productionRecordButton()->click();
    production::ProductionWindow* record = window().productionWindow();
    QVERIFY(record != nullptr && record->isVisible());
    QCOMPARE(record->cycleTable()->model()->rowCount(), static_cast<int>(cycles.size()));
    QCOMPARE(record->alarmTable()->model()->rowCount(), 1);
    QVERIFY(record->estimatedSeconds().has_value());
    qInfo("estimated cycle %.2f s, measured %d s", *record->estimatedSeconds(), cycles.back().second);
    // The picture in docs/ (scripts/production-screenshot.sh).
    if (qEnvironmentVariableIsSet("TOLMEK_RECORD_SHOT")) {
      record->resize(1100, 760);
      QTest::qWait(1000);
      QVERIFY(record->grab().save(qEnvironmentVariable("TOLMEK_RECORD_SHOT")));
    }
  }

  // The link lost twice while the machine runs: the cycles made meanwhile
  // are in the record as the jump of the count they are, so the pieces add
  // up to the controller's count; an alarm cleared while the link was away
  // leaves one row, closed and marked as found cleared at the relink.
  void lostLinkLeavesTheCyclesAndOneClosedAlarmRow() {
    QVERIFY2(rig_->LinkResetAndStart(kMaxTicks, kTickWaitMs), rig_->problem().c_str());
    const unsigned before = field(1006).toUInt();
    QVERIFY(TickUntil([&] { return field(1006).toUInt() >= before + 2; }));

    // Away while cycles are made.
    LoseLink();
    const int countAway = OkNumber(Console("reg 39"));
    for (int i = 0; i < 200 && OkNumber(Console("reg 39")) < countAway + 3; ++i) QTest::qWait(kTickWaitMs);
    QVERIFY(OkNumber(Console("reg 39")) >= countAway + 3);
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    const unsigned relinked = OkNumber(Console("reg 39"));
    QVERIFY(TickUntil([&] { return page().isVisible() && field(1006).toUInt() > relinked; }));

    // Away while the wire-break alarm clears.
    QVERIFY(Console("alarm 363 1").rfind("ok", 0) == 0);
    QVERIFY(TickUntil([&] { return window().alarmPage()->isVisible(); }));
    for (int i = 0; i < 3; ++i) Tick();
    LoseLink();
    // Cleared at the machine meanwhile: its cause gone, and "退出報警" from
    // a station of its own.
    QVERIFY(Console("alarm 363 0").rfind("ok", 0) == 0);
    {
      link::WireClientLibrary library;
      link::ControllerLink panel(library);
      QCOMPARE(panel.OpenEthernet(rig_->sim().address().c_str()), link::kOk);
      QCOMPARE(panel.PostCommand(contract::kCmdLeaveAlarm), link::kOk);
    }
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    QVERIFY(TickUntil([&] { return page().isVisible(); }));
    for (int i = 0; i < 3; ++i) Tick();
    QVERIFY(window().production().writer().Flush());

    sqlite::Database db;
    QVERIFY(db.Open(window().production().path(), sqlite::kOpenReadOnly).ok());
    production::RecordRows rows;
    QVERIFY(production::LoadRecord(db, {}, rows).ok());
    QVERIFY(!rows.cycles.empty());
    // From the first row on, every count is the one before and its pieces.
    bool jumped = false;
    for (std::size_t i = 1; i < rows.cycles.size(); ++i) {
      QCOMPARE(rows.cycles[i].count, rows.cycles[i - 1].count + rows.cycles[i].pieces);
      jumped = jumped || !rows.cycles[i].seenSingly;
    }
    QVERIFY2(jumped, "the cycles made while the link was away are not marked");
    QCOMPARE(rows.cycles.back().count, static_cast<std::int64_t>(field(1006).toUInt()));
    QCOMPARE(rows.alarms.size(), std::size_t{1});
    QCOMPARE(rows.alarms[0].coil, 363);
    QVERIFY(rows.alarms[0].clearedAt.has_value());
    QVERIFY(rows.alarms[0].clearedAtRelink);
    int lost = 0, back = 0;
    for (const production::RunEventRecord& e : rows.events) {
      lost += e.event == "link_lost" ? 1 : 0;
      back += e.event == "relinked" ? 1 : 0;
    }
    QCOMPARE(lost, 2);
    QCOMPARE(back, 2);
  }

 private:
  // The simulator closes every link; the next tick finds the link lost.
  void LoseLink() {
    QVERIFY(Console("drop").rfind("ok", 0) == 0);
    for (int i = 0; i < 40 && window().controllerLink().linked(); ++i) Tick();
    QVERIFY(!window().controllerLink().linked());
  }
  // Slow enough that a tick delayed by a busy machine still sees every
  // cycle by itself.
  void Start() override {
    QVERIFY2(rig_->StartSimulator({"--speed", "5", "--seed", "1"}), rig_->problem().c_str());
    rig_->OpenWindow(app::MainWindowOptions{false});
  }
  app::MainWindow& window() { return rig_->window(); }
  app::RunPage& page() { return *window().runPage(); }
  QString field(int number) { return rig_->RunField(number); }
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

QTEST_MAIN(ProductionEndToEndTest)
#include "production_e2e_test.moc"
