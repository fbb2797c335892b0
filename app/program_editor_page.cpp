/*
 * Formats coordinates into the status label and turns a test run request into a delayed start.
 * ScheduleTestRun arms the single-shot timer, whose timeout reaches StartTestRun, where the start
 * is counted. The page reads no registers itself; its callers supply the values.
 */
#include "app/program_editor_page.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

namespace tolmek::app {

inline constexpr int kTestRunDelayMs = 50;

ProgramEditorPage::ProgramEditorPage(QWidget* parent) : Page(parent) {
  statusLine_ = new QLabel(this);
  statusLine_->setObjectName(QStringLiteral("1412"));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(statusLine_);
  testRunTimer_.setSingleShot(true);
  testRunTimer_.setInterval(kTestRunDelayMs);
  connect(&testRunTimer_, &QTimer::timeout, this, &ProgramEditorPage::StartTestRun);
}

// At least four values must be readable even for fewer axes, since a count of 3 still prints U
// from v[3]. Counts of 6 and more print up to v[5].
void ProgramEditorPage::SetStatusPositions(const float* v, int axisCount) {
  char text[256];
  const auto d = [v](int i) { return static_cast<double>(v[i]); };
  if (axisCount < 5) {
    std::snprintf(text, sizeof text, "工件座標 X:%.3fmm Y:%.3fmm Z:%.3fmm U:%.1f°", d(0), d(1), d(2), d(3));
  } else if (axisCount == 5) {
    std::snprintf(text, sizeof text, "工件座標 X:%.3fmm Y:%.3fmm Z:%.3fmm U:%.1f° A:%.3fmm", d(0), d(1), d(2),
                  d(3), d(4));
  } else {
    std::snprintf(text, sizeof text, "工件座標 X:%.3fmm Y:%.3fmm Z:%.3fmm U:%.1f° A:%.3fmm B:%.3fmm", d(0), d(1),
                  d(2), d(3), d(4), d(5));
  }
  statusLine_->setText(QString::fromUtf8(text));
}

void ProgramEditorPage::OnRunningChanged(int value) { runningValue_ = value; }

// A request during the delay does not restart it.
void ProgramEditorPage::ScheduleTestRun() {
  if (!testRunTimer_.isActive()) testRunTimer_.start();
}

void ProgramEditorPage::StartTestRun() { ++testRunStarts_; }

}  // namespace tolmek::app
