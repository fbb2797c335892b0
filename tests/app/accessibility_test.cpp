// Every screen read through the accessibility tree, as a screen reader
// sees it: each field, selector, list and button the operator can reach
// has a name (its own text, its buddy label or an accessible name), list
// items and table cells carry their texts, and every label reads the text
// it shows (a label that shows a value reads that value, not a caption).
#include <QCheckBox>
#include <QAbstractButton>
#include <QChartView>
#include <QPushButton>
#include <QApplication>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QRegularExpression>
#include <functional>
#include <QTreeWidget>

#include "params/ui/parameter_dialog.h"
#include "io/ui/io_test_dialog.h"
#include "app_rig.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/ui/program_editor_page.h"
#include "files/ui/restore_plan_dialog.h"
#include "alarm/ui/input_wait_page.h"
#include "text/gbk.h"
#include "link/contract.h"
#include "production/ui/production_window.h"
#include "run/ui/run_page.h"
#include "sim/default_flash.h"
#include "preview/ui/preview_window.h"

using namespace tolmek;
using testing::Rig;

namespace {

namespace c = contract;

// A widget without an accessible interface gives an empty string, the same as one without a name,
// so callers report both alike. The trim makes a name of blanks count as empty.
QString AccessibleName(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface != nullptr ? iface->text(QAccessible::Name).trimmed() : QString();
}

// The path runs from the outermost parent down to the widget, with object names where they are
// set, such as "QDialog > QLineEdit#speed", so a problem can be traced to one widget.
QString Where(const QWidget* w) {
  QStringList chain;
  for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
    chain.prepend(QString::fromLatin1(p->metaObject()->className()) +
                  (p->objectName().isEmpty() ? QString() : QStringLiteral("#") + p->objectName()));
  }
  return chain.join(QStringLiteral(" > "));
}

// The exclusions come first because the excluded widgets could pass the test at the end, for
// instance by taking focus. What remains needs a name if it is a field, selector, button or item
// view, or if it accepts focus in some way.
bool NeedsName(const QWidget* w) {
  // Parts and frames that are read through their owner: the edit field of
  // an editable selector, the header of a list, tab and scroll frames.
  if (qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr) return false;
  if (qobject_cast<const QHeaderView*>(w) != nullptr || qobject_cast<const QTabWidget*>(w) != nullptr) return false;
  // Item views are scroll areas by inheritance, so the second cast keeps lists, tables and trees
  // in the check while plain scroll frames drop out.
  if (qobject_cast<const QAbstractScrollArea*>(w) != nullptr && qobject_cast<const QAbstractItemView*>(w) == nullptr) {
    return false;
  }
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr || w->focusPolicy() != Qt::NoFocus;
}

// The names of an item view's accessible children (items, cells, headers).
QSet<QString> ChildNames(QAbstractItemView* view) {
  QSet<QString> names;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
  // An empty set makes CheckItems report each text of the view, so a view without an interface
  // does not pass unnoticed unless it has no texts.
  if (iface == nullptr) return names;
  for (int i = 0; i < iface->childCount(); ++i) {
    if (QAccessibleInterface* child = iface->child(i)) names.insert(child->text(QAccessible::Name));
  }
  return names;
}

void CheckItems(QAbstractItemView* view, QStringList& problems) {
  QStringList texts;
  if (auto* list = qobject_cast<QListWidget*>(view)) {
    for (int r = 0; r < list->count(); ++r) texts << list->item(r)->text();
  } else if (auto* table = qobject_cast<QTableWidget*>(view)) {
    for (int r = 0; r < table->rowCount(); ++r) {
      for (int col = 0; col < table->columnCount(); ++col) {
        if (QTableWidgetItem* item = table->item(r, col)) texts << item->text();
      }
    }
  } else if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
      // A hidden row is not shown, so there is nothing to read.
      if (tree->topLevelItem(r)->isHidden()) continue;
      for (int col = 0; col < tree->columnCount(); ++col) texts << tree->topLevelItem(r)->text(col);
    }
  } else {
    return;
  }
  const QSet<QString> names = ChildNames(view);
  for (const QString& text : texts) {
    if (!text.isEmpty() && !names.contains(text)) {
      problems << QStringLiteral("item \"%1\" not read in %2").arg(text, Where(view));
    }
  }
}

