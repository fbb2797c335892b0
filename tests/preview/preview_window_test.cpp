// The preview window on small programs and on the demo: its listing, the
// highlighted segments of the selected line in both views, zoom and pan,
// the summary fields, the assumed steps and a fault in words.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <memory>

#include "preview/ui/path_view.h"
#include "preview/ui/preview_window.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "tests/support/records.h"

using namespace tolmek;
using preview::PathView;
using preview::PreviewInputs;
using preview::ProgramPreviewWindow;
using program::InstructionRecord;
using T = program::InstructionType;

namespace {

using testing::Step;

// Copies the demo's floats to the front of a fresh block, which the caller owns. std::copy checks
// no bounds, so the block must hold at least as many floats as the demo has.
std::unique_ptr<program::ProgramBlock> Demo() {
  auto block = std::make_unique<program::ProgramBlock>();
  const std::vector<float> floats = sim::DemoWindingProgram(6);
  std::copy(floats.begin(), floats.end(), block->floats.begin());
  return block;
}

// Finds a button by its exact caption, so the tests press what the operator reads. The result is
// null when no button bears the text, and a changed caption has to be changed in these tests too.
QPushButton* Button(QWidget* window, const QString& text) {
  for (auto* b : window->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

// Goes from the field back to the label that names it, by the buddy link that Qt also uses to give
// a field its accessible name. Null means that no label is tied to the field.
QLabel* BuddyLabel(QWidget* window, QWidget* field) {
  for (auto* l : window->findChildren<QLabel*>()) {
    if (l->buddy() == field) return l;
  }
  return nullptr;
}

// Waits (bounded) until the window's dry run is over.
bool Computed(const ProgramPreviewWindow& w) {
  // qWaitFor handles events while it waits, which lets the end of the dry run reach the window.
  // After 20 s it gives up and returns false, and the QVERIFY around the call fails.
  return QTest::qWaitFor([&w] { return !w.computing(); }, 20000);
}

// To (15, 5, 0), then a wrap of 10^9 turns around (10, 5, 0): the dry run
// works through a day of machine time before its budget stops it.
std::vector<InstructionRecord> BillionTurnWrap() {
  // The move ends at X 15, 5 away from the wrap's centre at X 10, so the wrap starts beside its
  // pin and not on it.
  return {Step(T::Move, {15, 5, 0, 0, 100, 0, 0xE000}), Step(T::WrapPin, {1e9f, 0.01f, 0, 50, 0, 1, 10, 5, 0}),
          Step(T::End)};
}

}  // namespace

// Most tests build a window from a few steps, wait with Computed and then read its fields. The dry
// run works on another thread, so results are read only after that wait; the tests of progress,
// cancelling and closing look at the window before it on purpose.
class PreviewWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void demoListsEveryStepAndSummarises();
  void selectingALineHighlightsItsSegmentsInBothViews();
  void loopedLineHighlightsEveryPass();
  void zoomAndPanMoveTheDrawing();
  void assumedStepsAreListedAndSelectTheirLine();
  void faultIsShownInWords();
  void fieldsAndViewsReadThroughTheAccessibilityTree();
  void entryPointOpensOnTheSelectedLine();
  void eventLoopRunsWhileTheDryRunComputes();
  void cancelStopsTheDryRunAndShowsWhatWasDrawn();
  void stepWithANumberThatIsNotFiniteHeadsTheList();
  void closingWhileComputingEndsTheDryRun();
  void repeatingCycleIsStated();
};

void PreviewWindowTest::demoListsEveryStepAndSummarises() {
  const auto demo = Demo();
  ProgramPreviewWindow w(preview::StepsOf(*demo), 6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(w.listing()->count(), 7);
  QVERIFY(w.listing()->item(0)->text().startsWith(QStringLiteral("001")));
  QCOMPARE(w.result().end, preview::DryRunEnd::kCycleEnd);
  // The expected text comes from the window's own formatter, so this checks that the field shows
  // the result's time; repeatingCycleIsStated checks the wording against fixed numbers.
  QCOMPARE(w.cycleTimeField()->text(), ProgramPreviewWindow::CycleTimeText(w.result().cycleMs));
  QVERIFY(w.cycleTimeField()->text().endsWith(QStringLiteral("秒)")));
  QCOMPARE(w.turnsField()->text(), QStringLiteral("20.00"));
  QCOMPARE(w.segmentsField()->text(), QString::number(w.result().segments.size()));
  QCOMPARE(w.endField()->text(), QStringLiteral("程序結束: 週期完成"));
  QVERIFY(w.parametersNote()->text().contains(QStringLiteral("出廠參數")));
  QCOMPARE(w.listing()->item(2)->toolTip(), QStringLiteral("執行 1 次"));
}

// Checks the selection both ways: a row chosen in the list reaches both views, and SelectLine
// moves the list's row as well as the highlight.
void PreviewWindowTest::selectingALineHighlightsItsSegmentsInBothViews() {
  const auto demo = Demo();
  ProgramPreviewWindow w(preview::StepsOf(*demo), 6, PreviewInputs{});
  QVERIFY(Computed(w));
  w.show();
  w.listing()->setCurrentRow(2);  // line 3: the winding
  QCOMPARE(w.selectedLine(), 3);
  QCOMPARE(w.xyView()->highlightLine(), 3);
  QCOMPARE(w.xzView()->highlightLine(), 3);
  QCOMPARE(w.xyView()->HighlightedSegments(), 1);
  w.listing()->setCurrentRow(4);  // line 5: a delay has no segment
  QCOMPARE(w.xyView()->HighlightedSegments(), 0);
  w.SelectLine(1);
  QCOMPARE(w.listing()->currentRow(), 0);
  QCOMPARE(w.xzView()->HighlightedSegments(), 1);
}

void PreviewWindowTest::loopedLineHighlightsEveryPass() {
  // The second move takes X back to 0 as well as Y to 5. Without that X would stay at 10 after the
  // first pass, and the later passes would have nowhere to go and nothing to highlight.
  const std::vector<InstructionRecord> steps{Step(T::Move, {10, 0, 0, 0, 100, 0, 0x8000}),
                                             Step(T::Move, {0, 5, 0, 0, 100, 0, 0xC000}), Step(T::Loop, {1, 3}),
                                             Step(T::End)};
  ProgramPreviewWindow w(steps, 6, PreviewInputs{});
  QVERIFY(Computed(w));
  w.SelectLine(2);
  QCOMPARE(w.xyView()->HighlightedSegments(), 3);
  // The loop's 3 is the number of passes in all, not of repeats after the first.
  QCOMPARE(w.listing()->item(0)->toolTip(), QStringLiteral("執行 3 次"));
}

void PreviewWindowTest::zoomAndPanMoveTheDrawing() {
  const auto demo = Demo();
  ProgramPreviewWindow w(preview::StepsOf(*demo), 6, PreviewInputs{});
  QVERIFY(Computed(w));
  w.show();
  // The fitted scale depends on the size of the view, so the window must be up before the scale is
  // taken as the reference.
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  PathView* view = w.xyView();
  const preview::PathPoint p{10, 5, 0};
  const double fitted = view->scale();
  QVERIFY(fitted > 0);
  const double xzFitted = w.xzView()->scale();
  // Where the probe point lies in the fitted drawing; the last check of this test must find it
  // here again.
  const QPointF at = view->ToWidget(p);
  Button(&w, QStringLiteral("放大"))->click();
  QVERIFY(qAbs(view->scale() - fitted * 1.25) < 1e-9);
  QVERIFY(qAbs(w.xzView()->scale() - xzFitted * 1.25) < 1e-9);  // both views zoom together
  Button(&w, QStringLiteral("縮小"))->click();
  QVERIFY(qAbs(view->scale() - fitted) < 1e-9);
  // Zooms in once more so that the drag is tried away from the fitted scale, where a mix-up of
  // pixels and machine units would show.
  Button(&w, QStringLiteral("放大"))->click();
  // Dragging moves the drawing with the pointer.
  const QPointF before = view->ToWidget(p);
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
  // A move event names no button as its cause; the left button goes in the argument for the
  // buttons held down, which marks the move as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), view->mapToGlobal(QPointF(130, 90)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(130, 90));
  const QPointF after = view->ToWidget(p);
  // The pointer went from (100, 100) to (130, 90), so the point must move by +30 and -10 pixels
  // whatever the scale.
  QVERIFY(qAbs(after.x() - before.x() - 30) < 1e-6);
  QVERIFY(qAbs(after.y() - before.y() + 10) < 1e-6);
  // Zooming with the wheel keeps the point under the pointer in place.
  const QPointF pointer(150, 120);
  // An angle of 120 is one notch of a common wheel, in eighths of a degree. It must zoom by the
  // same 1.25 as the button.
  QWheelEvent wheel(pointer, view->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  const double scaleBefore = view->scale();
  const QPointF fromPointer = view->ToWidget(p) - pointer;
  QApplication::sendEvent(view, &wheel);
  QVERIFY(qAbs(view->scale() - scaleBefore * 1.25) < 1e-9);
  // Every point moves away from the pointer by the zoom factor; the one
  // under it stays.
  const QPointF moved = view->ToWidget(p) - pointer;
  // A point 40 pixels right of the pointer must end up 50 pixels right of it, as 40 * 1.25 = 50.
  QVERIFY(qAbs(moved.x() - fromPointer.x() * 1.25) < 1e-6);
  QVERIFY(qAbs(moved.y() - fromPointer.y() * 1.25) < 1e-6);
  // Showing the whole path must undo the pan as well as the zoom, so both the scale and the place
  // of the probe point are compared.
  Button(&w, QStringLiteral("全圖"))->click();
  QVERIFY(qAbs(view->scale() - fitted) < 1e-9);
  QVERIFY((view->ToWidget(p) - at).manhattanLength() < 1e-6);
}

void PreviewWindowTest::assumedStepsAreListedAndSelectTheirLine() {
  const std::vector<InstructionRecord> steps{Step(T::Move, {10, 0, 0, 0, 100, 0, 0x8000}),
                                             Step(T::WaitInput, {4, -1, -1, -1, -1}), Step(T::CallFile, {12}),
                                             Step(T::End)};
  // The inputs are left at their defaults, which give no way to read file 12. The call is
  // therefore listed as an assumption and the run goes on.
  ProgramPreviewWindow w(steps, 6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(w.assumedList()->count(), 2);
  QCOMPARE(w.assumedList()->item(0)->text(), QStringLiteral("第 2 行 等待輸入: 輸入視為立即到位"));
  QCOMPARE(w.assumedList()->item(1)->text(), QStringLiteral("第 3 行 文件調用: 文件 12 無法讀取, 視為空文件"));
  w.assumedList()->setCurrentRow(1);
  QCOMPARE(w.selectedLine(), 3);
  QCOMPARE(w.listing()->currentRow(), 2);

  ProgramPreviewWindow plain({Step(T::Delay, {1}), Step(T::End)}, 6, PreviewInputs{});
  QVERIFY(Computed(plain));
  QCOMPARE(plain.assumedList()->count(), 1);
  // With nothing assumed the list still holds one row, a notice. It belongs to no line, so it must
  // not be selectable.
  QVERIFY(!(plain.assumedList()->item(0)->flags() & Qt::ItemIsSelectable));
}

void PreviewWindowTest::faultIsShownInWords() {
  const std::vector<InstructionRecord> steps{Step(T::Delay, {0.1f}), Step(T::Jump, {0, 30}), Step(T::End)};
  ProgramPreviewWindow w(steps, 6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(w.endField()->text(), QStringLiteral("第 2 行 報警 343 行號錯: 機器在此停止"));

  const std::vector<InstructionRecord> endless{Step(T::Delay, {0.01f}), Step(T::Jump, {0, 1})};
  ProgramPreviewWindow e(endless, 6, PreviewInputs{});
  QVERIFY(Computed(e));
  QVERIFY(e.endField()->text().contains(QStringLiteral("無止境循環")));
}

// Each field must have a label tied to it as its buddy, and each view, which has none, must carry
// an accessible name of its own.
void PreviewWindowTest::fieldsAndViewsReadThroughTheAccessibilityTree() {
  const auto demo = Demo();
  ProgramPreviewWindow w(preview::StepsOf(*demo), 6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(BuddyLabel(&w, w.cycleTimeField())->text(), QStringLiteral("預計週期時間:"));
  QCOMPARE(BuddyLabel(&w, w.turnsField())->text(), QStringLiteral("主軸圈數:"));
  QCOMPARE(BuddyLabel(&w, w.segmentsField())->text(), QStringLiteral("路徑段數:"));
  QCOMPARE(BuddyLabel(&w, w.endField())->text(), QStringLiteral("結束:"));
  QCOMPARE(BuddyLabel(&w, w.repeatCycleField())->text(), QStringLiteral("重複週期時間:"));
  QCOMPARE(BuddyLabel(&w, w.listing())->text(), QStringLiteral("程序列表:"));
  QCOMPARE(BuddyLabel(&w, w.assumedList())->text(), QStringLiteral("假定或出錯的步驟:"));
  QCOMPARE(w.xyView()->accessibleName(), QStringLiteral("X-Y 路徑圖"));
  QCOMPARE(w.xzView()->accessibleName(), QStringLiteral("X-Z 路徑圖"));
  QVERIFY(Button(&w, QStringLiteral("縮小")) != nullptr);
  QVERIFY(Button(&w, QStringLiteral("關閉")) != nullptr);
  QCOMPARE(w.windowTitle(), QStringLiteral("路徑預覽"));  // as the button that opens it
}

void PreviewWindowTest::entryPointOpensOnTheSelectedLine() {
  const auto demo = Demo();
  // The window deletes itself when closed, so it is held by a QPointer, which turns null at that
  // moment; a plain pointer would dangle. The line given is counted from 1, so 2 selects row 1.
  QPointer<ProgramPreviewWindow> w = preview::ShowProgramPreview(nullptr, *demo, 6, 2);
  QVERIFY(w);
  QVERIFY(w->isVisible());
  QVERIFY(Computed(*w));
  QCOMPARE(w->selectedLine(), 2);
  QCOMPARE(w->listing()->currentRow(), 1);
  Button(w, QStringLiteral("關閉"))->click();
  QTRY_VERIFY(w.isNull());  // deleted on close
}

void PreviewWindowTest::eventLoopRunsWhileTheDryRunComputes() {
  ProgramPreviewWindow w(BillionTurnWrap(), 6, PreviewInputs{});
  w.show();
  // The constructor gave the thread back before the dry run was done: a
  // timer of this thread keeps ticking while it computes, and sees the
  // progress bar move.
  int ticksWhileComputing = 0;
  int progressSeen = 0;
  QTimer tick;
  tick.setInterval(5);
  connect(&tick, &QTimer::timeout, &w, [&] {
    // Ticks after the end do not count; otherwise the test would pass even if the window had
    // blocked until the run was over.
    if (!w.computing()) return;
    ++ticksWhileComputing;
    progressSeen = std::max(progressSeen, w.progressBar()->value());
  });
  tick.start();
  QVERIFY(w.computing());
  QVERIFY(w.progressBar()->isVisible());
  QCOMPARE(w.endField()->text(), QStringLiteral("計算中…"));
  // The spy is set up before the event loop runs, so it catches the signal, which must come
  // exactly once.
  QSignalSpy done(&w, &ProgramPreviewWindow::dryRunDone);
  QVERIFY(Computed(w));
  QCOMPARE(done.count(), 1);
  QVERIFY(ticksWhileComputing > 0);
  QVERIFY(progressSeen > 0);
  // A budget stopped it: the window says so and shows what was drawn.
  QCOMPARE(w.result().end, preview::DryRunEnd::kTimeBudget);
  QCOMPARE(w.endField()->text(), QStringLiteral("24 小時內未結束, 圖中為此前的路徑"));
  QCOMPARE(w.result().segments.size(), std::size_t{2});
  // The wrap is drawn as an envelope, one segment standing for its turns, which leaves just two
  // segments in all.
  QVERIFY(w.result().segments[1].envelope);
  QVERIFY(!w.progressBar()->isVisible());
  QVERIFY(!w.cancelButton()->isVisible());
  w.SelectLine(2);
  QCOMPARE(w.xyView()->HighlightedSegments(), 1);
}

void PreviewWindowTest::cancelStopsTheDryRunAndShowsWhatWasDrawn() {
  ProgramPreviewWindow w(BillionTurnWrap(), 6, PreviewInputs{});
  w.show();
  QVERIFY(w.computing());
  QCOMPARE(w.cancelButton()->text(), QStringLiteral("取消"));
  // The click comes before the test has waited for the run, so the cancel meets it at work.
  w.cancelButton()->click();
  QVERIFY(Computed(w));
  QCOMPARE(w.result().end, preview::DryRunEnd::kCancelled);
  QCOMPARE(w.endField()->text(), QStringLiteral("已取消, 圖中為此前的路徑"));
  // A failed QVERIFY leaves the test, so the next line does not index an empty list.
  QVERIFY(!w.result().segments.empty());
  // The move before the wrap is drawn to its end even though the run was cancelled.
  QCOMPARE(w.result().segments[0].points.back(), (preview::PathPoint{15, 5, 0}));
  QCOMPARE(w.segmentsField()->text(), QString::number(w.result().segments.size()));
}

void PreviewWindowTest::stepWithANumberThatIsNotFiniteHeadsTheList() {
  // The NaN stands in the first field of the move, which the message counts as parameter 1. The
  // wait before it adds an ordinary assumption, so the order of the two entries can be checked.
  const std::vector<InstructionRecord> steps{Step(T::WaitInput, {4, -1, -1, -1, -1}),
                                             Step(T::Move, {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 100, 0, 0x8000}),
                                             Step(T::End)};
  ProgramPreviewWindow w(steps, 6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(w.result().end, preview::DryRunEnd::kNonFinite);
  const QString move = QString::fromUtf8(program::InstructionDisplayName(static_cast<int>(T::Move)));
  const QString faulty = QStringLiteral("第 2 行 ") + move + QStringLiteral(": 參數 1 不是有限數 (nan)");
  QCOMPARE(w.assumedList()->count(), 2);
  // The faulty step comes first although its line is the later one, so the reason for the stop is
  // not buried under assumptions.
  QCOMPARE(w.assumedList()->item(0)->text(), faulty);
  QCOMPARE(w.assumedList()->item(1)->text(), QStringLiteral("第 1 行 等待輸入: 輸入視為立即到位"));
  QCOMPARE(w.endField()->text(), faulty + QStringLiteral(": 預覽無法繼續"));
  QVERIFY(!w.turnsField()->text().contains(QStringLiteral("inf")));
  w.assumedList()->setCurrentRow(0);
  QCOMPARE(w.selectedLine(), 2);
  w.assumedList()->setCurrentRow(1);
  QCOMPARE(w.selectedLine(), 1);
}

void PreviewWindowTest::closingWhileComputingEndsTheDryRun() {
  QPointer<ProgramPreviewWindow> w = preview::ShowProgramPreview(nullptr, BillionTurnWrap(), 6, 0);
  // Makes sure the run is still at work; if it had ended already, closing would prove nothing
  // about stopping it.
  QVERIFY(w->computing());
  Button(w, QStringLiteral("關閉"))->click();
  QTRY_VERIFY(w.isNull());  // deleted, its dry run cancelled and its thread joined
}

void PreviewWindowTest::repeatingCycleIsStated() {
  // From X 0 to 50 and back to 20 at the factory 100 mm/s: 0.8 s; each
  // cycle after starts at X 20: 0.6 s.
  ProgramPreviewWindow w({Step(T::Move, {50, 0, 0, 0, 100, 0, 0x8000}), Step(T::Move, {20, 0, 0, 0, 100, 0, 0x8000}),
                          Step(T::End)},
                         6, PreviewInputs{});
  QVERIFY(Computed(w));
  QCOMPARE(w.cycleTimeField()->text(), QStringLiteral("0.80 秒 (0分00秒)"));
  QCOMPARE(w.repeatCycleField()->text(), QStringLiteral("0.60 秒 (0分00秒), 從上一週期結束處開始"));

  // A program without an End step does not start over, so there is no repeating cycle to time and
  // the field says so.
  ProgramPreviewWindow once({Step(T::Delay, {0.5f})}, 6, PreviewInputs{});
  QVERIFY(Computed(once));
  QCOMPARE(once.repeatCycleField()->text(), QStringLiteral("沒有: 機器在第一個週期後不再繼續"));

  // From the second cycle on, line 4 divides by zero.
  ProgramPreviewWindow second({Step(T::SetVariable, {1, 1, 0, 1}), Step(T::Jump, {1, 4, 1, 1, 2}), Step(T::End),
                               Step(T::SetVariable, {0, 0, 3, 0}), Step(T::End)},
                              6, PreviewInputs{});
  QVERIFY(Computed(second));
  QCOMPARE(second.endField()->text(), QStringLiteral("程序結束: 週期完成"));
  QVERIFY(second.repeatCycleField()->text().startsWith(QStringLiteral("第 4 行 報警 ")));
  QVERIFY(second.repeatCycleField()->text().endsWith(QStringLiteral(": 機器在此停止")));
}

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
