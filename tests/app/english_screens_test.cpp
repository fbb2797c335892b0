// The parameter screens and the IO test screen in English: no label,
// button or list of theirs shows less than its whole text. With
// TOLMEK_PAGE_SHOTS set to a folder, each screen's picture is saved there.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>

#include "app/application_setup.h"
#include "app/language.h"
#include "io/ui/io_test_dialog.h"
#include "link/contract.h"
#include "params/ui/parameter_dialog.h"
#include "tests/app/app_rig.h"

using namespace tolmek;

namespace {

// Shown widgets of top narrower than their text needs: labels that do not
// wrap, buttons and drop-down lists (a list is as wide as its widest item
// needs).
QStringList CutTexts(QWidget& top) {
  QStringList cut;
  auto note = [&cut](QWidget* w, const QString& text) {
    cut << QStringLiteral("%1 \"%2\" (needs %3 px, has %4)")
               .arg(QString::fromLatin1(w->metaObject()->className()), text)
               .arg(w->sizeHint().width())
               .arg(w->width());
  };
  for (QWidget* w : top.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->wordWrap() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
        note(label, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->width() < button->sizeHint().width()) note(button, button->text());
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->width() < list->sizeHint().width()) note(list, list->currentText());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
      // The room a line edit leaves its text: its width less frame, margins
      // and its own 2 px on each side.
      const QMargins margins = field->textMargins();
      const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
      if (field->fontMetrics().horizontalAdvance(field->text()) > room) note(field, field->text());
    }
  }
  return cut;
}

void Shot(QWidget& w, const QString& name) {
  const QString folder = qEnvironmentVariable("TOLMEK_PAGE_SHOTS");
  if (!folder.isEmpty()) QVERIFY(w.grab().save(QDir(folder).filePath(name)));
}

}  // namespace

class EnglishScreensTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    testing::UseTestSerialDirectory(dir_);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    app::UseFontFor(app::Language::English);
  }
  void cleanupTestCase() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
  }

  // The screens of the main window, each at the window's opening size.
  void mainWindowScreenShowsItsTextsWhole_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("run") << contract::kScreenRun;
    QTest::newRow("input_wait") << contract::kScreenInputWait;
    QTest::newRow("file_manager") << contract::kScreenFileManager;
    QTest::newRow("manual") << contract::kScreenManual;
    QTest::newRow("editor") << contract::kScreenEditor;
    QTest::newRow("alarm") << contract::kScreenAlarm;
  }
  void mainWindowScreenShowsItsTextsWhole() {
    QFETCH(int, screen);
    testing::Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.TickOn(screen);
    QApplication::processEvents();
    const QStringList cut = CutTexts(*rig.window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    Shot(*rig.window, QStringLiteral("screen-en-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
  }

  void everyParameterTabShowsItsTextsWhole() {
    testing::Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(contract::kScreenParameterFirst);
    app::ParameterDialog* dialog = rig.window->parameterDialog();
    QVERIFY(dialog != nullptr && dialog->isVisible());
    // The operator picks each tab; the password page is the password
    // settings screen's.
    for (int t = 0; t <= app::ParameterDialog::kPasswordTab; ++t) {
      if (t == app::ParameterDialog::kPasswordTab) rig.TickOn(contract::kScreenPasswordSettings);
      else dialog->tabBar()->setCurrentIndex(t);
      QApplication::processEvents();
      QVERIFY2(dialog->page(t)->isVisible(), qPrintable(dialog->tabBar()->tabText(t)));
      const QStringList cut = CutTexts(*dialog->page(t));
      QVERIFY2(cut.isEmpty(), qPrintable(dialog->tabBar()->tabText(t) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
      Shot(*dialog, QStringLiteral("parameters-en-%1.png").arg(t + 1));
    }
  }

  void ioTestScreenShowsItsTextsWhole() {
    testing::Rig rig;
    QVERIFY(rig.Link());
    rig.window->show();
    rig.TickOn(contract::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    QVERIFY(io != nullptr && io->isVisible());
    auto* tabs = io->findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr);
    for (int t = 0; t < tabs->count(); ++t) {
      tabs->setCurrentIndex(t);
      QApplication::processEvents();
      const QStringList cut = CutTexts(*io);
      QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(t) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
      Shot(*io, QStringLiteral("io-test-en-%1.png").arg(t + 1));
    }
  }

 private:
  testing::TempDir dir_;
};

QTEST_MAIN(EnglishScreensTest)
#include "english_screens_test.moc"
