// The parameter dialog against the in-process virtual controller (machine
// program off, so the screen moves only when the test says so): entry and
// return reloads, edits kept across tabs and prompts, the tab change's
// commands, the save, the U checks, positioning, jog bits and the A/B rows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "params/ui/parameter_dialog.h"
#include "params/ui/axis_parameters_page.h"
#include "params/ui/limits_homing_page.h"
#include "params/ui/other_settings_page.h"
#include "params/ui/password_settings_page.h"
#include "params/ui/reset_inputs_page.h"
#include "params/ui/workpiece_zero_page.h"
#include "widgets/position_fields.h"
#include "widgets/teach_speed.h"
#include "tests/app/app_rig.h"
#include "params/parameter_block.h"
#include "text/format.h"
#include "widgets/jog_button.h"
#include "widgets/typing_limit.h"

using namespace tolmek;
using testing::Rig;

namespace {

namespace c = contract;

// The command codes posted since the last ClearCalls, in order.
QList<int> PostedCodes(const Rig& rig) {
  QList<int> codes;
  // Only commands sent without an acknowledgement that write this register count. rfind with
  // position 0 is a starts-with test, and stoi then reads the number after the prefix, so
  // "modbus_reg(164) = 109" gives 109.
  const std::string prefix = "modbus_reg(164) = ";
  for (const sim::CallEntry& call : rig.controller.Calls()) {
    if (call.kind == sim::CallKind::ExecuteNoAck && call.command.rfind(prefix, 0) == 0) {
      codes.append(std::stoi(call.command.substr(prefix.size())));
    }
  }
  return codes;
}

// Returns a copy of the stored parameter block, so a result taken before a save can be compared
// with one taken after it. With no block stored the vector is empty, which the size checks in the
// tests and in FirstDifference catch before anything is indexed.
std::vector<float> Flash(Rig& rig) {
  return rig.controller.WithMachine([](sim::MachineProgram& m) {
    const auto* stored = m.flash().Block(c::kBlockParameters);
    return stored ? *stored : std::vector<float>{};
  });
}

// Puts the block straight into the machine's flash, without going through the dialog. Tests call
// it before Link(), so the first read of the block already finds these values.
void WriteFlash(Rig& rig, const params::ParameterBlock& block) {
  rig.controller.WithMachine([&](sim::MachineProgram& m) {
    m.flash().Write(c::kBlockParameters, params::kBlockFloats, block.data());
    return 0;
  });
}

app::ParameterDialog& Dialog(Rig& rig) { return *rig.window->parameterDialog(); }

// The axis stays at 0 for fields that exist once per machine, such as headCount.
QLineEdit* Entry(const app::BoundFields& fields, const char* name, int axis = 0) { return fields.entry(name, axis); }

// The page shown in the dialog's page area, or nullptr.
QWidget* ShownPage(app::ParameterDialog& dialog) {
  // isHidden() tells whether the page itself was hidden, whatever its parents do, so the result
  // does not depend on the dialog being on the screen.
  QWidget* shown = nullptr;
  for (int t = 0; t < 6; ++t) {
    if (!dialog.page(t)->isHidden()) {
      // Two pages at once give a pointer that equals neither nullptr nor a real page, so a
      // comparison with whichever page a test expects fails.
      if (shown != nullptr) return reinterpret_cast<QWidget*>(-1);  // two at once
      shown = dialog.page(t);
    }
  }
  return shown;
}

// A float's bits: a block written back is compared bit for bit, so that a
// -0 that came back as 0 counts as changed.
std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The first index at which two blocks differ in their bits, with both
// values; empty when they hold the same bits everywhere.
QString FirstDifference(const std::vector<float>& written, const params::ParameterBlock& read) {
  // The size is checked first because the loop indexes both blocks up to kBlockFloats. An empty
  // result from Flash() ends here as "0 floats written".
  if (written.size() != static_cast<std::size_t>(params::kBlockFloats)) return QStringLiteral("%1 floats written").arg(written.size());
  for (int i = 0; i < params::kBlockFloats; ++i) {
    // Comparing as floats would fail in both directions: a NaN differs from itself, and -0 equals
    // 0. The message gives nine significant digits, enough to tell any two finite floats apart,
    // and the hex bits, which also tell one NaN from another.
    if (Bits(written[static_cast<std::size_t>(i)]) != Bits(read[i]))
      return QStringLiteral("index %1: read %2 (%3), written %4 (%5)")
          .arg(i)
          .arg(static_cast<double>(read[i]), 0, 'g', 9)
          .arg(Bits(read[i]), 8, 16, QLatin1Char('0'))
          .arg(static_cast<double>(written[static_cast<std::size_t>(i)]), 0, 'g', 9)
          .arg(Bits(written[static_cast<std::size_t>(i)]), 8, 16, QLatin1Char('0'));
  }
  return {};
}

// Values that a display rounds or changes, each within its field's range:
// more decimals than the format shows, large values, negative zeros, whole
// numbers with a fraction, list positions with a fraction.
std::vector<float> AwkwardValues(const params::FieldInfo& info) {
  switch (info.kind) {
    case params::FieldKind::Decimal:
      // With a "%.2f" display 1.23456789 shows as 1.23, 0.0049 as 0.00 and 2/3 as 0.67, so a save
      // that parsed the text again would store a different float.
      return {1.23456789f, -0.001f, 40000.125f, -0.0f, 1e30f, 0.0049f, -98765.4f, 2.0f / 3.0f};
    case params::FieldKind::Whole: {
      // A large top is what typing it stores: 99999999 becomes 1e8.
      const float top = info.maximum <= 1000000 ? static_cast<float>(info.maximum) + 0.75f : static_cast<float>(info.maximum);
      // Truncated toward zero: -1.5 shows -1, 0.5 shows 0.
      const float low = info.minimum < 0 ? static_cast<float>(info.minimum) - 0.5f : static_cast<float>(info.minimum) + 0.5f;
      // Where zero is outside the range, a quarter above the minimum takes its place: a minimum of
      // 1 gives 1.25, which still truncates to 1.
      const float zero = info.minimum <= 0 ? -0.0f : static_cast<float>(info.minimum) + 0.25f;
      return {top, zero, low};
    }
    // A truncating list gets fractions: with three choices 2.9 selects position 2 and 0.5 selects
    // position 0. A list under another rule gets whole positions only, and there negative zero is
    // the value whose bits the selection cannot give back.
    case params::FieldKind::Choice: {
      const auto last = static_cast<float>(info.choices.size() - 1);
      if (info.rule == params::ChoiceRule::Truncate) return {last + 0.9f, -0.0f, 0.5f};
      return {-0.0f, last};
    }
  }
  return {};
}

// A block of n axes and the layout version in which every field the dialog
// shows holds a value that its display does not give back, and every other
// float a NaN of its own (the bits that no page names must come back too).
params::ParameterBlock AwkwardBlock(int n, int version) {
  params::ParameterBlock block = params::MakeDefaultParameterBlock(n, 0, 0, 0);
  // Each NaN carries its own index in the low bits, for example 0x7fc00096 at index 150, so a
  // float that was moved or swapped shows up as well as one that was lost. The first three floats
  // keep their defaults.
  for (int i = 3; i < params::kBlockFloats; ++i) block[i] = std::bit_cast<float>(0x7fc00000u | static_cast<std::uint32_t>(i));
  // Set after the NaN fill, so that the fill cannot overwrite it.
  block.header(params::Header::layoutVersion) = static_cast<float>(version);
  // The turn runs on across fields and tables, so neighbouring axes and fields get different
  // values and a mix-up between them is noticed.
  int turn = 0;
  for (const std::span<const params::FieldInfo> table :
       {params::AxisParameterFields(), params::LimitsHomingFields(), params::OtherSettingsFields(),
        params::PasswordSettingsFields()}) {
    for (const params::FieldInfo& info : table) {
      const std::vector<float> values = AwkwardValues(info);
      // With four axes the first per-axis decimal field takes values 0 to 3 and a decimal field
      // right after it takes 4 to 7. The save test expects maxSpeed X to show 1.23, which only the
      // first decimal value does, so reordering the lists or the tables can change that
      // expectation. The value list must not be empty, because its size is the divisor.
      for (int a = 0; a < (info.perAxis ? n : 1); ++a) block[info.slot.Index(n, a)] = values[static_cast<std::size_t>(turn++) % values.size()];
    }
  }
  // The alarm levels and the values below are set by hand because they are not part of the four
  // field tables. Negative zero stands for level 0 here, so its sign has to survive the save.
  for (int a = 0; a < n; ++a) block.servoAlarmLevel(n, a) = a % 2 == 0 ? 1.0f : -0.0f;
  // One value per axis, so n may be at most 6. The fourth is the U zero, which must stay within
  // its circle or the save is refused: 359.999 is inside, although it displays as 360.00.
  const float zeros[] = {12.3456789f, -1234.5678f, 40000.125f, 359.999f, -0.0f, 0.004f};
  for (int a = 0; a < n; ++a) block.axis(n, params::AxisArray::workpieceZero, a) = zeros[a];
  block.resetInputMask(n, 0) = -0.0f;
  block.resetInputMask(n, 1) = 0.0f;
  // 43690 has every second one of its 16 bits set, and the half is something that sixteen check
  // boxes cannot express. 65535 on the next line has all 16 set.
  block.resetInputMask(n, 2) = 43690.5f;
  block.resetInputMask(n, 3) = 65535.0f;
  return block;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Every test builds its own Rig, so nothing carries over between them. The
// order inside a test matters: flash is prepared before Link(), TickOn() brings up the screen, and
// ClearCalls() comes right before the action so that earlier traffic is not counted.
class ParameterDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void entryShowsTheBlockAndEditsSurviveTabsAndPasswordScreens() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    QVERIFY(dialog.isVisible());
    QLineEdit* speed = Entry(dialog.axisParameters()->fields(), "maxSpeed", 1);
    // A reference to the live block of the window, not a copy: it follows each reload.
    const params::ParameterBlock& block = rig.window->state().parameterBlock;
    QCOMPARE(speed->text(), QString::fromStdString(text::FormatNumber("%.2f", block.axis(6, params::AxisArray::maxSpeed, 1))));
    speed->setText(QStringLiteral("1234.00"));

    // From here on the flash reads are counted, so the read made on entry to screen 13 is left
    // out.
    rig.controller.ClearCalls();
    dialog.tabBar()->setCurrentIndex(1);
    rig.TickOn(17);
    dialog.tabBar()->setCurrentIndex(5);  // asks the controller for the password page
    rig.TickOn(25);
    QCOMPARE(ShownPage(dialog), static_cast<QWidget*>(dialog.passwordSettings()));
    dialog.tabBar()->setCurrentIndex(0);
    rig.TickOn(13);
    QCOMPARE(ShownPage(dialog), static_cast<QWidget*>(dialog.axisParameters()));
    QCOMPARE(speed->text(), QStringLiteral("1234.00"));
    // Neither the tab changes nor the moves between screens 13, 17 and 25 read the block again. A
    // reload there would overwrite the unsaved edit.
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, c::kBlockParameters), 0);

    // Back on the run screen the block is read again; the next entry shows
    // flash, the unsaved edit is gone.
    rig.TickOn(11);
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, c::kBlockParameters), 1);
    rig.TickOn(13);
    // The count is cumulative: one read for the return to screen 11 and a second for the new entry
    // to 13.
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashRead, c::kBlockParameters), 2);
    // Nothing was saved, so flash never held 1234.
    QVERIFY(speed->text() != QStringLiteral("1234.00"));
  }

  void tabChangesPostTheCommandsOfTheScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<int>>("posted");
    // From 13 the password tab only asks for its screen with 106.
    QTest::newRow("password tab on 13") << 13 << 5 << QList<int>{106};
    for (int s = 14; s <= 21; ++s) {
      // On screens 14 to 21 a 109 has to go out before the 106. The lists are compared in order,
      // so the reverse order fails too.
      QTest::newRow(qPrintable(QStringLiteral("password tab on %1").arg(s))) << s << 5 << QList<int>{109, 106};
      QTest::newRow(qPrintable(QStringLiteral("limits tab on %1").arg(s))) << s << 1 << QList<int>{};
    }
    // Leaving the password screen for another tab posts 109, whichever of these tabs is chosen.
    QTest::newRow("workpiece zero tab on 25") << 25 << 2 << QList<int>{109};
    QTest::newRow("first tab on 25") << 25 << 0 << QList<int>{109};
    QTest::newRow("limits tab on 13") << 13 << 1 << QList<int>{};
  }

  void tabChangesPostTheCommandsOfTheScreen() {
    QFETCH(int, screen);
    QFETCH(int, tab);
    QFETCH(QList<int>, posted);
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(screen);
    app::ParameterDialog& dialog = Dialog(rig);
    // Start from a tab other than the one selected.
    dialog.SelectTab(tab == 3 ? 4 : 3);
    // Cleared after SelectTab, so that only the change under test is counted.
    rig.controller.ClearCalls();
    dialog.tabBar()->setCurrentIndex(tab);
    // No tick runs between the tab change and this check, so the commands must go out within the
    // change itself.
    QCOMPARE(PostedCodes(rig), posted);
    // The password page never shows from a tab change; the others do.
    QCOMPARE(ShownPage(dialog), tab == 5 ? nullptr : dialog.page(tab));
  }

  void screen25ShowsThePasswordPageAloneAndItsTabPostsNothing() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(25);
    app::ParameterDialog& dialog = Dialog(rig);
    QCOMPARE(dialog.currentTab(), 5);
    QCOMPARE(ShownPage(dialog), static_cast<QWidget*>(dialog.passwordSettings()));
    rig.controller.ClearCalls();
    // The machine program is off, so the screen stays 25 after the 109 is posted. The next tab
    // change therefore still happens on 25.
    dialog.tabBar()->setCurrentIndex(2);
    QCOMPARE(PostedCodes(rig), QList<int>{109});
    dialog.tabBar()->setCurrentIndex(5);
    // The list still holds just the first 109: returning to the password tab on 25 adds no
    // command, and the page stays hidden because it is the arrival of screen 25 that shows it.
    QCOMPARE(PostedCodes(rig), QList<int>{109});
    QCOMPARE(ShownPage(dialog), nullptr);
  }

  void thePasswordPageDoesNotOutliveScreen25() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(25);
    app::ParameterDialog& dialog = Dialog(rig);
    // The controller leaves 25 for 13 by itself: the page goes.
    rig.TickOn(13);
    QVERIFY(dialog.passwordSettings()->isHidden());
    QCOMPARE(ShownPage(dialog), static_cast<QWidget*>(dialog.axisParameters()));
    QCOMPARE(dialog.currentTab(), 0);
    // Left from 25 and entered again with the parameter password only.
    rig.TickOn(25);
    rig.TickOn(11);
    rig.TickOn(13);
    // The password page must not come back on this entry, although it was the last page shown
    // before the dialog was left.
    QVERIFY(dialog.passwordSettings()->isHidden());
  }

  void exitAndTheUnlabeledButtonPostTheirCommands() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    rig.controller.ClearCalls();
    Dialog(rig).exitButton()->click();
    Dialog(rig).blankButton()->click();
    QCOMPARE(PostedCodes(rig), (QList<int>{15, 121}));
    QVERIFY(Dialog(rig).blankButton()->text().isEmpty());
    // With no text on the button, the accessible name is the only thing a screen reader can
    // announce.
    QVERIFY(!Dialog(rig).blankButton()->accessibleName().isEmpty());
  }

  void saveWritesTheEditsAtTheirIndicesThenPosts114() {
    // Five axes, because the per-axis arrays are packed by axis count: the indices below would
    // differ with six, so a fixed stride of 6 in the save would be caught.
    Rig rig(5);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    Entry(dialog.axisParameters()->fields(), "maxSpeed", 4)->setText(QStringLiteral("2500"));
    Entry(dialog.limitsHoming()->fields(), "softLimitPlus", 0)->setText(QStringLiteral("321.5"));
    dialog.limitsHoming()->fields().list("homingMode", 1)->setCurrentIndex(6);
    // Each mask holds 16 inputs, so input 33 is bit 1 of the third mask (33 - 32 = 1), which is
    // stored as 2.
    dialog.resetInputs()->box(33)->setChecked(true);
    dialog.workpieceZero()->zeroEntry(0)->setText(QStringLiteral("12.5"));
    // The password page has not been shown on screen 13, yet its fields belong to the same save.
    Entry(dialog.passwordSettings()->fields(), "programmerPassword")->setText(QStringLiteral("777"));
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    QVERIFY(rig.dialogs.shown.empty());
    const std::vector<float> flash = Flash(rig);
    QCOMPARE(flash.size(), std::size_t{200});
    QCOMPARE(flash[10], 2500.0f);   // maxSpeed A: 6 + 4
    QCOMPARE(flash[31], 321.5f);    // softLimitPlus X: 6 + 5 * 5
    QCOMPARE(flash[77], 6.0f);      // homingMode Y: 6 + 14 * 5 + 1
    QCOMPARE(flash[106], 2.0f);     // resetInputMask inputs 32 .. 47: 81 + 25
    QCOMPARE(flash[51], 12.5f);     // workpieceZero X: 6 + 9 * 5
    QCOMPARE(flash[5], 777.0f);
    QCOMPARE(PostedCodes(rig), QList<int>{114});
    // The write came first.
    const auto calls = rig.controller.Calls();
    QVERIFY(!calls.empty());
    // The save sends all 200 floats in a single write and does not read the block first. The 114
    // must follow the write, since it tells the controller about values that have to be in flash
    // by then.
    QCOMPARE(calls.front().kind, sim::CallKind::FlashWrite);
    QCOMPARE(calls.front().count, 200u);
  }

  // Every limited entry of every page shows a stored value whole, however
  // much longer than its typing limit, and the save gives the same float back.
  void everyLimitedEntryKeepsALongStoredValue() {
    Rig rig;
    // The dialog and its controls exist before the window is shown or linked, so the tables can be
    // walked first and the block built from them.
    app::ParameterDialog& dialog = Dialog(rig);
    const std::vector<const app::BoundFields*> tables = {
        &dialog.axisParameters()->fields(), &dialog.limitsHoming()->fields(), &dialog.otherSettings()->fields(),
        &dialog.passwordSettings()->fields()};
    struct Limited {
      QLineEdit* entry;
      int index;
      float value;
    };
    std::vector<Limited> limited;
    params::ParameterBlock block = params::MakeDefaultParameterBlock(6, 0, 0, 0);
    for (const app::BoundFields* table : tables) {
      const params::FieldForm& form = table->form();
      for (std::size_t f = 0; f < form.fields().size(); ++f) {
        const params::FieldInfo& info = form.fields()[f];
        // A maxLength of 0 means the entry has no typing limit.
        if (info.maxLength == 0) continue;
        QCOMPARE(info.kind, params::FieldKind::Decimal);
        for (int axis = 0; axis < (info.perAxis ? 6 : 1); ++axis) {
          // A value whose text passes the limit.
          float value = -1.5f;
          // Every step adds a digit, so the loop ends with the first text that is too long. With
          // "%.2f" and a limit of 8, -1500.00 still fits and -15000.00, at nine characters, is the
          // value used.
          while (text::FormatNumber(info.format, value).size() <= static_cast<std::size_t>(info.maxLength))
            value *= 10.0f;
          // The 6 here and in the axis loop must match the axis count of the default Rig, or the
          // values land at other indices than the dialog reads.
          const int index = info.slot.Index(6, axis);
          block[index] = value;
          auto* entry = qobject_cast<QLineEdit*>(table->control(static_cast<int>(f), axis));
          QVERIFY(entry != nullptr);
          // The limit set on the control must be the one in the field table, because the value
          // above was made too long by the table's figure.
          QCOMPARE(widgets::TypingLimit(entry), info.maxLength);
          limited.push_back({entry, index, value});
        }
      }
    }
    QVERIFY(!limited.empty());
    // The entries above are every limited entry of the dialog.
    for (QLineEdit* entry : dialog.findChildren<QLineEdit*>()) {
      if (widgets::TypingLimit(entry) == 0) continue;
      bool listed = false;
      for (const Limited& l : limited) listed = listed || l.entry == entry;
      QVERIFY2(listed, qPrintable(entry->accessibleName()));
    }
    WriteFlash(rig, block);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    // The limit applies to typing and must not cut a loaded value. A cut text would also be what
    // the save parses if the entry counted as edited.
    for (const Limited& l : limited) QVERIFY2(l.entry->text().size() > widgets::TypingLimit(l.entry), qPrintable(l.entry->text()));
    dialog.saveButton()->click();
    QVERIFY(rig.dialogs.shown.empty());
    const std::vector<float> flash = Flash(rig);
    QCOMPARE(flash.size(), std::size_t{200});
    for (const Limited& l : limited) QCOMPARE(flash[static_cast<std::size_t>(l.index)], l.value);
  }

  // Opening the dialog and saving with nothing changed writes back the very
  // block that was read, whatever the displays round.
  void aSaveWithNothingChangedWritesTheBlockAsItWasRead_data() {
    QTest::addColumn<int>("axes");
    QTest::addColumn<int>("version");
    // The axis count moves the indices and the layout version decides which fields are shown, so
    // fields hidden in an older layout are checked for surviving the save too.
    QTest::newRow("four axes, layout 104") << 4 << 104;
    QTest::newRow("five axes, layout 101") << 5 << 101;
    QTest::newRow("six axes, layout 102") << 6 << 102;
    QTest::newRow("six axes, layout 104") << 6 << 104;
  }

  void aSaveWithNothingChangedWritesTheBlockAsItWasRead() {
    QFETCH(int, axes);
    QFETCH(int, version);
    Rig rig(axes);
    const params::ParameterBlock block = AwkwardBlock(axes, version);
    WriteFlash(rig, block);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    // The displays round as they are meant to.
    QCOMPARE(dialog.workpieceZero()->zeroEntry(0)->text(), QStringLiteral("12.35"));
    QCOMPARE(dialog.workpieceZero()->zeroEntry(3)->text(), QStringLiteral("360.00"));
    QCOMPARE(Entry(dialog.axisParameters()->fields(), "maxSpeed", 0)->text(), QStringLiteral("1.23"));
    // Every tab once, as an operator looking through them would.
    for (int tab : {1, 2, 3, 4, 0}) dialog.tabBar()->setCurrentIndex(tab);
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    // Comparing the texts, not just the count, makes a failure print the message that appeared.
    QCOMPARE(rig.dialogs.Texts(), QStringList{});
    QCOMPARE(PostedCodes(rig), QList<int>{c::kCmdParametersSaved});
    const QString difference = FirstDifference(Flash(rig), block);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }

  // An edited entry stores its text, and "載入" gives the coordinates also to
  // an entry whose loaded text they repeat.
  void editedAndTakenEntriesStoreWhatTheyShow() {
    Rig rig(4);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(4, 0, 0, 0);
    block.axis(4, params::AxisArray::workpieceZero, 0) = 12.3456789f;
    block.axis(4, params::AxisArray::maxSpeed, 0) = 1.23456f;
    block.axis(4, params::AxisArray::maxSpeed, 1) = 2.34567f;
    WriteFlash(rig, block);
    rig.controller.SetFloat(c::kFloatMachineCoordinates, 12.35f);  // X shows 12.35, the loaded text
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    QCOMPARE(dialog.workpieceZero()->zeroEntry(0)->text(), QStringLiteral("12.35"));
    QLineEdit* speedX = Entry(dialog.axisParameters()->fields(), "maxSpeed", 0);
    QLineEdit* speedY = Entry(dialog.axisParameters()->fields(), "maxSpeed", 1);
    // Real key presses are used, so the edit takes the same path as an operator's typing.
    QTest::keyClick(speedX, Qt::Key_End);
    QTest::keyClicks(speedX, QStringLiteral("5"));  // 1.235
    // Typed away and back: the entry shows its loaded text again.
    QTest::keyClick(speedY, Qt::Key_End);
    // 2.35 becomes 2.3 and then 2.35 again. As the text equals the loaded one, the stored 2.34567
    // must be kept.
    QTest::keyClick(speedY, Qt::Key_Backspace);
    QTest::keyClicks(speedY, QStringLiteral("5"));
    QCOMPARE(speedY->text(), QStringLiteral("2.35"));
    dialog.tabBar()->setCurrentIndex(2);
    // Unlike text typed back, taking the coordinates is a deliberate new value: the entry reads
    // 12.35 before and after, but the save must now store 12.35 and not 12.3456789.
    dialog.workpieceZero()->takeButton()->click();
    QCOMPARE(dialog.workpieceZero()->zeroEntry(0)->text(), QStringLiteral("12.35"));
    dialog.saveButton()->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{});
    const std::vector<float> flash = Flash(rig);
    QCOMPARE(flash[static_cast<std::size_t>(params::AxisArrayIndex(4, params::AxisArray::maxSpeed, 0))], 1.235f);
    // Compared by bits because QCOMPARE on floats accepts small differences.
    QCOMPARE(Bits(flash[static_cast<std::size_t>(params::AxisArrayIndex(4, params::AxisArray::maxSpeed, 1))]), Bits(2.34567f));
    QCOMPARE(flash[static_cast<std::size_t>(params::AxisArrayIndex(4, params::AxisArray::workpieceZero, 0))], 12.35f);
  }

  // "定位" right after the entry sends the stored zeros, not their displays.
  void positioningSendsTheZerosAsStored() {
    Rig rig(4);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(4, 0, 0, 0);
    block.axis(4, params::AxisArray::workpieceZero, 0) = 12.3456789f;
    block.axis(4, params::AxisArray::workpieceZero, 3) = 359.999f;
    WriteFlash(rig, block);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::WorkpieceZeroPage& page = *Dialog(rig).workpieceZero();
    rig.controller.ClearCalls();
    page.positionButton()->click();
    QCOMPARE(Bits(rig.controller.Float(c::kFloatWorkpieceZero)), Bits(12.3456789f));
    // Each float takes two addresses, so the U axis, number 3, is at offset 6.
    QCOMPARE(Bits(rig.controller.Float(c::kFloatWorkpieceZero + 6)), Bits(359.999f));
    QCOMPARE(PostedCodes(rig), QList<int>{c::kCmdWorkpieceZeroMove});
  }

  void aFailedSavePostsNothing() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    const std::vector<float> before = Flash(rig);
    Entry(Dialog(rig).axisParameters()->fields(), "maxSpeed", 0)->setText(QStringLiteral("42"));
    sim::Fault fault;
    fault.kind = sim::CallKind::FlashWrite;
    fault.status = link::ERR_TIMEOUT;
    // The fault makes the flash write of the save return a timeout.
    rig.controller.AddFault(fault);
    rig.controller.ClearCalls();
    Dialog(rig).saveButton()->click();
    QCOMPARE(PostedCodes(rig), QList<int>{});
    QVERIFY(rig.dialogs.shown.empty());
    // Flash is untouched, and with no 114 posted the controller is not told of a save that did not
    // happen.
    QVERIFY(Flash(rig) == before);
    // The block in memory keeps what was stored.
    QCOMPARE(rig.window->state().parameterBlock.axis(6, params::AxisArray::maxSpeed, 0), 42.0f);
  }

  void aUWorkpieceZeroOutsideTheCircleStoresNothing() {
    Rig rig(4);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(4, 0, 0, 0);
    block.axis(4, params::AxisArray::workpieceZero, 3) = 400.0f;
    WriteFlash(rig, block);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    QCOMPARE(dialog.workpieceZero()->zeroEntry(3)->text(), QStringLiteral("400.00"));
    Entry(dialog.axisParameters()->fields(), "maxSpeed", 0)->setText(QStringLiteral("42"));
    // A real copy this time, because the live block is compared with it after the refused save.
    const params::ParameterBlock inMemory = rig.window->state().parameterBlock;
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("U軸工件點值不能超過0~360度!")});
    QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("提示"));
    // The U check comes before any entry is stored, so even the valid speed of 42 on another page
    // does not reach the block in memory.
    QVERIFY(rig.window->state().parameterBlock == inMemory);
    QCOMPARE(rig.ReadsOf(sim::CallKind::FlashWrite, c::kBlockParameters), 0);
    QCOMPARE(PostedCodes(rig), QList<int>{});
  }

  void typingAUZeroOfThreeSixtyIsTakenBack() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    dialog.tabBar()->setCurrentIndex(2);
    QLineEdit* u = dialog.workpieceZero()->zeroEntry(3);
    u->clear();
    // The keys arrive one at a time: 3 and 36 are accepted, 360 is refused with one message, and
    // the last digit is removed. The upper bound itself is thus already outside the range for
    // typing.
    QTest::keyClicks(u, QStringLiteral("360"));
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("U軸工件累點值不能超過0~360度!")});
    QCOMPARE(u->text(), QStringLiteral("36"));
    u->clear();
    QVERIFY(u->text().isEmpty());  // an empty entry counts as 0
    QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
  }

  void refusedEntriesAreToldAndTheSaveGoesOn() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    Entry(dialog.otherSettings()->fields(), "headCount")->setText(QStringLiteral("5000"));
    Entry(dialog.otherSettings()->fields(), "wireBreakPort")->setText(QStringLiteral("7"));
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("頭  數：請輸入一個介於 0 和 1000 之間的整數。")});
    // A refused field does not stop the save. It is left out and keeps its stored value, here a
    // headCount of 1, while the valid 7 next to it is written.
    QCOMPARE(PostedCodes(rig), QList<int>{114});
    QCOMPARE(Flash(rig)[static_cast<std::size_t>(params::ScalarIndex(6, params::Scalar::wireBreakPort))], 7.0f);
    QCOMPARE(Flash(rig)[static_cast<std::size_t>(params::ScalarIndex(6, params::Scalar::headCount))], 1.0f);
  }

  void anEntryBeyondTheFloatRangeIsToldAndKeepsItsBlockValue() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    const std::size_t maxSpeedX = static_cast<std::size_t>(params::AxisArrayIndex(6, params::AxisArray::maxSpeed, 0));
    const std::size_t zeroY = static_cast<std::size_t>(params::AxisArrayIndex(6, params::AxisArray::workpieceZero, 1));
    const std::vector<float> before = Flash(rig);
    // The largest float is about 3.4e38, so 1e39 is a valid number that a float cannot hold. 1.5e3
    // shows that exponent notation as such is accepted.
    Entry(dialog.axisParameters()->fields(), "maxSpeed", 0)->setText(QStringLiteral("1e39"));
    Entry(dialog.axisParameters()->fields(), "maxSpeed", 1)->setText(QStringLiteral("1.5e3"));
    dialog.workpieceZero()->zeroEntry(1)->setText(QStringLiteral("-1e39"));
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    // One message per refused entry, with the axis page ahead of the workpiece zero page.
    QCOMPARE(rig.dialogs.Texts(), (QStringList{QStringLiteral("X.左右軸 最高速度(轉/分)：數值超出範圍。"),
                                               QStringLiteral("Y(mm)：數值超出範圍。")}));
    QCOMPARE(PostedCodes(rig), QList<int>{114});
    const std::vector<float> flash = Flash(rig);
    QCOMPARE(flash[maxSpeedX], before[maxSpeedX]);
    QCOMPARE(flash[maxSpeedX + 1], 1500.0f);
    QCOMPARE(flash[zeroY], before[zeroY]);
  }

  void workpieceZeroPositioningRefusesANumberBeyondTheFloatRange() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    dialog.workpieceZero()->zeroEntry(2)->setText(QStringLiteral("4e38"));
    rig.controller.ClearCalls();
    dialog.workpieceZero()->positionButton()->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("Z(mm)：數值超出範圍。")});
    // A single bad zero stops the whole move: no command goes out, not even for the other axes.
    QCOMPARE(PostedCodes(rig), QList<int>{});
    dialog.workpieceZero()->zeroEntry(2)->setText(QStringLiteral("2.5e1"));
    dialog.workpieceZero()->positionButton()->click();
    // Z is axis 2, so its float is at offset 4. The corrected entry is sent without leaving the
    // page.
    QCOMPARE(rig.controller.Float(c::kFloatWorkpieceZero + 4), 25.0f);
    QCOMPARE(PostedCodes(rig), QList<int>{c::kCmdWorkpieceZeroMove});
  }

  void workpieceZeroButtonsAndJogBits() {
    Rig rig(5);
    rig.window->show();
    QVERIFY(rig.Link());
    const float coordinates[5] = {1.0f, 2.5f, -3.0f, 12.34f, 7.0f};
    // The coordinates are also two addresses apart per axis.
    for (int a = 0; a < 5; ++a) rig.controller.SetFloat(c::kFloatMachineCoordinates + 2 * a, coordinates[a]);
    rig.controller.SetRegister(c::kRegTeachSpeed, 3);
    rig.TickOn(13);
    app::WorkpieceZeroPage& page = *Dialog(rig).workpieceZero();
    QCOMPARE(page.machineCoordinates()->field(3)->text(), QStringLiteral("12.3"));
    // The register counts speeds from 1 and the list from 0, so 3 selects position 2.
    QCOMPARE(page.teachSpeed()->currentIndex(), 2);

    page.takeButton()->click();
    // U is shown with one decimal and the other axes with two. The button takes over what the
    // field shows, so U becomes 12.3 and not the 12.34 held by the controller, and 12.3 is also
    // what positioning sends below.
    QCOMPARE(page.zeroEntry(3)->text(), QStringLiteral("12.3"));
    QCOMPARE(page.zeroEntry(1)->text(), QStringLiteral("2.50"));

    rig.controller.ClearCalls();
    page.positionButton()->click();
    QCOMPARE(rig.controller.Float(174), 12.3f);
    QCOMPARE(rig.controller.Float(176), 7.0f);
    QCOMPARE(rig.controller.Float(178), 0.0f);  // no B axis: a defined 0
    page.stopButton()->click();
    page.resetButton()->click();
    QCOMPARE(PostedCodes(rig), (QList<int>{112, 4, 1}));

    // The page must be the current tab from here on, as isVisible() is false for a child of a
    // hidden page.
    Dialog(rig).tabBar()->setCurrentIndex(2);
    widgets::JogButton* right = page.jogPad()->button(0, widgets::JogArrow::Right);
    QVERIFY(right->isVisible());
    QVERIFY(!page.jogPad()->button(5, widgets::JogArrow::Left)->isVisible());
    QTest::mousePress(right, Qt::LeftButton);
    QVERIFY(rig.controller.Bit(304));
    QTest::mouseRelease(right, Qt::LeftButton);
    QVERIFY(!rig.controller.Bit(304));
    // A held button lets go when another tab hides the page.
    QTest::mousePress(right, Qt::LeftButton);
    QVERIFY(rig.controller.Bit(304));
    // The mouse button is still down at this point. If hiding the page did not release the jog
    // button, bit 304 would stay set and the controller would go on seeing a jog request.
    Dialog(rig).tabBar()->setCurrentIndex(0);
    QVERIFY(!rig.controller.Bit(304));
  }

  void fourAxesHideTheARowsAndBRowsOnEveryPage() {
    Rig rig(4);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    // The row labels "A.擴展軸" (1138), "B.擴展軸" (1139) and the zero labels 1045, 1046.
    for (int tab : {0, 1, 2}) {
      // Each tab is selected first, since on a hidden page every label is invisible and the check
      // would pass without proving anything.
      dialog.tabBar()->setCurrentIndex(tab);
      for (const char* id : {"1138", "1139", "1045", "1046"}) {
        // The object name is the label's number. A page without that label gives an empty list and
        // is passed over.
        for (QLabel* label : dialog.page(tab)->findChildren<QLabel*>(QString::fromLatin1(id))) {
          QVERIFY2(!label->isVisible(), qPrintable(QStringLiteral("tab %1 label %2").arg(tab).arg(id)));
        }
      }
    }
    dialog.tabBar()->setCurrentIndex(0);
    // The U row is the counter-check: it must be visible, which shows that the page is up and that
    // only the rows past the fourth axis are hidden.
    QVERIFY(Entry(dialog.axisParameters()->fields(), "maxSpeed", 3)->isVisible());
    QVERIFY(!Entry(dialog.axisParameters()->fields(), "maxSpeed", 4)->isVisible());
    QVERIFY(!Entry(dialog.axisParameters()->fields(), "lead", 5)->isVisible());
    dialog.tabBar()->setCurrentIndex(1);
    QVERIFY(!dialog.limitsHoming()->fields().list("homingMode", 4)->isVisible());
    dialog.tabBar()->setCurrentIndex(2);
    QVERIFY(!dialog.workpieceZero()->zeroEntry(4)->isVisible());
    QVERIFY(!dialog.workpieceZero()->jogPad()->button(4, widgets::JogArrow::Right)->isVisible());
    QVERIFY(dialog.workpieceZero()->jogPad()->button(3, widgets::JogArrow::Right)->isVisible());
  }

  void otherSettingsRowsFollowTheSwitchAndTheVersion() {
    Rig rig(4);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(4, 0, 0, 0);
    // Layout 101 lacks the rows labelled 1417 and 1436, which must therefore stay hidden.
    block.header(params::Header::layoutVersion) = 101;
    WriteFlash(rig, block);
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    dialog.tabBar()->setCurrentIndex(4);
    app::OtherSettingsPage& page = *dialog.otherSettings();
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("1417"))->isVisible());
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("1436"))->isVisible());
    QVERIFY(page.findChild<QLabel*>(QStringLiteral("1375"))->isVisible());
    QVERIFY(!page.parallelLevel(0)->isVisible());
    // The switch swaps the single setting 1375 for one level list per axis. Lists for axes 4 and 5
    // stay hidden on a four-axis machine even then.
    page.fields().list("parallelServoAlarm")->setCurrentIndex(1);
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("1375"))->isVisible());
    for (int a = 0; a < 4; ++a) QVERIFY(page.parallelLevel(a)->isVisible());
    QVERIFY(!page.parallelLevel(4)->isVisible());
    QVERIFY(!page.parallelLevel(5)->isVisible());
    page.parallelLevel(2)->setCurrentIndex(1);  // "低電平有效"
    rig.controller.ClearCalls();
    dialog.saveButton()->click();
    const std::vector<float> flash = Flash(rig);
    // The list runs opposite to the stored value: position 1 is saved as 0. Axis 1 was not touched
    // and keeps its 1.
    QCOMPARE(flash[static_cast<std::size_t>(params::ServoAlarmLevelIndex(4, 2))], 0.0f);
    QCOMPARE(flash[static_cast<std::size_t>(params::ServoAlarmLevelIndex(4, 1))], 1.0f);
    // The fields of later layouts stay as they were.
    for (params::Tail t : {params::Tail::lowAirPort, params::Tail::inProcessResetMode}) {
      // These rows could not be seen or edited in layout 101, so the save must pass their floats
      // through and not replace them with what a hidden control holds.
      QCOMPARE(flash[static_cast<std::size_t>(params::TailIndex(4, t))], block.tail(4, t));
    }
  }

  void everyFieldIsNamedForTheAccessibilityTree() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.TickOn(13);
    app::ParameterDialog& dialog = Dialog(rig);
    // Qt gives a field the text of a label that has it as buddy, so either such a label or an
    // accessible name of its own is enough.
    QSet<QWidget*> buddies;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() != nullptr) buddies.insert(label->buddy());
    }
    int fields = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
      if (qobject_cast<QLineEdit*>(w) == nullptr && qobject_cast<QComboBox*>(w) == nullptr) continue;
      ++fields;
      const bool named = buddies.contains(w) || !w->accessibleName().isEmpty();
      QVERIFY2(named, qPrintable(w->objectName()));
    }
    // Guards against an empty success: if the search found few or no fields, the loop above would
    // pass without checking much.
    QVERIFY(fields > 100);
    // Labelled single fields carry their label as buddy.
    for (const char* label : {"頭  數", "不到位檢測時間", "高速", "移動步序參考速度", "程序員編輯密碼", "X(mm):", "示教速度:"}) {
      bool found = false;
      for (QLabel* l : dialog.findChildren<QLabel*>()) {
        // Several labels may carry the same text; one of them with a buddy is enough.
        if (l->text() == QString::fromUtf8(label) && l->buddy() != nullptr) found = true;
      }
      QVERIFY2(found, label);
    }
  }
};

// Creates the QApplication the widgets need and runs the slots. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ParameterDialogTest)
#include "parameter_dialog_test.moc"
