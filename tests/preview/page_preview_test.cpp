// The preview buttons of the editor page and of the file manager against
// the in-process controller: the window opens on the program each page
// means, with the controller's parameters, positions and files.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "editor/editor_duty.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "files/file_manager_duty.h"
#include "files/ui/file_manager_page.h"
#include "params/parameter_block.h"
#include "preview/ui/preview_window.h"
#include "tests/files/page_rig.h"
#include "tests/support/records.h"

using namespace tolmek;
using preview::ProgramPreviewWindow;
using program::InstructionRecord;
using T = program::InstructionType;

namespace {

using testing::Step;

// Every preview window open now.
QList<ProgramPreviewWindow*> Previews() {
  QList<ProgramPreviewWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<ProgramPreviewWindow*>(w); p != nullptr && p->isVisible()) found << p;
  }
  return found;
}

// Waits (bounded) until the dry run of every open preview is over.
bool AllComputed() {
  return QTest::qWaitFor(
      [] {
        for (ProgramPreviewWindow* p : Previews()) {
          if (p->computing()) return false;
        }
        return true;
      },
      10000);
}

void CloseAll() {
  for (ProgramPreviewWindow* p : Previews()) p->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class PagePreviewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testing::PageRig> rig;
  std::unique_ptr<session::EditorDuty> editorDuty;
  std::unique_ptr<files::FileManagerDuty> filesDuty;
  std::unique_ptr<app::ProgramEditorPage> editor;
  std::unique_ptr<app::FileManagerPage> files;

  // File 3 "COIL": X to 40 mm, call file 5 (Y to 20 mm), End; file 6 calls
  // a file that does not exist; file 7 calls file 5 three times.
  void Store() {
    rig = std::make_unique<testing::PageRig>();
    rig->StoreFile(3, "COIL", {Step(T::Move, {40, 0, 0, 0, 100, 0, 0x8000}), Step(T::CallFile, {5}), Step(T::End)});
    rig->StoreFile(5, "SUB", {Step(T::Move, {0, 20, 0, 0, 100, 0, 0x4000}), Step(T::End)});
    rig->StoreFile(6, "BROKEN", {Step(T::CallFile, {77}), Step(T::End)});
    rig->StoreFile(7, "THRICE",
                   {Step(T::CallFile, {5}), Step(T::CallFile, {5}), Step(T::CallFile, {5}), Step(T::End)});
  }
  // The machine's moves run at 20 mm/s; the axes stand at X 10.
  void SetMachine() {
    app::SharedState& state = rig->state();
    state.axisCount = 6;
    state.parameterBlock = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    state.parameterBlock.scalar(6, params::Scalar::moveRefSpeed) = 20.0f;
    state.positionCache[0] = 10.0f;
  }
  // Into the editor from the run screen, as the window does it.
  void OpenEditor() {
    Store();
    rig->controller.SetRegister(contract::kRegCurrentFile, 3);
    editorDuty = std::make_unique<session::EditorDuty>();
    rig->session.RegisterDuty(app::ScreenPage::Editor, *editorDuty);
    editor = std::make_unique<app::ProgramEditorPage>(nullptr);
    editor->Attach(rig->session, rig->dialogs);
    editor->show();
    rig->TickOn(contract::kScreenRun);
    rig->TickOn(contract::kScreenEditor);
    editor->OnShowEditor();
    SetMachine();
  }
  // Into the file manager, its list complete.
  void OpenFiles() {
    Store();
    filesDuty = std::make_unique<files::FileManagerDuty>(rig->session);
    rig->session.RegisterDuty(app::ScreenPage::FileManager, *filesDuty);
    files = std::make_unique<app::FileManagerPage>(nullptr);
    files->Attach(rig->session, *filesDuty, rig->dialogs);
    files->show();
    rig->TickOn(contract::kScreenFileManager);
    files->ShowDirectory();
    QTRY_VERIFY_WITH_TIMEOUT(!files->refreshing(), 5000);
    SetMachine();
  }

 private slots:
  void cleanup() {
    CloseAll();
    editor.reset();
    files.reset();
    editorDuty.reset();
    filesDuty.reset();
    rig.reset();
  }

  void editorPreviewsTheProgramAsEditedWithTheSelectedLine() {
    OpenEditor();
    QCOMPARE(editor->previewButton()->text(), QStringLiteral("路徑預覽"));
    QCOMPARE(editor->lines()->count(), 3);
    editor->lines()->SelectLines({1});
    // An edit not saved yet is part of the preview: X goes to 60 instead.
    rig->state().currentProgram.block.field(program::MoveFields::x, 0) = 60.0f;
    editor->previewButton()->click();
    QVERIFY(AllComputed());
    const auto previews = Previews();
    QCOMPARE(previews.size(), 1);
    ProgramPreviewWindow* w = previews.front();
    QCOMPARE(w->listing()->count(), 3);
    QCOMPARE(w->selectedLine(), 2);
    const preview::DryRunResult& r = w->result();
    QCOMPARE(r.end, preview::DryRunEnd::kCycleEnd);
    QVERIFY(r.assumed.empty());  // file 5 was read from the controller
    QCOMPARE(r.segments.size(), std::size_t{2});
    QCOMPARE(r.segments[0].points.front().x, 10.0f);  // from where the axes stand
    QCOMPARE(r.segments[0].points.back().x, 60.0f);
    QCOMPARE(r.segments[1].where.listingLine, 2);
    QCOMPARE(r.segments[1].points.back().y, 20.0f);
    // 50 mm and 20 mm at 20 mm/s: the controller's speed, not the factory's.
    QVERIFY(qAbs(static_cast<double>(r.cycleMs) - 3500.0) <= 20.0);
    QVERIFY(w->parametersNote()->text().contains(QStringLiteral("控制器")));
  }

  void fileManagerPreviewsTheSelectedFileAsStored() {
    OpenFiles();
    QCOMPARE(files->previewButton()->text(), QStringLiteral("路徑預覽"));
    files->SelectRow(0);  // file 3
    files->previewButton()->click();
    QVERIFY(AllComputed());
    QCOMPARE(Previews().size(), 1);
    const preview::DryRunResult& r = Previews().front()->result();
    QCOMPARE(r.segments.size(), std::size_t{2});
    QCOMPARE(r.segments[0].points.back().x, 40.0f);
    QVERIFY(rig->dialogs.shown.empty());
  }

  void fileManagerShowsTheFaultOfAMissingCalledFile() {
    OpenFiles();
    files->SelectRow(2);  // file 6
    files->previewButton()->click();
    QVERIFY(AllComputed());
    QCOMPARE(Previews().size(), 1);
    QCOMPARE(Previews().front()->endField()->text(), QStringLiteral("第 1 行 報警 341 指令類型錯: 機器在此停止"));
  }

  void aFileCalledAgainIsReadFromFlashOnce() {
    OpenFiles();
    files->SelectRow(3);  // file 7
    const int reads = rig->Calls(sim::CallKind::FlashRead, 5);
    files->previewButton()->click();
    QVERIFY(AllComputed());
    QCOMPARE(Previews().size(), 1);
    const preview::DryRunResult& r = Previews().front()->result();
    QCOMPARE(r.end, preview::DryRunEnd::kCycleEnd);
    QVERIFY(r.assumed.empty());
    QCOMPARE(rig->Calls(sim::CallKind::FlashRead, 5) - reads, 1);
  }

  void fileManagerWithoutASelectionSaysSo() {
    OpenFiles();
    files->list()->clearSelection();
    files->list()->setCurrentItem(nullptr);
    files->previewButton()->click();
    QVERIFY(Previews().isEmpty());
    QCOMPARE(rig->dialogs.Texts(), QStringList{QStringLiteral("請先選擇要預覽的文件!")});
  }
};

QTEST_MAIN(PagePreviewTest)
#include "page_preview_test.moc"
