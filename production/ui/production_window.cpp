/*
 * Shows the production record in a window: three charts, three tables and a summary line, all
 * drawn from one set of loaded rows. Refresh is the hub: showing the window, choosing another
 * range or pressing the button leads there, and it reads the database file, fills rows_ and then
 * redraws everything from memory. The tables' models hold a pointer to rows_, so they are cut
 * loose before rows_ changes and tied to it again afterwards. Chart layout signals come back at
 * other times to place notes and labels anew, so the drawing steps keep their shared lists
 * consistent for a call in between. CSV export writes the same loaded rows, while the retention
 * setting goes straight to the file.
 */
#include "production/ui/production_window.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <fstream>

#include <sys/stat.h>

#include "production/iso_time.h"
#include "production/record_store.h"
#include "production/ui/record_table_model.h"
#include "widgets/user_dialogs.h"

namespace tolmek::production {

namespace {

constexpr std::int64_t kHourMs = 3600000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
// Up to this many hours the pieces per hour are bars, one an hour; a longer
// stretch is a line with a point an hour.
constexpr int kMaxHourBars = 72;

// Removing all series deletes them, but removeAxis hands the axis back to the caller, so each one
// is deleted here; otherwise every refresh would leave old axes behind. Text items that are
// children of the chart stay.
void ClearChart(QChart* chart) {
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
}

// The view takes ownership of the chart, so the chart needs no parent of its own.
QChartView* MakeView(QChart* chart, const QString& name, QWidget* parent) {
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(280, 220);
  view->setAccessibleName(name);
  // The drawing area takes the keyboard: it carries the name too.
  view->viewport()->setAccessibleName(name);
  return view;
}

// What a chart shows, told to a screen reader by the view and its drawing area.
void Describe(QChartView* view, const QString& description) {
  view->setAccessibleDescription(description);
  view->viewport()->setAccessibleDescription(description);
}

QTableView* MakeTable(RecordTableModel* model, const QString& name, QWidget* parent) {
  auto* table = new QTableView(parent);
  table->setModel(model);
  table->setAccessibleName(name);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  return table;
}

// Any failure of stat counts as no file, and Refresh then shows the "no record yet" text without
// trying to open anything.
bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A value axis of whole counts from 0 to at least lowestTop: a tick on
// every whole number while there are few, round steps beyond.
void CountAxis(QValueAxis* axis, double most, int lowestTop = 1) {
  // A tenth of headroom above the highest count, and never a range of zero length while lowestTop
  // is at least 1. A most of 9 gives 9.9, so the top is 10 with 11 ticks, one per whole number; 25
  // gives 28, which goes to the round steps.
  const int top = std::max(lowestTop, static_cast<int>(std::ceil(most * 1.1)));
  axis->setRange(0, top);
  if (top <= 10) {
    axis->setTickCount(top + 1);
  } else {
    axis->applyNiceNumbers();
  }
  axis->setLabelFormat(QStringLiteral("%d"));
}

// Times whole on one line: the time column is measured from a sample, not
// from every row (a year of cycles would take long to measure). A model
// reset gives the columns their default widths again, so this follows each.
void FitTimeColumn(QTableView* table) {
  const int timeWidth = table->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-25 23:59:59")) + 16;
  // This resizes the columns already there too, so the wider time columns have to be set after it.
  // A time width of 150 gives the others 150 / 2 + 20 = 95 pixels; 90 is the least.
  table->horizontalHeader()->setDefaultSectionSize(std::max(90, timeWidth / 2 + 20));
  table->setColumnWidth(0, timeWidth);
  if (table->model() != nullptr && table->model()->columnCount() > 3) table->setColumnWidth(3, timeWidth);
}

QString Seconds(double value) { return QString::number(value, 'f', value == static_cast<int>(value) ? 0 : 1); }

}  // namespace

// Builds every widget once and connects the signals last, so that setting the first values here
// starts no reading. The charts stay empty until the first showEvent. clock_ is a function so that
// every "now" in this class comes from one replaceable place.
ProductionWindow::ProductionWindow(std::string path, Estimate estimate, widgets::UserDialogs& dialogs,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      path_(std::move(path)),
      estimate_(std::move(estimate)),
      dialogs_(dialogs),
      clock_([] { return NowMs(); }) {
  setWindowTitle(tr("生產記錄"));
  setObjectName(QStringLiteral("productionRecord"));
  range_ = new QComboBox(this);
  // The order of these texts must match the values of RecordRangeChoice: Range and SetRange cast
  // between the combo box's index and the enum.
  range_->addItems({tr("最近8小時"), tr("最近24小時"), tr("最近7天"), tr("最近30天"), tr("全部")});
  range_->setCurrentIndex(static_cast<int>(RecordRangeChoice::kHours24));
  refresh_ = new QPushButton(tr("刷新"), this);
  retention_ = new QSpinBox(this);
  retention_->setRange(1, 3650);
  retention_->setValue(kDefaultRetentionDays);
  retention_->setSuffix(tr(" 天"));
  export_ = new QPushButton(tr("導出CSV"), this);
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  cycleChart_ = new QChart;
  cycleChart_->setTitle(tr("週期時間"));
  hourChart_ = new QChart;
  hourChart_->setTitle(tr("每小時產量"));
  alarmChart_ = new QChart;
  alarmChart_->setTitle(tr("報警次數 (按類型)"));
  cycleView_ = MakeView(cycleChart_, tr("週期時間圖表"), this);
  hourView_ = MakeView(hourChart_, tr("每小時產量圖表"), this);
  alarmView_ = MakeView(alarmChart_, tr("報警次數圖表"), this);
  // The notes are children of their charts, so they move and are deleted with them, and ClearChart
  // leaves them alone.
  cycleNoData_ = new QGraphicsSimpleTextItem(cycleChart_);
  hourNoData_ = new QGraphicsSimpleTextItem(hourChart_);
  alarmNoData_ = new QGraphicsSimpleTextItem(alarmChart_);
  for (QChart* chart : {cycleChart_, hourChart_, alarmChart_}) {
    // Connected only now that all three notes exist, because a change in one chart makes
    // PlaceNoData go through all of them.
    connect(chart, &QChart::plotAreaChanged, this, [this] { PlaceNoData(); });
  }
  // The hour labels follow the room the chart has.
  connect(hourChart_, &QChart::plotAreaChanged, this, [this] { LabelHours(); });

  cycleModel_ = new RecordTableModel(RecordTableModel::Kind::kCycles, this);
  alarmModel_ = new RecordTableModel(RecordTableModel::Kind::kAlarms, this);
  eventModel_ = new RecordTableModel(RecordTableModel::Kind::kEvents, this);
  tables_ = new QTabWidget(this);
  cycleTable_ = MakeTable(cycleModel_, tr("週期記錄"), tables_);
  alarmTable_ = MakeTable(alarmModel_, tr("報警記錄"), tables_);
  eventTable_ = MakeTable(eventModel_, tr("運行事件記錄"), tables_);
  tables_->addTab(cycleTable_, tr("週期"));
  tables_->addTab(alarmTable_, tr("報警"));
  tables_->addTab(eventTable_, tr("運行事件"));
  tables_->tabBar()->setAccessibleName(tr("記錄表"));
  // Needs every widget above to exist already; it only arranges them and adds the labels.
  BuildLayout();

  // A hidden window reads the record when it is shown.
  connect(range_, &QComboBox::currentIndexChanged, this, [this] {
    if (isVisible()) Refresh();
  });
  connect(refresh_, &QPushButton::clicked, this, &ProductionWindow::Refresh);
  connect(export_, &QPushButton::clicked, this, &ProductionWindow::ExportCsv);
  // editingFinished comes on Enter or when the box loses focus, so typing "365" stores once and
  // not after each digit.
  connect(retention_, &QSpinBox::editingFinished, this, [this] { StoreRetention(retention_->value()); });
  resize(1100, 760);
}

// rows_ is a member and is destroyed before QWidget's destructor deletes the child tables and
// models. Without this, a model could still be asked for rows that no longer exist.
ProductionWindow::~ProductionWindow() {
  // The models point at rows_; the views go first.
  cycleModel_->SetRows(nullptr);
  alarmModel_->SetRows(nullptr);
  eventModel_->SetRows(nullptr);
}

void ProductionWindow::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* rangeLabel = new QLabel(tr("時間範圍:"), this);
  rangeLabel->setBuddy(range_);
  auto* retentionLabel = new QLabel(tr("保留:"), this);
  retentionLabel->setBuddy(retention_);
  retention_->setAccessibleName(tr("保留天數"));
  // The keyboard focus works in the spin box's inner line edit, which a screen reader meets as a
  // widget of its own, so it gets the name too.
  if (auto* edit = retention_->findChild<QLineEdit*>()) edit->setAccessibleName(tr("保留天數"));
  bar->addWidget(rangeLabel);
  bar->addWidget(range_);
  bar->addWidget(refresh_);
  bar->addSpacing(24);
  bar->addWidget(retentionLabel);
  bar->addWidget(retention_);
  bar->addStretch(1);
  bar->addWidget(export_);
  layout->addLayout(bar);
  layout->addWidget(summary_);
  auto* charts = new QGridLayout;
  charts->addWidget(cycleView_, 0, 0);
  charts->addWidget(hourView_, 0, 1);
  charts->addWidget(alarmView_, 0, 2);
  // Charts and tables share the spare height 3 to 2.
  layout->addLayout(charts, 3);
  layout->addWidget(tables_, 2);
}

// Every show reads the file again, which is why a range chosen while the window was hidden needs
// no reading of its own.
void ProductionWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void ProductionWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceNoData();
}

