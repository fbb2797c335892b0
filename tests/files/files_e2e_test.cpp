// End to end: the real main window over the wire client against a
// tolmek-sim process. From the run page into the file manager through the
// password, a new file, a copy of the demo under a new name, that copy
// opened in the editor, steps deleted, cut and pasted, the file renamed,
// back to the file manager and the run page with the file selected and
// listed. At every stop the controller's flash holds what the screens
// showed. Every wait is bounded.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/main_window.h"
#include "run/ui/run_page.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "files/ui/file_manager_page.h"
#include "program/listing.h"
#include "program/program_storage.h"
#include "tests/app/e2e_rig.h"
#include "tests/files/page_rig.h"
#include "text/gbk.h"

using namespace tolmek;

namespace {

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int r = 0; r < list->count(); ++r) texts << list->item(r)->text();
  return texts;
}

QStringList Row(const QTreeWidget* list, int r) {
  const QTreeWidgetItem* item = list->topLevelItem(r);
  return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
}

int RowOf(const QTreeWidget* list, const QString& name) {
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    if (list->topLevelItem(r)->text(1) == name) return r;
  }
  return -1;
}

}  // namespace

class FilesEndToEndTest : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void fileManagerEditorAndRunPageAgreeWithFlash() {
    app::MainWindow& w = rig_->window();
    app::FileManagerPage* files = w.fileManagerPage();
    app::ProgramEditorPage* editor = w.editorPage();
    QTreeWidget* list = files->list();

    // Into the file manager: the controller asks for its password first.
    testing::PasswordAnswers password(w.passwordDialog(), {QStringLiteral("0")});
    QTest::mouseClick(testing::ButtonWithText(w.runPage(), QStringLiteral("文件管理")), Qt::LeftButton);
    QVERIFY(TickUntil([&] { return password.done(); }));
    QVERIFY2(TickUntil([&] { return files->isVisible() && files->complete(); }), Console("status").c_str());
    QCOMPARE(Row(list, 0), (QStringList{"01", "DEMO", "007"}));
    QCOMPARE(Row(list, 1).mid(0, 2), (QStringList{"02", "LOOPS"}));
    QCOMPARE(Row(list, 2), (QStringList{"03", "EMPTY", "000"}));
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(files->statusLine()->text(), QStringLiteral("當前文件ID:01/03  文件名:DEMO"));
    QCOMPARE(files->SelectedRow(), std::optional<int>(0));  // the current file

