// The record window over a small record file: what its tables, summary and
// charts show for the chosen range, the CSV export and the retention box.
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "production/iso_time.h"
#include "production/record_store.h"
#include "production/ui/production_window.h"
#include "production/ui/record_table_model.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;
using namespace tolmek::production;

namespace {

constexpr std::int64_t kNow = 1798209307250;  // 2026-12-25T14:35:07.250Z
constexpr std::int64_t kHour = 3600000;

CycleRow Cycle(std::int64_t at, std::uint32_t count, std::optional<int> seconds, bool single = true) {
  CycleRow row;
  row.endedAtMs = at;
  row.fileId = 1;
  row.fileName = "DEMO";
  row.seconds = seconds;
  row.pieces = 2;
  row.count = count;
  row.seenSingly = single;
  return row;
}

QLineSeries* SeriesNamed(QChart* chart, const QString& prefix) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name().startsWith(prefix)) return qobject_cast<QLineSeries*>(s);
  }
  return nullptr;
}

QString Cell(QTableView* table, int row, int column) {
  return table->model()->data(table->model()->index(row, column)).toString();
}

}  // namespace

class ProductionWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<testing::TempDir>();
    path_ = dir_->File("production.sqlite");
    RecordStore store;
    QVERIFY(store.OpenForWriting(path_, 1000).ok());
    // Three cycles in the last two hours (one of them behind a jump), one
    // ten hours ago; two alarms of one coil and one of another; a start.
    QVERIFY(store
                .Write({Cycle(kNow - 10 * kHour, 2, 50), RunEvent{kNow - 2 * kHour, RunEventKind::kStart, 3},
                        Cycle(kNow - 2 * kHour + 60000, 4, 60), Cycle(kNow - kHour, 6, std::nullopt, false),
                        Cycle(kNow - kHour, 8, 80, false), AlarmRaised{kNow - 90 * 60000, 363},
                        AlarmCleared{kNow - 89 * 60000, 363}, AlarmRaised{kNow - 30 * 60000, 363},
                        AlarmRaised{kNow - 20 * 60000, 340}})
                .ok());
  }
  void cleanup() { dir_.reset(); }

  void showsTheRangeInTablesSummaryAndCharts() {
    ProductionWindow window(path_, [] { return std::optional<double>(62.5); }, dialogs_);
    window.SetClock([] { return kNow; });
    window.show();  // the last 24 hours
    QCOMPARE(window.windowTitle(), QStringLiteral("生產記錄"));
    QCOMPARE(window.cycleTable()->model()->rowCount(), 4);
    QCOMPARE(Cell(window.cycleTable(), 1, 3), QStringLiteral("60"));
    QCOMPARE(Cell(window.cycleTable(), 2, 3), QStringLiteral("未單獨記錄"));
    QCOMPARE(Cell(window.cycleTable(), 3, 3), QStringLiteral("80 (未單獨記錄)"));
    QCOMPARE(Cell(window.cycleTable(), 3, 5), QStringLiteral("8"));
    QCOMPARE(window.alarmTable()->model()->rowCount(), 3);
    QCOMPARE(Cell(window.alarmTable(), 0, 1), QStringLiteral("363"));
    QCOMPARE(Cell(window.alarmTable(), 0, 2), QStringLiteral("斷線報警"));
    QVERIFY(!Cell(window.alarmTable(), 0, 3).isEmpty());
    QVERIFY(Cell(window.alarmTable(), 1, 3).isEmpty());  // still open
    QCOMPARE(Cell(window.eventTable(), 0, 1), QStringLiteral("啟動"));

    const QString summary = window.summaryLabel()->text();
    QVERIFY2(summary.contains(QStringLiteral("週期: 4")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("產量: 8 個")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("報警: 3")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("中位數: 60 秒")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("預估週期: 62.5 秒")), qPrintable(summary));

    // The measured cycles by their times, and the estimate as a flat line.
    QLineSeries* measured = SeriesNamed(window.cycleChart(), QStringLiteral("週期時間"));
    QVERIFY(measured != nullptr);
    QCOMPARE(measured->count(), 3);
    QCOMPARE(measured->at(0), QPointF(static_cast<qreal>(kNow - 10 * kHour), 50));
    QCOMPARE(measured->at(2), QPointF(static_cast<qreal>(kNow - kHour), 80));
    QLineSeries* estimate = SeriesNamed(window.cycleChart(), QStringLiteral("預估週期"));
    QVERIFY(estimate != nullptr);
    QCOMPARE(estimate->count(), 2);
    QCOMPARE(estimate->at(0).y(), 62.5);
    QCOMPARE(estimate->at(1).y(), 62.5);

    // Pieces per hour: ten hours from the first to the last, gaps as 0.
    auto* hours = qobject_cast<QBarSeries*>(window.hourChart()->series().value(0));
    QVERIFY(hours != nullptr);
    QBarSet* perHour = hours->barSets().value(0);
    QCOMPARE(perHour->count(), 10);
    qreal total = 0;
    for (int i = 0; i < perHour->count(); ++i) total += perHour->at(i);
    QCOMPARE(total, 8.0);
    QCOMPARE(perHour->at(0), 2.0);

    // Alarms by coil: 340 once, 363 twice.
    auto* alarms = qobject_cast<QHorizontalBarSeries*>(window.alarmChart()->series().value(0));
    QVERIFY(alarms != nullptr);
    QBarSet* byCoil = alarms->barSets().value(0);
    QCOMPARE(byCoil->count(), 2);
    QCOMPARE(byCoil->at(0), 1.0);
    QCOMPARE(byCoil->at(1), 2.0);
    QVERIFY(window.cycleChartView()->accessibleDescription().contains(QStringLiteral("62.5")));

    // Eight hours leave the oldest cycle out.
    window.SetRange(RecordRangeChoice::kHours8);
    QCOMPARE(window.cycleTable()->model()->rowCount(), 3);
    QVERIFY(window.summaryLabel()->text().contains(QStringLiteral("週期: 3")));
  }

  void exportsTheShownRowsAsCsv() {
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([] { return kNow; });
    window.show();
    window.SetRange(RecordRangeChoice::kHours8);
    const QString file = QString::fromStdString(dir_->File("export.csv"));
    dialogs_.files.push_back(file);
    window.exportButton()->click();
    const std::string csv = testing::ReadBytes(file.toStdString());
    QVERIFY(csv.rfind("\xEF\xBB\xBFkind,time_utc,", 0) == 0);
    int cycles = 0;
    int alarms = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) {
      if (csv.compare(at + 2, 6, "cycle,") == 0) ++cycles;
      if (csv.compare(at + 2, 6, "alarm,") == 0) ++alarms;
    }
    QCOMPARE(cycles, 3);
    QCOMPARE(alarms, 3);
    QVERIFY(csv.find("斷線報警") != std::string::npos);

    // A file that cannot be written says so.
    dialogs_.files.push_back(QString::fromStdString(dir_->File("no/such/folder/x.csv")));
    window.exportButton()->click();
    QVERIFY(!dialogs_.shown.empty());
    QCOMPARE(dialogs_.shown.back().kind, QStringLiteral("inform"));
  }

  void retentionBoxReadsAndStoresTheSetting() {
    ProductionWindow window(path_, {}, dialogs_);
    window.show();
    QCOMPARE(window.retentionBox()->value(), kDefaultRetentionDays);
    window.retentionBox()->setValue(90);
    emit window.retentionBox()->editingFinished();
    RecordStore store;
    QVERIFY(store.OpenForReading(path_, 1000).ok());
    int days = 0;
    QVERIFY(store.RetentionDays(days).ok());
    QCOMPARE(days, 90);
  }

  void manyCyclesAreDrawnAsTheirFastestAndSlowest() {
    RecordStore store;
    QVERIFY(store.OpenForWriting(path_, 1000).ok());
    std::vector<RecordRow> rows;
    for (int i = 0; i < 20000; ++i) {
      rows.push_back(Cycle(kNow - 20 * kHour + i * 3000, static_cast<std::uint32_t>(10 + i), i == 12345 ? 400 : 60 + i % 7));
    }
    QVERIFY(store.Write(rows).ok());
    store.Close();
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([] { return kNow; });
    window.show();
    QLineSeries* measured = SeriesNamed(window.cycleChart(), QStringLiteral("週期時間"));
    QVERIFY(measured != nullptr);
    QVERIFY(measured->count() <= ProductionWindow::kMaxChartPoints);
    QVERIFY(measured->count() > ProductionWindow::kMaxChartPoints / 2);
    qreal slowest = 0;
    qreal fastest = 1000;
    for (const QPointF& p : measured->points()) {
      slowest = std::max(slowest, p.y());
      fastest = std::min(fastest, p.y());
    }
    QCOMPARE(slowest, 400.0);  // the one slow cycle is not lost
    QCOMPARE(fastest, 50.0);
    QCOMPARE(window.cycleTable()->model()->rowCount(), 20004);  // with the four of the fixture
  }

  void missingFileSaysThereIsNoRecord() {
    ProductionWindow window(dir_->File("none.sqlite"), {}, dialogs_);
    window.show();
    QCOMPARE(window.summaryLabel()->text(), QStringLiteral("尚無生產記錄"));
    QCOMPARE(window.cycleTable()->model()->rowCount(), 0);
  }

  void damagedFileSaysSoAndShowsNothing() {
    QVERIFY(testing::WriteBytes(path_, std::string(8192, 'x')));
    std::remove((path_ + "-wal").c_str());
    ProductionWindow window(path_, {}, dialogs_);
    window.show();
    QVERIFY2(window.summaryLabel()->text().startsWith(QStringLiteral("讀取生產記錄失敗")),
             qPrintable(window.summaryLabel()->text()));
    QCOMPARE(window.cycleTable()->model()->rowCount(), 0);
  }

 private:
  std::unique_ptr<testing::TempDir> dir_;
  std::string path_;
  widgets::ScriptedDialogs dialogs_;
};

QTEST_MAIN(ProductionWindowTest)
#include "window_test.moc"
