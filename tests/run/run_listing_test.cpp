// The run page's listing: reading the controller's program in chunks of 12
// lines, watching its file number, rendering the shared program from memory.
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "run/ui/run_listing.h"
#include "run/ui/run_page.h"
#include "tests/app/app_rig.h"
#include "link/contract.h"
#include "program/instruction.h"
#include "program/listing.h"
#include "tests/run/run_fixture.h"

using namespace tolmek;
using testing::Rig;

namespace {

// The label is found by its object name, so the page must keep a QLabel named 1261 for the header
// checks to work.
QString HeaderText(const Rig& rig) {
  return rig.window->runPage()->findChild<QLabel*>(QStringLiteral("1261"))->text();
}
QListWidget* List(const Rig& rig) { return rig.window->runPage()->programList(); }
app::RunListing& Listing(const Rig& rig) { return *rig.window->runPage()->listing(); }

// Formats step r straight from the block in memory. Comparing it with a list entry shows that the
// values came through flash and the column queries unchanged and in the right row.
QString Line(const program::ProgramBlock& block, int r, const Rig& rig) {
  return QString::fromStdString(program::FormatStep(block, r, 6, rig.window->state().ioNames));
}

// Counts the calls since the last ClearCalls that read program columns. A chunk read in full gives
// 11, one query for each of the columns 0 to 10, however many rows it spans.
int ColumnQueries(const Rig& rig) {
  return static_cast<int>(testing::QueriesStartingWith(rig.controller, "?g_atype(").size() +
                          testing::QueriesStartingWith(rig.controller, "?g_apara").size());
}

}  // namespace

// Each slot builds its own rig, so no program, call record or list entry carries over. The program
// is stored before Link(), and the ticks after it read at most 12 lines each.
class RunListingTest : public QObject {
  Q_OBJECT
 private slots:
  // 30 lines split into rows 0-11, 12-23 and 24-29, so the last chunk is a short one of 6.
  void thirtyLinesInThreeTicks() {
    Rig rig;
    const program::ProgramBlock block = testing::MakeMoveProgram("COIL30", 30);
    testing::StoreAndSelect(rig.controller, 1, block);
    QVERIFY(rig.Link());

    const int expectedCounts[] = {12, 24, 30};
    for (int tick = 0; tick < 3; ++tick) {
      // Cleared on every pass so that the query counts below belong to this tick alone.
      rig.controller.ClearCalls();
      rig.window->PollTick();
      QCOMPARE(List(rig)->count(), expectedCounts[tick]);
      QCOMPARE(Listing(rig).LoadedLines(), expectedCounts[tick]);
      // The header shows the whole line count from the first tick on.
      QCOMPARE(HeaderText(rig), QStringLiteral("文件號:01 文件名:COIL30   指令數:030"));
      // The query's end is exclusive: the third tick has start 24 and end 30 and so covers rows 24
      // to 29, not a full 12.
      const int start = tick * 12;
      for (int column = 0; column <= 10; ++column) {
        QCOMPARE(rig.QueriesOf(testing::ColumnQuery(column, start, expectedCounts[tick])), 1);
      }
      // Together with the loop above, this rules out column queries for rows outside the chunk.
      QCOMPARE(ColumnQueries(rig), 11);
      // The state rests only when the last line is in: after 12 and 24 lines there is more to
      // read, after 30 there is not.
      QCOMPARE(rig.window->state().listingSync, tick < 2 ? app::ListingSync::Incremental : app::ListingSync::Idle);
    }
    // Rows 12 and 24 begin the later chunks. A chunk appended at the wrong offset would show here,
    // since no two rows of the fixture are alike.
    for (int r = 0; r < 30; ++r) QCOMPARE(List(rig)->item(r)->text(), Line(block, r, rig));
    QCOMPARE(rig.window->state().currentProgram.stepCount, 30);

    // Idle: one file number query a tick, nothing else of the program.
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(rig.QueriesOf("?g_curfileid"), 1);
    QCOMPARE(ColumnQueries(rig), 0);
    QCOMPARE(testing::QueriesStartingWith(rig.controller, "?g_fileflag").size(), std::size_t{0});
    QCOMPARE(List(rig)->count(), 30);
  }