// Goes through the combo box, so a visible window refreshes by the same signal as a choice by
// hand. Setting the range already chosen sends no signal and reads nothing.
void ProductionWindow::SetRange(RecordRangeChoice choice) { range_->setCurrentIndex(static_cast<int>(choice)); }

// The clock is read once, so both ends belong to the same moment. For the whole record sinceMs
// stays empty, which DrawHours takes as "begin at the first hour with output".
RecordRange ProductionWindow::Range() const {
  const std::int64_t now = clock_();
  RecordRange range;
  // Every range ends now (a row of this very millisecond still in it).
  range.untilMs = now + 1;
  switch (static_cast<RecordRangeChoice>(range_->currentIndex())) {
    case RecordRangeChoice::kHours8: range.sinceMs = now - 8 * kHourMs; break;
    case RecordRangeChoice::kHours24: range.sinceMs = now - kDayMs; break;
    case RecordRangeChoice::kDays7: range.sinceMs = now - 7 * kDayMs; break;
    case RecordRangeChoice::kDays30: range.sinceMs = now - 30 * kDayMs; break;
    case RecordRangeChoice::kAll: break;
  }
  return range;
}

// Runs from file to screen in a fixed order: cut the models off, empty the rows, load, tie the
// models on again, then draw. A missing file or a failed read still goes through all the drawing
// with empty rows, so nothing old stays on the screen, and the reason takes the place of the
// summary.
void ProductionWindow::Refresh() {
  cycleModel_->SetRows(nullptr);
  alarmModel_->SetRows(nullptr);
  eventModel_->SetRows(nullptr);
  rows_ = {};
  future_ = {};
  QString trouble;
  if (!FileExists(path_)) {
    trouble = tr("尚無生產記錄");
  } else {
    RecordStore store;
    const RecordRange range = Range();
    sqlite::Status status = store.OpenForReading(path_, 1000);
    // Each step runs only when the one before succeeded, so status keeps the first failure.
    if (status.ok()) status = LoadRecord(store.database(), range, rows_);
    // Counts from the very end the load used, so that rows dated later than now are reported in
    // the summary instead of silently missing.
    if (status.ok()) status = CountRowsFrom(store.database(), *range.untilMs, future_);
    if (!status.ok()) {
      // A failure may come after some rows were loaded; they are dropped so that a partial record
      // is not shown as if it were whole.
      rows_ = {};
      future_ = {};
      trouble = tr("讀取生產記錄失敗: %1").arg(QString::fromStdString(status.message));
    }
    int days = kDefaultRetentionDays;
    if (status.ok() && store.RetentionDays(days).ok()) {
      // Putting the stored value into the box is not an edit, so its signals are held back. When
      // the setting cannot be read, the box keeps the number it showed.
      const QSignalBlocker block(retention_);
      retention_->setValue(days);
    }
  }
  // Asked for anew on each refresh. Without an estimate function, or when it has nothing to give,
  // the dashed line and its texts are left out.
  estimated_ = estimate_ ? estimate_() : std::nullopt;
  cycleModel_->SetRows(&rows_);
  alarmModel_->SetRows(&rows_);
  eventModel_->SetRows(&rows_);
  for (QTableView* table : {cycleTable_, alarmTable_, eventTable_}) FitTimeColumn(table);
  DrawCycles();
  DrawHours();
  DrawAlarms();
  ShowSummary(trouble);
}

