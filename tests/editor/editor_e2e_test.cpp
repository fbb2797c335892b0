// End to end: a winding program written with the instruction dialog in the
// real main window, linked to a tolmek-sim process over TCP. A move taught
// with the jog buttons and "座標載入", a wind, a delay and an output go into
// the empty file; the move is test-run and the axes arrive at the taught
// place; the controller's flash holds the four steps and the run page lists
// them. The poll timer runs as in the program; every wait is bounded.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "prompts/ui/warning_dialog.h"
#include "run/ui/run_page.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/dialog/jog_panel.h"
#include "editor/pages/io_pages.h"
#include "editor/pages/logic_pages.h"
#include "editor/pages/motion_pages.h"
#include "editor/pages/radio_group.h"
#include "editor/ui/program_editor_page.h"
#include "editor/ui/program_lines.h"
#include "link/contract.h"
#include "program/listing.h"
#include "program/program_storage.h"
#include "tests/app/e2e_rig.h"
#include "widgets/user_dialogs.h"
#include "text/format.h"
#include "io/ui/io_selector.h"

using namespace tolmek;
using editor::InstructionDialog;
using program::InstructionRecord;

namespace {

// Processes events (and so the poll timer) until condition holds, at most ms.
bool WaitUntil(const std::function<bool()>& condition, int ms = 8000) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (condition()) return true;
    QTest::qWait(20);
  }
  return condition();
}

