#pragma once
// ProgramEditorPage: the editor screens. Here: the status line 1412 with the
// workpiece coordinates, the lock state from register 497 and the one-shot
// 50 ms timer that starts a test run the controller asked for.
#include <QTimer>

#include "app/page.h"

class QLabel;

namespace tolmek::app {

class ProgramEditorPage final : public Page {
  Q_OBJECT
 public:
  explicit ProgramEditorPage(QWidget* parent);

  // Status line "工件座標 X:…" for the axis count.
  void SetStatusPositions(const float* values, int axisCount);
  // Register 497 changed: 0 shows the test-run, reset and stop buttons.
  void OnRunningChanged(int value);
  int runningValue() const { return runningValue_; }

  // The controller asked for a test run of the selected step (register 809).
  bool testRunScheduled() const { return testRunTimer_.isActive(); }
  void ScheduleTestRun();
  int testRunStarts() const { return testRunStarts_; }

  QLabel* statusLine() const { return statusLine_; }

  // The run page's first visible program line, copied every run-screen tick;
  // the editor scrolls its listing there when it opens.
  void SetRunListTopLine(int line) { runListTopLine_ = line; }
  int runListTopLine() const { return runListTopLine_; }

 private:
  void StartTestRun();

  QLabel* statusLine_;
  QTimer testRunTimer_;
  int runningValue_ = 0;
  int testRunStarts_ = 0;
  int runListTopLine_ = 0;
};

}  // namespace tolmek::app