// The year appears only when the two ends lie in different local years: 30 December to 2 January
// gives "yyyy-MM-dd", 3 to 9 May gives "MM-dd".
QString ProductionWindow::TimeFormat(std::int64_t fromMs, std::int64_t toMs, bool withTime) {
  const bool years = QDateTime::fromMSecsSinceEpoch(fromMs).date().year() !=
                     QDateTime::fromMSecsSinceEpoch(toMs).date().year();
  QString format = years ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd");
  if (withTime) format += QStringLiteral(" HH:mm");
  return format;
}

// An empty text means the chart has data: the note is hidden, and axes and legend are shown. Call
// it after the axes were added, since it sets them one by one, and hide an unwanted legend after
// it, since it switches the legend on.
void ProductionWindow::ShowNoData(QChart* chart, const QString& text) {
  QGraphicsSimpleTextItem* note = chart == cycleChart_ ? cycleNoData_ : chart == hourChart_ ? hourNoData_ : alarmNoData_;
  note->setText(text);
  note->setVisible(!text.isEmpty());
  for (QAbstractAxis* axis : chart->axes()) {
    // A chart with nothing to draw shows no empty grid either.
    axis->setVisible(text.isEmpty());
    // The labels are chosen to fit; none is cut short.
    axis->setTruncateLabels(false);
  }
  chart->legend()->setVisible(text.isEmpty());
  PlaceNoData();
}

