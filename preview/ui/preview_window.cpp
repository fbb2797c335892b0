/*
 * Builds the preview dialog, starts the dry run behind it and turns its result into display text.
 * The constructor reads the called files, fills the listing and lays out the widgets, then hands
 * steps and options to a DryRunJob and starts a timer. The timer calls Watch, which moves the
 * progress bar until the job is done, then takes the result into result_ and fills the summary,
 * tool tips, assumed steps and views from it. Selections in either list go through SelectLine,
 * which keeps the listing and both views on one line. The text functions are static and read
 * nothing from the window.
 */
#include "preview/ui/preview_window.h"
#include "text/alarm_texts.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "preview/ui/path_view.h"
#include "program/listing.h"
#include "sim/run/run_faults.h"

namespace tolmek::preview {

namespace {

// Zooming out uses the reciprocal, 1 / 1.25 = 0.8, so one press of each button brings the scale
// back to where it was.
constexpr double kZoomStep = 1.25;
// How often the window looks at the dry run under way, and the steps of its
// progress bar.
constexpr int kWatchMs = 40;
// Watch multiplies the job's fraction by this: 0.25 puts the bar at 250 of 1000.
constexpr int kProgressSteps = 1000;

QString PlaceText(const StepWhere& w) {
  QString text = QCoreApplication::translate("tolmek::preview::ProgramPreviewWindow", "第 %1 行").arg(w.listingLine);
  if (w.fileId != 0) text += QCoreApplication::translate("tolmek::preview::ProgramPreviewWindow", " (文件 %1 第 %2 行)").arg(w.fileId).arg(w.line);
  return text;
}

// A type without a display name gives an empty string, since the lookup can return null.
QString TypeText(program::InstructionType type) {
  const char* name = program::InstructionDisplayName(static_cast<int>(type));
  return name != nullptr ? QString::fromUtf8(name) : QString();
}

QLineEdit* ReadOnlyField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  return field;
}

// The widest a summary field grows to show its text whole; a longer text
// (a fault deep in a called file) scrolls, and its tool tip holds it all.
constexpr int kWidestSummaryField = 640;

// A summary field's text, shown from its start and whole: the field is made
// at least as wide as the text in the window's language.
void ShowSummary(QLineEdit* field, const QString& text) {
  field->setText(text);
  // setText leaves the cursor at the end, which would scroll a long text to its tail; position 0
  // shows its beginning.
  field->setCursorPosition(0);
  field->setToolTip(text);
  const QMargins margins = field->textMargins();
  const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
  // QLineEdit keeps 2 px of its own on each side of the text.
  const int width = field->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 2 * frame + 6;
  // Only the minimum is set, so the layout may still make the field wider. A text of 200 px with
  // no margins and a 2 px frame asks for 200 + 4 + 6 = 210 px; one of 900 px is held to 640.
  field->setMinimumWidth(std::min(width, kWidestSummaryField));
}

}  // namespace

