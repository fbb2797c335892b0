// The record window over a small record file: what its tables, summary and
// charts show for the chosen range, the CSV export and the retention box.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QCategoryAxis>
#include <QDateTimeAxis>
#include <QLegendMarker>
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

// The rows are placed by offsets from this fixed instant, so expected values can be exact. It lies
// 35 minutes into its hour, so going back n whole hours lands n bars earlier in the hourly chart.
constexpr std::int64_t kNow = 1798209307250;  // 2026-12-25T14:35:07.250Z
// The 64-bit type matters: 30 * 24 * kHour is 2592000000, past the top of a 32-bit int, and only
// fits because kHour widens the product.
constexpr std::int64_t kHour = 3600000;

// Each row stands for program 1 and two pieces unless the test changes it, so four rows make 8
// pieces. No value in seconds means a cycle without a measured time: it still has a table row but
// adds no point to the cycle chart. With single false the table adds 未單獨記錄, with or without a
// time.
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

// The first series whose name begins with prefix decides the answer: if it is not a line series
// the cast gives null and later series are not tried. Where the estimate is split into stretches
// this finds the first one only, so the test of the stretches walks the series itself.
QLineSeries* SeriesNamed(QChart* chart, const QString& prefix) {
  for (QAbstractSeries* s : chart->series()) {
    if (s->name().startsWith(prefix)) return qobject_cast<QLineSeries*>(s);
  }
  return nullptr;
}