void ProductionWindow::PlaceNoData() {
  for (auto [chart, note] : {std::pair{cycleChart_, cycleNoData_}, std::pair{hourChart_, hourNoData_},
                             std::pair{alarmChart_, alarmNoData_}}) {
    // Before the first layout the plot area may not be valid yet; the chart's whole rectangle
    // stands in for it.
    const QRectF area = chart->plotArea().isValid() ? chart->plotArea() : chart->boundingRect();
    const QRectF text = note->boundingRect();
    note->setPos(area.center() - QPointF(text.width() / 2, text.height() / 2));
  }
  PlaceAlarmTexts();
}

QString ProductionWindow::noDataText(QChart* chart) const {
  const QGraphicsSimpleTextItem* note =
      chart == cycleChart_ ? cycleNoData_ : chart == hourChart_ ? hourNoData_ : alarmNoData_;
  return note->isVisible() ? note->text() : QString();
}

// Relies on the cycles being in order of their end time: the first and last timed ones give the
// ends of the axis, and the thinning walks through them once. Cycles without a measured time are
// left out of the chart altogether.
void ProductionWindow::DrawCycles() {
  ClearChart(cycleChart_);
  auto* measured = new QLineSeries;
  measured->setName(tr("週期時間"));
  std::vector<const CycleRecord*> timed;
  timed.reserve(rows_.cycles.size());
  for (const CycleRecord& c : rows_.cycles) {
    if (c.seconds) timed.push_back(&c);
  }
  int slowest = 0;
  if (static_cast<int>(timed.size()) <= kMaxChartPoints) {
    for (const CycleRecord* c : timed) {
      measured->append(static_cast<qreal>(c->endedAtMs), *c->seconds);
      slowest = std::max(slowest, *c->seconds);
    }
  } else {
    // The fastest and the slowest cycle of each stretch, in their order, so
    // that a slow cycle still shows as a spike.
    const int buckets = kMaxChartPoints / 2;
    // The time from first to last cycle is cut into equal stretches of time, not of cycles. With 4
    // stretches, first 0 and span 100, they end at 25, 50, 75 and 100. Two points at most from
    // each keep the total within kMaxChartPoints.
    const std::int64_t first = timed.front()->endedAtMs;
    const std::int64_t span = std::max<std::int64_t>(1, timed.back()->endedAtMs - first + 1);
    std::size_t i = 0;
    for (int b = 0; b < buckets && i < timed.size(); ++b) {
      const std::int64_t end = first + span * (b + 1) / buckets;
      const CycleRecord* low = nullptr;
      const CycleRecord* high = nullptr;
      // i carries on from stretch to stretch, so each cycle is looked at in one stretch only. The
      // last stretch takes whatever is left, whatever its end.
      for (; i < timed.size() && (timed[i]->endedAtMs < end || b == buckets - 1); ++i) {
        if (low == nullptr || *timed[i]->seconds < *low->seconds) low = timed[i];
        if (high == nullptr || *timed[i]->seconds > *high->seconds) high = timed[i];
      }
      // A stretch without cycles, such as a pause in production, adds no point.
      if (low == nullptr) continue;
      // The earlier of the two goes first, so the line never runs backwards in time. When one
      // cycle is both fastest and slowest, it is added once.
      const CycleRecord* a = low->endedAtMs <= high->endedAtMs ? low : high;
      const CycleRecord* z = a == low ? high : low;
      measured->append(static_cast<qreal>(a->endedAtMs), *a->seconds);
      if (z != a) measured->append(static_cast<qreal>(z->endedAtMs), *z->seconds);
      slowest = std::max(slowest, *high->seconds);
    }
  }
  cycleChart_->addSeries(measured);

  std::int64_t from = timed.empty() ? clock_() - kHourMs : timed.front()->endedAtMs;
  std::int64_t to = timed.empty() ? clock_() : timed.back()->endedAtMs;
  // One cycle, or a few close together, would leave an axis of almost no length. Under a minute,
  // half a minute is added on each side, which also gives the short estimate dashes below a
  // visible width.
  if (to - from < 60000) {
    from -= 30000;
    to += 30000;
  }
  // The estimate is of one program: a dashed line across each stretch of
  // that program's timed cycles, none across another program's.
  bool estimateDrawn = false;
  if (estimated_) {
    QPen pen(Qt::darkGreen);
    pen.setStyle(Qt::DashLine);
    pen.setWidth(2);
    QLineSeries* stretch = nullptr;
    for (const CycleRecord* c : timed) {
      // Another program's timed cycle ends the stretch, and the next match begins a new line.
      // Untimed cycles are not in the list and so break nothing.
      if (!IsOfProgram(*c, *estimated_)) {
        stretch = nullptr;
        continue;
      }
      if (stretch == nullptr) {
        stretch = new QLineSeries;
        stretch->setName(tr("預估週期 %1 秒").arg(Seconds(estimated_->seconds)));
        stretch->setPen(pen);
        // The series must be in the chart before the legend has a marker for it that can be
        // hidden.
        cycleChart_->addSeries(stretch);
        // One legend entry however many stretches there are.
        if (estimateDrawn) cycleChart_->legend()->markers(stretch).value(0)->setVisible(false);
        estimateDrawn = true;
      }
      const qreal at = static_cast<qreal>(c->endedAtMs);
      // A stretch keeps just two points, its start and its latest cycle. For cycles at 10, 20 and
      // 30 it holds 10-10, then 10-20, then 10-30. Two equal points at the end therefore mean a
      // stretch of one cycle, which the loop below looks for.
      if (stretch->count() == 0) stretch->append(at, estimated_->seconds);
      if (stretch->count() == 2) stretch->remove(1);
      stretch->append(at, estimated_->seconds);
    }
    // A stretch of one cycle is a short dash around it.
    for (QAbstractSeries* series : cycleChart_->series()) {
      auto* line = qobject_cast<QLineSeries*>(series);
      if (line == nullptr || line == measured || line->count() != 2 || line->at(0) != line->at(1)) continue;
      const QPointF at = line->at(0);
      // A hundredth of the axis to each side: on an axis of one hour that is 36 seconds before and
      // after the cycle.
      line->replace(0, QPointF(at.x() - (to - from) / 100.0, at.y()));
      line->replace(1, QPointF(at.x() + (to - from) / 100.0, at.y()));
    }
  }

  auto* time = new QDateTimeAxis;
  // Over two days only dates are shown, over one hour hours and minutes, otherwise seconds too.
  // The "yyyy" test asks whether the range crosses a new year: 30 hours within a year give
  // "HH:mm", 30 hours across New Year give date and time.
  time->setFormat(to - from > 2 * kDayMs ? TimeFormat(from, to, false)
                  : to - from > kHourMs  ? (TimeFormat(from, to, false).startsWith(QLatin1String("yyyy"))
                                                ? TimeFormat(from, to, true)
                                                : QStringLiteral("HH:mm"))
                                         : QStringLiteral("HH:mm:ss"));
  time->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
  time->setTickCount(4);
  time->setTitleText(tr("結束時間"));
  auto* seconds = new QValueAxis;
  // The estimate counts only when its line was drawn, so another program's estimate does not
  // squeeze the measured times. With neither, the axis runs up to 10.
  const double top = std::max<double>(slowest, estimateDrawn ? estimated_->seconds : 0);
  seconds->setRange(0, top > 0 ? top * 1.15 : 10);
  // Has to come before the label format is chosen, because rounding the range can move its top
  // past 10.
  seconds->applyNiceNumbers();
  // Short times with a decimal: the chart cuts a vertical axis title short
  // beside labels of one digit.
  seconds->setLabelFormat(seconds->max() < 10 ? QStringLiteral("%.1f") : QStringLiteral("%g"));
  seconds->setTitleText(tr("週期 (秒)"));
  cycleChart_->addAxis(time, Qt::AlignBottom);
  cycleChart_->addAxis(seconds, Qt::AlignLeft);
  // The dashed stretches go on the same two axes as the measured line; a series left unattached
  // would not be drawn to their scale.
  for (QAbstractSeries* series : cycleChart_->series()) {
    series->attachAxis(time);
    series->attachAxis(seconds);
  }
  ShowNoData(cycleChart_, timed.empty() ? tr("此時間範圍內沒有週期時間") : QString());

  QString description = timed.empty() ? tr("此時間範圍內沒有週期時間") : tr("%1 個週期有週期時間").arg(timed.size());
  if (estimateDrawn) {
    description += tr(", 預估週期 %1 秒 (文件 %2 %3)")
                       .arg(Seconds(estimated_->seconds))
                       .arg(estimated_->fileId)
                       .arg(QString::fromStdString(estimated_->fileName));
  }
  Describe(cycleView_, description);
}

