// The preview window in English at its opening size: every summary field
// shows its whole text, the longest (the repeating cycle) included. With
// TOLMEK_PAGE_SHOTS set to a folder the window's picture is saved there as
// preview-en.png.
#include <QLineEdit>
#include <QTest>

#include "preview/ui/preview_window.h"
#include "tests/app/cut_texts.h"
#include "tests/support/records.h"

using namespace tolmek;
using preview::PreviewInputs;
using preview::ProgramPreviewWindow;
using T = program::InstructionType;

class PreviewEnglishLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { QVERIFY(testing::SwitchToEnglish()); }
  void cleanupTestCase() { QVERIFY(testing::SwitchBackToTraditionalChinese()); }

  void summaryFieldsShowTheirWholeText() {
    using testing::Step;
    // A cycle that ends and repeats from where it left the machine.
    ProgramPreviewWindow w({Step(T::Move, {50, 0, 0, 0, 100, 0, 0x8000}),
                            Step(T::Move, {20, 0, 0, 0, 100, 0, 0x8000}), Step(T::End)},
                           6, PreviewInputs{});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(QTest::qWaitFor([&w] { return !w.computing(); }, 20000));
    QApplication::processEvents();
    QCOMPARE(w.windowTitle(), QStringLiteral("Path preview"));
    QVERIFY2(w.repeatCycleField()->text().contains(QStringLiteral("previous cycle")),
             qPrintable(w.repeatCycleField()->text()));
    for (QLineEdit* field : {w.cycleTimeField(), w.turnsField(), w.segmentsField(), w.endField(),
                             w.repeatCycleField()}) {
      const QString cut = testing::CutText(*field);
      QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
    QVERIFY(testing::SaveShot(w, QStringLiteral("preview-en.png")));
  }
};

QTEST_MAIN(PreviewEnglishLayoutTest)
#include "preview_english_layout_test.moc"