// Gives seconds with two decimals, then whole minutes and zero-padded seconds with the
// milliseconds dropped: 83450 ms becomes "83.45 秒 (1分23秒)", from 83 / 60 = 1 and 83 % 60 = 23.
QString ProgramPreviewWindow::CycleTimeText(std::uint64_t ms) {
  const std::uint64_t s = ms / 1000;
  return tr("%1 秒 (%2分%3秒)")
      .arg(static_cast<double>(ms) / 1000.0, 0, 'f', 2)
      .arg(s / 60)
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Words the end of the first cycle; RepeatText passes the same fields of the repeat cycle to
// EndOf, so both use the same wording.
QString ProgramPreviewWindow::EndText(const DryRunResult& r, int stepBudget) {
  return EndOf(r.end, r.fault, r.faultWhere, r.nonFinite, stepBudget);
}

// Three outcomes: no repeat cycle at all, a repeat cycle that ends and so has a time to show, or
// one that stops early, where the reason takes the place of the time.
QString ProgramPreviewWindow::RepeatText(const DryRunResult& r, int stepBudget) {
  if (!r.repeat) return tr("沒有: 機器在第一個週期後不再繼續");
  const RepeatCycle& c = *r.repeat;
  if (c.end == DryRunEnd::kCycleEnd) return CycleTimeText(c.ms) + tr(", 從上一週期結束處開始");
  return EndOf(c.end, c.fault, c.faultWhere, c.nonFinite, stepBudget);
}

// Each detail argument matters for one end only: fault and faultWhere for kFault, nonFinite for
// kNonFinite, stepBudget for kStepBudget. The switch has no default, so a compiler can warn when a
// new end is added without a text; until it has one, the result is an empty string.
QString ProgramPreviewWindow::EndOf(DryRunEnd end, const Fault& fault, const StepWhere& faultWhere,
                                    const NonFiniteStep& nonFinite, int stepBudget) {
  switch (end) {
    case DryRunEnd::kCycleEnd: return tr("程序結束: 週期完成");
    case DryRunEnd::kProgramEnd: return tr("執行到最後一行, 沒有程序結束指令: 機器在此停止");
    case DryRunEnd::kFault:
      // The alarm text is passed with its length, so it need not end in a null character.
      return tr("%1 報警 %2 %3: 機器在此停止")
          .arg(PlaceText(faultWhere))
          .arg(fault.alarm)
          .arg(QString::fromUtf8(alarm::AlarmText(fault.alarm).data(),
                                 static_cast<qsizetype>(alarm::AlarmText(fault.alarm).size())));
    case DryRunEnd::kStepBudget:
      return tr("執行 %1 步仍未結束: 程序無止境循環").arg(stepBudget) + ShownSoFar();
    case DryRunEnd::kTimeBudget: return tr("24 小時內未結束") + ShownSoFar();
    case DryRunEnd::kMemoryBudget: return tr("路徑超出記憶體上限仍未結束") + ShownSoFar();
    case DryRunEnd::kNonFinite: return NonFiniteText(nonFinite) + tr(": 預覽無法繼續");
    case DryRunEnd::kCancelled: return tr("已取消") + ShownSoFar();
  }
  return {};
}

QString ProgramPreviewWindow::ShownSoFar() { return tr(", 圖中為此前的路徑"); }

// Parameter 0 means that no single parameter is to blame but the position the path reached; any
// other number is the step's parameter and is named. The value itself prints as "nan" or "inf".
QString ProgramPreviewWindow::NonFiniteText(const NonFiniteStep& n) {
  const QString value = QString::number(static_cast<double>(n.value));
  const QString what = n.parameter == 0 ? tr("路徑到達非有限數的位置 (%1)").arg(value)
                                        : tr("參數 %1 不是有限數 (%2)").arg(n.parameter).arg(value);
  return PlaceText(n.where) + QStringLiteral(" ") + TypeText(n.type) + QStringLiteral(": ") + what;
}

// The file number is used only for an unknown called file. A step met more than once is one entry
// with its count, so times = 3 adds " (3 次)" and times = 1 adds nothing.
QString ProgramPreviewWindow::AssumedText(const AssumedStep& a) {
  QString what;
  switch (a.assumption) {
    case Assumption::kInputsPresent: what = tr("輸入視為立即到位"); break;
    case Assumption::kJumpOnInputNotTaken: what = tr("輸入視為不符合條件, 不跳轉"); break;
    case Assumption::kNoWireBreak: what = tr("視為沒有斷線"); break;
    case Assumption::kTapeCountsEnough: what = tr("各檢測軸視為脈衝數足夠"); break;
    case Assumption::kPauseResumed: what = tr("視為操作員立即再啟動"); break;
    case Assumption::kCalledFileUnknown:
      what = tr("文件 %1 無法讀取, 視為空文件").arg(a.fileId);
      break;
  }
  QString text = PlaceText(a.where) + QStringLiteral(" ") + TypeText(a.type) + QStringLiteral(": ") + what;
  if (a.times > 1) text += tr(" (%1 次)").arg(a.times);
  return text;
}

ProgramPreviewWindow::ProgramPreviewWindow(const std::vector<StepRecord>& steps, int axisCount,
                                           const PreviewInputs& inputs, QWidget* parent)
    : QDialog(parent) {
  // Titled as the button that opens it.
  setWindowTitle(QCoreApplication::translate("tolmek::preview", kPreviewButtonText));

  DryRunOptions options;
  // A copy either way, so the settings come from a full block even when the caller has none; the
  // factory block then depends on the axis count alone.
  const params::ParameterBlock parameters =
      inputs.parameters ? *inputs.parameters : params::MakeDefaultParameterBlock(axisCount, 0, 0, 0);
  options.settings = SettingsFor(parameters, axisCount);
  // The called files are read here, on this thread, where the link is
  // used; the dry run itself runs on a thread of its own.
  options.files = PrefetchCalledFiles(steps, inputs.files);
  options.start = inputs.start;
  // Kept because options is moved into the job below, while the end texts must quote the budget
  // the run really had.
  stepBudget_ = options.stepBudget;

  // Listing, left.
  auto* listingLabel = new QLabel(tr("程序列表:"), this);
  listing_ = new QListWidget(this);
  listing_->setObjectName(QStringLiteral("previewListing"));
  // A list is read by its own name: its buddy label does not name it.
  listing_->setAccessibleName(tr("程序列表"));
  listingLabel->setBuddy(listing_);
  // The names are needed only while FillListing formats the rows into strings, so the default
  // table can go when the constructor returns.
  const auto defaultNames = std::make_unique<io::IoNameTable>();
  FillListing(steps, axisCount, inputs.names != nullptr ? *inputs.names : *defaultNames);

  // Views, right.
  xy_ = new PathView(Plane::kXY, this);
  xz_ = new PathView(Plane::kXZ, this);
  // The views get the address of the member, which stays the same while the window lives. Until
  // Watch fills it they look at an empty result.
  xy_->SetResult(&result_);
  xz_->SetResult(&result_);
  auto* xyLabel = new QLabel(tr("X-Y 俯視"), this);
  auto* xzLabel = new QLabel(tr("X-Z 正視"), this);
  xyLabel->setBuddy(xy_);
  xzLabel->setBuddy(xz_);
  zoomIn_ = new QPushButton(tr("放大"), this);
  zoomOut_ = new QPushButton(tr("縮小"), this);
  fit_ = new QPushButton(tr("全圖"), this);

  // Summary.
  cycleTime_ = ReadOnlyField(this);
  turns_ = ReadOnlyField(this);
  segments_ = ReadOnlyField(this);
  end_ = ReadOnlyField(this);
  repeatTime_ = ReadOnlyField(this);
  auto* summary = new QGridLayout;
  auto addField = [this, summary](int row, const QString& caption, QLineEdit* field) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(field);
    summary->addWidget(label, row, 0);
    summary->addWidget(field, row, 1);
  };
  addField(0, tr("預計週期時間:"), cycleTime_);
  addField(1, tr("主軸圈數:"), turns_);
  addField(2, tr("路徑段數:"), segments_);
  addField(3, tr("結束:"), end_);
  // The machine times each cycle after the first from the End before it.
  addField(4, tr("重複週期時間:"), repeatTime_);
  parametersNote_ = new QLabel(this);
  parametersNote_->setText(inputs.parameters ? tr("按控制器的參數估算, 起點為當前座標")
                                             : tr("按 %1 軸出廠參數估算, 各軸從 0 開始").arg(axisCount));
  summary->addWidget(parametersNote_, 5, 0, 1, 2);

  auto* assumedLabel = new QLabel(tr("假定或出錯的步驟:"), this);
  assumed_ = new QListWidget(this);
  assumed_->setObjectName(QStringLiteral("previewAssumed"));
  assumed_->setAccessibleName(tr("假定或出錯的步驟"));
  assumedLabel->setBuddy(assumed_);
  close_ = new QPushButton(tr("關閉"), this);
  progress_ = new QProgressBar(this);
  progress_->setAccessibleName(tr("預覽計算進度"));
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  cancel_ = new QPushButton(tr("取消"), this);
  // Enter closes the window; the zoom buttons act only when pressed.
  for (QPushButton* b : {zoomIn_, zoomOut_, fit_, cancel_}) b->setAutoDefault(false);
  close_->setDefault(true);
  // Placeholder until FillSummary replaces it when the run is over.
  for (QLineEdit* field : {cycleTime_, turns_, segments_, end_, repeatTime_}) field->setText(tr("計算中…"));

  // Layout: listing | views; under them the summary, the assumed steps and
  // the buttons.
  auto* views = new QWidget(this);
  auto* viewGrid = new QGridLayout(views);
  viewGrid->setContentsMargins(0, 0, 0, 0);
  viewGrid->addWidget(xyLabel, 0, 0);
  viewGrid->addWidget(xzLabel, 0, 1);
  viewGrid->addWidget(xy_, 1, 0);
  viewGrid->addWidget(xz_, 1, 1);
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(zoomIn_);
  zoomRow->addWidget(zoomOut_);
  zoomRow->addWidget(fit_);
  zoomRow->addStretch();
  viewGrid->addLayout(zoomRow, 2, 0, 1, 2);

  auto* left = new QWidget(this);
  auto* leftBox = new QVBoxLayout(left);
  leftBox->setContentsMargins(0, 0, 0, 0);
  leftBox->addWidget(listingLabel);
  leftBox->addWidget(listing_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(left);
  splitter->addWidget(views);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 5);
  // 360 + 740 matches the initial window width of 1100; the stretch factors above share out later
  // changes in width.
  splitter->setSizes({360, 740});

  auto* lower = new QHBoxLayout;
  lower->addLayout(summary, 2);
  auto* assumedBox = new QVBoxLayout;
  assumedBox->addWidget(assumedLabel);
  assumedBox->addWidget(assumed_);
  lower->addLayout(assumedBox, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(progress_, 1);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  buttons->addWidget(close_);

  auto* box = new QVBoxLayout(this);
  box->addWidget(splitter, 1);
  box->addLayout(lower);
  box->addLayout(buttons);
  assumed_->setMaximumHeight(120);
  resize(1100, 720);

  connect(listing_, &QListWidget::currentRowChanged, this, [this](int row) { SelectLine(row + 1); });
  // After a non-finite end the faulty step is row 0 and pushes the assumed steps down by one, so
  // row 2 is assumed[1]. The range check also drops row -1 and the placeholder row, which has no
  // assumed step behind it.
  connect(assumed_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (result_.end == DryRunEnd::kNonFinite) {
      if (row == 0) {
        SelectLine(result_.nonFinite.where.listingLine);
        return;
      }
      --row;
    }
    if (row >= 0 && row < static_cast<int>(result_.assumed.size())) {
      SelectLine(result_.assumed[static_cast<std::size_t>(row)].where.listingLine);
    }
  });
  connect(zoomIn_, &QPushButton::clicked, this, [this] { ZoomBoth(kZoomStep); });
  connect(zoomOut_, &QPushButton::clicked, this, [this] { ZoomBoth(1.0 / kZoomStep); });
  connect(fit_, &QPushButton::clicked, this, &ProgramPreviewWindow::FitBoth);
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  // Only asks the job to stop. The timer keeps running, and Watch collects the partial result as
  // it does for a finished run. The button is disabled after the first press.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (job_) job_->Cancel();
    cancel_->setEnabled(false);
  });

  // Started last, when the widgets Watch writes to exist. Nothing may read options after this
  // move.
  job_ = std::make_unique<DryRunJob>(steps, std::move(options));
  watch_ = new QTimer(this);
  watch_->setInterval(kWatchMs);
  connect(watch_, &QTimer::timeout, this, &ProgramPreviewWindow::Watch);
  // Timeouts arrive through the event loop, so Watch cannot run before the constructor returns,
  // and a caller can still connect to dryRunDone even if the job finishes at once.
  watch_->start();
}

