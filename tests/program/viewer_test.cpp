/*
 * Checks how a program file is viewed, imported and exported through the user interface. Sample
 * builds a program in memory, the tests encode it into a temporary folder, and scripted dialogs
 * supply the chosen paths and answers while recording what was shown. ViewFile blocks in a modal
 * dialog, so a probe armed beforehand reads the viewer from inside that event loop and closes it.
 * The import test also needs the fake controller, whose flash then feeds the export.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "program/listing.h"
#include "program/ui/exchange_ui.h"
#include "program/ui/file_viewer_dialog.h"
#include "tests/program/fake_controller.h"
#include "tests/support/temp_dir.h"

using namespace tolmek;
using program::FileViewerDialog;
using program::InstructionRecord;
using program::InstructionType;
using program::ProgramBlock;

namespace {

// Even rows become Move and odd rows Delay, and the line total is set to the same count, so header
// and steps agree. A count of 0 gives a valid header with no steps.
std::unique_ptr<ProgramBlock> Sample(int steps) {
  auto block = std::make_unique<ProgramBlock>();
  block->InitHeader(6, "VIEW");
  for (int r = 0; r < steps; ++r) {
    InstructionRecord rec = InstructionRecord::Of(r % 2 ? InstructionType::Delay : InstructionType::Move);
    rec.para(program::MoveFields::speed) = static_cast<float>(r * 100);  // lines of different widths
    rec.para(program::MoveFields::axisMask) = 0xFC00;
    block->SetStep(r, rec);
  }
  block->setTotalLines(steps);
  return block;
}

// Runs check on the modal dialog that opens next, then closes it with "返回".
struct ViewerProbe {
  bool seen = false;
  // No list can report -1, so an untouched probe differs from one that saw an empty file with 0
  // rows.
  int rows = -1;
  QString path;
  QString caption;
  // Call this before the blocking ViewFile call: the zero timer fires as soon as an event loop
  // runs, which is the viewer's own once it is open. The callback captures this, so the probe must
  // still exist when the timer fires.
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* viewer = qobject_cast<FileViewerDialog*>(QApplication::activeModalWidget());
      if (!viewer) return;
      seen = true;
      rows = viewer->list()->count();
      path = viewer->pathLabel()->text();
      caption = viewer->windowTitle();
      // The click comes last because it ends the modal loop; the values above are copied while the
      // viewer is still open.
      QTest::mouseClick(viewer->backButton(), Qt::LeftButton);
    });
  }
};

}  // namespace

class ViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheStepsAsTheListingDoes() {
    io::IoNameTable names;
    auto block = Sample(7);
    FileViewerDialog viewer;
    viewer.ShowFile("/some/where/VIEW.dat", *block, 6, names);
    QCOMPARE(viewer.windowTitle(), QStringLiteral("打開文件"));
    QCOMPARE(viewer.pathLabel()->text(), QStringLiteral("/some/where/VIEW.dat"));
    QCOMPARE(viewer.list()->count(), 7);
    QCOMPARE(viewer.list()->font().pixelSize(), 16);
    QCOMPARE(viewer.list()->selectionMode(), QAbstractItemView::SingleSelection);
    const QFontMetrics metrics(viewer.list()->font());
    int widest = 0;
    for (int r = 0; r < 7; ++r) {
      const QString expected = QString::fromStdString(program::FormatStep(*block, r, 6, names));
      QCOMPARE(viewer.list()->item(r)->text(), expected);
      QCOMPARE(viewer.list()->item(r)->sizeHint().height(), 24);
      widest = std::max(widest, metrics.horizontalAdvance(expected));
    }
    // The scroll extent is the widest line in the list's font plus 4 pixels, so a widest line of
    // 200 pixels gives 204.
    QCOMPARE(viewer.horizontalExtent(), widest + 4);
    // Row 0 takes the width of the widest line, not of its own text.
    QCOMPARE(viewer.list()->item(0)->sizeHint().width(), widest + 4);
    QCOMPARE(viewer.backButton()->text(), QStringLiteral("返回"));
    QCOMPARE(viewer.saveButton()->text(), QStringLiteral("保存到控制器"));
    // A child of a window that is not shown is never visible, so isHidden is the check that proves
    // the button itself was hidden.
    QVERIFY(viewer.saveButton()->isHidden());
    QVERIFY(!viewer.saveButton()->isEnabled());

    // Showing another file replaces the lines.
    viewer.ShowFile("/x/EMPTY.dat", *Sample(0), 6, names);
    QCOMPARE(viewer.list()->count(), 0);
  }

  void viewFileAsksChecksAndShows() {
    testing::TempDir dir;
    io::IoNameTable names;
    const QString good = QString::fromStdString(dir.File("GOOD.dat"));
    const QString empty = QString::fromStdString(dir.File("EMPTY.dat"));
    const QString bad = QString::fromStdString(dir.File("BAD.dat"));
    testing::WriteBytes(good.toStdString(), program::EncodeExchange(*Sample(12), program::kBlockFloats));
    // With no steps to store, the header floats alone make a complete file, which the last loop
    // expects to open with 0 rows.
    testing::WriteBytes(empty.toStdString(), program::EncodeExchange(*Sample(0), program::kHeaderFloats));
    auto wrong = Sample(0);
    // The header now claims five lines while only the header is written, so the file can be opened
    // but its format is refused.
    wrong->setTotalLines(5);
    testing::WriteBytes(bad.toStdString(), program::EncodeExchange(*wrong, program::kHeaderFloats));

    widgets::ScriptedDialogs dialogs;
    // No file has been scripted yet, so the open dialog yields no path and ViewFile stops there.
    QVERIFY(!program::ViewFile(nullptr, dialogs, 6, names));  // cancelled
    QCOMPARE(dialogs.shown.size(), size_t(1));
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Aes Files(*.dat)|*.dat"));

    struct Refusal {
      QString path;
      QString message;
    } refusals[] = {{QString::fromStdString(dir.File("NONE.dat")), QStringLiteral("文件打不開!")},
                    {bad, QStringLiteral("文件格式不對!")}};
    for (const Refusal& r : refusals) {
      dialogs.shown.clear();
      dialogs.files = {r.path};
      ViewerProbe probe;
      probe.Arm();
      QVERIFY(!program::ViewFile(nullptr, dialogs, 6, names));
      // A refused file opens no viewer, so the armed timer may still be pending. Running it here,
      // while the probe exists, makes the check on seen meaningful.
      QCoreApplication::processEvents();
      QVERIFY(!probe.seen);
      QCOMPARE(dialogs.shown.size(), size_t(2));
      QCOMPARE(dialogs.shown[1].kind, QStringLiteral("inform"));
      QCOMPARE(dialogs.shown[1].caption, QStringLiteral("Tolmek"));
      QCOMPARE(dialogs.shown[1].text, r.message);
    }

    for (auto [path, rows] : {std::pair{good, 12}, std::pair{empty, 0}}) {
      dialogs.shown.clear();
      dialogs.files = {path};
      ViewerProbe probe;
      probe.Arm();
      QVERIFY(program::ViewFile(nullptr, dialogs, 6, names));
      QVERIFY(probe.seen);
      QCOMPARE(probe.rows, rows);
      QCOMPARE(probe.path, path);
      QCOMPARE(probe.caption, QStringLiteral("打開文件"));
      QCOMPARE(dialogs.shown.size(), size_t(1));  // only the open dialog
    }
  }

  void importAsksBeforeOverwritingAndShowsTheRowFirst() {
    testing::TempDir dir;
    testing::FakeLink fake;
    const QString path = QString::fromStdString(dir.File("coil.dat"));
    testing::WriteBytes(path.toStdString(), program::EncodeExchange(*Sample(3), program::kBlockFloats));
    // The row matches the file's base name coil despite the different case, while the program
    // inside is called VIEW. The overwrite question therefore comes from the file name.
    std::vector<program::FileRow> rows{{1, "COIL", 2}};

    widgets::ScriptedDialogs dialogs;
    dialogs.files = {path};
    dialogs.answers = {widgets::Answer::Yes};
    QStringList order;
    program::ExchangeOutcome o = program::ImportFile(nullptr, dialogs, fake.link, rows,
                                                     [&](const program::ExchangeOutcome& done) {
                                                       order << QStringLiteral("row %1").arg(done.fileId);
                                                       // Records how many dialogs had been shown when the
                                                       // callback ran: 2 means the open dialog and the
                                                       // question, with the success message still to come
                                                       // as the third.
                                                       order << QString::number(dialogs.shown.size());
                                                     });
    QCOMPARE(o.kind, program::ExchangeOutcome::kDone);
    QCOMPARE(dialogs.shown.size(), size_t(3));
    QCOMPARE(dialogs.shown[1].kind, QStringLiteral("yesnocancel"));
    QCOMPARE(dialogs.shown[1].caption, QStringLiteral("标题"));
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("文件名已存在,要覆盖吗?"));
    QCOMPARE(dialogs.shown[2].text, QStringLiteral("文件導入成功!"));
    QCOMPARE(order, (QStringList{"row 1", "2"}));  // the row came before the message
    QCOMPARE(fake.controller.flash[1].size(), size_t(11012));

    // Export without a selected row: "提示" and no save dialog.
    dialogs.shown.clear();
    // nullopt stands for no selected row.
    o = program::ExportFile(nullptr, dialogs, fake.link, std::nullopt);
    QCOMPARE(dialogs.shown.size(), size_t(1));
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("請先選擇要導出的文件!"));

    dialogs.shown.clear();
    dialogs.files = {QString::fromStdString(dir.File("BACK.dat"))};
    // Exports file 1, which the import above put in flash, so the two halves of this test must
    // stay in this order.
    o = program::ExportFile(nullptr, dialogs, fake.link, 1);
    QCOMPARE(o.kind, program::ExchangeOutcome::kDone);
    QCOMPARE(dialogs.shown[0].kind, QStringLiteral("save"));
    QCOMPARE(dialogs.shown[1].text, QStringLiteral("文件保存成功!"));
    // 44048 bytes is 4 bytes for each of the 11012 elements counted in flash after the import.
    QCOMPARE(testing::ReadBytes(dir.File("BACK.dat")).size(), size_t(44048));
  }
};

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
