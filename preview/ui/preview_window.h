#pragma once
// ProgramPreviewWindow: a program's dry run shown before it runs: the listing,
// the X-Y and X-Z views of the path with the selected line's segments
// highlighted, the estimated time of the first cycle and of the cycle the
// running machine repeats, the spindle turns, how the run
// ends (a fault in the machine's words) and the steps whose effect is only
// assumed or that hold a number that is not finite. Selecting a listing line
// or a listed step highlights its segments; the views zoom and pan. The dry
// run works on a thread of its own while the window shows its progress and
// offers to cancel it; its result fills the window when it is done.
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "io/io_name_table.h"
#include "params/parameter_block.h"
#include "preview/dry_run.h"
#include "preview/dry_run_job.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tolmek::preview {

class PathView;

// What the dry run may know beyond the program itself.
struct PreviewInputs {
  // The machine's parameter block; none: the factory block of the axis count.
  std::optional<params::ParameterBlock> parameters;
  // The files a CallFile may name; none: every called file is unknown. Asked
  // on the window's thread while it is built, for every file the program
  // may call.
  FileSource files;
  // Where the axes stand when the cycle starts.
  AxisPosition start{};
  // Names of the inputs and outputs in the listing; none: the default names.
  const io::IoNameTable* names = nullptr;
};

class ProgramPreviewWindow final : public QDialog {
  Q_OBJECT
 public:
  ProgramPreviewWindow(const std::vector<StepRecord>& steps, int axisCount, const PreviewInputs& inputs,
                       QWidget* parent = nullptr);
  // Cancels a dry run still under way and waits for its thread.
  ~ProgramPreviewWindow() override;

  // Whether the dry run is still under way; result() is its result after.
  bool computing() const { return job_ != nullptr; }

  // Selects a listing line (1-based; 0 clears) and highlights its segments.
  void SelectLine(int line);
  int selectedLine() const { return selectedLine_; }

  const DryRunResult& result() const { return result_; }
  QListWidget* listing() const { return listing_; }
  QListWidget* assumedList() const { return assumed_; }
  PathView* xyView() const { return xy_; }
  PathView* xzView() const { return xz_; }
  QLineEdit* cycleTimeField() const { return cycleTime_; }
  QLineEdit* turnsField() const { return turns_; }
  QLineEdit* segmentsField() const { return segments_; }
  QLineEdit* endField() const { return end_; }
  // The cycle a running machine repeats after the first, from where that
  // one left the machine.
  QLineEdit* repeatCycleField() const { return repeatTime_; }
  QLabel* parametersNote() const { return parametersNote_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The window's texts, shared with its tests.
  static QString CycleTimeText(std::uint64_t ms);
  static QString EndText(const DryRunResult& result, int stepBudget);
  static QString RepeatText(const DryRunResult& result, int stepBudget);
  static QString AssumedText(const AssumedStep& step);
  static QString NonFiniteText(const NonFiniteStep& step);

 signals:
  // The dry run is over (done or cancelled) and the window shows its result.
  void dryRunDone();

 private:
  static QString EndOf(DryRunEnd end, const Fault& fault, const StepWhere& faultWhere, const NonFiniteStep& nonFinite,
                       int stepBudget);
  // Said after a stop before the end: the drawing shows the path so far.
  static QString ShownSoFar();
  void Watch();
  void FillRuns();
  void FillListing(const std::vector<StepRecord>& steps, int axisCount, const io::IoNameTable& names);
  void FillSummary(int stepBudget);
  void FillAssumed();
  void ZoomBoth(double factor);
  void FitBoth();

  DryRunResult result_;
  int stepBudget_ = 0;
  std::unique_ptr<DryRunJob> job_;
  QTimer* watch_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  int selectedLine_ = 0;
  QListWidget* listing_;
  QListWidget* assumed_;
  PathView* xy_;
  PathView* xz_;
  QLineEdit* cycleTime_;
  QLineEdit* turns_;
  QLineEdit* segments_;
  QLineEdit* end_;
  QLineEdit* repeatTime_;
  QLabel* parametersNote_;
  QPushButton* zoomIn_;
  QPushButton* zoomOut_;
  QPushButton* fit_;
  QPushButton* close_;
};

// The button text that opens the preview, on every page that offers it.
inline constexpr const char* kPreviewButtonText = QT_TRANSLATE_NOOP("tolmek::preview", "路徑預覽");

// Opens the preview of a program beside parent (not modal; it deletes itself
// when closed) with listing line selectedLine highlighted (0: none).
ProgramPreviewWindow* ShowProgramPreview(QWidget* parent, const std::vector<StepRecord>& steps, int axisCount,
                                         int selectedLine, const PreviewInputs& inputs = {});
// The same for a program block, as many steps as its header counts.
ProgramPreviewWindow* ShowProgramPreview(QWidget* parent, const program::ProgramBlock& program, int axisCount,
                                         int selectedLine, const PreviewInputs& inputs = {});

}  // namespace tolmek::preview
