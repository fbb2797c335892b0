// The record in the operator program: the run page's "生產記錄" button opens
// the window over what the ticks recorded, and trouble with the file shows
// as one line in the status area while the poll goes on.
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <QComboBox>
#include <optional>
#include <sstream>

#include "app/command_line.h"
#include "app/connect_bar.h"
#include "link/contract.h"
#include "production/record_lock.h"
#include "params/parameter_block.h"
#include "program/instruction.h"
#include "production/ui/production_window.h"
#include "run/ui/run_page.h"
#include "sqlite/database.h"
#include "tests/app/app_rig.h"
#include "tests/run/run_fixture.h"

using namespace tolmek;
namespace c = tolmek::contract;

namespace {

// The count is 32 bits wide and goes into two registers, low word first: 70000 is stored as 4464
// and 1. Nothing is recorded by this call itself; the next tick reads the registers, so a test
// sets them before it ticks.
void SetProduction(sim::VirtualController& controller, std::uint32_t count, int pieces, int minutes, int seconds) {
  controller.SetRegister(c::kRegProduction, static_cast<std::uint16_t>(count & 0xFFFF));
  controller.SetRegister(c::kRegProduction + 1, static_cast<std::uint16_t>(count >> 16));
  controller.SetRegister(c::kRegCyclePieces, static_cast<std::uint16_t>(pieces));
  controller.SetRegister(c::kRegCycleMinutes, static_cast<std::uint16_t>(minutes));
  controller.SetRegister(c::kRegCycleSeconds, static_cast<std::uint16_t>(seconds));
}

// Goes through the model with the default display role, so the tests compare the text a user would
// see and not the stored value.
QString Cell(QTableView* table, int row, int column) {
  return table->model()->data(table->model()->index(row, column)).toString();
}

}  // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the slot of the same name. Each test builds its own controller and window, so no record or
// link carries over from one to the next.
class RecordWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void runPageButtonOpensTheRecordOfTheTicks() {
    testing::Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    // Three moves and the End that makes them a cycle.
    program::ProgramBlock program = testing::MakeMoveProgram("COILA", 4);
    program.SetStep(3, program::InstructionRecord::Of(program::InstructionType::End));
    testing::StoreAndSelect(rig.controller, 4, program);
    // The count of 10 is there before the first tick, so that tick takes it as the baseline and
    // makes no row.
    SetProduction(rig.controller, 10, 2, 0, 0);
    rig.TickOn(c::kScreenRun);
    rig.TickOn(c::kScreenRun);  // the listing reads the current file
    // From 10 to 12 at 2 pieces per cycle is one cycle. Its 1 minute 15 seconds must come out as
    // the 75 in the table below.
    SetProduction(rig.controller, 12, 2, 1, 15);
    rig.TickOn(c::kScreenRun);
    // The row has to be in the file before the button opens the window that reads it, so the
    // writer is flushed first.
    QVERIFY(rig.window->production().writer().Flush());

