// The instruction dialog in English, on each of its twenty pages: the type
// list shows every item whole, and no label of the page is cut off (an
// explanation wraps to the page's width instead of pushing the list aside).
// With TOLMEK_PAGE_SHOTS set to a folder, each page's picture is saved there
// as instruction-en-NN.png.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "app/language.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/pages/page_table.h"
#include "program/instruction.h"
#include "tests/app/app_rig.h"
#include "tests/app/cut_texts.h"

using namespace tolmek;

Q_DECLARE_METATYPE(tolmek::app::Language)

namespace {

// Items of the type list narrower than their text needs.
QStringList CutItems(const QListWidget& list) {
  QStringList cut;
  const int room = list.viewport()->width();
  for (int i = 0; i < list.count(); ++i) {
    const int needs = list.sizeHintForIndex(list.model()->index(i, 0)).width();
    if (needs > room) cut << QStringLiteral("%1 (needs %2 px, has %3)").arg(list.item(i)->text()).arg(needs).arg(room);
  }
  return cut;
}

// Explanations of a page that do not wrap: labels of several words that
// span three or more columns of the page's grid.
QStringList UnwrappedExplanations(QWidget& page) {
  QStringList unwrapped;
  for (QLabel* label : page.findChildren<QLabel*>()) {
    auto* grid = label->parentWidget() ? qobject_cast<QGridLayout*>(label->parentWidget()->layout()) : nullptr;
    const int index = grid ? grid->indexOf(label) : -1;
    if (index < 0) continue;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (columnSpan >= 3 && label->text().count(QLatin1Char(' ')) >= 4 && !label->wordWrap()) unwrapped << label->text();
  }
  return unwrapped;
}

}  // namespace

class PagesEnglishLayoutTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    testing::UseTestSerialDirectory(dir_);
    QVERIFY(testing::SwitchToEnglish());
  }
  void cleanupTestCase() { QVERIFY(testing::SwitchBackToTraditionalChinese()); }

  void everyPageShowsTheTypeListAndItsTextsWhole_data() {
    QTest::addColumn<int>("position");
    for (int p = 0; p < editor::kPagePositions; ++p) {
      QString name = QString::fromUtf8(program::InstructionDisplayName(p + 1));
      if (p == editor::kEmptyPosition) name = QStringLiteral("no_type");
      name.replace(QLatin1Char(' '), QLatin1Char('_'));
      QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(p + 1, 2, 10, QLatin1Char('0')).arg(name))) << p;
    }
  }
  void everyPageShowsTheTypeListAndItsTextsWhole() {
    QFETCH(int, position);
    testing::Rig rig;
    QVERIFY(rig.Link());
    editor::InstructionDialog& dialog = *rig.window->instructionDialog();
    QStringList cutItems, cutLabels, unwrapped;
    bool shownRightPage = false;
    QString shot;
    bool shotSaved = false;
    testing::WhileOpen([&] { dialog.Open(editor::EditMode::New, 0, position); },
                       [&] {
                         QVERIFY(QTest::qWaitForWindowExposed(&dialog));
                         // The operator picks the type (the list may already stand on it).
                         dialog.typeList()->setCurrentRow(-1);
                         dialog.typeList()->setCurrentRow(position);
                         QApplication::processEvents();
                         shownRightPage = dialog.shownPage() == dialog.pages().AtPosition(position);
                         cutItems = CutItems(*dialog.typeList());
                         if (QWidget* page = dialog.shownPage()) {
                           cutLabels = testing::CutTexts(*page);
                           unwrapped = UnwrappedExplanations(*page);
                         }
                         shot = QStringLiteral("instruction-en-%1.png").arg(position + 1, 2, 10, QLatin1Char('0'));
                         shotSaved = testing::SaveShot(dialog, shot);
                         dialog.Cancel();
                       });
    QVERIFY(shownRightPage);
    QVERIFY2(cutItems.isEmpty(), qPrintable(cutItems.join(QStringLiteral("; "))));
    QVERIFY2(cutLabels.isEmpty(), qPrintable(cutLabels.join(QStringLiteral("; "))));
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(QStringLiteral("; "))));
    QVERIFY2(shotSaved, qPrintable(QStringLiteral("not saved: ") + shot));
  }

 private:
  testing::TempDir dir_;
};

QTEST_MAIN(PagesEnglishLayoutTest)
#include "pages_english_layout_test.moc"