ProgramPreviewWindow::~ProgramPreviewWindow() = default;

// Runs on the window's thread, so it may touch the widgets. The part after the done check happens
// once: it stops the timer and drops the job, and the first line turns away any later call.
void ProgramPreviewWindow::Watch() {
  if (!job_) return;
  if (!job_->done()) {
    const DryRunProgress p = job_->progress();
    progress_->setValue(static_cast<int>(p.fraction * kProgressSteps));
    progress_->setFormat(p.cycle == 1 ? tr("已計算機器時間 %1 秒").arg(p.machineMs / 1000)
                                      : tr("重複週期: 已計算機器時間 %1 秒").arg(p.machineMs / 1000));
    return;
  }
  watch_->stop();
  result_ = job_->TakeResult();
  // Dropped before the signal below, so that a slot of dryRunDone finds computing() false and
  // result() filled.
  job_.reset();
  progress_->hide();
  cancel_->hide();
  FillRuns();
  FillSummary(stepBudget_);
  FillAssumed();
  // The pointer is the one set in the constructor, but what it points to has changed, so the views
  // are told again.
  xy_->SetResult(&result_);
  xz_->SetResult(&result_);
  emit dryRunDone();
}

void ProgramPreviewWindow::FillListing(const std::vector<StepRecord>& steps, int axisCount,
                                       const io::IoNameTable& names) {
  for (std::size_t r = 0; r < steps.size(); ++r) {
    const std::string text = program::FormatStep(steps[r], static_cast<int>(r), axisCount, names);
    listing_->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  }
}

