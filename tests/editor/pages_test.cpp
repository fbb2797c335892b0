// The twenty instruction pages: a record loaded and built back is the same
// record float for float, the defaults, the layout rules, the field checks
// and the pages' own buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/pages/io_pages.h"
#include "editor/pages/logic_pages.h"
#include "editor/pages/motion_pages.h"
#include "editor/pages/radio_group.h"
#include "link/contract.h"
#include "page_rig.h"
#include "io/io_name_table.h"
#include "tests/support/records.h"
#include "text/gbk.h"
#include "io/ui/io_selector.h"
#include "widgets/typing_limit.h"

using namespace tolmek;
using editor::InstructionPage;
using program::InstructionRecord;
using testing::InstructionPagesRig;

// Exercises the instruction pages through their own widgets, against a simulated controller and
// scripted dialogs. A test builds an InstructionPagesRig, fills a page by LoadPage, ResetPage or
// direct edits, then compares the rebuilt record, the field texts, the visible controls or the
// calls that reached the controller. BuildRecord reads the widgets back, so text formatting and
// the mapping between list positions and IO numbers are part of what a round trip proves. Open
// applies what depends on the surroundings, such as axis count, IO names and the editor lock, so
// tests change those first. The metatype lets whole records travel through QTest's data tables.
Q_DECLARE_METATYPE(tolmek::program::InstructionRecord)

namespace {

using testing::Rec;

// Nine significant digits are enough to tell any two different floats apart, so two records that
// compare unequal because of a last-bit difference also print differently in the failure text.
QString Show(const InstructionRecord& r) {
  QStringList parts;
  for (float f : r.fields) parts << QString::number(static_cast<double>(f), 'g', 9);
  return parts.join(' ');
}

// A macro rather than a function because QFAIL returns from the function it stands in: here it
// ends the test itself, whereas inside a helper the test would carry on. The copies evaluate each
// argument once, so BuildRecord is not run again for the message.
#define COMPARE_RECORD(actual, expected)                                                    \
  do {                                                                                      \
    const InstructionRecord a_ = (actual);                                                  \
    const InstructionRecord e_ = (expected);                                                \
    if (!(a_ == e_)) QFAIL(qPrintable(QStringLiteral("got  %1\nwant %2").arg(Show(a_), Show(e_)))); \
  } while (0)

// Looks a control up by its object name, a number kept as text, among the page's children at any
// depth. Names repeat across pages ("1311" is an angle field on the wind page and a button on the
// wrap pin page), so the page passed in and the widget type W both matter.
template <typename W>
W* Find(QWidget* page, const char* id) {
  W* w = page->findChild<W*>(QString::fromLatin1(id));
  // qFatal ends the whole test program, so callers can use the result without a null check.
  if (w == nullptr) qFatal("no control %s", id);
  return w;
}

// Typing into a field as the operator does (textEdited fires).
void Type(QLineEdit* field, const QString& text) {
  // setText would replace the text without textEdited. Here the keys arrive one at a time, so
  // typing "40" passes through "4" and anything connected to the field reacts to that intermediate
  // text as well.
  field->selectAll();
  field->del();
  QTest::keyClicks(field, text);
}

}  // namespace

// QTest runs the private slots in order, and a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. Each run builds its own rig, so neither page
// contents nor controller registers carry over between rows or tests.
class PagesTest : public QObject {
  Q_OBJECT
 private slots:
  // Every type: a record as the page writes it comes back float for float.
  void loadThenBuildGivesTheSameRecord_data() {
    // The values keep to the decimals their fields display, because the record is rebuilt from the
    // text: a coordinate of 1.23456 would come back as 1.235. Type 13 has no row. The axes column
    // matters for types 1 and 16, whose A and B are stored as 0 when the machine lacks those axes.
    QTest::addColumn<InstructionRecord>("record");
    QTest::addColumn<int>("axes");
    // The seventh value is the axis mask, with X at 0x8000, Y 0x4000, Z 0x2000, U 0x1000, A 0x800
    // and B 0x400. X, Y and Z together give 0xE000, and the six axes give 0xFC00.
    QTest::newRow("move XYZ") << Rec(1, {1.5f, -2.25f, 300.125f, 0, 55.5f, 0, 0xE000, 0, 0}) << 6;
    QTest::newRow("move U counter-clockwise") << Rec(1, {0, 0, 0, 90.5f, 30, 1, 0x1000, 0, 0}) << 4;
    QTest::newRow("move U clockwise with A B") << Rec(1, {1, 2, 3, 359.9f, 100, -1, 0xFC00, 12.345f, -6.5f}) << 6;
    QTest::newRow("move A on five axes") << Rec(1, {0, 0, 0, 0, 10, 0, 0x800, 4.5f, 0}) << 5;
    QTest::newRow("wait input names and -1") << Rec(2, {0, 23, 32, 95, -1}) << 6;
    QTest::newRow("wait input 111") << Rec(2, {111, -1, -1, -1, 40}) << 6;
    // The last value packs two whole angles as first * 1000 + second, so 90045 is 90 and 45. Even
    // the largest, 360360, is small enough for a float to hold exactly.
    QTest::newRow("wind width first with angles") << Rec(3, {1234.5f, 0.1234f, 45.5f, 75.125f, 1, 0, 12.5f, 0.05f, 0.125f, 90045}) << 6;
    QTest::newRow("wind equal stacking") << Rec(3, {100, 1, 0, 50, 0, 1, 20, 0.02f, 0.02f, 360360}) << 6;
    QTest::newRow("wind unequal stacking") << Rec(3, {3.5f, 0.05f, 180, 12, 1, 2, 7, 1.5f, 2, 0}) << 6;
    QTest::newRow("wrap pin vertical counter-clockwise") << Rec(4, {5, 0.5f, 12.5f, 40, 1, 1, 10.125f, -20.5f, 3}) << 6;
    QTest::newRow("wrap pin default shape") << Rec(4, {3, 0, 0, 30, 0, 0, 0, 0, 0}) << 6;
    // An output slot stores number * 10 plus 1 for on or 0 for off: 31 is output 3 on, 30 the same
    // output off, 331 output 33 on. For "-1" the state is subtracted instead, giving -11 for on
    // and -10 for off.
    QTest::newRow("output five slots") << Rec(5, {31, 30, -11, -10, 331, 0.5f, 1.25f, 0, 10, 99.99f}) << 6;
    QTest::newRow("output 0 on and 7 off") << Rec(5, {1, 70, 1111, -10, -10, 0, 0, 0, 0, 0}) << 6;
    QTest::newRow("set variable direct") << Rec(6, {0, -1, 0, 7}) << 6;
    QTest::newRow("set variable arithmetic") << Rec(6, {2, 5, 2, 1.5f}) << 6;
    QTest::newRow("set variable huge value") << Rec(6, {9, -1, 0, 1e+06f}) << 6;
    QTest::newRow("set variable negative divide") << Rec(6, {3, 0, 3, -0.125f}) << 6;
    QTest::newRow("pause on") << Rec(7, {1}) << 6;
    QTest::newRow("pause off") << Rec(7, {0}) << 6;
    QTest::newRow("delay") << Rec(8, {2.75f}) << 6;
    QTest::newRow("spindle position") << Rec(9, {-720.25f, 80.5f}) << 6;
    QTest::newRow("loop") << Rec(10, {3, 9999}) << 6;
    QTest::newRow("jump unconditional") << Rec(11, {0, 17, 0, 0, 0}) << 6;
    QTest::newRow("jump variable") << Rec(11, {1, 4, 9, -2.5f, 5}) << 6;
    QTest::newRow("jump input high") << Rec(11, {2, 7, 40, 1, 0}) << 6;
    QTest::newRow("jump input 23 low") << Rec(11, {2, 1, 23, 0, 0}) << 6;
    QTest::newRow("jump input 94") << Rec(11, {2, 2, 94, 1, 0}) << 6;
    QTest::newRow("sync run") << Rec(12, {4, 9}) << 6;
    QTest::newRow("wire break low") << Rec(14, {45, 1}) << 6;
    QTest::newRow("wire break no input") << Rec(14, {-1, 0}) << 6;
    // This type keeps the output number and its state in separate values, so 33 here is simply
    // output 33, unlike the packed numbers of type 5.
    QTest::newRow("single output") << Rec(15, {33, 1, 0.25f, 95}) << 6;
    QTest::newRow("single output no input") << Rec(15, {-1, 0, 0, -1}) << 6;
    QTest::newRow("move AB") << Rec(16, {-3.5f, 12, 25, 0, 0xC00}) << 6;
    QTest::newRow("move A only on five axes") << Rec(16, {7.25f, 0, 25, 0, 0x800}) << 5;
    QTest::newRow("call file") << Rec(17, {99}) << 6;
    QTest::newRow("end") << Rec(18, {}) << 6;
    QTest::newRow("tape check on falling") << Rec(19, {1, 1, 2, 0}) << 6;
    QTest::newRow("tape check off") << Rec(19, {0, 100, 0, 5}) << 6;
    QTest::newRow("tape check all channels") << Rec(19, {0, 65535, 1, 65535}) << 6;
    QTest::newRow("move output") << Rec(20, {120.5f, 60.25f, 40, 1, 70, 0.25f}) << 6;
    QTest::newRow("move output no output") << Rec(20, {0, 0, -1, 0, 50, 0.1f}) << 6;
  }
  // Open comes before LoadPage so that the axis layout for the given count is in place when the
  // record is loaded and read back. CheckFields must also accept what LoadPage wrote, otherwise a
  // stored step could not be confirmed again unchanged.
  void loadThenBuildGivesTheSameRecord() {
    QFETCH(InstructionRecord, record);
    QFETCH(int, axes);
    InstructionPagesRig rig(axes);
    InstructionPage* page = rig.pages->OfType(static_cast<int>(record.type()));
    QVERIFY(page != nullptr);
    page->Open();
    page->LoadPage(record);
    QVERIFY(!page->CheckFields());
    COMPARE_RECORD(page->BuildRecord(), record);
  }

