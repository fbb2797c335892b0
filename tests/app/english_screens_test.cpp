// The main window's screens, the parameter screens and the IO test screen
// in English: no label, button, list or field of theirs shows less than its
// whole text. With
// TOLMEK_PAGE_SHOTS set to a folder, each screen's picture is saved there.
#include <QApplication>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>

#include "io/ui/io_test_dialog.h"
#include "link/contract.h"
#include "params/ui/parameter_dialog.h"
#include "tests/app/app_rig.h"
#include "tests/app/cut_texts.h"

using namespace tolmek;

class EnglishScreensTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    testing::UseTestSerialDirectory(dir_);
    QVERIFY(testing::SwitchToEnglish());
  }
  void cleanupTestCase() { QVERIFY(testing::SwitchBackToTraditionalChinese()); }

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
    const QStringList cut = testing::CutTexts(*rig.window);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QVERIFY(testing::SaveShot(*rig.window, QStringLiteral("screen-en-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))));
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
      const QStringList cut = testing::CutTexts(*dialog->page(t));
      QVERIFY2(cut.isEmpty(), qPrintable(dialog->tabBar()->tabText(t) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
      QVERIFY(testing::SaveShot(*dialog, QStringLiteral("parameters-en-%1.png").arg(t + 1)));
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
      const QStringList cut = testing::CutTexts(*io);
      QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(t) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
      QVERIFY(testing::SaveShot(*io, QStringLiteral("io-test-en-%1.png").arg(t + 1)));
    }
  }

 private:
  testing::TempDir dir_;
};

QTEST_MAIN(EnglishScreensTest)
#include "english_screens_test.moc"