    // A new file takes id 4 and is an empty file in flash.
    testing::WithModal([&] { files->newButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("NEWONE"), "確定"); });
    QCOMPARE(Row(list, 3), (QStringList{"04", "NEWONE", "000"}));
    auto block = Flash(4);
    QCOMPARE(delivered_, 12u);
    QCOMPARE(block->Name(), std::string("NEWONE"));

    // The demo copied as COILX: id 5 with the demo's steps.
    files->SelectRow(0);
    testing::WithModal([&] { files->copyButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("COILX"), "確定"); });
    QCOMPARE(Row(list, 4), (QStringList{"05", "COILX", "007"}));
    const auto demo = Flash(1);
    block = Flash(5);
    QCOMPARE(delivered_, program::kBlockFloats);
    QCOMPARE(block->Name(), std::string("COILX"));
    for (int r = 0; r < 7; ++r) QCOMPARE(block->Step(r), demo->Step(r));
    Screenshot("screenshot-file-manager");

    // Opened in the editor.
    files->SelectRow(4);
    files->editButton()->click();
    QVERIFY2(TickUntil([&] { return editor->isVisible(); }), Console("status").c_str());
    QCOMPARE(editor->headerLine()->text(), QStringLiteral("文件號:05 文件名:COILX    指令數:007"));
    QCOMPARE(Texts(editor->lines()), Listing(5));

    // Line 2 deleted, line 1 cut and pasted in front of the old line 5.
    editor->lines()->SelectLines({1});
    rig_->dialogs().answers = {widgets::Answer::Ok};
    editor->deleteButton()->click();
    QCOMPARE(editor->lines()->count(), 6);
    QCOMPARE(Texts(editor->lines()), Listing(5));
    editor->lines()->SelectLines({0});
    editor->cutButton()->click();
    editor->lines()->SelectLines({2});
    rig_->dialogs().answers = {widgets::Answer::No};
    editor->pasteButton()->click();
    QCOMPARE(editor->lines()->count(), 6);
    QCOMPARE(Texts(editor->lines()), Listing(5));
    Screenshot("screenshot-editor");
    block = Flash(5);
    QCOMPARE(block->Step(2), demo->Step(0));
    QCOMPARE(block->Step(0), demo->Step(2));
    QCOMPARE(block->Step(1), demo->Step(3));

    // Renamed.
    testing::WithModal([&] { editor->renameButton()->click(); },
                       [](QDialog& d) { testing::TypeAndPress(d, QStringLiteral("線圈A"), "確定"); });
    QCOMPARE(editor->headerLine()->text(), QStringLiteral("文件號:05 文件名:線圈A    指令數:006"));
    QCOMPARE(text::GbkToUtf8(Flash(5)->Name()), std::string("線圈A"));
    QVERIFY2(!rig_->dialogs().Texts().contains(QString::fromUtf8(program::kMsgSaveFailed)), "a save failed");

    // Back to the file manager, which lists the file as the editor left it.
    editor->browseButton()->click();
    QVERIFY2(TickUntil([&] { return files->isVisible() && files->complete(); }), Console("status").c_str());
    const int row = RowOf(list, QStringLiteral("線圈A"));
    QCOMPARE(Row(list, row), (QStringList{"05", "線圈A", "006"}));
    // The edited file became the current one.
    QCOMPARE(files->statusLine()->text(), QStringLiteral("當前文件ID:05/05  文件名:線圈A"));
    QCOMPARE(files->SelectedRow(), std::optional<int>(row));

    // Selected: the run page lists it from the controller.
    files->SelectRow(row);
    files->selectButton()->click();
    QVERIFY2(TickUntil([&] { return w.runPage()->isVisible() && w.runPage()->programList()->count() == 6; }),
             Console("status").c_str());
    QVERIFY(TickUntil([&] { return Texts(w.runPage()->programList()) == Listing(5); }));
    QCOMPARE(QString::fromStdString(Console("reg 20")).trimmed(), QStringLiteral("ok 5"));
  }

  // On a slow serial line (every reply held 5 ms, so the 200 headers take
  // a second) the page shows the first rows at once and the rest as they
  // arrive, and the window keeps answering meanwhile.
  void aSlowSerialLineFillsTheListAsTheHeadersArrive() {
    rig_ = std::make_unique<testing::EndToEndRig>();  // a simulator of its own on a pseudo-terminal
    QVERIFY2(rig_->StartSimulator({"--pty", rig_->dir() / "com5", "--baud", "38400"}), rig_->problem().c_str());
    app::MainWindow& w = rig_->OpenWindow();
    QVERIFY2(rig_->LinkOverSerial(5), rig_->problem().c_str());
    app::FileManagerPage* files = w.fileManagerPage();
    QVERIFY(Console("stall 5").starts_with("ok"));
    QVERIFY(Console("screen 27").starts_with("ok"));
    QVERIFY(TickUntil([&] { return files->isVisible(); }));
    QVERIFY(files->refreshing());
    QVERIFY(files->progress()->isVisible());
    QVERIFY(!files->newButton()->isEnabled());
    QCOMPARE(files->list()->topLevelItemCount(), 3);  // ids 1 to 3 came with the first slice
    int turns = 0;
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, [&] { ++turns; });
    alive.start(50);
    QVERIFY(QTest::qWaitFor([&] { return !files->refreshing(); }, 10000));
    alive.stop();
    QVERIFY2(turns >= 5, "the event loop did not run while the headers arrived");
    QVERIFY(files->complete());
    QVERIFY(files->newButton()->isEnabled());
    QCOMPARE(files->list()->topLevelItemCount(), 3);
    QVERIFY(!files->progress()->isVisible());
    QVERIFY(Console("stall 0").starts_with("ok"));
  }

 private:
  void Start() override {
    QVERIFY2(rig_->StartLinked({"--speed", "10"}, QSize(1024, 720)), rig_->problem().c_str());
  }

  // A file as the controller's flash holds it, read over the window's link.
  std::unique_ptr<program::ProgramBlock> Flash(int id) {
    auto block = std::make_unique<program::ProgramBlock>();
    const program::FileRead read = program::ReadFile(rig_->window().controllerLink(), id, *block);
    delivered_ = read.delivered;
    return block;
  }
  // The lines of a file in flash, as every listing shows them.
  QStringList Listing(int id) {
    const auto block = Flash(id);
    QStringList lines;
    for (int r = 0; r < program::StepCountOf(block->totalLines()); ++r) {
      lines << QString::fromStdString(program::FormatStep(*block, r, 6, rig_->window().state().ioNames));
    }
    return lines;
  }

  std::uint32_t delivered_ = 0;
};

QTEST_MAIN(FilesEndToEndTest)
#include "files_e2e_test.moc"