// A field or selector is named by a label that has it as its buddy or by an
// accessible name of its own: a selector's current text is its value, not
// its name.
bool NamedField(QWidget* w, const QList<QLabel*>& labels) {
  // The field's own name is enough by itself. Failing that, a label counts only if it has visible
  // text, since an empty buddy label tells the operator nothing.
  if (!w->accessibleName().trimmed().isEmpty()) return true;
  for (const QLabel* label : labels) {
    if (label->buddy() == w && !label->text().trimmed().isEmpty()) return true;
  }
  return false;
}

// The text a label shows, as plain text without its mnemonic marks.
QString ShownText(const QLabel* label) {
  QString text = label->text();
  // Auto format is resolved by the same test that Qt uses, so markup is stripped only where the
  // label would render it and a plain text keeps its angle brackets.
  if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
    text = QTextDocumentFragment::fromHtml(text).toPlainText();
  // A label treats "&" as a mnemonic mark only when it has a buddy. The pattern drops an "&" that
  // no other follows: "&Speed" becomes "Speed" and "A && B" becomes "A & B". Without a buddy the
  // character is shown and has to stay.
  if (label->buddy() != nullptr) text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return text.simplified();
}

// A label reads what it shows: its accessible name holds its text.
void CheckLabel(QLabel* label, QStringList& problems) {
  const QString shown = ShownText(label);
  // An empty label shows nothing, so it needs no name.
  if (shown.isEmpty()) return;
  const QString name = AccessibleName(label).simplified();
  // The name may hold more than the text, such as a caption before a value, but a caption in place
  // of the text is a problem. Both sides have their white space simplified, so line breaks do not
  // cause a mismatch.
  if (!name.contains(shown)) {
    problems << QStringLiteral("label shows \"%1\" but reads \"%2\": %3").arg(shown, name, Where(label));
  }
}

// Problems of the widgets of root that the operator can see now.
QStringList Check(QWidget* root) {
  QStringList problems;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren leaves out root itself, and a window or dialog that takes focus needs a name too.
  widgets.prepend(root);
  // Labels come from the whole window because the label of a field may sit outside root.
  const QList<QLabel*> labels = root->window()->findChildren<QLabel*>();
  for (QWidget* w : widgets) {
    if (w->window() != root->window()) continue;  // another window (a dialog) is checked on its own
    // Skips what is hidden inside root, such as the pages of tabs not in front, so callers with
    // tabs must select each one and check again. Root itself is exempt.
    if (w != root && !w->isVisibleTo(root)) continue;
    if (NeedsName(w) && AccessibleName(w).isEmpty()) problems << QStringLiteral("no name: ") + Where(w);
    // The edit field inside a selector is left out here, since the selector around it is checked
    // as the field.
    const bool field = (qobject_cast<QLineEdit*>(w) != nullptr && qobject_cast<QComboBox*>(w->parentWidget()) == nullptr) ||
                       qobject_cast<QComboBox*>(w) != nullptr;
    // Stricter than the name check above: a selector whose interface offers its current text as a
    // name passes there but is caught here.
    if (field && !NamedField(w, labels)) problems << QStringLiteral("no label: ") + Where(w);
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) CheckItems(view, problems);
    if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(label, problems);
  }
  return problems;
}

