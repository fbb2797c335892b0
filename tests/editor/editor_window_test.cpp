// The editor and the file manager inside the main window, against the
// in-process controller (passive: the screens are set by hand): the screen
// entries list what the controller holds, and a screen change cancels an
// open instruction dialog.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "run/ui/run_page.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "files/ui/file_manager_page.h"
#include "link/contract.h"
#include "program/program_block.h"
#include "sim/default_flash.h"
#include "tests/app/app_rig.h"

using namespace tolmek;

// Each test gets a fresh rig from init(), linked and on the run screen. Show() then moves the
// window from screen to screen through the controller's register, and the checks read the pages
// and the shared state.
class EditorWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::Rig> rig;

  // Polls by hand right after the register write, so the window has acted on the new screen code
  // before Show() returns and no test waits for a timer.
  void Show(int screen) {
    rig->controller.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(screen));
    rig->window->PollTick();
  }

 private slots:
  // The order matters: flash is written before Boot(), and the link must be up before Show() can
  // poll a screen code.
  void init() {
    rig = std::make_unique<testing::Rig>();
    QCOMPARE(sim::WriteDefaultFlash(rig->controller.flashForSetup(), 6, sim::Passwords{0, 0, 0}), link::kOk);
    rig->controller.Boot();
    rig->window->show();
    QVERIFY(rig->Link());
    Show(contract::kScreenRun);
  }

  void TheScreensListWhatTheControllerHolds() {
    app::MainWindow& w = *rig->window;
    rig->controller.SetRegister(contract::kRegFileManagerStatus, 1);
    Show(contract::kScreenFileManager);
    QVERIFY(w.fileManagerPage()->isVisible());
    QVERIFY(w.fileManagerPage()->complete());
    QCOMPARE(w.fileManagerPage()->list()->topLevelItemCount(), 3);
    // The optional tells the first row (0) from no selection at all.
    QCOMPARE(w.fileManagerPage()->SelectedRow(), std::optional<int>(0));

    rig->controller.SetRegister(contract::kRegCurrentFile, 2);
    Show(contract::kScreenEditor);
    QVERIFY(w.editorPage()->isVisible());
    QVERIFY(w.editorPage()->headerLine()->text().startsWith(QStringLiteral("文件號:02 文件名:LOOPS")));
    QCOMPARE(w.editorPage()->lines()->count(), w.state().currentProgram.stepCount);
    // Without this, a program that failed to load would pass the comparison above as 0 == 0.
    QVERIFY(w.editorPage()->lines()->count() > 0);
  }

  void AScreenChangeCancelsTheInstructionDialog() {
    app::MainWindow& w = *rig->window;
    Show(contract::kScreenEditor);
    QVERIFY(w.editorPage()->isVisible());
    bool sawDialog = false;
    // click() below blocks in the dialog's modal loop, so the screen change is queued first and
    // fires from inside that loop. The captured locals outlive it because click() returns
    // afterwards.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      sawDialog = dialog != nullptr && w.state().IsOpen(app::kDialogInstruction);
      Show(contract::kScreenRun);  // the controller went back to the run screen
    });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    rescue.start(5000);
    w.editorPage()->newButton()->click();
    // A single-shot timer is inactive once it has fired, so an active one means the screen change
    // closed the dialog, not the rescue.
    QVERIFY2(rescue.isActive(), "the dialog stayed open");
    rescue.stop();
    QVERIFY(sawDialog);
    QVERIFY(!w.state().IsOpen(app::kDialogInstruction));
    QVERIFY(w.runPage()->isVisible());
    QCOMPARE(rig->controller.flashForSetup().Block(1)->size(), std::size_t{program::kBlockFloats});
  }
};

QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