// runsPerLine is indexed by the listing line, from 1: row 0 reads entry 1. A line beyond the end
// of the vector shows 0 runs.
void ProgramPreviewWindow::FillRuns() {
  for (int r = 0; r < listing_->count(); ++r) {
    const auto line = static_cast<std::size_t>(r) + 1;
    const int runs = line < result_.runsPerLine.size() ? result_.runsPerLine[line] : 0;
    listing_->item(r)->setToolTip(tr("執行 %1 次").arg(runs));
  }
}

void ProgramPreviewWindow::FillSummary(int stepBudget) {
  ShowSummary(cycleTime_, CycleTimeText(result_.cycleMs));
  ShowSummary(turns_, QString::number(result_.spindleTurns, 'f', 2));
  ShowSummary(segments_, QString::number(result_.segments.size()));
  ShowSummary(end_, EndText(result_, stepBudget));
  // For the first cycle, running off the last line counts as a normal end and is not red. The
  // repeat cycle below is stricter: anything but kCycleEnd turns red, since its field then holds a
  // reason instead of a time.
  const bool stops = result_.end != DryRunEnd::kCycleEnd && result_.end != DryRunEnd::kProgramEnd;
  if (stops) end_->setStyleSheet(QStringLiteral("color: #c0201a;"));
  ShowSummary(repeatTime_, RepeatText(result_, stepBudget));
  if (result_.repeat && result_.repeat->end != DryRunEnd::kCycleEnd) {
    repeatTime_->setStyleSheet(QStringLiteral("color: #c0201a;"));
  }
}