// Draws every hour of the range, also those without output, as bars or as a line by their number.
// Only the bar form fills hourStarts_ and hourAxis_; for the line form they stay empty, and
// LabelHours does nothing.
void ProductionWindow::DrawHours() {
  // The axis goes with the chart's axes: nothing may label it meanwhile.
  hourAxis_ = nullptr;
  hourStarts_.clear();
  ClearChart(hourChart_);
  const std::map<std::int64_t, std::int64_t> hours = PiecesPerHour(rows_.cycles);
  std::int64_t most = 0;
  for (const auto& [start, pieces] : hours) most = std::max(most, pieces);
  auto* pieces = new QValueAxis;
  // Up to 10 at least: the chart cuts a vertical axis title short beside
  // labels of one digit.
  CountAxis(pieces, static_cast<double>(most), 10);
  pieces->setTitleText(tr("件/小時"));
  // The hours of the range up to now; for the whole record, from its first.
  const RecordRange range = Range();
  // Rounds down to the full hour, below zero as well: 7300000 gives 7200000 and -1 gives -3600000.
  // The results must match the keys of PiecesPerHour, which are looked up exactly.
  const auto hourOf = [](std::int64_t ms) { return ms - ((ms % kHourMs) + kHourMs) % kHourMs; };
  const std::int64_t last = hourOf(*range.untilMs - 1);
  std::int64_t first = range.sinceMs ? hourOf(*range.sinceMs) : (hours.empty() ? last : hours.begin()->first);
  first = std::min(first, last);
  // Both end hours count. At 10:20 the last 24 hours run from 10:00 yesterday to 10:00 today,
  // which makes 25 bars, the first and last hour being only partly in the range.
  const std::int64_t count = (last - first) / kHourMs + 1;
  if (count <= kMaxHourBars) {
    auto* set = new QBarSet(tr("每小時產量"));
    for (std::int64_t h = 0; h < count; ++h) {
      const std::int64_t start = first + h * kHourMs;
      // Entry i is the hour of bar i; LabelHours places its labels by this index.
      hourStarts_.push_back(start);
      const auto found = hours.find(start);
      *set << static_cast<qreal>(found == hours.end() ? 0 : found->second);
    }
    auto* series = new QBarSeries;
    series->setBarWidth(0.8);
    series->append(set);
    hourChart_->addSeries(series);
    // Bar i stands at i; the axis names every few hours, as many as fit.
    hourAxis_ = new QCategoryAxis;
    hourAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Half a place more at each end, so that the first and last bars are not cut in half.
    hourAxis_->setRange(-0.5, static_cast<double>(count) - 0.5);
    hourAxis_->setTitleText(tr("時間"));
    hourChart_->addAxis(hourAxis_, Qt::AlignBottom);
    hourChart_->addAxis(pieces, Qt::AlignLeft);
    series->attachAxis(hourAxis_);
    series->attachAxis(pieces);
    // Labelled at once, since the plot area need not change again after this to send the signal.
    LabelHours();
  } else {
    auto* series = new QLineSeries;
    series->setName(tr("每小時產量"));
    // Hours without output become points at 0; otherwise the line would run straight across a
    // pause as if work had gone on.
    for (std::int64_t h = 0; h < count; ++h) {
      const std::int64_t start = first + h * kHourMs;
      const auto found = hours.find(start);
      series->append(static_cast<qreal>(start), static_cast<qreal>(found == hours.end() ? 0 : found->second));
    }
    hourChart_->addSeries(series);
    auto* time = new QDateTimeAxis;
    time->setFormat(TimeFormat(first, last, false));
    time->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    time->setTickCount(5);
    time->setTitleText(tr("時間"));
    hourChart_->addAxis(time, Qt::AlignBottom);
    hourChart_->addAxis(pieces, Qt::AlignLeft);
    series->attachAxis(time);
    series->attachAxis(pieces);
  }
  hourChart_->legend()->setVisible(false);  // the title says it
  ShowNoData(hourChart_, hours.empty() ? tr("此時間範圍內沒有產量") : QString());
  // ShowNoData switches the legend on when there is data, so it is hidden once more.
  hourChart_->legend()->setVisible(false);
  Describe(hourView_, hours.empty() ? tr("此時間範圍內沒有產量")
                                    : tr("%1 小時有產量, 最多 %2 件/小時").arg(hours.size()).arg(most));
}