// TickOn already polls once with the new code. The second poll runs a tick on the screen already
// entered, so the check sees it after entry and one regular tick.
void ShowScreen(Rig& rig, int screen) {
  rig.TickOn(screen);
  rig.window->PollTick();
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt leaves accessibility off until an assistive client asks for it; switching it on before the
  // first window makes widgets send their updates.
  void initTestCase() { QAccessible::setActive(true); }

  void everyScreenReads_data() {
    QTest::addColumn<int>("screen");
    QTest::newRow("run") << c::kScreenRun;
    QTest::newRow("input wait") << c::kScreenInputWait;
    QTest::newRow("file manager") << c::kScreenFileManager;
    QTest::newRow("manual") << c::kScreenManual;
    QTest::newRow("editor") << c::kScreenEditor;
    QTest::newRow("alarm") << c::kScreenAlarm;
  }
  void everyScreenReads() {
    QFETCH(int, screen);
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, screen);
    const QStringList problems = Check(rig.window.get());
    // The problems are collected first and reported together, so one run lists all that is wrong
    // on a screen.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
  }

  void productionRecordWindowReads() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, c::kScreenRun);
    rig.window->runPage()->productionRecordButton()->click();
    production::ProductionWindow* record = rig.window->productionWindow();
    QVERIFY(record != nullptr && record->isVisible());
    for (int t = 0; t < record->tables()->count(); ++t) {
      // Check skips hidden tab pages, so each table has to be brought to the front before it is
      // checked.
      record->tables()->setCurrentIndex(t);
      const QStringList problems = Check(record);
      QVERIFY2(problems.isEmpty(), qPrintable(record->tables()->tabText(t) + QStringLiteral(":\n") + problems.join('\n')));
    }
    // The summary line and the charts tell their values.
    QVERIFY(!AccessibleName(record->summaryLabel()).isEmpty());
    QVERIFY(!record->cycleChartView()->accessibleDescription().isEmpty());
  }

  // The input wait page's name label reads the missing input's name as it
  // changes; its caption is the description.
  void theInputWaitNameReadsTheInput() {
    Rig rig;
    rig.window->state().ioNames.SetInputName(40, text::Utf8ToGbk("料檢"));
    rig.window->show();
    QVERIFY(rig.Link());
    rig.controller.SetRegister(c::kRegMissingInput, 40);
    ShowScreen(rig, c::kScreenInputWait);
    QLabel* name = rig.window->inputWaitPage()->nameLabel();
    // AccessibleName trims, so a blank at the end of the label, as inputs from 24 up get, does not
    // appear here or in the comparison for input 24 below.
    QCOMPARE(AccessibleName(name), QStringLiteral("料檢"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(name);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("輸入名稱"));
    rig.controller.SetRegister(c::kRegMissingInput, 24);
    // One poll on the same screen has to bring the new name to the screen reader, with no entry in
    // between.
    rig.window->PollTick();
    QCOMPARE(AccessibleName(name), QStringLiteral("输入24"));
  }

  void everyIoTestTabReads() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, c::kScreenIoTest);
    QTabWidget* tabs = rig.window->ioTestDialog()->findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr);
    for (int t = 0; t < tabs->count(); ++t) {
      // A tab's widgets count as visible only while it is selected, so the check is repeated per
      // tab and its title goes into the message.
      tabs->setCurrentIndex(t);
      const QStringList problems = Check(rig.window.get());
      QVERIFY2(problems.isEmpty(), qPrintable(tabs->tabText(t) + QStringLiteral(":\n") + problems.join('\n')));
    }
  }

  void everyParameterTabReads() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, c::kScreenParameterFirst);
    app::ParameterDialog* dialog = rig.window->parameterDialog();
    for (int t = 0; t < dialog->tabBar()->count(); ++t) {
      if (t == app::ParameterDialog::kPasswordTab) continue;  // shown on screen 25 alone
      dialog->SelectTab(t);
      const QStringList problems = Check(rig.window.get());
      QVERIFY2(problems.isEmpty(), qPrintable(dialog->tabBar()->tabText(t) + QStringLiteral(":\n") + problems.join('\n')));
    }
    // The tab skipped above is reached through its own screen code, so it gets the same check.
    ShowScreen(rig, c::kScreenPasswordSettings);
    const QStringList problems = Check(rig.window.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  void everyPromptReads_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("argumentRegister");
    QTest::addColumn<int>("argument");
    // The casts matter: a streamed value must have exactly the type of its column, or the row
    // fails at run time. Register 0 in the rows below means that the prompt takes no argument.
    QTest::newRow("password") << int(c::kPromptPassword) << int(c::kRegPasswordKind) << 1;
    QTest::newRow("warning") << int(c::kPromptWarning) << int(c::kRegWarningNumber) << 2;
    QTest::newRow("production clear") << int(c::kPromptProductionClear) << 0 << 0;
    QTest::newRow("delete file") << int(c::kPromptDeleteConfirm) << 0 << 0;
    QTest::newRow("tape and wire") << int(c::kPromptTapeWire) << 0 << 0;
  }
  void everyPromptReads() {
    QFETCH(int, request);
    QFETCH(int, argumentRegister);
    QFETCH(int, argument);
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, c::kScreenRun);
    if (argumentRegister != 0) {
      rig.controller.SetRegister(static_cast<std::uint32_t>(argumentRegister), static_cast<std::uint16_t>(argument));
    }
    // The argument register is filled before the poll that sees the request, so the prompt opens
    // with its argument in place.
    rig.controller.SetRegister(c::kRegPromptRequest, static_cast<std::uint16_t>(request));
    QStringList problems;
    bool seen = false;
    // The poll that finds the request stays inside the prompt's event loop, so the check must run
    // from within that loop. WhileOpen arranges this.
    testing::WhileOpen([&] { rig.window->PollTick(); },
                       [&] {
                         QWidget* prompt = QApplication::activeModalWidget();
                         // A failed QVERIFY leaves only this lambda. Because seen is then still
                         // false, the check after WhileOpen fails the test itself.
                         QVERIFY(prompt != nullptr);
                         seen = true;
                         problems = Check(prompt);
                         // Withdrawing the request and polling again, nested in the poll that
                         // opened the prompt, closes it. If it stayed open, WhileOpen would close
                         // it after its timeout and fail.
                         rig.controller.SetRegister(c::kRegPromptRequest, 0);
                         rig.window->PollTick();
                       });
    QVERIFY(seen);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // The dialogs the pages open with one of their buttons.
  void everyPageDialogReads_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("button");
    QTest::newRow("production target") << c::kScreenRun << QStringLiteral("設定");
    QTest::newRow("new file") << c::kScreenFileManager << QStringLiteral("新建文件");
    QTest::newRow("copy file") << c::kScreenFileManager << QStringLiteral("複製文件");
    QTest::newRow("rename") << c::kScreenEditor << QStringLiteral("文件名修改");
  }
  void everyPageDialogReads() {
    QFETCH(int, screen);
    QFETCH(QString, button);
    Rig rig;
    const std::vector<float> demo = sim::DemoWindingProgram(6);
    // The program goes into block 1 before the window links, so the file manager has a file to
    // list and to copy.
    rig.controller.flashForSetup().Write(1, static_cast<std::uint32_t>(demo.size()), demo.data());
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, screen);
    for (int i = 0; i < 20; ++i) rig.window->PollTick();  // the file manager's list fills over some ticks
    QAbstractButton* opener = nullptr;
    for (QAbstractButton* b : rig.window->findChildren<QAbstractButton*>()) {
      // Pages that are not in front can hold a button with the same text, so only a visible one is
      // taken.
      if (b->text() == button && b->isVisible()) opener = b;
    }
    QVERIFY2(opener != nullptr, qPrintable(button));
    QVERIFY2(opener->isEnabled(), qPrintable(button));
    // A copy needs a chosen file.
    if (auto* files = rig.window->findChild<QTreeWidget*>(QStringLiteral("1272"))) {
      if (files->topLevelItemCount() > 0) files->setCurrentItem(files->topLevelItem(0));
    }
    QStringList problems;
    bool seen = false;
    // Inspects the dialog from inside its own event loop (or after a
    // window-modal open), then cancels it.
    QTimer poller;
    // WhileOpen does not fit here: it expects the opening call to block, while a window-modal open
    // returns at once. The timer serves both, as it fires inside a nested loop or in the wait
    // below.
    poller.setInterval(20);
    QObject::connect(&poller, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        // Stops before the dialog is checked and closed, so a later timeout cannot inspect a
        // second dialog and replace the result.
        poller.stop();
        seen = true;
        problems = Check(dialog);
        dialog->reject();
        return;
      }
    });
    poller.start();
    opener->click();
    // The wait runs the event loop, which lets the timer fire when click has already returned.
    QTRY_VERIFY_WITH_TIMEOUT(seen, 3000);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // The restore's plan: every row of the plan and the counts read.
  void restorePlanDialogReads() {
    backup::RestorePlan plan;
    plan.backupAxes = plan.controllerAxes = 6;
    plan.steps = {{0, backup::Action::kChanged, backup::BlockKind::kParameters, "", ""},
                  {1, backup::Action::kUnchanged, backup::BlockKind::kProgram, "DEMO", "DEMO"},
                  {2, backup::Action::kChanged, backup::BlockKind::kProgram, "LOOPS", "CHG2"},
                  {7, backup::Action::kNew, backup::BlockKind::kProgram, "WIND7", ""},
                  {9, backup::Action::kKept, backup::BlockKind::kProgram, "NEW", "NEW"},
                  {202, backup::Action::kChanged, backup::BlockKind::kIoNames, "", ""}};
    files::RestorePlanDialog dialog(plan, QStringLiteral("/tmp/shop.tbk"), nullptr);
    dialog.show();
    QStringList problems = Check(&dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // With the unchanged blocks shown, they read too.
    dialog.showUnchanged()->click();
    QCoreApplication::processEvents();  // the list lays its rows out anew
    problems = Check(&dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(AccessibleName(dialog.summary()).contains(QStringLiteral("寫入 4 塊")));
  }

  // The preview window while its dry run computes (progress and cancel) and
  // once it has been cancelled; the progress bar tells its value.
  void previewWindowReadsWhileItComputesAndAfter() {
    using T = program::InstructionType;
    std::vector<program::InstructionRecord> steps(3);
    steps[0] = program::InstructionRecord::Of(T::Move);
    steps[1] = program::InstructionRecord::Of(T::WrapPin);
    // The huge number of turns keeps the dry run busy long enough for the checks to meet it while
    // it still computes.
    steps[1].para(program::WrapPinFields::turns) = 1e9f;
    steps[1].para(program::WrapPinFields::speed) = 50;
    steps[1].para(program::WrapPinFields::centerX) = 10;
    steps[2] = program::InstructionRecord::Of(T::End);
    preview::ProgramPreviewWindow w(steps, 6, preview::PreviewInputs{});
    w.show();
    QVERIFY(w.computing());
    QStringList problems = Check(&w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(AccessibleName(w.progressBar()), QStringLiteral("預覽計算進度"));
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w.progressBar());
    QVERIFY(bar != nullptr && bar->valueInterface() != nullptr);
    // Also ends when the run is over, so a fast machine does not wait out the timeout for a
    // progress value.
    QTRY_VERIFY_WITH_TIMEOUT(w.progressBar()->value() > 0 || !w.computing(), 10000);
    // Compared only during the run. No events are processed between the two readings, so the bar
    // cannot move in between.
    if (w.computing()) QCOMPARE(bar->valueInterface()->currentValue().toInt(), w.progressBar()->value());
    w.cancelButton()->click();
    // The cancel takes effect after the click returns, so the second check waits until the
    // computation has really ended.
    QTRY_VERIFY_WITH_TIMEOUT(!w.computing(), 10000);
    problems = Check(&w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  void everyInstructionPageReads() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    ShowScreen(rig, c::kScreenEditor);
    editor::InstructionDialog* dialog = rig.window->instructionDialog();
    QVERIFY(dialog != nullptr);
    QStringList problems;
    int pages = 0;
    testing::WhileOpen(
        [&] { dialog->Open(editor::EditMode::New, 0, 0); },
        [&] {
          QListWidget* types = dialog->typeList();
          for (int r = 0; r < types->count(); ++r) {
            // Selecting a type brings up its page, and Check then covers the page together with
            // the rest of the dialog.
            types->setCurrentRow(r);
            ++pages;
            for (const QString& p : Check(dialog)) problems << types->item(r)->text() + QStringLiteral(": ") + p;
          }
          dialog->reject();
        });
    // Guards against a short or empty type list, which would pass without problems. A new
    // instruction type has to raise this number.
    QCOMPARE(pages, 20);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }
};

// Creates the QApplication and runs the slots. The moc output is included below because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