void ProgramPreviewWindow::FillAssumed() {
  // The step the run stops at with a number that is not finite heads the
  // list, in the colour of a fault.
  if (result_.end == DryRunEnd::kNonFinite) {
    auto* faulty = new QListWidgetItem(NonFiniteText(result_.nonFinite));
    faulty->setForeground(QColor(0xc0, 0x20, 0x1a));
    assumed_->addItem(faulty);
  }
  for (const AssumedStep& a : result_.assumed) assumed_->addItem(AssumedText(a));
  if (assumed_->count() == 0) {
    auto* none = new QListWidgetItem(tr("沒有: 每一步都按程序計算"));
    // Enabled but not selectable, so the note is not greyed out and cannot be picked like a step.
    none->setFlags(Qt::ItemIsEnabled);
    assumed_->addItem(none);
  }
}

// A line outside the listing counts as 0, so 12 in a listing of 10 clears the selection instead of
// failing. This is the common end of listing clicks, assumed-step clicks and the caller's first
// selection.
void ProgramPreviewWindow::SelectLine(int line) {
  if (line < 0 || line > listing_->count()) line = 0;
  selectedLine_ = line;
  if (listing_->currentRow() != line - 1) {
    const QSignalBlocker block(listing_);
    listing_->setCurrentRow(line - 1);
  }
  if (line > 0) listing_->scrollToItem(listing_->item(line - 1));
  xy_->SetHighlightLine(line);
  xz_->SetHighlightLine(line);
}

// Each view zooms about its own centre, so views panned apart stay apart but change scale by the
// same factor.
void ProgramPreviewWindow::ZoomBoth(double factor) {
  xy_->ZoomBy(factor);
  xz_->ZoomBy(factor);
}

void ProgramPreviewWindow::FitBoth() {
  xy_->Fit();
  xz_->Fit();
}

ProgramPreviewWindow* ShowProgramPreview(QWidget* parent, const program::ProgramBlock& program, int axisCount,
                                         int selectedLine, const PreviewInputs& inputs) {
  return ShowProgramPreview(parent, StepsOf(program), axisCount, selectedLine, inputs);
}

ProgramPreviewWindow* ShowProgramPreview(QWidget* parent, const std::vector<StepRecord>& steps, int axisCount,
                                         int selectedLine, const PreviewInputs& inputs) {
  auto* window = new ProgramPreviewWindow(steps, axisCount, inputs, parent);
  // The returned pointer dangles once the user closes the window; a caller that keeps it must
  // watch for its destruction, for example with QPointer.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->SelectLine(selectedLine);
  window->show();
  return window;
}

}  // namespace tolmek::preview