  // These are the records of an untouched new step. Three are easy to miss: sync run takes both of
  // its lines from the program's step count, single output starts with input 0 rather than -1, and
  // move starts with an empty axis mask, so no axis is ticked.
  void resetGivesTheDefaults_data() {
    QTest::addColumn<InstructionRecord>("expected");
    QTest::newRow("move") << Rec(1, {0, 0, 0, 0, 30, 0, 0, 0, 0});
    QTest::newRow("wait input") << Rec(2, {-1, -1, -1, -1, -1});
    QTest::newRow("wind") << Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 0});
    QTest::newRow("wrap pin") << Rec(4, {3, 0, 0, 30, 0, 0, 0, 0, 0});
    QTest::newRow("output") << Rec(5, {-10, -10, -10, -10, -10, 0, 0, 0, 0, 0});
    QTest::newRow("set variable") << Rec(6, {0, -1, 0, 0});
    QTest::newRow("pause") << Rec(7, {1});
    QTest::newRow("delay") << Rec(8, {0});
    QTest::newRow("spindle position") << Rec(9, {0, 10});
    QTest::newRow("loop") << Rec(10, {1, 1});
    QTest::newRow("jump") << Rec(11, {0, 1, 0, 0, 0});
    QTest::newRow("sync run at the step count") << Rec(12, {25, 25});
    QTest::newRow("wire break") << Rec(14, {-1, 0});
    QTest::newRow("single output on input 0") << Rec(15, {-1, 0, 0, 0});
    QTest::newRow("move AB") << Rec(16, {0, 0, 50, 0, 0});
    QTest::newRow("call file") << Rec(17, {1});
    QTest::newRow("end") << Rec(18, {});
    QTest::newRow("tape check") << Rec(19, {1, 1, 0, 0});
    QTest::newRow("move output") << Rec(20, {0, 0, -1, 0, 50, 0.1f});
  }
  // The step count is set after the rig has built its pages, which shows that sync run picks it up
  // at reset or opening and not at construction.
  void resetGivesTheDefaults() {
    QFETCH(InstructionRecord, expected);
    InstructionPagesRig rig;
    rig.state->currentProgram.stepCount = 25;
    InstructionPage* page = rig.pages->OfType(static_cast<int>(expected.type()));
    // Values left from an earlier step are gone after the reset.
    page->LoadPage(Rec(static_cast<int>(expected.type()), {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
    // Here the reset comes before Open, the reverse of loading a step into an open page. Open must
    // therefore leave the freshly reset values alone.
    page->ResetPage();
    page->Open();
    COMPARE_RECORD(page->BuildRecord(), expected);
  }

  // Checks the texts and not the record, since "0", "0.0" and "0.000" all build the same float.
  // The number of decimals differs by field: three for X, one for U, four for the wire diameter,
  // two for the layer value.
  void resetShowsTheDefaultTexts() {
    InstructionPagesRig rig;
    auto* move = rig.pages->move();
    move->ResetPage();
    QCOMPARE(move->field(0)->text(), QStringLiteral("0.000"));
    QCOMPARE(move->field(3)->text(), QStringLiteral("0.0"));
    QCOMPARE(move->speed()->text(), QStringLiteral("30.000"));
    auto* wind = rig.pages->wind();
    wind->ResetPage();
    QCOMPARE(wind->wireDiameter()->text(), QStringLiteral("1.0000"));
    QCOMPARE(wind->layerValue()->text(), QStringLiteral("10.00"));
    QCOMPARE(wind->accelTime()->text(), QStringLiteral("0.020"));
    QCOMPARE(rig.pages->moveOutput()->rampTime()->text(), QStringLiteral("0.100"));
    QCOMPARE(rig.pages->spindlePosition()->speed()->text(), QStringLiteral("10.00"));
    QCOMPARE(rig.pages->wrapPin()->turns()->text(), QStringLiteral("3"));
    QCOMPARE(rig.pages->output()->output(0)->numberBox()->text(), QStringLiteral("-1"));
    QCOMPARE(rig.pages->singleOutput()->input()->numberBox()->text(), QStringLiteral("0"));
  }

  // Every field check and its prompt; a field that accepts gives none.
  void fieldChecks_data() {
    // The field column is an object name and has meaning only together with the type: "1297" is
    // the loop start on type 10 and the sync start on type 12. An empty message marks a text that
    // must be accepted.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString angles = QStringLiteral("請輸入一個介於 0 和 360 之間的整數。");
    const QString whole = QStringLiteral("請輸入一個不小於 0 的整數。");
    const QString number = QStringLiteral("請輸入一個數字。");
    // The limits belong to the range, so 360 passes and 361 fails. A decimal such as "1.5" and an
    // empty field get the same prompt as a number out of range.
    QTest::newRow("idle angle 360") << 3 << "1311" << "360" << QString();
    QTest::newRow("idle angle 361") << 3 << "1311" << "361" << angles;
    QTest::newRow("idle angle -1") << 3 << "1311" << "-1" << angles;
    QTest::newRow("idle angle 1.5") << 3 << "1311" << "1.5" << angles;
    QTest::newRow("idle angle empty") << 3 << "1311" << "" << angles;
    QTest::newRow("chamfer 0") << 3 << "1312" << "0" << QString();
    QTest::newRow("chamfer abc") << 3 << "1312" << "abc" << angles;
    QTest::newRow("chamfer 400") << 3 << "1312" << "400" << angles;
    QTest::newRow("turns 12") << 4 << "1315" << "12" << QString();
    QTest::newRow("turns 2.5") << 4 << "1315" << "2.5" << whole;
    QTest::newRow("turns -3") << 4 << "1315" << "-3" << whole;
    QTest::newRow("loop start 999") << 10 << "1297" << "999" << QString();
    QTest::newRow("loop start 1000") << 10 << "1297" << "1000" << QStringLiteral("請輸入一個介於 0 和 999 之間的整數。");
    QTest::newRow("loop count 10000") << 10 << "1298" << "10000" << QStringLiteral("請輸入一個介於 0 和 9999 之間的整數。");
    QTest::newRow("loop count x") << 10 << "1298" << "x" << QStringLiteral("請輸入一個介於 0 和 9999 之間的整數。");
    QTest::newRow("file id 99") << 17 << "1470" << "99" << QString();
    QTest::newRow("file id 0") << 17 << "1470" << "0" << QStringLiteral("請輸入一個介於 1 和 99 之間的整數。");
    QTest::newRow("file id 100") << 17 << "1470" << "100" << QStringLiteral("請輸入一個介於 1 和 99 之間的整數。");
    QTest::newRow("sync start empty") << 12 << "1297" << "" << whole;
    QTest::newRow("sync end empty") << 12 << "1342" << "" << whole;
    QTest::newRow("jump line empty") << 11 << "1358" << "" << whole;
    // The direct value accepts an exponent but refuses trailing characters, so "1e3" is a number
    // and "12abc" is not.
    QTest::newRow("direct value 1e3") << 6 << "1356" << "1e3" << QString();
    QTest::newRow("direct value 12abc") << 6 << "1356" << "12abc" << number;
    QTest::newRow("direct value empty") << 6 << "1356" << "" << number;
  }
  // Only the field under test is changed. CheckFields reports a single problem, so the other
  // fields of a newly built page have to be acceptable for the returned pointer to be this edit.
  void fieldChecks() {
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    InstructionPagesRig rig;
    InstructionPage* page = rig.pages->OfType(type);
    auto* edit = page->findChild<QLineEdit*>(field);
    QVERIFY(edit != nullptr);
    edit->setText(text);
    const auto problem = page->CheckFields();
    // Leaving here keeps the lines below from reading an optional that holds no problem.
    if (message.isEmpty()) {
      QVERIFY(!problem);
      return;
    }
    QVERIFY(problem.has_value());
    QCOMPARE(problem->message, message);
    QCOMPARE(problem->field, static_cast<QWidget*>(edit));
  }

  // A field hidden by the current choice must not block the step. The same bad text is ignored
  // while its field is unused and reported as soon as the kind or condition brings the field into
  // play.
  void numberChecksFollowTheVisibleField() {
    InstructionPagesRig rig;
    auto* set = rig.pages->setVariable();
    set->kind()->setCurrentIndex(1);
    set->direct()->setText(QStringLiteral("junk"));  // hidden with arithmetic assignment
    QVERIFY(!set->CheckFields());
    // A decimal comma is not accepted, so "1,5" counts as no number at all instead of being read
    // as 1.
    set->operand()->setText(QStringLiteral("1,5"));
    QCOMPARE(set->CheckFields()->message, QStringLiteral("請輸入一個數字。"));
    auto* jump = rig.pages->jump();
    jump->value()->setText(QStringLiteral("?"));
    QVERIFY(!jump->CheckFields());  // unconditional: the comparison value is not used
    jump->condition()->setCurrentIndex(1);
    QCOMPARE(jump->CheckFields()->field, static_cast<QWidget*>(jump->value()));
  }

  // Text fields read a decimal with its exponent, as C's "%f" scanning does.
  void numbersReadWithTheirExponent() {
    InstructionPagesRig rig;
    auto* move = rig.pages->move();
    move->field(0)->setText(QStringLiteral("1.5e3"));
    move->speed()->setText(QStringLiteral("25E-1%"));
    QCOMPARE(move->BuildRecord().para(program::MoveFields::x), 1500.0f);
    QCOMPARE(move->BuildRecord().para(program::MoveFields::speed), 2.5f);
    auto* set = rig.pages->setVariable();
    set->kind()->setCurrentIndex(0);
    set->direct()->setText(QStringLiteral("-2.5e-1"));
    QVERIFY(!set->CheckPage());
    QCOMPARE(set->BuildRecord().para(program::SetVariableFields::value), -0.25f);
  }

  // A number beyond the float range is refused with the field's message
  // before anything is built; a field the page does not show is not asked.
  void aNumberBeyondTheFloatRangeIsRefused() {
    InstructionPagesRig rig;
    struct Case {
      const char* name;
      InstructionPage* page;
      QLineEdit* field;
      const char* text;
      QString message;
    };
    // The kind is set to direct assignment first, because the check passes over the direct field
    // while arithmetic assignment is chosen.
    auto* set = rig.pages->setVariable();
    set->kind()->setCurrentIndex(0);
    rig.pages->tapeCheck()->LoadPage(Rec(19, {0, 1, 0, 0}));  // detection off: the pulse count is shown
    // The message starts with the field's label, and for the output page also with the slot, so
    // delay(2) is reported under 輸出3. Set variable is the exception: its own number check answers,
    // with the plain request for a number.
    const Case cases[] = {
        {"move x", rig.pages->move(), rig.pages->move()->field(0), "1e39", QStringLiteral("X(mm)：數值超出範圍。")},
        {"move speed", rig.pages->move(), rig.pages->move()->speed(), "-4e38", QStringLiteral("速度：數值超出範圍。")},
        {"wind stop angle", rig.pages->wind(), rig.pages->wind()->stopAngle(), "9e99", QStringLiteral("停止角度：數值超出範圍。")},
        {"delay", rig.pages->delay(), rig.pages->delay()->seconds(), "1e39", QStringLiteral("延時：數值超出範圍。")},
        {"output delay", rig.pages->output(), rig.pages->output()->delay(2), "1e40", QStringLiteral("輸出3: 延時：數值超出範圍。")},
        {"tape alarm pulses", rig.pages->tapeCheck(), rig.pages->tapeCheck()->alarmPulses(), "1e39",
         QStringLiteral("报警脉冲数：數值超出範圍。")},
        {"set variable value", set, set->direct(), "1e39", QStringLiteral("請輸入一個數字。")},
    };
    for (const Case& c : cases) {
      const QString before = c.field->text();
      c.field->setText(QString::fromLatin1(c.text));
      const std::optional<editor::FieldProblem> problem = c.page->CheckPage();
      QVERIFY2(problem.has_value(), c.name);
      QCOMPARE(problem->field, static_cast<QWidget*>(c.field));
      QCOMPARE(problem->message, c.message);
      // Putting the old text back shows that this field alone caused the refusal. It also clears
      // the page for the next case, since move x and move speed share one page.
      c.field->setText(before);
      QVERIFY2(!c.page->CheckPage(), c.name);
    }
    // With four axes the A field exists but is hidden, and Open is the call that applies this
    // layout. BuildRecord stores A as 0 there, so an impossible text in it does no harm.
    InstructionPagesRig fourAxes(4);
    auto* move = fourAxes.pages->move();
    move->Open();
    move->field(4)->setText(QStringLiteral("1e39"));  // A: not shown, not read
    QVERIFY(!move->CheckPage());
  }

  // Unwanted keys are dropped one by one while the rest of the input goes on: "1a-2.3" leaves
  // "123", with neither the sign nor the decimal point kept.
  void digitsOnlyFieldsRefuseOtherKeys() {
    InstructionPagesRig rig;
    for (QLineEdit* field : {rig.pages->jump()->targetLine(), rig.pages->syncRun()->startLine(),
                             rig.pages->syncRun()->endLine(), rig.pages->callFile()->fileId()}) {
      field->clear();
      QTest::keyClicks(field, QStringLiteral("1a-2.3"));
      QCOMPARE(field->text(), QStringLiteral("123"));
    }
  }

  // The limit counts characters, not digits. Of the ten characters in "-1234.5678" the first eight
  // remain, sign and point included, giving "-1234.56".
  void textFieldsKeepTheirCharacterLimits() {
    InstructionPagesRig rig;
    auto* move = rig.pages->move();
    QCOMPARE(widgets::TypingLimit(move->field(0)), 8);
    QCOMPARE(widgets::TypingLimit(move->speed()), 7);
    QCOMPARE(widgets::TypingLimit(rig.pages->wind()->stopAngle()), 5);
    QCOMPARE(widgets::TypingLimit(rig.pages->wind()->accelTime()), 6);
    QCOMPARE(widgets::TypingLimit(rig.pages->spindlePosition()->degrees()), 12);
    QCOMPARE(widgets::TypingLimit(rig.pages->delay()->seconds()), 6);
    Type(move->field(0), QStringLiteral("-1234.5678"));
    QCOMPARE(move->field(0)->text(), QStringLiteral("-1234.56"));
    // Two characters are enough for "-1" and for numbers up to 99. The limit concerns typing:
    // choosing the last list entry still puts "111" into the box.
    auto* box = rig.pages->waitInput()->input(0)->numberBox();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("123"));
    QCOMPARE(box->text(), QStringLiteral("12"));
  }

  // ------------------------------------------------------------ move page
  void moveWithXAndUOnFourAxes() {
    InstructionPagesRig rig(4);
    auto* move = rig.pages->move();
    move->Open();
    move->tick(0)->setChecked(true);
    move->tick(3)->setChecked(true);
    move->direction()->setCurrentIndex(1);  // 逆時針
    move->field(4)->setText(QStringLiteral("5.000"));
    move->field(5)->setText(QStringLiteral("6.000"));
    move->tick(4)->setChecked(true);
    const InstructionRecord r = move->BuildRecord();
    QCOMPARE(r.para(program::MoveFields::axisMask), 36864.0f);
    QCOMPARE(r.para(program::MoveFields::uDirection), 1.0f);
    QCOMPARE(r.para(program::MoveFields::a), 0.0f);
    QCOMPARE(r.para(program::MoveFields::b), 0.0f);
  }

  // The tick follows the stored direction cut to a whole number, not the mask bit: 0.5 becomes 0
  // and leaves U unticked although 0x1000 is set, while -1 ticks U even with an empty mask. With
  // direction 0 the list shows 順時針.
  void moveLoadsTheUTick_data() {
    QTest::addColumn<float>("uDirection");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("direction");
    QTest::newRow("0.5 truncates to 0") << 0.5f << 0x1000 << false << QStringLiteral("順時針");
    QTest::newRow("-1 clockwise") << -1.0f << 0x1000 << true << QStringLiteral("順時針");
    QTest::newRow("1 counter-clockwise") << 1.0f << 0x1000 << true << QStringLiteral("逆時針");
    QTest::newRow("bit without direction") << 0.0f << 0x1000 << false << QStringLiteral("順時針");
    QTest::newRow("direction without bit") << -1.0f << 0 << true << QStringLiteral("順時針");
  }
  void moveLoadsTheUTick() {
    QFETCH(float, uDirection);
    QFETCH(int, mask);
    QFETCH(bool, ticked);
    QFETCH(QString, direction);
    InstructionPagesRig rig;
    auto* move = rig.pages->move();
    move->LoadPage(Rec(1, {0, 0, 0, 10, 30, uDirection, static_cast<float>(mask), 0, 0}));
    QCOMPARE(move->tick(3)->isChecked(), ticked);
    QCOMPARE(move->direction()->currentText(), direction);
    // Storing again carries U's bit only together with a direction.
    const InstructionRecord r = move->BuildRecord();
    // Loading and storing can therefore change the mask: a U bit without a direction is lost, and
    // a direction without the bit gains it. Mask values up to 0xFFFF are exact in a float, so the
    // cast loses nothing.
    QCOMPARE((static_cast<int>(r.para(program::MoveFields::axisMask)) & 0x1000) != 0, ticked);
  }

  // The U field has two formats. Loading a step writes three decimals, while a reset and the
  // position button write one.
  void moveLoadShowsUWithThreeDecimals() {
    InstructionPagesRig rig;
    rig.pages->move()->LoadPage(Rec(1, {0, 0, 0, 12.5f, 30, 0, 0, 0, 0}));
    QCOMPARE(rig.pages->move()->field(3)->text(), QStringLiteral("12.500"));
  }

  void moveAxisLayout_data() {
    QTest::addColumn<int>("axes");
    QTest::addColumn<bool>("aShown");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("four axes") << 4 << false << false;
    QTest::newRow("five axes") << 5 << true << false;
    QTest::newRow("six axes") << 6 << true << true;
  }
  // The move and move AB pages use the same object names for their A and B controls, so one loop
  // covers both. isHidden() looks at the control's own flag, whereas isVisible() would also depend
  // on its parents being shown.
  void moveAxisLayout() {
    QFETCH(int, axes);
    QFETCH(bool, aShown);
    QFETCH(bool, bShown);
    InstructionPagesRig rig(axes);
    for (InstructionPage* page : {static_cast<InstructionPage*>(rig.pages->move()),
                                  static_cast<InstructionPage*>(rig.pages->moveAB())}) {
      page->Open();
      QCOMPARE(!Find<QCheckBox>(page, "1289")->isHidden(), aShown);
      QCOMPARE(!Find<QLineEdit>(page, "1021")->isHidden(), aShown);
      QCOMPARE(!Find<QCheckBox>(page, "1290")->isHidden(), bShown);
      QCOMPARE(!Find<QLineEdit>(page, "1022")->isHidden(), bShown);
    }
  }

  // Mask 0x8000 ticks X alone. U's tick governs two controls, its field and the direction list, so
  // both must follow it. On the move AB page field 0 is A and field 1 is B, so 0x400 enables the
  // second.
  void moveTicksEnableTheirFields() {
    InstructionPagesRig rig;
    auto* move = rig.pages->move();
    move->LoadPage(Rec(1, {1, 2, 3, 4, 30, 0, 0x8000, 0, 0}));
    move->Open();
    QVERIFY(move->field(0)->isEnabled());
    QVERIFY(!move->field(1)->isEnabled());
    QVERIFY(!move->field(3)->isEnabled());
    QVERIFY(!move->direction()->isEnabled());
    move->tick(3)->click();
    QVERIFY(move->field(3)->isEnabled());
    QVERIFY(move->direction()->isEnabled());
    move->tick(0)->click();
    QVERIFY(!move->field(0)->isEnabled());
    // Unticking disables the field but keeps its text, so ticking the axis again brings the old
    // target back.
    QCOMPARE(move->field(0)->text(), QStringLiteral("1.000"));  // the value stays
    auto* ab = rig.pages->moveAB();
    ab->LoadPage(Rec(16, {1, 2, 30, 0, 0x400}));
    ab->Open();
    QVERIFY(!ab->field(0)->isEnabled());
    QVERIFY(ab->field(1)->isEnabled());
  }

  void coordinateLoadingButtons() {
    InstructionPagesRig rig;
    // The cache holds the axes in the order X, Y, Z, U, A, B. Texts are rounded, not cut: 1.23456
    // becomes "1.235" and 5.0626 becomes "5.063". U gets one decimal, so 359.96 reads "360.0".
    rig.state->positionCache = {1.23456f, -2.5f, 30.0f, 359.96f, 4.0f, 5.0626f};
    auto* move = rig.pages->move();
    move->speed()->setText(QStringLiteral("77.000"));
    Find<QPushButton>(move, "1291")->click();
    const char* expected[6] = {"1.235", "-2.500", "30.000", "360.0", "4.000", "5.063"};
    for (int axis = 0; axis < 6; ++axis) QCOMPARE(move->field(axis)->text(), QString::fromLatin1(expected[axis]));
    QCOMPARE(move->speed()->text(), QStringLiteral("77.000"));

    auto* wrap = rig.pages->wrapPin();
    Find<QPushButton>(wrap, "1291")->click();
    QCOMPARE(wrap->centre(0)->text(), QStringLiteral("1.235"));
    QCOMPARE(wrap->centre(1)->text(), QStringLiteral("-2.500"));
    QCOMPARE(wrap->centre(2)->text(), QStringLiteral("30.000"));

    auto* moveOutput = rig.pages->moveOutput();
    // This page takes just the B position, cache entry 5, as its target. The switch position is
    // left at its default and has to be entered separately.
    Find<QPushButton>(moveOutput, "1291")->click();
    QCOMPARE(moveOutput->bTarget()->text(), QStringLiteral("5.063"));
    QCOMPARE(moveOutput->switchPosition()->text(), QStringLiteral("0.000"));
  }

  // ------------------------------------------------------------ wind page
  void windStartAngles() {
    InstructionPagesRig rig;
    auto* wind = rig.pages->wind();
    wind->idleAngle()->setText(QStringLiteral("90"));
    wind->chamferAngle()->setText(QStringLiteral("45"));
    QCOMPARE(wind->BuildRecord().para(program::WindFields::startAngles), 90045.0f);
    wind->ResetPage();
    wind->LoadPage(Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 90045}));
    QCOMPARE(wind->idleAngle()->text(), QStringLiteral("90"));
    QCOMPARE(wind->chamferAngle()->text(), QStringLiteral("45"));
  }

  // The layer value has one field whose meaning changes with the mode: a width in mode 0, turns
  // per layer in mode 1, turns of the odd layers in mode 2. The label is what tells the operator
  // which applies.
  void windModeRule_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("anglesShown");
    QTest::newRow("width first") << 0 << QStringLiteral("幅寬:") << true;
    QTest::newRow("equal stacking") << 1 << QStringLiteral("單層圈數:") << false;
    QTest::newRow("unequal stacking") << 2 << QStringLiteral("奇層圈數:") << false;
  }
  void windModeRule() {
    QFETCH(int, mode);
    QFETCH(QString, label);
    QFETCH(bool, anglesShown);
    InstructionPagesRig rig;
    auto* wind = rig.pages->wind();
    wind->idleAngle()->setText(QStringLiteral("30"));
    wind->chamferAngle()->setText(QStringLiteral("15"));
    wind->mode()->setCurrentIndex(mode);
    QCOMPARE(wind->layerLabel()->text(), label);
    // These names cover both angle fields together with the controls around them, so nothing of
    // that group may stay behind when the mode hides it.
    for (const char* id : {"1138", "1311", "1487", "1139", "1312", "1488", "1489"})
      QCOMPARE(!wind->findChild<QWidget*>(QString::fromLatin1(id))->isHidden(), anglesShown);
    // Hidden angles are still stored.
    QCOMPARE(wind->BuildRecord().para(program::WindFields::startAngles), 30015.0f);
  }

  // Loading has to apply the mode rule itself, without the operator touching the list. Stored
  // direction 1 means 順時針 on this page, while on the move page 1 stands for 逆時針, so the two lists
  // are not interchangeable.
  void windLoadAppliesTheModeOfTheStep() {
    InstructionPagesRig rig;
    auto* wind = rig.pages->wind();
    wind->LoadPage(Rec(3, {100, 1, 0, 50, 1, 2, 10, 0.02f, 0.02f, 0}));
    wind->Open();
    QCOMPARE(wind->layerLabel()->text(), QStringLiteral("奇層圈數:"));
    QCOMPARE(wind->direction()->currentText(), QStringLiteral("順時針"));
  }

  // ------------------------------------------------------------- IO pages
  void outputEncodings_data() {
    // Item is the position in the list, not the output number. Item 0 is "-1", items 1 to 8 are
    // outputs 0 to 7, and item 9 starts again at output 32, which puts output 33 at item 10.
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("on");
    QTest::addColumn<float>("stored");
    QTest::newRow("output 3 on") << 4 << true << 31.0f;
    QTest::newRow("output 3 off") << 4 << false << 30.0f;
    QTest::newRow("-1 on") << 0 << true << -11.0f;
    QTest::newRow("-1 off") << 0 << false << -10.0f;
    QTest::newRow("output 0 on") << 1 << true << 1.0f;
    QTest::newRow("output 33 on") << 10 << true << 331.0f;
  }
  void outputEncodings() {
    QFETCH(int, item);
    QFETCH(bool, on);
    QFETCH(float, stored);
    InstructionPagesRig rig;
    auto* output = rig.pages->output();
    output->output(0)->ChooseItem(item);
    // Button 0 means on and button 1 off, the opposite of the digit that is stored.
    output->state(0)->button(on ? 0 : 1)->click();
    QCOMPARE(output->BuildRecord().para(program::OutputFields::output1), stored);
    output->ResetPage();
    output->LoadPage(Rec(5, {stored, -10, -10, -10, -10}));
    QCOMPARE(output->output(0)->item(), item);
    QCOMPARE(output->state(0)->index(), on ? 0 : 1);
  }

  // An output outside the list falls back to item 0, shown as "-1", whatever its state digit: 90
  // is output 9 off and 311 is output 31 on, and neither number has an entry.
  void loadedOutputsWithoutANameSlotShowMinusOne() {
    InstructionPagesRig rig;
    auto* output = rig.pages->output();
    output->LoadPage(Rec(5, {90, 311, 331, -10, -10}));
    QCOMPARE(output->output(0)->item(), 0);  // output 9 has no slot
    QCOMPARE(output->output(0)->numberBox()->text(), QStringLiteral("-1"));
    QCOMPARE(output->output(1)->item(), 0);  // nor has output 31
    QCOMPARE(output->output(2)->item(), 10);
    QCOMPARE(output->output(2)->numberBox()->text(), QStringLiteral("33"));
    auto* single = rig.pages->singleOutput();
    single->LoadPage(Rec(15, {20, 1, 0, -1}));
    QCOMPARE(single->output()->item(), 0);
    // The plain input list has no "-1" entry, so a stored -1 selects nothing. An empty selection
    // builds -1 again, which keeps "no input" intact through a load and store.
    QCOMPARE(single->input()->item(), -1);  // no input: nothing selected
    QCOMPARE(single->BuildRecord().para(program::SingleOutputFields::input), -1.0f);
  }

  // Inputs run from 0 to 23 and go on at 32, so 23 is item 24 and 32 is item 25 in the lists that
  // begin with "-1". The plain list lacks that entry and its items are one lower. A number without
  // an entry selects item 0, which is "-1" in the first two lists but input 0 in the plain one.
  void typedNumbersSelectItems_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("item");
    const int input = static_cast<int>(io::IoSelectorKind::Input);
    const int output = static_cast<int>(io::IoSelectorKind::Output);
    const int plain = static_cast<int>(io::IoSelectorKind::PlainInput);
    QTest::newRow("input 40") << input << "40" << 33;
    QTest::newRow("input 28") << input << "28" << 0;
    QTest::newRow("input 99") << input << "99" << 0;
    QTest::newRow("input -5") << input << "-5" << 0;
    QTest::newRow("input 23") << input << "23" << 24;
    QTest::newRow("input 95") << input << "95" << 88;
    QTest::newRow("input x counts as 0") << input << "x" << 1;
    QTest::newRow("output 7") << output << "7" << 8;
    QTest::newRow("output 8") << output << "8" << 0;
    QTest::newRow("output 32") << output << "32" << 9;
    QTest::newRow("output -1") << output << "-1" << 0;
    QTest::newRow("plain input -3") << plain << "-3" << 0;
    QTest::newRow("plain input 23") << plain << "23" << 23;
    QTest::newRow("plain input 32") << plain << "32" << 24;
    QTest::newRow("plain input 30") << plain << "30" << 0;
  }
  // Each kind is tested on a page that uses it. Type sends real key presses, because the selection
  // has to follow what the operator edits.
  void typedNumbersSelectItems() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(int, item);
    InstructionPagesRig rig;
    io::IoSelector* selector = nullptr;
    switch (static_cast<io::IoSelectorKind>(kind)) {
      case io::IoSelectorKind::Input: selector = rig.pages->waitInput()->input(2); break;
      case io::IoSelectorKind::Output: selector = rig.pages->singleOutput()->output(); break;
      case io::IoSelectorKind::PlainInput: selector = rig.pages->singleOutput()->input(); break;
    }
    Type(selector->numberBox(), typed);
    QCOMPARE(selector->item(), item);
    // The box is not corrected while typing, even when the number has no entry. Rewriting it would
    // disturb a number that is still half typed.
    QCOMPARE(selector->numberBox()->text(), typed);  // the box keeps what was typed
  }

  // Every item whose number a box can take comes back from that number; the
  // numbers follow the slot order of the name table.
  void selectorItemsAndNumbersAgree_data() {
    // The counts follow from the numbering: inputs 0 to 23 and 32 to 111 make 104 entries, outputs
    // 0 to 7 and 32 to 111 make 88. The lists that begin with "-1" have one more.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("firstNumber");
    QTest::newRow("input") << static_cast<int>(io::IoSelectorKind::Input) << 105 << -1;
    QTest::newRow("output") << static_cast<int>(io::IoSelectorKind::Output) << 89 << -1;
    QTest::newRow("plain input") << static_cast<int>(io::IoSelectorKind::PlainInput) << 104 << 0;
  }
  void selectorItemsAndNumbersAgree() {
    QFETCH(int, kind);
    QFETCH(int, items);
    QFETCH(int, firstNumber);
    const auto k = static_cast<io::IoSelectorKind>(kind);
    QCOMPARE(io::IoNumberOfItem(k, 0), firstNumber);
    QCOMPARE(io::IoNumberOfItem(k, -1), -1);
    const bool input = k != io::IoSelectorKind::Output;
    // Starts below -1 so that the first entry of the input and output lists passes the strictly
    // rising check. Rising numbers also rule out duplicates.
    int previous = -2;
    for (int p = 0; p < items; ++p) {
      const int n = io::IoNumberOfItem(k, p);
      QVERIFY2(n > previous, qPrintable(QStringLiteral("item %1").arg(p)));
      previous = n;
      // An item is its name slot plus one where "-1" comes first, and the slot itself in the plain
      // list. Output 32, for example, has slot 8 and item 9.
      if (n >= 0) QCOMPARE(input ? io::InputSlot(n) : io::OutputSlot(n), p - (k == io::IoSelectorKind::PlainInput ? 0 : 1));
      // Typed numbers are recognised up to 95. The entries from 96 to 111 can be chosen from the
      // list, but the same number read as typed text gives item 0.
      if (n <= 95) QCOMPARE(io::IoItemOfTyped(k, n), p);
      else QCOMPARE(io::IoItemOfTyped(k, n), 0);  // beyond the box: "-1" (or input 0)
    }
    QCOMPARE(previous, 111);
  }

  // Choosing from the list works in the other direction from typing: the box takes the number of
  // the entry. End reaches item 104, input 111, and Home returns to "-1".
  void listChoiceRewritesTheBox() {
    InstructionPagesRig rig;
    auto* selector = rig.pages->waitInput()->input(0);
    QTest::keyClicks(selector->list(), QString());  // focus only
    selector->list()->setFocus();
    QTest::keyClick(selector->list(), Qt::Key_End);
    QCOMPARE(selector->item(), 104);
    QCOMPARE(selector->numberBox()->text(), QStringLiteral("111"));
    QTest::keyClick(selector->list(), Qt::Key_Home);
    QCOMPARE(selector->numberBox()->text(), QStringLiteral("-1"));
  }

  void listsCarryTheIoNames() {
    InstructionPagesRig rig;
    // Names are stored as GBK bytes, so the Chinese one is converted first. "LAMP" needs no
    // conversion because ASCII characters are the same in GBK.
    rig.state->ioNames.SetInputName(40, text::Utf8ToGbk("腳踏"));
    rig.state->ioNames.SetOutputName(33, "LAMP");
    auto* wait = rig.pages->waitInput();
    // The item is chosen before Open refills the list with names. Refilling a combo box normally
    // resets its selection, so the selector has to restore the item afterwards.
    wait->input(0)->SetItem(33);
    wait->Open();
    QCOMPARE(wait->input(0)->list()->count(), 105);
    QCOMPARE(wait->input(0)->list()->itemText(0), QStringLiteral("-1"));
    QCOMPARE(wait->input(0)->list()->itemText(33), QStringLiteral("腳踏"));
    QCOMPARE(wait->input(0)->item(), 33);  // the choice survives the refill
    QCOMPARE(wait->input(0)->numberBox()->text(), QStringLiteral("40"));
    auto* single = rig.pages->singleOutput();
    single->Open();
    QCOMPARE(single->output()->list()->count(), 89);
    QCOMPARE(single->output()->list()->itemText(10), QStringLiteral("LAMP"));
    QCOMPARE(single->input()->list()->count(), 104);
    QCOMPARE(single->input()->list()->itemText(0), QStringLiteral("輸入0"));
    rig.pages->jump()->Open();
    // Input 40 is item 32 here and item 33 on the wait input page, because the jump page uses the
    // list without the "-1" entry.
    QCOMPARE(rig.pages->jump()->input()->list()->itemText(32), QStringLiteral("腳踏"));
  }

  // The expected items are listed per page because the pages do not agree on them. The jump list
  // has no "-1", so its items are one lower and a stored -1 shows input 0, unlike the single
  // output page, where -1 leaves the input unselected.
  void storedInputsSelectTheirItems_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("waitItem");
    QTest::addColumn<int>("wireBreakItem");
    QTest::addColumn<int>("jumpItem");
    QTest::newRow("-1") << -1 << 0 << 0 << 0;
    QTest::newRow("0") << 0 << 1 << 1 << 0;
    QTest::newRow("23") << 23 << 24 << 24 << 23;
    QTest::newRow("28 has no slot") << 28 << 21 << 0 << 0;
    QTest::newRow("32") << 32 << 25 << 25 << 24;
    QTest::newRow("90") << 90 << 83 << 83 << 82;
  }
  void storedInputsSelectTheirItems() {
    QFETCH(int, stored);
    QFETCH(int, waitItem);
    QFETCH(int, wireBreakItem);
    QFETCH(int, jumpItem);
    InstructionPagesRig rig;
    const float n = static_cast<float>(stored);
    rig.pages->waitInput()->LoadPage(Rec(2, {n, -1, -1, -1, -1}));
    QCOMPARE(rig.pages->waitInput()->input(0)->item(), waitItem);
    rig.pages->wireBreakCheck()->LoadPage(Rec(14, {n, 0}));
    QCOMPARE(rig.pages->wireBreakCheck()->input()->item(), wireBreakItem);
    rig.pages->jump()->LoadPage(Rec(11, {2, 1, n, 0, 0}));
    QCOMPARE(rig.pages->jump()->input()->item(), jumpItem);
  }

  // Channels count from 1 and channel n is bit n - 1, so channels 1 and 16 give 1 + 32768 = 32769.
  // The pulse count is brought into 1 to 65535 when the record is built: 0 and an empty field
  // become 1, and 70000 becomes 65535.
  void tapeCheckChannelsAndPulses() {
    InstructionPagesRig rig;
    auto* tape = rig.pages->tapeCheck();
    tape->detect()->button(0)->click();
    tape->channel(1)->setChecked(true);
    tape->channel(16)->setChecked(true);
    tape->alarmPulses()->setText(QStringLiteral("0"));
    InstructionRecord r = tape->BuildRecord();
    QCOMPARE(r.para(program::TapeCheckFields::channelMask), 32769.0f);
    QCOMPARE(r.para(program::TapeCheckFields::alarmPulses), 1.0f);
    tape->alarmPulses()->setText(QStringLiteral("70000"));
    QCOMPARE(tape->BuildRecord().para(program::TapeCheckFields::alarmPulses), 65535.0f);
    tape->alarmPulses()->setText(QString());
    QCOMPARE(tape->BuildRecord().para(program::TapeCheckFields::alarmPulses), 1.0f);
  }

  // The first n channels give the mask 2^n - 1, so 4 heads make 15 and 16 make 65535. A count
  // above the 16 channels ticks nothing; it is not cut down to 16.
  void tapeCheckFirstChannels_data() {
    QTest::addColumn<int>("heads");
    QTest::addColumn<int>("mask");
    QTest::newRow("4 heads") << 4 << 15;
    QTest::newRow("16 heads") << 16 << 65535;
    QTest::newRow("0 heads") << 0 << 0;
    QTest::newRow("20 heads") << 20 << 0;
  }
  void tapeCheckFirstChannels() {
    QFETCH(int, heads);
    QFETCH(int, mask);
    InstructionPagesRig rig;
    auto* tape = rig.pages->tapeCheck();
    tape->ResetPage();
    tape->TickFirstChannels(heads);
    QCOMPARE(tape->BuildRecord().para(program::TapeCheckFields::channelMask), static_cast<float>(mask));
  }

  // The count mode and the alarm pulses with the channels replace each other: a new page shows the
  // former, and button 0 switches to the latter. The labels have to move along with their
  // controls.
  void tapeCheckDetectRule() {
    InstructionPagesRig rig;
    auto* tape = rig.pages->tapeCheck();
    tape->Open();
    QVERIFY(!tape->countMode()->isHidden());
    QVERIFY(tape->alarmPulses()->isHidden());
    QVERIFY(tape->channel(1)->isHidden());
    tape->detect()->button(0)->click();
    QVERIFY(tape->countMode()->isHidden());
    QVERIFY(tape->countModeLabel()->isHidden());
    QVERIFY(!tape->alarmPulses()->isHidden());
    QVERIFY(!tape->pulsesLabel()->isHidden());
    QVERIFY(!tape->channelsLabel()->isHidden());
    QVERIFY(!tape->channel(16)->isHidden());
    // A step with detectOn 2 clears both buttons and stores -1 again.
    tape->LoadPage(Rec(19, {2, 5, 0, 0}));
    // Index -1 stands for no button pressed. The alarm pulses stay visible in that state, and the
    // loaded 2 itself is not kept: the record gets the -1.
    QCOMPARE(tape->detect()->index(), -1);
    QVERIFY(!tape->detect()->button(0)->isChecked());
    QVERIFY(!tape->detect()->button(1)->isChecked());
    QVERIFY(!tape->alarmPulses()->isHidden());
    QCOMPARE(tape->BuildRecord().para(program::TapeCheckFields::detectOn), -1.0f);
  }

  // ---------------------------------------------------------- logic pages
  void setVariableAssignments() {
    InstructionPagesRig rig;
    auto* set = rig.pages->setVariable();
    set->kind()->setCurrentIndex(1);
    set->target()->setCurrentIndex(2);
    set->source()->setCurrentIndex(5);
    set->op()->setCurrentIndex(2);
    set->operand()->setText(QStringLiteral("1.5"));
    COMPARE_RECORD(set->BuildRecord(), Rec(6, {2, 5, 2, 1.5f}));
    set->ResetPage();
    set->direct()->setText(QStringLiteral("7"));
    COMPARE_RECORD(set->BuildRecord(), Rec(6, {0, -1, 0, 7}));
  }

  void setVariableLayout() {
    InstructionPagesRig rig;
    auto* set = rig.pages->setVariable();
    set->LoadPage(Rec(6, {1, -1, 0, 3}));
    set->Open();
    QCOMPARE(set->kind()->currentText(), QStringLiteral("直接賦值"));
    QVERIFY(!set->direct()->isHidden());
    QVERIFY(set->source()->isHidden());
    QVERIFY(set->op()->isHidden());
    QVERIFY(set->operand()->isHidden());
    // Source 0 is a real variable, 變量0. Only -1 means direct assignment, so testing the source for
    // zero would show this step in the wrong layout. The page is already open, so loading alone
    // must switch the controls.
    set->LoadPage(Rec(6, {1, 0, 1, 3}));
    QCOMPARE(set->kind()->currentText(), QStringLiteral("運算賦值"));
    QCOMPARE(set->source()->currentText(), QStringLiteral("變量0"));
    QVERIFY(set->direct()->isHidden());
    QVERIFY(!set->operand()->isHidden());
    QCOMPARE(set->operand()->text(), QStringLiteral("3"));
  }

  // These fields drop trailing zeros and change to an exponent for large values, so 1.5 stays
  // "1.5" and a million reads "1e+06". The number check has to accept that form, because the page
  // writes it itself.
  void numberFieldsLoadInGeneralNotation() {
    InstructionPagesRig rig;
    auto* set = rig.pages->setVariable();
    set->LoadPage(Rec(6, {0, -1, 0, 1.5f}));
    QCOMPARE(set->direct()->text(), QStringLiteral("1.5"));
    set->LoadPage(Rec(6, {0, -1, 0, 1e6f}));
    QCOMPARE(set->direct()->text(), QStringLiteral("1e+06"));
  }

  void jumpLayoutAndLoads() {
    InstructionPagesRig rig;
    auto* jump = rig.pages->jump();
    jump->Open();
    for (QWidget* w : {static_cast<QWidget*>(jump->variable()), static_cast<QWidget*>(jump->comparison()),
                       static_cast<QWidget*>(jump->value()), static_cast<QWidget*>(jump->input()),
                       static_cast<QWidget*>(jump->level()), static_cast<QWidget*>(jump->equals())})
      QVERIFY(w->isHidden());
    // Condition 2 compares an input with a level. Item 32 of the plain list is input 40, and the
    // record reads condition, target line, input, level, with the unused comparison at 0.
    jump->condition()->setCurrentIndex(2);
    QVERIFY(!jump->input()->isHidden());
    QVERIFY(!jump->equals()->isHidden());
    QVERIFY(jump->variable()->isHidden());
    jump->input()->SetItem(32);
    jump->level()->setCurrentIndex(1);
    jump->targetLine()->setText(QStringLiteral("7"));
    COMPARE_RECORD(jump->BuildRecord(), Rec(11, {2, 7, 40, 1, 0}));

    // Variable 12 is not in the list and falls back to 變量0, while comparison 2 is valid and shows
    // ">". One unusable value does not spoil the rest of the step.
    jump->LoadPage(Rec(11, {1, 3, 12, 4, 2}));
    QCOMPARE(jump->variable()->currentText(), QStringLiteral("變量0"));
    QCOMPARE(jump->comparison()->currentText(), QStringLiteral(">"));
    QVERIFY(!jump->variable()->isHidden());
    QVERIFY(jump->input()->isHidden());
    // An unknown condition becomes an unconditional jump that keeps its target line. The other
    // values are not carried along, so 5, 1 and 1 are stored as 0.
    jump->LoadPage(Rec(11, {3, 8, 5, 1, 1}));
    QCOMPARE(jump->condition()->currentText(), QStringLiteral("無條件跳轉"));
    QCOMPARE(jump->targetLine()->text(), QStringLiteral("8"));
    COMPARE_RECORD(jump->BuildRecord(), Rec(11, {0, 8, 0, 0, 0}));
  }

  // Any fraction above zero counts as on: 0.5 selects the first button, although the same value
  // cut to a whole number would be 0. With no button chosen the page stores 1, the same as its
  // default.
  void pauseLoads() {
    InstructionPagesRig rig;
    auto* pause = rig.pages->pause();
    pause->LoadPage(Rec(7, {0.5f}));
    QCOMPARE(pause->choice()->index(), 0);
    pause->LoadPage(Rec(7, {0}));
    QCOMPARE(pause->choice()->index(), 1);
    pause->choice()->SetIndex(-1);
    QCOMPARE(pause->BuildRecord().para(1), 1.0f);
  }

  // Positions count from 0 and types from 1, so type is always position + 1. Position 12, type 13,
  // has a page with an empty title, which keeps the later types at their places. Positions outside
  // the table give null.
  void pagesCarryTheirTitles() {
    InstructionPagesRig rig;
    const char* titles[20] = {"移動參數", "等待輸入", "繞線參數", "纏腳參數", "輸出參數", "變量賦值", "暫停參數",
                              "延時參數", "主軸定位", "循環", "條件跳轉", "同步運行", "", "斷線檢測",
                              "單點輸出", "擴展AB軸參數", "文件調用", "程序結束", "包膠檢測", "移動輸出"};
    for (int p = 0; p < 20; ++p) {
      InstructionPage* page = rig.pages->AtPosition(p);
      QCOMPARE(static_cast<int>(page->type()), p + 1);
      QCOMPARE(page->group()->title(), QString::fromUtf8(titles[p]));
    }
    QVERIFY(rig.pages->AtPosition(20) == nullptr);
    QVERIFY(rig.pages->AtPosition(-1) == nullptr);
  }

  // ------------------------------------------------------ machine buttons
  void wrapPinPositionSwapsPlaneAndRotation_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("command");
    QTest::newRow("定位") << "1311" << static_cast<int>(contract::kCmdStepPosition);
    QTest::newRow("至起點") << "1314" << static_cast<int>(contract::kCmdToStart);
  }
  // The positioning buttons write the step with its fifth and sixth parameters exchanged: the
  // record has 1, 0 and the registers receive 0, 1. The first register value is the type, 4. The
  // page's test run sends the same kind of record without this exchange, so the two paths must not
  // share one builder blindly.
  void wrapPinPositionSwapsPlaneAndRotation() {
    QFETCH(QString, button);
    QFETCH(int, command);
    InstructionPagesRig rig;
    auto* wrap = rig.pages->wrapPin();
    wrap->LoadPage(Rec(4, {4, 0.5f, 10, 40, 1, 0, 1.5f, 2.5f, 3.5f}));
    rig.controller.ClearCalls();
    wrap->findChild<QPushButton*>(button)->click();
    const std::array<float, 11> sent = rig.StepRegisters();
    const std::array<float, 11> expected = {4, 4, 0.5f, 10, 40, 0, 1, 1.5f, 2.5f, 3.5f, 0};
    QCOMPARE(sent, expected);
    QCOMPARE(rig.Posted(command), 1);
    QCOMPARE(rig.CommandsPosted(), 1);
    QCOMPARE(rig.controller.Register(contract::kRegTestRunStatus), std::uint16_t{0});  // 840 is left alone
  }

  // The sequence must stop once a call times out. A positioning command sent after a failed write
  // would act on whatever step the registers held before.
  void wrapPinFailedWriteSendsNoCommand() {
    InstructionPagesRig rig;
    sim::Fault fault;
    fault.kind = sim::CallKind::ExecuteNoAck;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.controller.ClearCalls();
    Find<QPushButton>(rig.pages->wrapPin(), "1311")->click();
    QCOMPARE(rig.Posted(contract::kCmdStepPosition), 0);
  }

  // Counting all the calls, not just the commands, shows that this button writes no step data: the
  // single call is the command itself.
  void wrapStartPostsOnly287() {
    InstructionPagesRig rig;
    rig.controller.ClearCalls();
    Find<QPushButton>(rig.pages->wrapPin(), "1313")->click();
    QCOMPARE(rig.Posted(contract::kCmdWrapStart), 1);
    QCOMPARE(rig.controller.Calls().size(), std::size_t{1});
  }

  // The check comes before any traffic, so the operator gets the prompt and the controller is not
  // contacted at all.
  void wrapPinButtonsRefuseABadTurnCount() {
    InstructionPagesRig rig;
    auto* wrap = rig.pages->wrapPin();
    wrap->turns()->setText(QStringLiteral("2.5"));
    rig.controller.ClearCalls();
    Find<QPushButton>(wrap, "1314")->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("請輸入一個不小於 0 的整數。")});
    QCOMPARE(rig.dialogs.shown.back().caption, QStringLiteral("提示"));
    QCOMPARE(rig.controller.Calls().size(), std::size_t{0});
  }

  // Having a stop button and posting the stop command are separate things: the spindle position
  // page shows the button, but a click sends nothing.
  void stopButtons_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("posts");
    QTest::newRow("move") << 1 << true;
    QTest::newRow("wind") << 3 << true;
    QTest::newRow("wrap pin") << 4 << true;
    QTest::newRow("spindle position does nothing") << 9 << false;
    QTest::newRow("move AB") << 16 << true;
    QTest::newRow("move output") << 20 << true;
  }
  void stopButtons() {
    QFETCH(int, type);
    QFETCH(bool, posts);
    InstructionPagesRig rig;
    InstructionPage* page = rig.pages->OfType(type);
    QVERIFY(page->stopButton() != nullptr);
    QCOMPARE(page->stopButton()->text(), QStringLiteral("停止"));
    rig.controller.ClearCalls();
    page->stopButton()->click();
    QCOMPARE(rig.Posted(contract::kCmdStop), posts ? 1 : 0);
    QCOMPARE(rig.CommandsPosted(), posts ? 1 : 0);
  }


  // ------------------------------------------------------- page test run
  void pageTestRunSendsThePageRecord_data() {
    // The move output row has its switch position at 70, beyond the target of 50, and is still
    // sent: with output -1 there is nothing to switch, so the position rule does not apply.
    QTest::addColumn<InstructionRecord>("record");
    QTest::newRow("move") << Rec(1, {10.5f, 20, -5.25f, 90, 40, 1, 0xF000, 0, 0});
    QTest::newRow("wind") << Rec(3, {50, 0.3f, 90, 60, 1, 0, 8, 0.1f, 0.2f, 5010});
    QTest::newRow("wrap pin") << Rec(4, {3, 0.2f, 45, 30, 1, 0, 1, 2, 3});
    QTest::newRow("output") << Rec(5, {31, -10, -10, -10, -10, 0.5f, 0, 0, 0, 0});
    QTest::newRow("spindle position") << Rec(9, {180, 20});
    QTest::newRow("wire break") << Rec(14, {40, 1});
    QTest::newRow("single output") << Rec(15, {3, 1, 0.5f, 2});
    QTest::newRow("move AB") << Rec(16, {5, -5, 40, 0, 0xC00});
    QTest::newRow("move output without output") << Rec(20, {50, 70, -1, 1, 50, 0.1f});
  }
  void pageTestRunSendsThePageRecord() {
    QFETCH(InstructionRecord, record);
    InstructionPagesRig rig;
    // Any value other than the default works as a marker here. It must still be there at the end,
    // since a run started from a page leaves the pending state alone.
    rig.state->testRunPending = 7;
    InstructionPage* page = rig.pages->OfType(static_cast<int>(record.type()));
    page->LoadPage(record);
    // The register is set to 1 beforehand so that the 0 found later proves the test run cleared
    // it. Otherwise a controller that starts with 0 would pass without any write.
    rig.controller.SetRegister(contract::kRegJumpTaken, 1);
    rig.controller.ClearCalls();
    page->testRunButton()->click();
    // The registers hold the complete record including the type in first place, and for the wrap
    // pin page without the exchange its positioning buttons make.
    QCOMPARE(rig.StepRegisters(), record.fields);
    QCOMPARE(rig.controller.Register(contract::kRegTestRunStatus), std::uint16_t{1});
    QCOMPARE(rig.controller.Register(contract::kRegJumpTaken), std::uint16_t{0});
    QCOMPARE(rig.Posted(contract::kCmdTestRun), 1);
    QCOMPARE(rig.CommandsPosted(), 1);
    QCOMPARE(rig.state->testRunPending, 7);  // a page test run is not watched
    QVERIFY(rig.dialogs.shown.empty());
  }

  // The switch position must lie strictly between the present B position, 10, and the target, 20.
  // Both ends are refused, as is anything beyond the target.
  void moveOutputTestRunChecksTheSwitchPosition_data() {
    QTest::addColumn<float>("switchAt");
    QTest::addColumn<bool>("sent");
    QTest::newRow("15 between 10 and 20") << 15.0f << true;
    QTest::newRow("25 beyond the target") << 25.0f << false;
    QTest::newRow("20 at the target") << 20.0f << false;
    QTest::newRow("10 at the live B") << 10.0f << false;
  }
  void moveOutputTestRunChecksTheSwitchPosition() {
    QFETCH(float, switchAt);
    QFETCH(bool, sent);
    InstructionPagesRig rig;
    rig.state->positionCache[5] = 10.0f;
    auto* page = rig.pages->moveOutput();
    page->LoadPage(Rec(20, {20, switchAt, 3, 1, 50, 0.1f}));
    rig.controller.ClearCalls();
    page->testRunButton()->click();
    QCOMPARE(rig.Posted(contract::kCmdTestRun), sent ? 1 : 0);
    if (sent) {
      QVERIFY(rig.dialogs.shown.empty());
    } else {
      QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("指令參數錯誤!")});
      QCOMPARE(rig.dialogs.shown.front().caption, QStringLiteral("提示"));
      // A refused run makes no call whatever, not even a read, so the present B position comes
      // from the cached positions and not from the controller.
      QCOMPARE(rig.controller.Calls().size(), std::size_t{0});
    }
  }

  // The test run goes through the same field check as confirming a step, so 999 degrees stops it
  // with the usual prompt before anything is sent.
  void pageTestRunRefusesABadField() {
    InstructionPagesRig rig;
    auto* wind = rig.pages->wind();
    wind->chamferAngle()->setText(QStringLiteral("999"));
    rig.controller.ClearCalls();
    wind->testRunButton()->click();
    QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("請輸入一個介於 0 和 360 之間的整數。")});
    QCOMPARE(rig.controller.Calls().size(), std::size_t{0});
  }

  // The fault hits the write of the status register, which has to succeed before the command goes
  // out. The operator gets no message, so the missing command is the visible effect.
  void pageTestRunStopsAtTheFirstFailedCall() {
    InstructionPagesRig rig;
    sim::Fault fault;
    fault.kind = sim::CallKind::SetRegisters;
    fault.start = contract::kRegTestRunStatus;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.controller.ClearCalls();
    rig.pages->move()->testRunButton()->click();
    QCOMPARE(rig.Posted(contract::kCmdTestRun), 0);
    QVERIFY(rig.dialogs.shown.empty());  // failures are not shown
  }

  // The loop includes type 13, which has a page but neither button. Each page with a stop button
  // also has a test button; types 5, 14 and 15 have a test button alone.
  void testButtonsByPage() {
    InstructionPagesRig rig;
    const std::set<int> withTest = {1, 3, 4, 5, 9, 14, 15, 16, 20};
    const std::set<int> withStop = {1, 3, 4, 9, 16, 20};
    for (int type = 1; type <= 20; ++type) {
      InstructionPage* page = rig.pages->OfType(type);
      QCOMPARE(page->testRunButton() != nullptr, withTest.count(type) == 1);
      QCOMPARE(page->stopButton() != nullptr, withStop.count(type) == 1);
    }
  }

  // The lock is applied by Open, so a page that is already open has to be opened again after a
  // change. Type 5 is in the list because it has no stop button, hence the null check.
  void editorLockHidesTheTestButtons() {
    InstructionPagesRig rig;
    rig.state->editorLock = 1;
    for (int type : {1, 5, 9, 20}) {
      InstructionPage* page = rig.pages->OfType(type);
      page->Open();
      QVERIFY(page->testRunButton()->isHidden());
      if (page->stopButton() != nullptr) QVERIFY(page->stopButton()->isHidden());
    }
    // The wrap pin's positioning buttons stay.
    rig.pages->wrapPin()->Open();
    QVERIFY(!Find<QPushButton>(rig.pages->wrapPin(), "1311")->isHidden());
    rig.state->editorLock = 0;
    rig.pages->move()->Open();
    QVERIFY(!rig.pages->move()->testRunButton()->isHidden());
    QVERIFY(!rig.pages->move()->stopButton()->isHidden());
  }
};

#include <set>

// The widgets need a QApplication before the first rig is built, and this macro creates it.
// PagesTest is declared in a .cpp file, so the .moc include that follows must stay, or its signal
// and slot tables are not linked in.
QTEST_MAIN(PagesTest)
#include "pages_test.moc"
