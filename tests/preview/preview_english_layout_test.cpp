// The preview window in English at its opening size: every summary field
// shows its whole text, the longest (the repeating cycle) included. With
// TOLMEK_PAGE_SHOTS set to a folder the window's picture is saved there as
// preview-en.png.
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "app/application_setup.h"
#include "app/language.h"
#include "preview/ui/preview_window.h"
#include "tests/support/records.h"

using namespace tolmek;
using preview::PreviewInputs;
using preview::ProgramPreviewWindow;
using T = program::InstructionType;

class PreviewEnglishLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    app::UseFontFor(app::Language::English);
  }
  void cleanupTestCase() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
  }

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
      // The room a line edit leaves its text: its width less frame and margins.
      const QMargins margins = field->textMargins();
      const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
      const int needs = field->fontMetrics().horizontalAdvance(field->text());
      QVERIFY2(needs <= room, qPrintable(QStringLiteral("%1: needs %2 px, has %3").arg(field->text()).arg(needs).arg(room)));
    }
    const QString folder = qEnvironmentVariable("TOLMEK_PAGE_SHOTS");
    if (!folder.isEmpty()) QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("preview-en.png"))));
  }
};

QTEST_MAIN(PreviewEnglishLayoutTest)
#include "preview_english_layout_test.moc"