// A null variant becomes an empty string here, so an empty result alone does not prove that the
// row exists. Check rowCount() before relying on isEmpty(), as the alarm checks do.
QString Cell(QTableView* table, int row, int column) {
  return table->model()->data(table->model()->index(row, column)).toString();
}

}  // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every run
// starts from the same four cycles, three alarms and one start. A test may write more rows through
// a store of its own before it builds a window. Windows and stores are locals of the test, so they
// are gone before cleanup() drops the folder.
class ProductionWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // The store is a local, so its connection is closed before a window opens the file. A failed
  // QVERIFY here makes Qt Test skip the test function instead of running it on a half-filled
  // record.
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
    ProductionWindow window(path_, [] { return std::optional<CycleEstimate>(CycleEstimate{62.5, 1, "DEMO"}); }, dialogs_);
    // The clock is set before show() because the range is counted back from it; by the machine's
    // own time the last 24 hours would normally miss these rows.
    window.SetClock([] { return kNow; });
    window.show();  // the last 24 hours
    QCOMPARE(window.windowTitle(), QStringLiteral("生產記錄"));
    // Rows run oldest first, so row 0 is the cycle of ten hours ago and rows 2 and 3 are the two
    // that share one time, in the order they were written.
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

    // Four rows of 2 pieces give 8. The median comes from the three measured times 50, 60 and 80,
    // so it is 60; the cycle without a time counts as a cycle but not here.
    const QString summary = window.summaryLabel()->text();
    QVERIFY2(summary.contains(QStringLiteral("週期: 4")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("產量: 8 個")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("報警: 3")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("中位數: 60 秒")), qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("預估週期: 62.5 秒")), qPrintable(summary));

    // The measured cycles by their times, and the estimate as a flat line.
    QLineSeries* measured = SeriesNamed(window.cycleChart(), QStringLiteral("週期時間"));
    QVERIFY(measured != nullptr);
    // Three points for four cycles: the one without a time is left out, not drawn as 0.
    QCOMPARE(measured->count(), 3);
    QCOMPARE(measured->at(0), QPointF(static_cast<qreal>(kNow - 10 * kHour), 50));
    QCOMPARE(measured->at(2), QPointF(static_cast<qreal>(kNow - kHour), 80));
    QLineSeries* estimate = SeriesNamed(window.cycleChart(), QStringLiteral("預估週期"));
    QVERIFY(estimate != nullptr);
    QCOMPARE(estimate->count(), 2);
    // The estimate's two points sit at the first and last cycle of program 1, both at 62.5, which
    // makes the line flat.
    QCOMPARE(estimate->at(0), QPointF(static_cast<qreal>(kNow - 10 * kHour), 62.5));
    QCOMPARE(estimate->at(1), QPointF(static_cast<qreal>(kNow - kHour), 62.5));

    // Pieces per hour: every hour of the range up to now's, gaps as 0.
    auto* hours = qobject_cast<QBarSeries*>(window.hourChart()->series().value(0));
    // value(0) gives null on an empty list where an index would assert, so a chart without series
    // fails at this check and does not crash the test.
    QVERIFY(hours != nullptr);
    QBarSet* perHour = hours->barSets().value(0);
    // The 24 hours begin at 14:35 the day before, partway through an hour. Bars from that 14:00 to
    // today's 14:00, both included, make 25.
    QCOMPARE(perHour->count(), 25);
    qreal total = 0;
    for (int i = 0; i < perHour->count(); ++i) total += perHour->at(i);
    QCOMPARE(total, 8.0);
    // Bar 0 is 14:00 UTC of the day before, so bar 14 is 04:00 today and holds the cycle of 04:35.
    QCOMPARE(perHour->at(14), 2.0);  // ten hours back
    QCOMPARE(perHour->at(24), 0.0);  // now's hour

    // Every axis says what it counts, with its unit.
    QStringList titles;
    for (QChart* chart : {window.cycleChart(), window.hourChart(), window.alarmChart()}) {
      for (QAbstractAxis* axis : chart->axes()) titles << axis->titleText();
      QVERIFY(window.noDataText(chart).isEmpty());
    }
    for (const char* unit : {"週期 (秒)", "件/小時", "次"}) {
      QVERIFY2(titles.contains(QString::fromUtf8(unit)), qPrintable(titles.join(QLatin1Char(','))));
    }

    // Alarms by coil: 340 once, 363 twice.
    auto* alarms = qobject_cast<QHorizontalBarSeries*>(window.alarmChart()->series().value(0));
    QVERIFY(alarms != nullptr);
    QBarSet* byCoil = alarms->barSets().value(0);
    // One bar for each coil, in order of coil number and not of time: 340 comes first although it
    // was raised last.
    QCOMPARE(byCoil->count(), 2);
    QCOMPARE(byCoil->at(0), 1.0);
    QCOMPARE(byCoil->at(1), 2.0);
    QVERIFY(window.cycleChartView()->accessibleDescription().contains(QStringLiteral("62.5")));
    // Short labels (the coil) on the axis, the alarm's text beside its bar,
    // inside the chart's drawing area.
    QTest::qWait(50);
    auto* coilAxis = qobject_cast<QBarCategoryAxis*>(window.alarmChart()->axes(Qt::Vertical).value(0));
    QVERIFY(coilAxis != nullptr);
    QCOMPARE(coilAxis->categories(), (QStringList{QStringLiteral("340"), QStringLiteral("363")}));
    QCOMPARE(window.alarmTexts().size(), std::size_t{2});
    QCOMPARE(window.alarmTexts()[0]->text(), QStringLiteral("產量到達報警 (1 次)"));
    QCOMPARE(window.alarmTexts()[1]->text(), QStringLiteral("斷線報警 (2 次)"));
    const QRectF plot = window.alarmChart()->plotArea();
    for (QGraphicsSimpleTextItem* text : window.alarmTexts()) {
      // boundingRect() is in the text's own coordinates and plotArea() in the chart's, so the box
      // is mapped up to the parent before the two are compared.
      const QRectF box = text->mapRectToParent(text->boundingRect());
      QVERIFY2(plot.contains(box), qPrintable(text->text()));
    }
    QVERIFY(window.alarmChartView()->accessibleDescription().contains(QStringLiteral("363 斷線報警: 2 次")));

    // Eight hours leave the oldest cycle out.
    window.SetRange(RecordRangeChoice::kHours8);
    // Eight hours back from 14:35 is 06:35, which drops the cycle of 04:35 and keeps the other
    // three. The new range is loaded without a call to Refresh().
    QCOMPARE(window.cycleTable()->model()->rowCount(), 3);
    QVERIFY(window.summaryLabel()->text().contains(QStringLiteral("週期: 3")));
  }

  // The estimate is of program 1: drawn across its cycles only, one stretch
  // before and one after the cycles of program 2, with one legend entry.
  void estimateIsDrawnAcrossTheCyclesOfItsProgramOnly() {
    RecordStore store;
    QVERIFY(store.OpenForWriting(path_, 1000).ok());
    // Program 2 runs at 30 and 25 minutes before now, between program 1's cycles of an hour ago
    // and of 10 minutes ago. That gap is what splits the estimate in two.
    CycleRow other = Cycle(kNow - 30 * 60000, 20, 30);
    other.fileId = 2;
    other.fileName = "COIL2";
    CycleRow otherToo = Cycle(kNow - 25 * 60000, 22, 31);
    otherToo.fileId = 2;
    otherToo.fileName = "COIL2";
    QVERIFY(store.Write({other, otherToo, Cycle(kNow - 10 * 60000, 24, 64)}).ok());
    store.Close();
    ProductionWindow window(path_, [] { return std::optional<CycleEstimate>(CycleEstimate{62.5, 1, "DEMO"}); },
                            dialogs_);
    window.SetClock([] { return kNow; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<QLineSeries*> stretches;
    for (QAbstractSeries* series : window.cycleChart()->series()) {
      if (series->name().startsWith(QStringLiteral("預估週期"))) stretches.push_back(qobject_cast<QLineSeries*>(series));
    }
    QCOMPARE(stretches.size(), std::size_t{2});
    QCOMPARE(stretches[0]->at(0).x(), static_cast<qreal>(kNow - 10 * kHour));
    QCOMPARE(stretches[0]->at(1).x(), static_cast<qreal>(kNow - kHour));
    // The one cycle after program 2 is a short dash around its time.
    QVERIFY(stretches[1]->at(0).x() < kNow - 10 * 60000 && stretches[1]->at(1).x() > kNow - 10 * 60000);
    for (QLineSeries* stretch : stretches) {
      // The forbidden span is one minute wider on each side than program 2's cycles, so neither
      // the long stretch nor the dash may reach up to them.
      for (const QPointF& p : stretch->points()) QVERIFY(p.x() < kNow - 31 * 60000 || p.x() > kNow - 24 * 60000);
    }
    int visible = 0;
    for (QLineSeries* stretch : stretches) {
      // Every series has a legend marker of its own, so the two stretches have two; adding up
      // isVisible() shows that just one is left showing.
      for (QLegendMarker* marker : window.cycleChart()->legend()->markers(stretch)) visible += marker->isVisible();
    }
    QCOMPARE(visible, 1);

    // An estimate of another program draws no line at all.
    ProductionWindow another(path_, [] { return std::optional<CycleEstimate>(CycleEstimate{40, 7, "OTHER"}); },
                             dialogs_);
    another.SetClock([] { return kNow; });
    another.show();
    QVERIFY(SeriesNamed(another.cycleChart(), QStringLiteral("預估週期")) == nullptr);
  }

  // A range with nothing in it says so in each chart, with no empty grid.
  void emptyRangeSaysNoDataInEachChart() {
    ProductionWindow window(path_, {}, dialogs_);
    // The newest row is 20 minutes older than kNow, so 30 days later the default 24 hours hold
    // nothing, though the file still has its rows.
    window.SetClock([] { return kNow + 30 * 24 * kHour; });
    window.show();
    QCOMPARE(window.cycleTable()->model()->rowCount(), 0);
    QCOMPARE(window.noDataText(window.cycleChart()), QStringLiteral("此時間範圍內沒有週期時間"));
    QCOMPARE(window.noDataText(window.hourChart()), QStringLiteral("此時間範圍內沒有產量"));
    QCOMPARE(window.noDataText(window.alarmChart()), QStringLiteral("此時間範圍內沒有報警"));
    for (QChart* chart : {window.cycleChart(), window.hourChart(), window.alarmChart()}) {
      for (QAbstractAxis* axis : chart->axes()) QVERIFY(!axis->isVisible());
    }
    QVERIFY(window.hourChartView()->accessibleDescription().contains(QStringLiteral("沒有產量")));
    // Data again: the notes go.
    window.SetClock([] { return kNow; });
    // Changing the clock is followed by an explicit reload, so that the range is counted again
    // from the new time.
    window.Refresh();
    QVERIFY(window.noDataText(window.cycleChart()).isEmpty());
  }

  // A row dated 2035 (a clock set wrong once) is in no range; the summary
  // names it, and no chart stretches to it.
  void rowsInTheFutureAreLeftOutAndNamed() {
    RecordStore store;
    QVERIFY(store.OpenForWriting(path_, 1000).ok());
    // 08:00 UTC falls on June 1 in every zone from UTC-8 to UTC+14, so the date expected below
    // holds there for UTC and local time alike.
    QVERIFY(store.Write({Cycle(ParseIsoUtc("2035-06-01T08:00:00Z").value(), 99, 30)}).ok());
    store.Close();
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([] { return kNow; });
    for (RecordRangeChoice range : {RecordRangeChoice::kHours8, RecordRangeChoice::kAll}) {
      window.SetRange(range);
      window.show();
      window.Refresh();
      // back() needs at least one row: the fixture leaves three cycles in the 8-hour range and
      // four in the full one. The count 99 is what marks the future row.
      QVERIFY(window.rows().cycles.back().count != 99);
      QCOMPARE(window.futureRows().count, std::int64_t{1});
      QVERIFY2(window.summaryLabel()->text().contains(QStringLiteral("另有 1 行的時間在未來 (最晚 2035-06-01")),
               qPrintable(window.summaryLabel()->text()));
      for (QAbstractAxis* axis : window.cycleChart()->axes()) {
        // The axis may end at now at the latest; an axis fitted to all rows would run on to 2035
        // and squeeze the real cycles together.
        if (auto* time = qobject_cast<QDateTimeAxis*>(axis)) QVERIFY(time->max().toMSecsSinceEpoch() <= kNow);
      }
    }
  }

  // A range across New Year labels its times with the year.
  void labelsShowTheYearWhenTheRangeSpansYears() {
    // Midnight is taken in local time. The clock stands two days into 2027, so seven days reach
    // back to December 27 and hold both new cycles, while the fixture's rows of December 25 stay
    // outside.
    const std::int64_t newYear = QDateTime(QDate(2027, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    RecordStore store;
    QVERIFY(store.OpenForWriting(path_, 1000).ok());
    QVERIFY(store.Write({Cycle(newYear - 3 * 24 * kHour, 30, 60), Cycle(newYear + 24 * kHour, 32, 61)}).ok());
    store.Close();
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([newYear] { return newYear + 2 * 24 * kHour; });
    window.SetRange(RecordRangeChoice::kDays7);
    window.show();
    QString format;
    for (QAbstractAxis* axis : window.cycleChart()->axes()) {
      if (auto* time = qobject_cast<QDateTimeAxis*>(axis)) format = time->format();
    }
    // format stays empty when the chart has no time axis, so that case fails here too.
    QVERIFY2(format.startsWith(QStringLiteral("yyyy")), qPrintable(format));
    // Within one year the labels stay short.
    window.SetClock([] { return kNow; });
    window.SetRange(RecordRangeChoice::kHours24);
    for (QAbstractAxis* axis : window.cycleChart()->axes()) {
      if (auto* time = qobject_cast<QDateTimeAxis*>(axis)) QVERIFY(!time->format().contains(QStringLiteral("yyyy")));
    }
  }

  // Pieces per hour in the default range: labels every few hours, each with
  // room for its text, at the default width and at a wide one.
  void hourLabelsFitTheirRoom_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1100 px") << 1100;
    QTest::newRow("1900 px") << 1900;
  }
  void hourLabelsFitTheirRoom() {
    QFETCH(int, width);
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([] { return kNow; });
    window.resize(width, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCategoryAxis* axis = nullptr;
    for (QAbstractAxis* a : window.hourChart()->axes(Qt::Horizontal)) axis = qobject_cast<QCategoryAxis*>(a);
    QVERIFY(axis != nullptr);
    const QStringList labels = axis->categoriesLabels();
    // At least three labels are asked for so that the loop below has pairs to measure; with one
    // label it would check nothing.
    QVERIFY2(labels.size() >= 3, qPrintable(labels.join(QLatin1Char(','))));
    QVERIFY(labels.size() < 25);  // not every hour
    const QFontMetrics metrics(axis->labelsFont());
    // Scales axis units to pixels. For example, 25 units across a 1000 px plot give 40 px each, so
    // labels 4 units apart have 160 px of room.
    const qreal pixelsPerHour = window.hourChart()->plotArea().width() / (axis->max() - axis->min());
    for (int i = 1; i < labels.size(); ++i) {
      // endValue() looks a category up by its text, which works because QCategoryAxis keeps its
      // labels unique. The distance to the label before is the room this one has.
      const qreal room = (axis->endValue(labels[i]) - axis->endValue(labels[i - 1])) * pixelsPerHour;
      QVERIFY2(room >= metrics.horizontalAdvance(labels[i]),
               qPrintable(QStringLiteral("%1 has %2 px").arg(labels[i]).arg(room)));
    }
  }

  void exportsTheShownRowsAsCsv() {
    ProductionWindow window(path_, {}, dialogs_);
    window.SetClock([] { return kNow; });
    window.show();
    window.SetRange(RecordRangeChoice::kHours8);
    const QString file = QString::fromStdString(dir_->File("export.csv"));
    // The file name is queued before the click, since the export asks dialogs_ for it while the
    // click is being handled.
    dialogs_.files.push_back(file);
    window.exportButton()->click();
    const std::string csv = testing::ReadBytes(file.toStdString());
    // The file starts with the UTF-8 byte order mark. The k after \xBF is not a hex digit, so it
    // ends the escape and needs no split in the literal.
    QVERIFY(csv.rfind("\xEF\xBB\xBFkind,time_utc,", 0) == 0);
    int cycles = 0;
    int alarms = 0;
    // Looks only at what follows a line break, so the header and words inside a field are not
    // counted. After the last break at + 2 equals the size, which compare() accepts and treats as
    // an empty string.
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
    // Looks at the last dialog only, because init() does not clear dialogs_ and earlier entries
    // may still be in it.
    QCOMPARE(dialogs_.shown.back().kind, QStringLiteral("inform"));
  }

  void retentionBoxReadsAndStoresTheSetting() {
    ProductionWindow window(path_, {}, dialogs_);
    window.show();
    QCOMPARE(window.retentionBox()->value(), kDefaultRetentionDays);
    window.retentionBox()->setValue(90);
    // setValue() from code does not emit editingFinished, which Qt sends on Enter or loss of
    // focus, so the test emits it to stand for the user leaving the box.
    emit window.retentionBox()->editingFinished();
    RecordStore store;
    // Reads through a second connection, so the 90 must have reached the file and not just the
    // box.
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
      // One cycle every 3 seconds from 20 hours ago ends about 3 hours 20 minutes before now, so
      // all 20000 are inside the default range. Times go from 60 to 66 seconds except for one of
      // 400.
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
    // The lower bound catches thinning that goes too far: the limit should be used, not just
    // respected.
    QVERIFY(measured->count() > ProductionWindow::kMaxChartPoints / 2);
    qreal slowest = 0;
    qreal fastest = 1000;
    for (const QPointF& p : measured->points()) {
      slowest = std::max(slowest, p.y());
      fastest = std::min(fastest, p.y());
    }
    QCOMPARE(slowest, 400.0);  // the one slow cycle is not lost
    // 50 is the fixture's cycle of ten hours ago, a single low point among the 60s, so the fastest
    // must survive the thinning as well as the slowest.
    QCOMPARE(fastest, 50.0);
    QCOMPARE(window.cycleTable()->model()->rowCount(), 20004);  // with the four of the fixture
  }

  void missingFileSaysThereIsNoRecord() {
    // The folder exists and only the file is absent, which has to read as no record yet and not as
    // a failure to read.
    ProductionWindow window(dir_->File("none.sqlite"), {}, dialogs_);
    window.show();
    QCOMPARE(window.summaryLabel()->text(), QStringLiteral("尚無生產記錄"));
    QCOMPARE(window.cycleTable()->model()->rowCount(), 0);
  }

  void damagedFileSaysSoAndShowsNothing() {
    QVERIFY(testing::WriteBytes(path_, std::string(8192, 'x')));
    // A write-ahead log left beside the file could bring good pages back over the junk. The result
    // is not checked, as SQLite normally deletes the log when the last connection closes.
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
  // Shared by all tests: files holds the names to answer file dialogs with, and shown collects the
  // messages the window gave.
  widgets::ScriptedDialogs dialogs_;
};

QTEST_MAIN(ProductionWindowTest)
#include "window_test.moc"