// Called after drawing and again whenever the plot area changes. New labels can themselves change
// the plot area and so lead back here; labellingHours_ makes that inner call return at once.
void ProductionWindow::LabelHours() {
  if (hourAxis_ == nullptr || hourStarts_.empty() || labellingHours_) return;
  labellingHours_ = true;
  const std::int64_t first = hourStarts_.front();
  const std::int64_t last = hourStarts_.back();
  const QDate firstDay = QDateTime::fromMSecsSinceEpoch(first).date();
  const bool days = firstDay != QDateTime::fromMSecsSinceEpoch(last).date();
  // Hours as "HH:mm"; where a day begins, its date instead.
  const QString dayFormat = TimeFormat(first, last, false);
  const QFontMetrics metrics(hourAxis_->labelsFont());
  int labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00"));
  if (days) labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QDateTime::fromMSecsSinceEpoch(last).toString(dayFormat)));
  labelWidth += metrics.averageCharWidth() * 2;
  // The room of one hour on the axis now.
  const qreal plotWidth = hourChart_->plotArea().width() > 0 ? hourChart_->plotArea().width()
                                                             : std::max(100, hourView_->width() - 80);
  // With 500 pixels for 25 hours an hour has 20. A label 45 wide does not fit in 1 or 2 hours (20,
  // 40) but does in 3 (60), so every third hour is named.
  const qreal hourWidth = plotWidth / static_cast<qreal>(hourStarts_.size());
  int step = 24;
  // All candidates divide 24, so the same hours are named on each day and midnight, where the date
  // goes, is among them at any step. When none fits, 24 stays.
  for (int candidate : {1, 2, 3, 4, 6, 8, 12, 24}) {
    if (hourWidth * candidate >= labelWidth) {
      step = candidate;
      break;
    }
  }
  const QStringList old = hourAxis_->categoriesLabels();
  for (const QString& label : old) hourAxis_->remove(label);
  for (std::size_t i = 0; i < hourStarts_.size(); ++i) {
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(hourStarts_[i]);
    if (start.time().hour() % step != 0) continue;
    QString label = days && start.time().hour() == 0 ? start.toString(dayFormat) : start.toString(QStringLiteral("HH:mm"));
    // The axis takes each label once: the same hour of another day gets
    // zero-width spaces that do not show.
    label += QString(static_cast<qsizetype>(firstDay.daysTo(start.date())), QChar(0x200B));
    // Half a place left of the bar's middle is its left edge, the moment the hour begins. The axis
    // accepts only rising values, which the order of hourStarts_ gives.
    hourAxis_->append(label, static_cast<double>(i) - 0.5);
  }
  labellingHours_ = false;
}