  // With no steps the header is still read once, and the state goes to Idle in the same tick
  // instead of waiting for a chunk that never comes.
  void emptyProgramReadsNoColumn() {
    Rig rig;
    testing::StoreAndSelect(rig.controller, 3, testing::MakeMoveProgram("EMPTY", 0));
    QVERIFY(rig.Link());
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(testing::QueriesStartingWith(rig.controller, "?g_fileflag,g_filevesion,").size(), std::size_t{1});
    QCOMPARE(ColumnQueries(rig), 0);
    QCOMPARE(List(rig)->count(), 0);
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Idle);
    // The name is padded to eight places and followed by one space: EMPTY takes five, so four
    // spaces stand before the next caption.
    QCOMPARE(HeaderText(rig), QStringLiteral("文件號:03 文件名:EMPTY    指令數:000"));
  }

  void failedColumnQueryRetriesFromTheSameStart_data() {
    QTest::addColumn<bool>("emptyReply");
    QTest::newRow("error status") << false;
    QTest::newRow("empty reply") << true;
  }
  // The first tick loads rows 0 to 11, and the fault then hits the second chunk, rows 12 to 19, in
  // the middle of its columns.
  void failedColumnQueryRetriesFromTheSameStart() {
    QFETCH(bool, emptyReply);
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("P", 20));
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 12);

    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    // The fault matches on the whole command text, so it spares the other columns. It is never
    // removed here: it is used up by one call, which is why the next tick succeeds.
    fault.command = testing::ColumnQuery(4, 12, 20);
    fault.status = link::ERR_TIMEOUT;
    fault.emptyReply = emptyReply;
    rig.controller.AddFault(fault);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    // Columns read before the failure must not count. A half-read chunk adds no entry, and the
    // start of the next attempt stays at 12.
    QCOMPARE(List(rig)->count(), 12);
    QCOMPARE(Listing(rig).LoadedLines(), 12);
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Incremental);
    // The columns after the failed one were not asked for.
    QCOMPARE(rig.QueriesOf(testing::ColumnQuery(5, 12, 20)), 0);

    rig.controller.ClearCalls();
    rig.window->PollTick();
    // The retry begins again at column 0, not at the column that failed, so all columns of a chunk
    // come from the same pass.
    QCOMPARE(rig.QueriesOf(testing::ColumnQuery(0, 12, 20)), 1);
    QCOMPARE(List(rig)->count(), 20);
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Idle);
  }

  // The listing is already at rest when the file changes, so the file number query of the next
  // tick is the only thing that can start the new reading.
  void newFileNumberRestartsTheReading() {
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("FIRST", 5));
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 5);
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Idle);

    const program::ProgramBlock second = testing::MakeMoveProgram("SECOND", 3);
    testing::StoreAndSelect(rig.controller, 2, second);
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(testing::QueriesStartingWith(rig.controller, "?g_fileflag,").size(), std::size_t{1});
    // The old entries are dropped, not added to: five old and three new lines would give 8.
    QCOMPARE(List(rig)->count(), 3);
    QCOMPARE(List(rig)->item(2)->text(), Line(second, 2, rig));
    QCOMPARE(HeaderText(rig), QStringLiteral("文件號:02 文件名:SECOND   指令數:003"));
    QCOMPARE(rig.window->state().currentProgram.fileId, 2);
  }

  void failedReloadAfterANewFileNumberStaysEmpty() {
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("FIRST", 5));
    QVERIFY(rig.Link());
    rig.window->PollTick();
    testing::StoreAndSelect(rig.controller, 2, testing::MakeMoveProgram("SECOND", 3));
    sim::Fault fault;
    fault.kind = sim::CallKind::Execute;
    // This must equal the header query character for character, or the fault never fires and the
    // reload succeeds.
    fault.command =
        "?g_fileflag,g_filevesion,g_fileaxisnum,g_totallines,g_curfilename(0),g_curfilename(1),"
        "g_curfilename(2),g_curfilename(3),g_curfilename(4),g_curfilename(5),g_curfilename(6),"
        "g_curfilename(7)";
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.window->PollTick();
    // The old program's five lines are gone although the new header never arrived, so the operator
    // never sees them under file number 02.
    QCOMPARE(List(rig)->count(), 0);
    QCOMPARE(HeaderText(rig), QStringLiteral("文件號:02 文件名:         指令數:000"));
    // From the idle state the same file number is not read again.
    rig.controller.ClearCalls();
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 0);
    QCOMPARE(testing::QueriesStartingWith(rig.controller, "?g_fileflag,").size(), std::size_t{0});
    // Until something asks for a reload.
    rig.window->state().listingSync = app::ListingSync::Reload;
    // The fault was used up by the failed tick, so this reload gets through.
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 3);
  }

  void renderLocalReadsNothingFromTheController() {
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("P", 4));
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 4);

    // The editor changed the shared program and saved it.
    program::CurrentProgram& current = rig.window->state().currentProgram;
    const program::ProgramBlock edited = testing::MakeMoveProgram("P", 40);
    // The block and its step count are set together, since the listing is to show 40 lines where
    // the last reading left 4.
    current.block = edited;
    current.stepCount = 40;
    rig.window->state().listingSync = app::ListingSync::RenderLocal;
    rig.controller.ClearCalls();
    // Called directly instead of through PollTick, whose own queries would spoil the check for
    // zero calls. All 40 lines appear after one pass, so the 12-line chunks do not apply to this
    // path.
    rig.window->runDuty().ReadListing();
    rig.window->runPage()->Render();
    QCOMPARE(rig.controller.Calls().size(), std::size_t{0});
    QCOMPARE(List(rig)->count(), 40);
    QCOMPARE(List(rig)->item(39)->text(), Line(edited, 39, rig));
    QCOMPARE(HeaderText(rig), QStringLiteral("文件號:01 文件名:P        指令數:040"));
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Idle);
  }

  // Each float carries one byte of the name, and the first 0 ends it: A, B, 0, D and so on gives
  // AB. Padding counts bytes, not characters: the GBK name fills four of the eight places with two
  // characters, leaving four spaces and the separator.
  void namesFromTheHeaderFloats_data() {
    QTest::addColumn<QList<int>>("nameFloats");
    QTest::addColumn<QString>("header");
    QTest::newRow("eight characters") << QList<int>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}
                                      << QStringLiteral("文件號:01 文件名:ABCDEFGH 指令數:002");
    QTest::newRow("third float 0") << QList<int>{'A', 'B', 0, 'D', 'E', 'F', 'G', 'H'}
                                   << QStringLiteral("文件號:01 文件名:AB       指令數:002");
    // "線圈" in GBK: 0xBE 0x80 0xC8 0xA6 as signed bytes.
    QTest::newRow("GBK name") << QList<int>{-66, -128, -56, -90, 0, 0, 0, 0}
                              << QStringLiteral("文件號:01 文件名:線圈     指令數:002");
  }
  void namesFromTheHeaderFloats() {
    QFETCH(QList<int>, nameFloats);
    QFETCH(QString, header);
    Rig rig;
    program::ProgramBlock block = testing::MakeMoveProgram("", 2);
    // All eight name floats are overwritten, so nothing depends on how the fixture stores an empty
    // name.
    for (int i = 0; i < 8; ++i) block.header(program::ProgramHeader::kName + i) = static_cast<float>(nameFloats[i]);
    testing::StoreAndSelect(rig.controller, 1, block);
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QCOMPARE(HeaderText(rig), header);
  }

  // A header that claims more lines than the table holds is read up to its
  // 1000 rows and then rests; nothing is written past the table.
  void headerBeyondTheTableStopsAtItsEnd() {
    Rig rig;
    program::ProgramBlock block = testing::MakeMoveProgram("BIG", 1000);
    block.header(program::ProgramHeader::kTotalLines) = 5000.0f;
    testing::StoreAndSelect(rig.controller, 1, block);
    QVERIFY(rig.Link());
    // 83 ticks read 996 lines and the 84th the last 4, so 84 is the most a correct reading needs.
    // The state is tested before the first tick too, so it must not be Idle straight after
    // linking.
    for (int tick = 0; tick < 84 && rig.window->state().listingSync != app::ListingSync::Idle; ++tick) {
      rig.window->PollTick();
    }
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Idle);
    QCOMPARE(List(rig)->count(), 1000);
    QCOMPARE(rig.window->state().currentProgram.stepCount, 1000);
  }

  // A step without text keeps its place: entry r is step r, so the
  // running line's highlight lands on the right step after it.
  void stepWithoutTextKeepsItsEntry() {
    // Step 1 gets a type that has no text, between two ordinary Move steps. It must give an empty
    // entry, not be left out.
    Rig rig;
    program::ProgramBlock block = testing::MakeMoveProgram("GAP", 3);
    block.SetStep(1, program::InstructionRecord::Of(program::InstructionType::Reserved13));
    testing::StoreAndSelect(rig.controller, 1, block);
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QCOMPARE(List(rig)->count(), 3);
    QCOMPARE(List(rig)->item(1)->text(), QString());
    QCOMPARE(List(rig)->item(2)->text(), Line(block, 2, rig));
    rig.controller.SetRegister(contract::kRegSystemState, 3);
    rig.controller.SetRegister(contract::kRegCurrentLine, 3);
    rig.window->runDuty().ReadRunBlock(rig.window->session());
    rig.window->runPage()->Render();
    QCOMPARE(List(rig)->currentRow(), 2);
    QVERIFY(List(rig)->currentItem()->text().startsWith(QStringLiteral("003 ")));
  }

  void itemsAreTwentyFourHighAndScrollToTheWidestLine() {
    Rig rig;
    testing::StoreAndSelect(rig.controller, 1, testing::MakeMoveProgram("P", 3));
    QVERIFY(rig.Link());
    rig.window->PollTick();
    QListWidget* list = List(rig);
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int r = 0; r < list->count(); ++r) {
      QCOMPARE(list->item(r)->sizeHint().height(), app::kListingItemHeight);
      // Measured with the list's own font, because the expected scroll extent is the widest text
      // plus 4 pixels.
      widest = std::max(widest, metrics.horizontalAdvance(list->item(r)->text()));
    }
    QVERIFY(widest > 0);
    QCOMPARE(Listing(rig).ScrollExtent(), widest + 4);
    QCOMPARE(list->font().pixelSize(), app::kListingFontPixels);
  }
};

QTEST_MAIN(RunListingTest)
#include "run_listing_test.moc"