    QPushButton* button = rig.window->runPage()->productionRecordButton();
    QVERIFY(button != nullptr && button->isVisible());
    QCOMPARE(button->text(), QStringLiteral("生產記錄"));
    button->click();
    production::ProductionWindow* window = rig.window->productionWindow();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->cycleTable()->model()->rowCount(), 1);
    // Column 1 is the file number the program was stored under, not a row count; column 5 further
    // down is the production count after the cycle.
    QCOMPARE(Cell(window->cycleTable(), 0, 1), QStringLiteral("4"));
    QCOMPARE(Cell(window->cycleTable(), 0, 2), QStringLiteral("COILA"));
    QCOMPARE(Cell(window->cycleTable(), 0, 3), QStringLiteral("75"));
    QCOMPARE(Cell(window->cycleTable(), 0, 5), QStringLiteral("12"));
    // The dry run of the shared current program gives the estimate.
    QVERIFY(window->estimatedSeconds().has_value());
    QVERIFY(*window->estimatedSeconds() > 0);

    // A second press shows the same window again.
    window->hide();
    button->click();
    // The pointers are compared, so a second window built with equal contents would fail here.
    QCOMPARE(rig.window->productionWindow(), window);
    QVERIFY(window->isVisible());
    QVERIFY(rig.window->productionStatus()->text().isEmpty());
  }

  // The kind picks the obstacle that the test sets up; the line is the beginning of the expected
  // status text, which may go on after it.
  void troubleShowsOneLineAndThePollGoesOn_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("line");
    QTest::newRow("unreachable folder") << "folder" << QStringLiteral("生產記錄無法打開");
    QTest::newRow("damaged file") << "damaged" << QStringLiteral("生產記錄文件損壞, 已另存為");
    QTest::newRow("locked file") << "locked" << QStringLiteral("生產記錄被其他程序鎖定");
    QTest::newRow("another program records") << "taken" << QStringLiteral("另一個程序正在記錄到此生產記錄文件");
  }
  void troubleShowsOneLineAndThePollGoesOn() {
    QFETCH(QString, kind);
    QFETCH(QString, line);
    testing::TempDir dir;
    std::string path = dir / "production.sqlite";
    // Both holders are declared ahead of the main window and so are destroyed after it: whichever
    // is used keeps its lock for the whole life of the window.
    sqlite::Database holder;
    production::RecordLock recorder;
    if (kind == "folder") {
      // A plain file takes the place of the data folder, so no folder can be made beneath it and
      // the path below cannot be opened.
      QVERIFY(testing::WriteBytes(dir / "data", "a file, not a folder"));
      path = dir / "data/tolmek/production.sqlite";
    } else if (kind == "damaged") {
      // These bytes lack the header that an SQLite file starts with, so the file exists and can be
      // read but is no database.
      QVERIFY(testing::WriteBytes(path, std::string(8192, 'x')));
    } else if (kind == "taken") {
      // Another operator program records into the file.
      std::string detail;
      QCOMPARE(recorder.Take(path, detail), production::RecordLock::Result::kHeld);
    } else {
      // Another program holds the file's write lock (and keeps it).
      QVERIFY(holder.Open(path, sqlite::kOpenReadWrite | sqlite::kOpenCreate).ok());
      // The transaction is left open without a COMMIT, so the exclusive lock lasts until the
      // holder is destroyed. SQLite locks work between connections, so a second connection in this
      // one process is enough to stand for another program.
      QVERIFY(holder.Exec("CREATE TABLE other(x); BEGIN EXCLUSIVE; INSERT INTO other VALUES(1)").ok());
    }
    sim::VirtualController controller(sim::ControllerOptions{6, false, 0});
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller.flashForSetup().Write(c::kBlockParameters, params::kBlockFloats, block.data());
    sim::InProcessLibrary library(controller);
    widgets::ScriptedDialogs dialogs;
    app::MainWindowOptions options(false);
    options.productionRecordPath = path;
    app::MainWindow window(library, dialogs, options);
    window.show();
    // The line need not be there as soon as the window is shown, so the check is repeated for up
    // to 5 seconds while events are handled.
    QTRY_VERIFY_WITH_TIMEOUT(window.productionStatus()->text().startsWith(line), 5000);
    QVERIFY(window.statusBar()->isVisible());
    QVERIFY(dialogs.shown.empty());  // a line, not a box

    // The machine's front end goes on: the link, the ticks and the pages.
    window.connection().EthernetLink();
    QVERIFY(window.controllerLink().linked());
    SetProduction(controller, 5, 1, 0, 30);
    controller.SetRegister(c::kRegScreenCode, c::kScreenRun);
    window.PollTick();
    SetProduction(controller, 6, 1, 0, 31);
    window.PollTick();
    QVERIFY(window.runPage()->isVisible());
    // The page shows the new count although the record could not take the cycle in the usual way:
    // reading the machine does not depend on the file.
    QCOMPARE(window.runPage()->production(), 6u);
    // In the other three cases the obstacle still stands, so the line must too. For the damaged
    // file, which was put aside, the line may have gone by now.
    QVERIFY(window.productionStatus()->text().startsWith(line) ||
            (kind == "damaged" && window.productionStatus()->text().isEmpty()));
  }

  // --machine names the machine; every row carries it beside the address
  // the connect bar linked to, and the tables show both.
  void machineNameAndLinkGoWithEveryRow() {
    const char* argv[] = {"tolmek", "--machine", "W07"};
    app::CommandLine line;
    std::ostringstream out, err;
    // An empty result means that parsing found no reason to end the program; a refused name gives
    // 2 instead, as the test below shows.
    QCOMPARE(app::ParseCommandLine(3, argv, line, out, err), std::optional<int>());
    sim::VirtualController controller(sim::ControllerOptions{6, false, 0});
    const params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    controller.flashForSetup().Write(c::kBlockParameters, params::kBlockFloats, block.data());
    sim::InProcessLibrary library(controller);
    widgets::ScriptedDialogs dialogs;
    testing::TempDir dir;
    app::MainWindowOptions options(false);
    options.productionRecordPath = dir / "production.sqlite";
    options.machineName = line.machine;
    app::MainWindow window(library, dialogs, options);
    window.show();
    // The address is typed before linking, because the link made next is the one whose address
    // goes into the rows.
    window.connectBar()->addressSelector()->setEditText(QStringLiteral("127.0.0.1:7421"));
    window.connection().EthernetLink();
    QVERIFY(window.controllerLink().linked());
    controller.SetRegister(c::kRegScreenCode, c::kScreenRun);
    // The first tick with count 5 is the baseline; the step to 6 makes the single row looked at
    // below.
    SetProduction(controller, 5, 1, 0, 30);
    window.PollTick();
    SetProduction(controller, 6, 1, 0, 31);
    window.PollTick();
    QVERIFY(window.production().writer().Flush());
    window.runPage()->productionRecordButton()->click();
    production::ProductionWindow* record = window.productionWindow();
    QVERIFY(record != nullptr);
    QCOMPARE(record->cycleTable()->model()->rowCount(), 1);
    QCOMPARE(record->cycleTable()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("工位"));
    // The name comes first and the link follows in brackets, the same form StationText gives.
    QCOMPARE(Cell(record->cycleTable(), 0, 6), QStringLiteral("W07 (127.0.0.1:7421)"));
  }

  void machineOptionRefusesANameThatCannotBeOne() {
    // The cases are an empty name, three punctuation marks, two control characters and a name that
    // is too long. The last one has 65 bytes of letters, digits and hyphens, so its length is what
    // gets it refused.
    for (const char* value : {"", "W/07", "W#7", "W+7", "W\t7", "W\x1b[2J",
                              "a-name-of-sixty-five-bytes-is-longer-than-any-machine-needs-12345"}) {
      const char* argv[] = {"tolmek", "--machine", value};
      app::CommandLine line;
      std::ostringstream out, err;
      // The value 2 is the code the program is to end with, and the message must name the option's
      // subject so the operator knows what to change.
      QCOMPARE(app::ParseCommandLine(3, argv, line, out, err), std::optional<int>(2));
      QVERIFY2(err.str().find("machine name") != std::string::npos, err.str().c_str());
    }
    // Any other language's letters are a name.
    const char* argv[] = {"tolmek", "--machine", "繞線機-3"};
    app::CommandLine line;
    std::ostringstream out, err;
    QCOMPARE(app::ParseCommandLine(3, argv, line, out, err), std::optional<int>());
    QCOMPARE(line.machine, std::string("繞線機-3"));
  }
};

// Supplies main and runs the slots. The include below it is needed because a Q_OBJECT class
// declared in a .cpp file has its generated code compiled in with that file.
QTEST_MAIN(RecordWindowTest)
#include "record_window_test.moc"