// Needs the series attached to its axes, as the end of each bar is worked out from them. Bar i
// stands at height i, and alarmTexts_ and alarmCounts_ run in step with the bars.
void ProductionWindow::PlaceAlarmTexts() {
  const QList<QAbstractSeries*> series = alarmChart_->series();
  if (series.isEmpty()) return;
  const QRectF area = alarmChart_->plotArea();
  for (std::size_t i = 0; i < alarmTexts_.size(); ++i) {
    QGraphicsSimpleTextItem* text = alarmTexts_[i];
    const QPointF end = alarmChart_->mapToPosition(QPointF(alarmCounts_[i], static_cast<qreal>(i)), series.front());
    const QRectF box = text->boundingRect();
    const qreal y = end.y() - box.height() / 2;
    // Beside the bar when the text still ends inside the plot: with the right edge at 300, a bar
    // ending at 200 and a text of 80 give 286, which fits. A bar ending at 230 gives 316, so the
    // text goes onto the bar from its left end, in white.
    if (end.x() + 6 + box.width() <= area.right()) {
      text->setBrush(palette().color(QPalette::WindowText));
      text->setPos(end.x() + 6, y);
    } else {
      text->setBrush(Qt::white);
      text->setPos(area.left() + 6, y);
    }
  }
}

void ProductionWindow::DrawAlarms() {
  // The texts are deleted and both lists emptied before the chart is cleared, so that a layout
  // signal during the clearing finds no dangling pointer in PlaceAlarmTexts.
  for (QGraphicsSimpleTextItem* text : alarmTexts_) delete text;
  alarmTexts_.clear();
  alarmCounts_.clear();
  ClearChart(alarmChart_);
  std::map<int, int> byCoil;
  std::map<int, QString> texts;
  for (const AlarmRecord& a : rows_.alarms) {
    ++byCoil[a.coil];
    // Rows are grouped by coil alone; where the text differs between rows of one coil, the last
    // row's text is shown.
    texts[a.coil] = QString::fromStdString(a.text);
  }
  // Short labels (the coil) that always fit; the alarm's text and count
  // beside the bar, in the bar's tooltip and in the chart's description.
  auto* set = new QBarSet(tr("報警次數"));
  QStringList categories;
  QStringList described;
  std::vector<QString> tips;
  int most = 0;
  // The map goes by rising coil number, and the bars, categories, tips, texts and counts are all
  // filled in this one loop, so one index fits them all.
  for (const auto& [coil, count] : byCoil) {
    *set << count;
    // At least three digits: coil 7 becomes "007", and 1234 stays as it is.
    const QString label = QStringLiteral("%1").arg(coil, 3, 10, QLatin1Char('0'));
    categories << label;
    const QString name = QStringLiteral("%1 %2").arg(label, texts[coil]).trimmed();
    described << tr("%1: %2 次").arg(name).arg(count);
    tips.push_back(described.back());
    most = std::max(most, count);
    auto* text = new QGraphicsSimpleTextItem(tr("%1 (%2 次)").arg(texts[coil]).arg(count), alarmChart_);
    text->setZValue(10);  // above the bars
    alarmTexts_.push_back(text);
    alarmCounts_.push_back(count);
  }
  auto* series = new QHorizontalBarSeries;
  series->append(set);
  // The tips are copied into the handler, because the local list is gone when the mouse arrives.
  // Leaving a bar clears the tooltip.
  connect(set, &QBarSet::hovered, alarmView_, [this, tips](bool on, int index) {
    alarmView_->setToolTip(on && index >= 0 && index < static_cast<int>(tips.size()) ? tips[index] : QString());
  });
  alarmChart_->addSeries(series);
  auto* coils = new QBarCategoryAxis;
  coils->append(categories);
  coils->setTitleText(tr("報警號"));
  auto* counts = new QValueAxis;
  CountAxis(counts, most);
  counts->setTitleText(tr("次"));
  alarmChart_->addAxis(coils, Qt::AlignLeft);
  alarmChart_->addAxis(counts, Qt::AlignBottom);
  series->attachAxis(coils);
  series->attachAxis(counts);
  ShowNoData(alarmChart_, byCoil.empty() ? tr("此時間範圍內沒有報警") : QString());
  PlaceAlarmTexts();
  alarmChart_->legend()->setVisible(false);
  Describe(alarmView_, described.isEmpty() ? tr("此時間範圍內沒有報警") : described.join(tr(", ")));
}

