#pragma once
// ProductionWindow ("生產記錄"): the production record of a time range as
// charts (cycle times with the dry run's estimated cycle as a line across
// the cycles of its program, pieces per hour, alarms by coil), as tables of
// its rows, and as a CSV export. A range ends now; rows dated later (a PC
// clock set wrong) are left out and named in the summary. It reads the
// file through a connection of its own, read-only, so the recording goes
// on while it is open.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "production/record_query.h"

class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QTabWidget;

namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::production {

class RecordTableModel;

// The choices of the time range, in the order of the selector.
enum class RecordRangeChoice { kHours8, kHours24, kDays7, kDays30, kAll };

class ProductionWindow final : public QWidget {
  Q_OBJECT
 public:
  using Estimate = std::function<std::optional<CycleEstimate>()>;
  using Clock = std::function<std::int64_t()>;

  ProductionWindow(std::string path, Estimate estimate, widgets::UserDialogs& dialogs, QWidget* parent = nullptr);
  ~ProductionWindow() override;

  // Reads the chosen range again and redraws everything.
  void Refresh();
  void SetRange(RecordRangeChoice choice);
  // The time the range counts back from (the wall clock unless set).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  const RecordRows& rows() const { return rows_; }
  std::optional<double> estimatedSeconds() const {
    return estimated_ ? std::optional<double>(estimated_->seconds) : std::nullopt;
  }
  const std::optional<CycleEstimate>& estimate() const { return estimated_; }
  const LaterRows& futureRows() const { return future_; }
  // The text a chart shows in place of its drawing when the range has
  // nothing for it; empty while it draws data.
  QString noDataText(QChart* chart) const;
  // The alarm texts beside the bars of the alarms chart, by coil.
  const std::vector<QGraphicsSimpleTextItem*>& alarmTexts() const { return alarmTexts_; }
  QComboBox* rangeSelector() const { return range_; }
  QPushButton* refreshButton() const { return refresh_; }
  QPushButton* exportButton() const { return export_; }
  QSpinBox* retentionBox() const { return retention_; }
  QLabel* summaryLabel() const { return summary_; }
  QChart* cycleChart() const { return cycleChart_; }
  QChart* hourChart() const { return hourChart_; }
  QChart* alarmChart() const { return alarmChart_; }
  QChartView* cycleChartView() const { return cycleView_; }
  QChartView* hourChartView() const { return hourView_; }
  QChartView* alarmChartView() const { return alarmView_; }
  QTabWidget* tables() const { return tables_; }
  QTableView* cycleTable() const { return cycleTable_; }
  QTableView* alarmTable() const { return alarmTable_; }
  QTableView* eventTable() const { return eventTable_; }

  // Points the cycle chart draws at most; more cycles are drawn as the
  // fastest and slowest of each stretch of time.
  static constexpr int kMaxChartPoints = 2000;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLayout();
  RecordRange Range() const;
  void DrawCycles();
  void DrawHours();
  void LabelHours();
  void DrawAlarms();
  void ShowNoData(QChart* chart, const QString& text);
  // Puts each alarm's text beside its bar (inside the bar's start where the
  // room beside it is too small).
  void PlaceAlarmTexts();
  void PlaceNoData();
  // The time labels' format for a stretch of time: the year shows when it
  // spans years.
  static QString TimeFormat(std::int64_t fromMs, std::int64_t toMs, bool withTime);
  void ShowSummary(const QString& trouble);
  void ExportCsv();
  void ReadRetention();
  void StoreRetention(int days);

  std::string path_;
  Estimate estimate_;
  widgets::UserDialogs& dialogs_;
  Clock clock_;
  RecordRows rows_;
  LaterRows future_;
  std::optional<CycleEstimate> estimated_;
  // The hours the pieces chart shows as bars (their starts), and the axis
  // that labels every few of them.
  std::vector<std::int64_t> hourStarts_;
  QCategoryAxis* hourAxis_ = nullptr;
  bool labellingHours_ = false;
  // Alarms by coil: each bar's text, and the bar's count.
  std::vector<QGraphicsSimpleTextItem*> alarmTexts_;
  std::vector<int> alarmCounts_;

  QComboBox* range_;
  QPushButton* refresh_;
  QPushButton* export_;
  QSpinBox* retention_;
  QLabel* summary_;
  QChart* cycleChart_;
  QChart* hourChart_;
  QChart* alarmChart_;
  QChartView* cycleView_;
  QChartView* hourView_;
  QChartView* alarmView_;
  QGraphicsSimpleTextItem* cycleNoData_;
  QGraphicsSimpleTextItem* hourNoData_;
  QGraphicsSimpleTextItem* alarmNoData_;
  QTabWidget* tables_;
  QTableView* cycleTable_;
  QTableView* alarmTable_;
  QTableView* eventTable_;
  RecordTableModel* cycleModel_;
  RecordTableModel* alarmModel_;
  RecordTableModel* eventModel_;
};

}  // namespace tolmek::production