class EditorEndToEnd : public testing::EndToEndTest {
  Q_OBJECT
 private slots:
  void writeTestRunAndListAProgram() {
    QVERIFY2(rig_->StartSimulator({"--speed", "12"}), rig_->problem().c_str());
    auto console = [&](const std::string& line) {
      const std::string reply = rig_->Console(line);
      if (reply.rfind("ok", 0) != 0) qWarning("console %s: %s", line.c_str(), reply.c_str());
      return reply.rfind("ok", 0) == 0;
    };
    // The poll timer runs as in the program.
    app::MainWindow& window = rig_->OpenWindow(app::MainWindowOptions{true});
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    QVERIFY(WaitUntil([&] { return window.runPage()->isVisible(); }));

    // The empty demo file (3) becomes the current file on the editor screen.
    QVERIFY(console("screen 27"));
    QVERIFY(WaitUntil([&] { return window.state().screenCode == contract::kScreenFileManager; }));
    QVERIFY(console("reg 800 3"));
    QVERIFY(console("reg 164 219"));
    app::ProgramEditorPage* editor = window.editorPage();
    QVERIFY(WaitUntil([&] { return editor->isVisible(); }));
    program::CurrentProgram& current = window.state().currentProgram;
    QCOMPARE(int(current.fileId), 3);
    QCOMPARE(int(current.stepCount), 0);

    InstructionDialog* dialog = window.instructionDialog();
    auto withDialog = [&](const std::function<void()>& inside) {
      bool ran = false;
      auto c = QObject::connect(dialog, &InstructionDialog::opened, dialog, [&] {
        ran = true;
        inside();
        if (dialog->isOpen()) dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
      });
      editor->newButton()->click();
      QObject::disconnect(c);
      QVERIFY(ran);
    };
    const auto& live = window.state().positionCache;

    // The move: X and Y jogged with the dialog's buttons, then taken with
    // "座標載入"; X is jogged on past the taught place afterwards.
    float taughtX = 0;
    float taughtY = 0;
    withDialog([&] {
      auto* move = dialog->pages().move();
      auto hold = [&](int axis, widgets::JogArrow arrow, float beyond) {
        widgets::JogButton* button = dialog->jogPanel()->button(axis, arrow);
        QTest::mousePress(button, Qt::LeftButton);
        const bool moved = WaitUntil([&] { return std::abs(live[static_cast<std::size_t>(axis)]) > beyond; });
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(moved);
      };
      hold(0, widgets::JogArrow::Right, 2.0f);
      hold(1, widgets::JogArrow::Right, 1.0f);
      // Released, the axes stand still; one more poll reads where they stopped.
      QTest::qWait(app::kPollPeriodMs + 100);
      QVERIFY(WaitUntil([&] {
        return dialog->jogPanel()->field(0)->text() == QString::fromStdString(text::FormatNumber("%.3f", live[0]));
      }));
      move->tick(0)->setChecked(true);
      move->tick(1)->setChecked(true);
      move->speed()->setText(QStringLiteral("2"));
      move->findChild<QPushButton*>(QStringLiteral("1291"))->click();  // 座標載入
      QCOMPARE(move->field(0)->text(), dialog->jogPanel()->field(0)->text());
      taughtX = move->field(0)->text().toFloat();
      taughtY = move->field(1)->text().toFloat();
      QVERIFY(taughtX > 2.0f);
      hold(0, widgets::JogArrow::Right, taughtX + 2.0f);
    });
    QCOMPARE(int(current.stepCount), 1);

    withDialog([&] {  // the wind, ten turns
      dialog->typeList()->setCurrentRow(2);
      dialog->pages().wind()->totalTurns()->setText(QStringLiteral("10.0"));
      // The picture in docs/: taken of the screen under Xvfb
      // (scripts/instruction-screenshot.sh).
      if (qEnvironmentVariableIsSet("TOLMEK_DIALOG_SHOT")) {
        QTest::qWait(1000);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), qEnvironmentVariable("TOLMEK_DIALOG_SHOT")});
      }
    });
    withDialog([&] {  // the delay
      dialog->typeList()->setCurrentRow(7);
      dialog->pages().delay()->seconds()->setText(QStringLiteral("0.50"));
    });
    withDialog([&] {  // output 3 on
      dialog->typeList()->setCurrentRow(4);
      auto* output = dialog->pages().output();
      output->output(0)->TypeNumber(QStringLiteral("3"));
      output->state(0)->button(0)->click();
    });
    QCOMPARE(int(current.stepCount), 4);
    editor->saveButton()->click();
    QVERIFY(rig_->dialogs().shown.empty());

    const InstructionRecord expected[4] = {
        current.block.Step(0), current.block.Step(1), current.block.Step(2), current.block.Step(3)};
    QCOMPARE(expected[0].type(), 1.0f);
    QCOMPARE(expected[0].para(program::MoveFields::axisMask), float(0xC000));
    QCOMPARE(expected[0].para(program::MoveFields::x), taughtX);
    QCOMPARE(expected[1].type(), 3.0f);
    QCOMPARE(expected[2].fields, (std::array<float, 11>{8, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(expected[3].para(program::OutputFields::output1), 31.0f);

    // The test run of the move: the wait prompt, the axes back at the
    // taught place, the selection on the next step.
    QVERIFY(live[0] > taughtX + 1.0f);
    editor->lines()->SelectLines({0});
    bool waitShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (window.warningDialog().IsOpen() && window.warningDialog().number() == contract::kWarnTestRunning)
        waitShown = true;
    });
    watch.start(10);
    editor->testRunButton()->click();
    QCOMPARE(window.state().testRunPending, 0);
    QVERIFY(WaitUntil([&] { return window.state().testRunPending == app::kTestRunNone; }, 15000));
    QVERIFY(WaitUntil([&] { return !window.warningDialog().IsOpen(); }));
    watch.stop();
    QVERIFY(waitShown);
    QVERIFY(WaitUntil([&] { return std::abs(live[0] - taughtX) < 0.01f; }));
    QVERIFY(std::abs(live[1] - taughtY) < 0.01f);
    QCOMPARE(editor->SelectedRows(), std::vector<int>{1});

    // The controller's flash holds the four steps.
    auto stored = std::make_unique<program::ProgramBlock>();
    const program::FileRead read = program::ReadFile(window.controllerLink(), 3, *stored);
    QVERIFY(program::IsValidFile(read, *stored));
    QCOMPARE(stored->totalLines(), 4.0f);
    for (int r = 0; r < 4; ++r) QCOMPARE(stored->Step(r).fields, expected[r].fields);

    // The run page lists them.
    QVERIFY(console("screen 11"));
    QVERIFY(WaitUntil([&] { return window.runPage()->isVisible() && window.runPage()->programList()->count() == 4; }));
    for (int r = 0; r < 4; ++r) {
      const std::string line = program::FormatStep(*stored, r, window.state().axisCount, window.state().ioNames);
      QCOMPARE(window.runPage()->programList()->item(r)->text(), QString::fromStdString(line));
    }

    // And it runs: reset, start; the move, the wind and the delay pass and
    // output 3 comes on.
    app::RunPage* run = window.runPage();
    auto state = [&] { return run->findChild<QLineEdit*>(QStringLiteral("1021"))->text(); };
    run->findChild<QPushButton*>(QStringLiteral("1026"))->click();  // 復位
    QVERIFY2(WaitUntil([&] { return state() == QStringLiteral("待機"); }), qPrintable(state()));
    std::uint32_t before = 1;
    QCOMPARE(window.controllerLink().GetOutput(3, &before), link::kOk);
    QCOMPARE(before, 0u);
    run->findChild<QPushButton*>(QStringLiteral("1029"))->click();  // 啟動
    QVERIFY(WaitUntil([&] {
      std::uint32_t on = 0;
      return window.controllerLink().GetOutput(3, &on) == link::kOk && on == 1;
    }, 15000));
  }

  // Undo and redo against the simulator's flash: a delete in LOOPS undone
  // gives back every float of the file, also after a visit to the run page
  // (whose listing shows the file the undo wrote); a delay added to the
  // empty file is undone to the empty header and redone.
  void undoAndRedoRewriteTheFileInFlash() {
    QVERIFY2(rig_->StartSimulator(), rig_->problem().c_str());
    auto console = [&](const std::string& line) { return rig_->Console(line).rfind("ok", 0) == 0; };
    app::MainWindow& window = rig_->OpenWindow(app::MainWindowOptions{true});
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    QVERIFY(WaitUntil([&] { return window.runPage()->isVisible(); }));
    app::ProgramEditorPage* editor = window.editorPage();
    const auto edit = [&](int fileId) {
      if (!console("screen 27")) return false;
      if (!WaitUntil([&] { return window.state().screenCode == contract::kScreenFileManager; })) return false;
      if (!console("reg 800 " + std::to_string(fileId)) || !console("reg 164 219")) return false;
      return WaitUntil([&] { return editor->isVisible() && window.state().currentProgram.fileId == fileId; });
    };
    const auto stored = [&](int fileId, std::uint32_t* delivered = nullptr) {
      auto block = std::make_unique<program::ProgramBlock>();
      const program::FileRead read = program::ReadFile(window.controllerLink(), fileId, *block);
      if (delivered != nullptr) *delivered = read.status == link::kOk ? read.delivered : 0;
      return block;
    };

    QVERIFY(edit(2));
    const auto loops = stored(2);
    QCOMPARE(loops->Name(), std::string("LOOPS"));
    editor->lines()->SelectLines({1});
    rig_->dialogs().answers = {widgets::Answer::Ok};
    editor->deleteButton()->click();
    const auto deleted = stored(2);
    QCOMPARE(deleted->totalLines(), 6.0f);
    QCOMPARE(deleted->field(program::JumpFields::targetLine, 3), 6.0f);

    editor->undoButton()->click();
    QVERIFY(stored(2)->floats == loops->floats);
    QVERIFY(rig_->dialogs().Texts() == QStringList{QString::fromUtf8(program::kAskDelete)});

    // The run page lists what flash holds; back in the editor the redo is there.
    QVERIFY(console("screen 11"));
    QVERIFY(WaitUntil([&] { return window.runPage()->isVisible() && window.runPage()->programList()->count() == 7; }));
    for (int r = 0; r < 7; ++r) {
      const std::string line = program::FormatStep(*loops, r, window.state().axisCount, window.state().ioNames);
      QCOMPARE(window.runPage()->programList()->item(r)->text(), QString::fromStdString(line));
    }
    QVERIFY(edit(2));
    QVERIFY(editor->redoButton()->isEnabled());
    editor->redoButton()->click();
    QVERIFY(stored(2)->floats == deleted->floats);
    editor->undoButton()->click();
    QVERIFY(stored(2)->floats == loops->floats);

    // A delay into the empty file 3 through the instruction dialog.
    QVERIFY(edit(3));
    std::uint32_t delivered = 0;
    const auto emptyBefore = stored(3, &delivered);
    QCOMPARE(delivered, program::kHeaderFloats);
    InstructionDialog* dialog = window.instructionDialog();
    bool ran = false;
    auto c = QObject::connect(dialog, &InstructionDialog::opened, dialog, [&] {
      ran = true;
      dialog->typeList()->setCurrentRow(7);
      dialog->pages().delay()->seconds()->setText(QStringLiteral("0.50"));
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    editor->newButton()->click();
    QObject::disconnect(c);
    QVERIFY(ran);
    const auto oneDelay = stored(3, &delivered);
    QCOMPARE(delivered, program::kBlockFloats);
    QCOMPARE(oneDelay->Step(0).fields, (std::array<float, 11>{8, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    editor->undoButton()->click();
    const auto empty = stored(3, &delivered);
    QCOMPARE(delivered, program::kHeaderFloats);
    // The file is its header again, float for float.
    QVERIFY(std::equal(empty->floats.begin(), empty->floats.begin() + program::kHeaderFloats,
                       emptyBefore->floats.begin()));
    QCOMPARE(empty->totalLines(), 0.0f);
    QCOMPARE(empty->Name(), std::string("EMPTY"));
    QCOMPARE(editor->lines()->count(), 0);
    editor->redoButton()->click();
    QVERIFY(stored(3)->floats == oneDelay->floats);
    QCOMPARE(editor->lines()->count(), 1);
  }

  // Register 20 names a file id that holds no file: the editor shows it
  // empty, and every button that would write says why and writes nothing,
  // so no steps without the file flag land in block 150.
  void anIdWithoutAFileIsNotEdited() {
    QVERIFY2(rig_->StartSimulator(), rig_->problem().c_str());
    app::MainWindow& window = rig_->OpenWindow(app::MainWindowOptions{true});
    QVERIFY2(rig_->LinkOverTcp(), rig_->problem().c_str());
    QVERIFY(WaitUntil([&] { return window.runPage()->isVisible(); }));
    QVERIFY(rig_->Console("reg 20 150").rfind("ok", 0) == 0);
    QVERIFY(rig_->Console("screen " + std::to_string(contract::kScreenEditor)).rfind("ok", 0) == 0);
    app::ProgramEditorPage* editor = window.editorPage();
    QVERIFY(WaitUntil([&] { return editor->isVisible() && window.state().currentProgram.fileId == 150; }));
    QCOMPARE(editor->lines()->count(), 0);

    InstructionDialog* dialog = window.instructionDialog();
    bool opened = false;
    auto c = QObject::connect(dialog, &InstructionDialog::opened, dialog, [&] {
      opened = true;
      dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    editor->newButton()->click();
    editor->saveButton()->click();
    QObject::disconnect(c);
    QVERIFY(!opened);
    const QString why = QStringLiteral("文件150不存在，不能編輯!請在文件管理中新建或選擇文件。");
    QCOMPARE(rig_->dialogs().Texts(), (QStringList{why, why}));
    auto block = std::make_unique<program::ProgramBlock>();
    const program::FileRead read = program::ReadFile(window.controllerLink(), 150, *block);
    QVERIFY(!program::IsValidFile(read, *block));
    QCOMPARE(block->header(program::ProgramHeader::kFileFlag), 0.0f);
    QCOMPARE(block->totalLines(), 0.0f);
  }
};

}  // namespace

QTEST_MAIN(EditorEndToEnd)
#include "editor_e2e_test.moc"