// A trouble text replaces the figures entirely, so that zeros from an unread file are not taken
// for a real result.
void ProductionWindow::ShowSummary(const QString& trouble) {
  if (!trouble.isEmpty()) {
    summary_->setText(trouble);
    return;
  }
  const CycleSummary s = Summarize(rows_);
  int alarms = 0;
  for (const auto& [coil, count] : s.alarmsByCoil) alarms += count;
  QString text = tr("週期: %1  產量: %2 個  報警: %3").arg(s.cycles).arg(s.pieces).arg(alarms);
  // Without timed cycles there is no median or quartile to show, so that part is left out.
  if (s.timedCycles > 0) {
    text += tr("  週期時間中位數: %1 秒 (四分位 %2 至 %3 秒, 最快 %4 秒, 最慢 %5 秒)")
                .arg(Seconds(s.median), Seconds(s.lowerQuartile), Seconds(s.upperQuartile))
                .arg(s.fastest)
                .arg(s.slowest);
  }
  if (estimated_) text += tr("  預估週期: %1 秒").arg(Seconds(estimated_->seconds));
  if (future_.count > 0) {
    // A time that cannot be parsed is shown as it stands in the file instead of in local time.
    const std::optional<std::int64_t> latest = ParseIsoUtc(future_.latest);
    text += tr("  另有 %1 行的時間在未來 (最晚 %2), 未計入: 寫入時電腦時鐘有誤")
                .arg(future_.count)
                .arg(latest ? RecordTableModel::LocalTime(*latest) : QString::fromStdString(future_.latest));
  }
  summary_->setText(text);
}

// Writes what the last refresh loaded, so the file holds the same range as the window and not rows
// recorded since. An empty name ends it without writing.
void ProductionWindow::ExportCsv() {
  const QString file = dialogs_.AskSaveFile(this, tr("CSV文件(*.csv)|*.csv"), QStringLiteral("csv"));
  if (file.isEmpty()) return;
  std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
  if (out) WriteCsv(out, rows_);
  // Closing writes out what is still buffered, and that can fail too, on a full disk for instance.
  // The stream is therefore tested after the close, which covers a failed opening as well.
  out.close();
  if (!out) dialogs_.Inform(this, tr("提示"), tr("無法寫入文件 %1").arg(file));
}

// Opens the existing record writable just for this one value, beside the program that may be
// recording, and waits up to a second for its lock. A failure replaces the summary line; success
// changes nothing on the screen.
void ProductionWindow::StoreRetention(int days) {
  RecordStore store;
  sqlite::Status status = store.OpenForReading(path_, 1000, true);
  if (status.ok()) status = store.SetRetentionDays(days);
  if (!status.ok()) {
    summary_->setText(tr("保留天數未能保存: %1").arg(QString::fromStdString(status.message)));
  }
}

}  // namespace tolmek::production
