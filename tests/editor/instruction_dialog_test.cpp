// The instruction dialog over a controller session and the in-process
// virtual controller: modes and captions, prefill and opening, type changes,
// OK and Cancel, the 300 ms timer with the coordinates and the teach speed,
// and the jog panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "session/controller_session.h"
#include "widgets/teach_speed.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/dialog/jog_panel.h"
#include "editor/pages/io_pages.h"
#include "editor/pages/logic_pages.h"
#include "editor/pages/motion_pages.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"
#include "tests/support/records.h"
#include "io/ui/io_selector.h"
#include "widgets/typing_limit.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;
using editor::EditMode;
using editor::InstructionDialog;
using program::InstructionRecord;

namespace {

using testing::Rec;

// Sets up a virtual controller, a connected session and a dialog for one test. A test fills the
// session's program with Program, then runs its checks from inside Open while the dialog is up.
// Each test builds its own rig, so nothing carries over between tests. Opening the same rig twice
// is how a test checks what the dialog keeps from one opening to the next.
struct DialogRig {
  explicit DialogRig(int axes = 6, float heads = 0) {
    // At most one of the two adjacent bits is set: the first for five axes, the second for six.
    // With four axes both stay clear.
    controller.SetBit(contract::kBitAxisConfig, axes == 5);
    controller.SetBit(contract::kBitAxisConfig + 1, axes == 6);
    params::ParameterBlock block = params::MakeDefaultParameterBlock(axes, 0, 0, 0);
    block.scalar(axes, params::Scalar::headCount) = heads;
    // The axis bits and the parameter block go in before ConnectSetup, so the session connects to
    // a controller that already holds them. Set later, they would come after the connection the
    // dialog is built on.
    controller.flashForSetup().Write(contract::kBlockParameters, params::kBlockFloats, block.data());
    session.link().OpenEthernet("127.0.0.1");
    session.ConnectSetup();
    dialog = std::make_unique<InstructionDialog>(session, dialogs, nullptr);
    // Drops the calls recorded while connecting, so a test that counts or lists calls sees just
    // those made after the rig was built.
    controller.ClearCalls();
  }

  // Opens the dialog and runs inside() from its modal loop; inside() must
  // close it. A dialog still open after 5 s fails the test.
  std::optional<InstructionRecord> Open(EditMode mode, int row, int position, const std::function<void()>& inside) {
    // Set from the opened handler, so that an Open that returns without ever running the test body
    // is reported instead of looking like a pass.
    bool ran = false;
    // The lambda captures ran and inside by reference. That holds because Open below blocks until
    // the dialog closes, which keeps both alive for as long as the handler can fire.
    auto connection = QObject::connect(dialog.get(), &InstructionDialog::opened, dialog.get(), [&] {
      ran = true;
      inside();
    });
    // A failing QCOMPARE or QVERIFY in inside() returns from that lambda at once, before its
    // closing click. The dialog would then sit in its modal loop, and this timer is what ends it.
    // As a local object it stops when this method returns.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, dialog.get(), [this] {
      QWARN("dialog left open");
      dialog->Cancel();
    });
    guard.start(5000);
    auto result = dialog->Open(mode, row, position);
    // Needed because tests open the same dialog several times. A handler left connected would run
    // again at the next opening, with references to locals of a call that has already returned.
    QObject::disconnect(connection);
    if (!ran) QWARN("the dialog never ran its loop");
    return result;
  }

  // Writes the steps straight into the session's current program from row 0 up and sets the step
  // count to their number, so an empty list gives a count of zero. The row passed to Open refers
  // to this order.
  void Program(std::initializer_list<InstructionRecord> steps) {
    int r = 0;
    for (const InstructionRecord& step : steps) session.state().currentProgram.block.SetStep(r++, step);
    session.state().currentProgram.stepCount = static_cast<std::uint16_t>(r);
  }

  // Counts posted commands with this code among the controller's recorded calls, so a ClearCalls
  // before the action makes the number relative to it.
  int Posted(int code) const { return tolmek::testing::PostedCount(controller, code); }

  // The order of these members matters. Each one is handed to a later one by reference, and C++
  // builds them top down and destroys them bottom up, so the dialog goes first and the controller
  // last.
  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  session::ControllerSession session{library};
  widgets::ScriptedDialogs dialogs;
  // A pointer, because the dialog is created in the constructor body, after the session has
  // connected.
  std::unique_ptr<InstructionDialog> dialog;
};

// Finds the button by its object name, the control number as text. click() runs the connected
// slots before it returns, so a check on the next line already sees whether the dialog closed or a
// prompt was shown.
void ClickOk(InstructionDialog& d) { d.findChild<QPushButton*>(QStringLiteral("1"))->click(); }

// A limited field of an instruction page and a stored value whose text is
// longer than the field's typing limit.
struct LongValueCase {
  // Becomes the name of the data row in the test output.
  const char* name;
  // Counts from 1, while positions in the type list count from 0, so the tests open the dialog at
  // type - 1.
  int type;
  const char* field;  // the field's control number
  int parameter;      // the record parameter it shows
  float value;
  InstructionRecord step;  // the step around the value (ticks, whole numbers)
};

// Takes the step by value, so the shared base step in the table stays as it is and the caller gets
// a changed copy.
InstructionRecord With(InstructionRecord step, int parameter, float value) {
  step.para(parameter) = value;
  return step;
}

// The table is a function-local static, built at the first call. References to its entries
// therefore stay valid for the whole run, and the test and the coverage check read the same list.
const std::vector<LongValueCase>& LongValueCases() {
  using M = program::MoveFields;
  using W = program::WindFields;
  using P = program::WrapPinFields;
  using S = program::SpindlePositionFields;
  using AB = program::MoveABFields;
  using O = program::MoveOutputFields;
  // The base steps have to pass their page's checks as they stand, since the test expects OK to
  // accept the record with one value replaced. 0xFC00 sets bits 15 to 10, one for each of the six
  // axes; okReturnsThePageRecord shows that ticking axis 0 alone gives 0x8000, bit 15.
  const InstructionRecord move = Rec(1, {0, 0, 0, 0, 30, 1, 0xFC00, 0, 0});
  const InstructionRecord wind = Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 0});
  const InstructionRecord wrap = Rec(4, {3, 0, 0, 30, 0, 0, 0, 0, 0});
  const InstructionRecord spindle = Rec(9, {0, 10});
  // 0xC00 is bits 11 and 10, the lowest two of the six set in the move step above, matching the
  // two axes this type moves.
  const InstructionRecord moveAB = Rec(16, {0, 0, 50, 0, 0xC00});
  const InstructionRecord moveOutput = Rec(20, {0, 0, -1, 0, 50, 0.1f});
  const InstructionRecord delay = Rec(8, {0});
  // Every value must print longer than its field's typing limit; -1234.567, for example, takes
  // nine characters. Large ones must also be exact as floats: near 123 million floats lie 8 apart,
  // and 123456792 is 8 times 15432099, so its text comes out digit for digit.
  static const std::vector<LongValueCase> cases = {
      {"move_x", 1, "1017", M::x, -1234.567f, move},
      {"move_y", 1, "1018", M::y, 12345.678f, move},
      {"move_z", 1, "1019", M::z, -1234.567f, move},
      {"move_u", 1, "1020", M::u, -1234.567f, move},
      {"move_a", 1, "1021", M::a, -1234.567f, move},
      {"move_b", 1, "1022", M::b, 12345.678f, move},
      {"move_speed", 1, "1037", M::speed, 1234.567f, move},
      {"wind_total_turns", 3, "1301", W::totalTurns, 123456.5f, wind},
      {"wind_wire_diameter", 3, "1302", W::wireDiameter, 123.4567f, wind},
      {"wind_stop_angle", 3, "1303", W::stopAngle, 1234.5f, wind},
      {"wind_spindle_speed", 3, "1038", W::spindleSpeed, 1234.567f, wind},
      {"wind_layer_value", 3, "1307", W::layerValue, 12345.67f, wind},
      {"wind_accel_time", 3, "1308", W::accelTime, 123.456f, wind},
      {"wind_decel_time", 3, "1309", W::decelTime, 123.456f, wind},
      {"wrap_pin_spacing", 4, "1316", P::spacing, 123.456f, wrap},
      {"wrap_pin_angle", 4, "1317", P::angle, 1234.5f, wrap},
      {"wrap_pin_speed", 4, "1318", P::speed, 1234.567f, wrap},
      {"wrap_pin_centre_x", 4, "1304", P::centerX, -1234.567f, wrap},
      {"wrap_pin_centre_y", 4, "1305", P::centerY, 12345.678f, wrap},
      {"wrap_pin_centre_z", 4, "1306", P::centerZ, -1234.567f, wrap},
      {"spindle_position_degrees", 9, "1296", S::relativeDegrees, -123456792.0f, spindle},
      {"spindle_position_speed", 9, "1038", S::speed, 1234.56f, spindle},
      {"move_ab_a", 16, "1021", AB::a, -1234.567f, moveAB},
      {"move_ab_b", 16, "1022", AB::b, 12345.678f, moveAB},
      {"move_ab_speed", 16, "1037", AB::speed, 1234.567f, moveAB},
      {"move_output_b_target", 20, "1478", O::bTarget, -1234.567f, moveOutput},
      {"move_output_switch_position", 20, "1477", O::switchPosition, 12345.678f, moveOutput},
      {"move_output_speed", 20, "1037", O::speed, 1234.567f, moveOutput},
      {"move_output_ramp_time", 20, "1038", O::rampTime, 123.456f, moveOutput},
      {"delay_seconds", 8, "1340", program::DelayFields::seconds, 1234.56f, delay},
  };
  return cases;
}
// Counterpart of ClickOk for the button named "2". Open then returns an empty optional.
void ClickCancel(InstructionDialog& d) { d.findChild<QPushButton*>(QStringLiteral("2"))->click(); }

// A stored value that its field's display rounds or cannot hold in an int:
// the text it shows, and the float that Modify and OK must give back.
struct ShownValueCase {
  // Becomes the name of the data row in the test output.
  const char* name;
  int type;
  const char* field;  // the field's control number
  // Compared character for character before OK is pressed, so it fixes the field's number format
  // as well as its value.
  const char* shown;  // the text the field shows
  int parameter;      // the record parameter it shows
  float value;
  InstructionRecord step;  // the step around the value
};

// Built once and kept for the whole run, like the table of long values. In these rows, reading the
// text back may give a different number from the stored one, or a number too big for an int.
const std::vector<ShownValueCase>& ShownValueCases() {
  using J = program::JumpFields;
  using V = program::SetVariableFields;
  const InstructionRecord wrap = Rec(4, {3, 0, 0, 30, 0, 0, 0, 0, 0});
  // Types 11 and 6 have two base steps each, because different controls are tested: 1358 goes with
  // jump, 1361 with compare, 1356 with direct and 1355 with arithmetic.
  const InstructionRecord jump = Rec(11, {0, 1, 0, 0, 0});
  const InstructionRecord compare = Rec(11, {1, 1, 2, 0, 3});
  const InstructionRecord direct = Rec(6, {0, -1, 0, 0});
  const InstructionRecord arithmetic = Rec(6, {1, 2, 2, 0});
  const InstructionRecord move = Rec(1, {0, 0, 0, 0, 30, 1, 0xFC00, 0, 0});
  const InstructionRecord wind = Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 0});
  // 1234567 needs seven digits but is shown with six as 1.23457e+06, which would read back as
  // 1234570. Likewise 3.5 turns shows as 3, and a delay of 0.001 shows as 0.00. 1e10, 5e9 and 3e9
  // lie above the int limit of 2147483647 but are exact as floats, so they show in full.
  static const std::vector<ShownValueCase> cases = {
      {"wrap_pin_turns_beyond_the_int_range", 4, "1315", "10000000000", program::WrapPinFields::turns, 1e10f, wrap},
      {"wrap_pin_turns_with_a_fraction", 4, "1315", "3", program::WrapPinFields::turns, 3.5f, wrap},
      {"jump_target_beyond_the_int_range", 11, "1358", "5000000000", J::targetLine, 5e9f, jump},
      {"jump_comparison_value_in_exponent_form", 11, "1361", "1.23457e+06", J::operand, 1234567.0f, compare},
      {"sync_run_start_beyond_the_int_range", 12, "1297", "5000000000", program::SyncRunFields::startLine, 5e9f,
       Rec(12, {1, 2})},
      {"sync_run_end_beyond_the_int_range", 12, "1342", "3000000000", program::SyncRunFields::endLine, 3e9f,
       Rec(12, {1, 2})},
      {"set_variable_direct_in_exponent_form", 6, "1356", "1.23457e+06", V::value, 1234567.0f, direct},
      {"set_variable_operand_in_exponent_form", 6, "1355", "1.23457e+06", V::value, 1234567.0f, arithmetic},
      {"set_variable_small_direct_value", 6, "1356", "1.23457e-07", V::value, 1.2345678e-7f, direct},
      {"move_x_with_more_decimals", 1, "1017", "1.235", program::MoveFields::x, 1.23456f, move},
      {"move_u_with_more_decimals", 1, "1020", "-0.001", program::MoveFields::u, -0.0012f, move},
      {"delay_below_its_decimals", 8, "1340", "0.00", program::DelayFields::seconds, 0.001f, Rec(8, {0})},
      {"tape_check_pulses_with_a_fraction", 19, "1483", "2", program::TapeCheckFields::alarmPulses, 2.5f,
       Rec(19, {0, 0, 0, 0})},
      {"wind_start_angles_with_a_fraction", 3, "1311", "90", program::WindFields::startAngles, 90045.5f, wind},
  };
  return cases;
}


}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot of the same name, which then runs once per row. Checks inside the lambda passed to Open run
// while the dialog is modal; checks after Open see the result and the state left behind.
class InstructionDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void captionsAndFirstPageByMode_data() {
    // The mode travels through the table as a plain int and is cast back to EditMode in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("page");
    QTest::newRow("new") << 0 << QStringLiteral("新建指令") << 0 << QStringLiteral("移動參數");
    QTest::newRow("insert") << 1 << QStringLiteral("插入指令") << 0 << QStringLiteral("移動參數");
    QTest::newRow("modify a wind") << 2 << QStringLiteral("修改指令") << 2 << QStringLiteral("繞線參數");
  }
  void captionsAndFirstPageByMode() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(int, position);
    QFETCH(QString, page);
    DialogRig rig;
    rig.Program({Rec(1, {}), Rec(3, {100, 1, 0, 50, 0, 0, 10, 0.02f, 0.02f, 0})});
    // A new step goes to row 2, just past the two existing ones. Insert and modify use row 1,
    // which holds the wind step; its type 3 sits at list position 2, the position the modify row
    // expects.
    const int row = mode == 0 ? 2 : 1;
    rig.Open(static_cast<EditMode>(mode), row, mode == 2 ? 2 : 0, [&] {
      QCOMPARE(rig.dialog->windowTitle(), caption);
      QCOMPARE(rig.dialog->typeList()->currentRow(), position);
      QCOMPARE(rig.dialog->typeList()->count(), 20);
      // Position 12 belongs to type 13, a placeholder entry without a real name.
      QCOMPARE(rig.dialog->typeList()->item(12)->text(), QStringLiteral("******"));
      QVERIFY(rig.dialog->shownPage() != nullptr);
      QCOMPARE(rig.dialog->shownPage()->group()->title(), page);
      QVERIFY(rig.session.state().IsOpen(app::kDialogInstruction));
      QVERIFY(rig.dialog->timer().isActive());
      QCOMPARE(rig.dialog->timer().interval(), 300);
      ClickCancel(*rig.dialog);
    });
    // The open mark and the timer have to end with the dialog; otherwise the timer would go on
    // ticking behind a closed window.
    QVERIFY(!rig.session.state().IsOpen(app::kDialogInstruction));
    QVERIFY(!rig.dialog->timer().isActive());
  }

  // Only axis 0 is ticked and given a text. The expected record therefore has 12.5 as its first
  // value, the default speed 30, the single bit 0x8000 for the ticked axis, and zeros elsewhere.
  void okReturnsThePageRecord() {
    DialogRig rig;
    rig.Program({});
    const auto result = rig.Open(EditMode::New, 0, 0, [&] {
      auto* move = rig.dialog->pages().move();
      move->tick(0)->setChecked(true);
      move->field(0)->setText(QStringLiteral("12.5"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->fields, Rec(1, {12.5f, 0, 0, 0, 30, 0, 0x8000, 0, 0}).fields);
    QCOMPARE(rig.session.state().currentProgram.stepCount, std::uint16_t{0});  // the editor stores it
  }

  // Opens the same dialog three times and closes it in a different way each time. Every way must
  // return an empty result, and after the last one the dialog must no longer count as open.
  void cancelReturnsNothing() {
    DialogRig rig;
    rig.Program({Rec(8, {1})});
    QVERIFY(!rig.Open(EditMode::Modify, 0, 7, [&] { ClickCancel(*rig.dialog); }).has_value());
    QVERIFY(!rig.Open(EditMode::Modify, 0, 7, [&] { rig.dialog->reject(); }).has_value());  // Escape, close box
    QVERIFY(!rig.Open(EditMode::Modify, 0, 7, [&] { rig.dialog->Cancel(); }).has_value());  // from outside
    QVERIFY(!rig.dialog->isOpen());
    QVERIFY(!rig.session.state().IsOpen(app::kDialogInstruction));
  }

  // The delay step is loaded first, which shows as 2.50, and then position 17, type 18, is chosen.
  // The result must be a bare type 18 record, with nothing of the old 2.5 left in it.
  void modifyWithAnotherTypeReplacesTheStep() {
    DialogRig rig;
    rig.Program({Rec(8, {2.5f})});
    const auto result = rig.Open(EditMode::Modify, 0, 7, [&] {
      QCOMPARE(rig.dialog->pages().delay()->seconds()->text(), QStringLiteral("2.50"));
      rig.dialog->typeList()->setCurrentRow(17);  // 程序結束
      QCOMPARE(rig.dialog->shownPage()->group()->title(), QStringLiteral("程序結束"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->fields, Rec(18, {}).fields);
  }

  // A stored step of type 13 selects the placeholder entry but shows no page, so OK has no record
  // to build. It must prompt and leave the dialog open.
  void modifyOfAPlaceholderStepRefusesOk() {
    DialogRig rig;
    rig.Program({Rec(13, {1, 2, 3})});
    rig.Open(EditMode::Modify, 0, 12, [&] {
      QCOMPARE(rig.dialog->typeList()->currentItem()->text(), QStringLiteral("******"));
      QVERIFY(rig.dialog->shownPage() == nullptr);
      ClickOk(*rig.dialog);
      QVERIFY(rig.dialog->isOpen());
      // Comparing the whole list also proves that there was just one prompt.
      QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("指令类型错误!")});
      QCOMPARE(rig.dialogs.shown.front().caption, QStringLiteral("提示"));
      ClickCancel(*rig.dialog);
    });
  }

  void okWithoutASelectionIsRefused() {
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      // Row -1 clears the current item of a QListWidget, the one way here to reach OK with no type
      // chosen.
      rig.dialog->typeList()->setCurrentRow(-1);
      ClickOk(*rig.dialog);
      QVERIFY(rig.dialog->isOpen());
      QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("指令类型错误!")});
      ClickCancel(*rig.dialog);
    });
  }

  // The stored end step carries stray values 5 and 6. The page does not take them over, so OK
  // returns the type with no values.
  void modifyOfAnEndStepLoadsNothing() {
    DialogRig rig;
    rig.Program({Rec(18, {5, 6})});
    const auto result = rig.Open(EditMode::Modify, 0, 17, [&] {
      QCOMPARE(rig.dialog->shownPage()->group()->title(), QStringLiteral("程序結束"));
      ClickOk(*rig.dialog);
    });
    QCOMPARE(result->fields, Rec(18, {}).fields);
  }

  // The first opening leaves the list at position 2. The second opens a step of type 0 with
  // kKeepPosition: the list must stay at 2, but no page may show, since the step has no type to
  // load. Both openings need the same rig.
  void modifyOfAStepWithoutTypeKeepsTheLastPosition() {
    DialogRig rig;
    rig.Program({Rec(3, {}), Rec(0, {})});
    rig.Open(EditMode::Modify, 0, 2, [&] { ClickCancel(*rig.dialog); });
    rig.Open(EditMode::Modify, 1, InstructionDialog::kKeepPosition, [&] {
      QCOMPARE(rig.dialog->typeList()->currentRow(), 2);
      QVERIFY(rig.dialog->shownPage() == nullptr);
      ClickCancel(*rig.dialog);
    });
  }

  // Walks through all 20 positions, the placeholder included. Choosing an entry by hand in New
  // mode shows a page there too, unlike modifying a stored placeholder step.
  void typeListShowsThePageOfThePosition() {
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      for (int p = 0; p < 20; ++p) {
        rig.dialog->typeList()->setCurrentRow(p);
        editor::InstructionPage* shown = rig.dialog->shownPage();
        QVERIFY(shown != nullptr);
        QCOMPARE(static_cast<int>(shown->type()), p + 1);
        int visible = 0;
        // isHidden asks whether this widget itself was hidden, whatever the state of its parents,
        // so the count is right for pages inside other widgets. A count of 1 proves that the
        // previous page was hidden when the next one appeared.
        for (int q = 0; q < 20; ++q) visible += rig.dialog->pages().AtPosition(q)->isHidden() ? 0 : 1;
        QCOMPARE(visible, 1);
      }
      ClickCancel(*rig.dialog);
    });
  }

  // The pages live as long as the dialog, so text left in them would turn up at the next opening.
  // Both the shown move page and the hidden delay page are edited, which proves that every opening
  // resets more than the visible page.
  void everyOpeningStartsFromTheDefaults() {
    DialogRig rig;
    rig.Program({Rec(1, {})});
    rig.Open(EditMode::New, 1, 0, [&] {
      rig.dialog->pages().move()->speed()->setText(QStringLiteral("99.000"));
      rig.dialog->pages().delay()->seconds()->setText(QStringLiteral("7.00"));
      ClickCancel(*rig.dialog);
    });
    rig.Open(EditMode::New, 1, 0, [&] {
      QCOMPARE(rig.dialog->pages().move()->speed()->text(), QStringLiteral("30.000"));
      QCOMPARE(rig.dialog->pages().delay()->seconds()->text(), QStringLiteral("0.00"));
      ClickCancel(*rig.dialog);
    });
  }

  void prefillTakesHeadCountAndStepCount_data() {
    QTest::addColumn<float>("heads");
    QTest::addColumn<int>("mask");
    // Four heads give the lowest four bits, 1 + 2 + 4 + 8 = 15. A fraction is cut off, so 4.9
    // counts as 4. Neither 0 nor 20 heads selects a channel, and the mask is then 0.
    QTest::newRow("4 heads") << 4.0f << 15;
    QTest::newRow("4.9 heads truncate") << 4.9f << 15;
    QTest::newRow("no heads") << 0.0f << 0;
    QTest::newRow("20 heads") << 20.0f << 0;
  }
  void prefillTakesHeadCountAndStepCount() {
    QFETCH(float, heads);
    QFETCH(int, mask);
    DialogRig rig(6, heads);
    rig.Program({Rec(1, {}), Rec(1, {}), Rec(1, {})});
    // Position 18 is type 19, whose record carries the mask. The step count, 3 here, is checked on
    // the sync run page, which is filled at opening even though it is not the page shown.
    const auto result = rig.Open(EditMode::New, 3, 18, [&] {
      QCOMPARE(rig.dialog->pages().syncRun()->startLine()->text(), QStringLiteral("3"));
      ClickOk(*rig.dialog);
    });
    QCOMPARE(result->para(program::TapeCheckFields::channelMask), static_cast<float>(mask));
  }

  void teachSpeedAtOpening_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    // The register counts the speeds from 1 and the selector from 0. Register value 0 falls back
    // to the lowest speed, the same as 1.
    QTest::newRow("0 is low") << 0 << QStringLiteral("低速");
    QTest::newRow("1 is low") << 1 << QStringLiteral("低速");
    QTest::newRow("2 is middle") << 2 << QStringLiteral("中速");
    QTest::newRow("3 is high") << 3 << QStringLiteral("高速");
  }
  void teachSpeedAtOpening() {
    QFETCH(int, value);
    QFETCH(QString, shown);
    DialogRig rig;
    rig.Program({});
    // Set before Open, because the dialog takes its first speed from the register while opening.
    rig.controller.SetRegister(contract::kRegTeachSpeed, static_cast<std::uint16_t>(value));
    rig.Open(EditMode::New, 0, 0, [&] {
      QCOMPARE(rig.dialog->jogPanel()->teachSpeed()->currentText(), shown);
      QCOMPARE(rig.dialog->teachSpeedChoice().remembered, rig.dialog->jogPanel()->teachSpeed()->currentIndex());
      ClickCancel(*rig.dialog);
    });
  }

  void failedTeachSpeedReadAtOpeningForgetsTheLastIndex() {
    DialogRig rig;
    rig.Program({});
    // The first opening reads 3 and leaves the selector at the high speed, which gives the second
    // opening something to forget.
    rig.controller.SetRegister(contract::kRegTeachSpeed, 3);
    rig.Open(EditMode::New, 0, 0, [&] { ClickCancel(*rig.dialog); });
    sim::Fault fault;
    // The fault is added only after the first opening, and it makes the register read that starts
    // at the teach speed register end in a timeout. The selector then keeps its old text, while
    // the remembered index drops to 0.
    fault.kind = sim::CallKind::GetRegisters;
    fault.start = contract::kRegTeachSpeed;
    fault.status = link::ERR_TIMEOUT;
    rig.controller.AddFault(fault);
    rig.Open(EditMode::New, 0, 0, [&] {
      QCOMPARE(rig.dialog->jogPanel()->teachSpeed()->currentText(), QStringLiteral("高速"));
      QCOMPARE(rig.dialog->teachSpeedChoice().remembered, 0);
      ClickCancel(*rig.dialog);
    });
  }

  void timerFollowsTheControllerAndStepsItToTheChoice() {
    DialogRig rig;
    rig.Program({});
    rig.controller.SetRegister(contract::kRegTeachSpeed, 1);
    rig.Open(EditMode::New, 0, 0, [&] {
      auto* selector = rig.dialog->jogPanel()->teachSpeed();
      // The controller changed the speed.
      rig.controller.SetRegister(contract::kRegTeachSpeed, 2);
      // Tick is called directly instead of waiting 300 ms. The lambda does not return to the event
      // loop in between, so the real timer cannot add a tick and the counts below are exact.
      rig.dialog->Tick();
      QCOMPARE(selector->currentText(), QStringLiteral("中速"));
      // The operator picks "低速": command 30 each tick until the controller
      // is there (middle -> high -> low).
      selector->setCurrentIndex(0);
      // Starts the count at the operator's choice, so commands from earlier ticks do not matter.
      rig.controller.ClearCalls();
      rig.dialog->Tick();
      QCOMPARE(rig.Posted(contract::kCmdTeachSpeedStep), 1);
      // The test moves the register by hand, in place of the controller's step. With low chosen,
      // value 2 posts once and value 3 posts a second time. Value 1 matches the choice, so the
      // third tick posts nothing and the count stays at 2.
      rig.controller.SetRegister(contract::kRegTeachSpeed, 3);
      rig.dialog->Tick();
      QCOMPARE(rig.Posted(contract::kCmdTeachSpeedStep), 2);
      rig.controller.SetRegister(contract::kRegTeachSpeed, 1);
      rig.dialog->Tick();
      QCOMPARE(rig.Posted(contract::kCmdTeachSpeedStep), 2);
      QCOMPARE(selector->currentText(), QStringLiteral("低速"));
      ClickCancel(*rig.dialog);
    });
  }

  void timerShowsTheLiveCoordinates() {
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      // The coordinates are written to the session's cache directly, and the tick must copy them
      // to the fields. The fourth axis shows one decimal, so 359.94 becomes 359.9; the other five
      // show three.
      rig.session.state().positionCache = {1.5f, -2.25f, 3.0f, 359.94f, 4.125f, -5.5f};
      rig.dialog->Tick();
      const char* expected[6] = {"1.500", "-2.250", "3.000", "359.9", "4.125", "-5.500"};
      for (int axis = 0; axis < 6; ++axis)
        QCOMPARE(rig.dialog->jogPanel()->field(axis)->text(), QString::fromLatin1(expected[axis]));
      QVERIFY(rig.dialog->jogPanel()->field(0)->isReadOnly());
      ClickCancel(*rig.dialog);
    });
  }

  void axisCountHidesAAndB_data() {
    QTest::addColumn<int>("axes");
    QTest::addColumn<bool>("aShown");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("four") << 4 << false << false;
    QTest::newRow("five") << 5 << true << false;
    QTest::newRow("six") << 6 << true << true;
  }
  // Each optional axis has a coordinate field, a label and two jog buttons, and these must be
  // hidden together. The jog buttons follow the numbering used in the jog test: 1032 and 1033 for
  // A, 1034 and 1035 for B.
  void axisCountHidesAAndB() {
    QFETCH(int, axes);
    QFETCH(bool, aShown);
    QFETCH(bool, bShown);
    DialogRig rig(axes);
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      auto* d = rig.dialog.get();
      QCOMPARE(rig.session.axisCount(), axes);
      QCOMPARE(!d->findChild<QLineEdit*>(QStringLiteral("1015"))->isHidden(), aShown);
      QCOMPARE(!d->findChild<QLabel*>(QStringLiteral("1047"))->isHidden(), aShown);
      QCOMPARE(!d->findChild<QPushButton*>(QStringLiteral("1032"))->isHidden(), aShown);
      QCOMPARE(!d->findChild<QPushButton*>(QStringLiteral("1033"))->isHidden(), aShown);
      QCOMPARE(!d->findChild<QLineEdit*>(QStringLiteral("1016"))->isHidden(), bShown);
      QCOMPARE(!d->findChild<QLabel*>(QStringLiteral("1048"))->isHidden(), bShown);
      QCOMPARE(!d->findChild<QPushButton*>(QStringLiteral("1034"))->isHidden(), bShown);
      QCOMPARE(!d->findChild<QPushButton*>(QStringLiteral("1035"))->isHidden(), bShown);
      // The axis count reaches the instruction pages as well: the move page's tick for axis 5,
      // which is B, follows the same rule as the jog panel.
      QCOMPARE(!d->pages().move()->tick(5)->isHidden(), bShown);
      ClickCancel(*rig.dialog);
    });
  }

  void okWithARefusedFieldStaysOpen() {
    DialogRig rig;
    rig.Program({});
    const auto result = rig.Open(EditMode::New, 0, 9, [&] {
      rig.dialog->pages().loop()->startLine()->setText(QStringLiteral("1000"));
      ClickOk(*rig.dialog);
      QVERIFY(rig.dialog->isOpen());
      QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("請輸入一個介於 0 和 999 之間的整數。")});
      rig.dialog->pages().loop()->startLine()->setText(QStringLiteral("2"));
      ClickOk(*rig.dialog);
    });
    QCOMPARE(result->fields, Rec(10, {2, 1}).fields);
  }

  // Modify and OK without an edit: every limited field shows its stored value
  // whole, however long its text, and gives the same float back.
  void modifyAndOkKeepsALongValue_data() {
    // The table passes an index rather than the case itself, since a QTest column would need the
    // struct registered as a metatype.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < LongValueCases().size(); ++i)
      QTest::newRow(LongValueCases()[i].name) << static_cast<int>(i);
  }
  void modifyAndOkKeepsALongValue() {
    QFETCH(int, index);
    const LongValueCase& c = LongValueCases()[static_cast<std::size_t>(index)];
    DialogRig rig;
    const InstructionRecord step = With(c.step, c.parameter, c.value);
    rig.Program({step});
    const auto result = rig.Open(EditMode::Modify, 0, c.type - 1, [&] {
      auto* field = rig.dialog->shownPage()->findChild<QLineEdit*>(QString::fromLatin1(c.field));
      QVERIFY(field != nullptr);
      // Makes sure the case tests what it should: a text within the limit would come back whole in
      // any event. A plain QLineEdit maxLength would cut the text already in setText, so this also
      // shows that the limit applies to typing and not to loading.
      QVERIFY2(field->text().size() > widgets::TypingLimit(field), qPrintable(field->text()));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->para(c.parameter), c.value);
    // Checks the whole record, so a change to any neighbouring value fails too.
    QCOMPARE(result->fields, step.fields);
  }

  // The table above holds every limited field of every page (the IO
  // selectors' number boxes show a list position and have their own tests).
  void everyLimitedFieldHasALongValueCase() {
    // The pages exist as soon as the dialog is built, so this test never opens it. A limited field
    // added to a page later fails here until LongValueCases has a row for it.
    DialogRig rig;
    for (int position = 0; position < editor::kPagePositions; ++position) {
      editor::InstructionPage* page = rig.dialog->pages().AtPosition(position);
      for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        // A limit of 0 means the field has none. Fields whose parent is an IoSelector are left out
        // as well.
        if (widgets::TypingLimit(field) == 0 || qobject_cast<io::IoSelector*>(field->parentWidget())) continue;
        bool covered = false;
        for (const LongValueCase& c : LongValueCases())
          covered = covered || (c.type == position + 1 && field->objectName() == QLatin1String(c.field));
        QVERIFY2(covered, qPrintable(QStringLiteral("page %1 field %2").arg(position + 1).arg(field->objectName())));
      }
    }
  }

  // "座標載入" puts the live coordinates whole into the fields.
  void loadedCoordinatesComeBackWhole() {
    // Uses coordinates longer than the fields' typing limit, so values set by the load button must
    // get past that limit just as stored ones do.
    DialogRig rig;
    rig.Program({});
    const auto result = rig.Open(EditMode::New, 0, 0, [&] {
      rig.session.state().positionCache = {-1234.567f, 12345.678f, -1234.567f, 359.9f, -1234.567f, 12345.678f};
      auto* move = rig.dialog->pages().move();
      // Ticks every axis except index 3, which is U; the checks below leave that axis out as well.
      for (int axis = 0; axis < 6; ++axis) move->tick(axis)->setChecked(axis != 3);
      move->findChild<QPushButton*>(QStringLiteral("1291"))->click();
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    using M = program::MoveFields;
    QCOMPARE(result->para(M::x), -1234.567f);
    QCOMPARE(result->para(M::y), 12345.678f);
    QCOMPARE(result->para(M::z), -1234.567f);
    QCOMPARE(result->para(M::a), -1234.567f);
    QCOMPARE(result->para(M::b), 12345.678f);
  }

  // Modify and OK without an edit: the field shows the stored value in its
  // display, and the step keeps the stored float, not the one shown.
  void modifyAndOkKeepsTheStoredFloat_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < ShownValueCases().size(); ++i)
      QTest::newRow(ShownValueCases()[i].name) << static_cast<int>(i);
  }
  void modifyAndOkKeepsTheStoredFloat() {
    QFETCH(int, index);
    const ShownValueCase& c = ShownValueCases()[static_cast<std::size_t>(index)];
    DialogRig rig;
    const InstructionRecord step = With(c.step, c.parameter, c.value);
    rig.Program({step});
    const auto result = rig.Open(EditMode::Modify, 0, c.type - 1, [&] {
      auto* field = rig.dialog->shownPage()->findChild<QLineEdit*>(QString::fromLatin1(c.field));
      QVERIFY(field != nullptr);
      // Shows that the display really differs from the stored value where the case says so, before
      // OK has to give back the stored float.
      QCOMPARE(field->text(), QString::fromLatin1(c.shown));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->para(c.parameter), c.value);
    QCOMPARE(result->fields, step.fields);
  }

  // An edit counts: the field's new text is stored. Typed back to the text
  // it was loaded with, the field is unchanged and keeps the stored float.
  void anEditedFieldStoresItsText() {
    DialogRig rig;
    using V = program::SetVariableFields;
    // Row 0 holds a value shown in exponent form, row 1 one shown with fewer decimals than it has.
    rig.Program({Rec(6, {0, -1, 0, 1234567.0f}), Rec(1, {1.23456f, 0, 0, 0, 30, 1, 0x8000, 0, 0})});
    const auto variable = rig.Open(EditMode::Modify, 0, 5, [&] {
      QLineEdit* direct = rig.dialog->pages().setVariable()->findChild<QLineEdit*>(QStringLiteral("1356"));
      direct->selectAll();
      // Key events replace the selected text the way an operator's typing does, rather than
      // through setText.
      QTest::keyClicks(direct, QStringLiteral("1234570"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(variable.has_value());
    QCOMPARE(variable->para(V::value), 1234570.0f);
    const auto retyped = rig.Open(EditMode::Modify, 1, 0, [&] {
      QLineEdit* x = rig.dialog->pages().move()->field(0);
      QCOMPARE(x->text(), QStringLiteral("1.235"));
      // Puts the cursor at the end without selecting. Backspace turns 1.235 into 1.23, and typing
      // 4 makes it 1.234, which is the number that must be stored.
      x->end(false);
      QTest::keyClick(x, Qt::Key_Backspace);
      QTest::keyClicks(x, QStringLiteral("4"));
      QCOMPARE(x->text(), QStringLiteral("1.234"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(retyped.has_value());
    QCOMPARE(retyped->para(program::MoveFields::x), 1.234f);
    // The dialog only returns its result and the test does not store it, so row 1 still holds
    // 1.23456 here. After the 5 is deleted and typed again the text equals the loaded one, and the
    // result must be 1.23456, not 1.235.
    const auto typedBack = rig.Open(EditMode::Modify, 1, 0, [&] {
      QLineEdit* x = rig.dialog->pages().move()->field(0);
      x->end(false);
      QTest::keyClick(x, Qt::Key_Backspace);
      QTest::keyClicks(x, QStringLiteral("5"));
      QCOMPARE(x->text(), QStringLiteral("1.235"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(typedBack.has_value());
    QCOMPARE(typedBack->para(program::MoveFields::x), 1.23456f);
  }

  // The float of one opening is not carried into the next: a new step
  // shows the default, which reads as shown even where its text is the one
  // the earlier step showed.
  void aNewStepDoesNotTakeTheLastLoadedFloat() {
    // Both openings show 0.00, once for a stored 0.001 and once for the default 0. Text alone
    // cannot tell them apart, so a float kept from the cancelled opening would return as 0.001 in
    // the new step.
    DialogRig rig;
    rig.Program({Rec(8, {0.001f})});
    rig.Open(EditMode::Modify, 0, 7, [&] {
      QCOMPARE(rig.dialog->pages().delay()->seconds()->text(), QStringLiteral("0.00"));
      ClickCancel(*rig.dialog);
    });
    const auto result = rig.Open(EditMode::New, 1, 7, [&] {
      QCOMPARE(rig.dialog->pages().delay()->seconds()->text(), QStringLiteral("0.00"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->fields, Rec(8, {0}).fields);
  }

  // A whole number beyond a page's range is shown whole and refused with
  // the range, not clamped to the int range and stored.
  void aStoredWholeNumberBeyondTheRangeIsShownAndRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("loop start") << 10 << QStringLiteral("1297") << QStringLiteral("請輸入一個介於 0 和 999 之間的整數。");
    QTest::newRow("loop count") << 10 << QStringLiteral("1298") << QStringLiteral("請輸入一個介於 0 和 9999 之間的整數。");
    QTest::newRow("call file id") << 17 << QStringLiteral("1470") << QStringLiteral("請輸入一個介於 1 和 99 之間的整數。");
  }
  void aStoredWholeNumberBeyondTheRangeIsShownAndRefused() {
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(QString, message);
    DialogRig rig;
    InstructionRecord step = type == 10 ? Rec(10, {1, 1}) : Rec(17, {1});
    // Field 1298 shows the record's second parameter; the other two fields show the first. 5e9 is
    // above the int limit, so a conversion that clamped would show 2147483647 instead of
    // 5000000000.
    step.para(field == QLatin1String("1298") ? 2 : 1) = 5e9f;
    rig.Program({step});
    const auto result = rig.Open(EditMode::Modify, 0, type - 1, [&] {
      auto* shown = rig.dialog->shownPage()->findChild<QLineEdit*>(field);
      QCOMPARE(shown->text(), QStringLiteral("5000000000"));
      ClickOk(*rig.dialog);
      QVERIFY(rig.dialog->isOpen());
      QCOMPARE(rig.dialogs.Texts(), QStringList{message});
      // The stored value is still refused at this point, so cancelling is the way out and the
      // result is empty.
      ClickCancel(*rig.dialog);
    });
    QVERIFY(!result.has_value());
  }

  void okWithANumberBeyondTheFloatRangeStaysOpen() {
    DialogRig rig;
    rig.Program({});
    const auto result = rig.Open(EditMode::New, 0, 0, [&] {
      auto* move = rig.dialog->pages().move();
      move->tick(1)->setChecked(true);
      // The largest float is about 3.4e38, so 1e39 is a valid number that does not fit. The prompt
      // names the field, and the dialog stays open. Exponent form itself is accepted: 1.5e3 is
      // stored as 1500.
      move->field(1)->setText(QStringLiteral("1e39"));
      ClickOk(*rig.dialog);
      QVERIFY(rig.dialog->isOpen());
      QCOMPARE(rig.dialogs.Texts(), QStringList{QStringLiteral("Y(mm)：數值超出範圍。")});
      move->field(1)->setText(QStringLiteral("1.5e3"));
      ClickOk(*rig.dialog);
    });
    QVERIFY(result.has_value());
    QCOMPARE(result->para(program::MoveFields::y), 1500.0f);
  }

  // --------------------------------------------------------------- jogging
  void jogButtonsDriveTheJogBits_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("bit");
    for (int axis = 0; axis < 6; ++axis) {
      const QString letter = QString("XYZUAB").mid(axis, 1);
      // Each axis takes two button numbers and two bits, but in opposite order: the left button
      // has the lower number and the higher bit. X is 1024 with bit 305 and 1025 with bit 304; B
      // ends the range with 1034 and bit 315, then 1035 and bit 314.
      QTest::addRow("%s left", qPrintable(letter)) << QString::number(1024 + 2 * axis) << 305 + 2 * axis;
      QTest::addRow("%s right", qPrintable(letter)) << QString::number(1025 + 2 * axis) << 304 + 2 * axis;
    }
  }
  void jogButtonsDriveTheJogBits() {
    QFETCH(QString, button);
    QFETCH(int, bit);
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      auto* b = rig.dialog->findChild<QPushButton*>(button);
      QVERIFY(b != nullptr);
      QTest::mousePress(b, Qt::LeftButton);
      QVERIFY(rig.controller.Bit(static_cast<std::uint32_t>(bit)));
      // Forgets the writes made by the press, so the list checked below holds just those of the
      // release.
      rig.controller.ClearCalls();
      QTest::mouseRelease(b, Qt::LeftButton);
      QVERIFY(!rig.controller.Bit(static_cast<std::uint32_t>(bit)));
      // Bit 305 first, then the button's own bit, one bit each.
      std::vector<std::uint32_t> written;
      for (const sim::CallEntry& call : rig.controller.Calls()) {
        QCOMPARE(call.kind, sim::CallKind::SetBits);
        QCOMPARE(call.count, 1u);
        written.push_back(call.start);
      }
      // For the X left button its own bit is 305 too, so that row expects 305 written twice.
      QCOMPARE(written, (std::vector<std::uint32_t>{305, static_cast<std::uint32_t>(bit)}));
      ClickCancel(*rig.dialog);
    });
  }

  // The button is never released here, so closing has to clear the bit itself, or the axis would
  // go on moving with no window to stop it. Button 1027 is 1025 + 2 for Y right, and its bit is
  // 304 + 2 = 306.
  void closingTheDialogEndsAHeldJog() {
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      QTest::mousePress(rig.dialog->findChild<QPushButton*>(QStringLiteral("1027")), Qt::LeftButton);
      QVERIFY(rig.controller.Bit(306));
      rig.dialog->Cancel();  // the main window changed screens
    });
    QVERIFY(!rig.controller.Bit(306));
  }

  // Button 1030 is 1024 + 6, U left, with bit 305 + 6 = 311. Here the dialog stays open, and the
  // bit must be clear as soon as ReleaseAll returns, without a mouse release.
  void releaseAllEndsAHeldJog() {
    DialogRig rig;
    rig.Program({});
    rig.Open(EditMode::New, 0, 0, [&] {
      QTest::mousePress(rig.dialog->findChild<QPushButton*>(QStringLiteral("1030")), Qt::LeftButton);
      QVERIFY(rig.controller.Bit(311));
      rig.dialog->jogPanel()->ReleaseAll();  // a prompt opens, the link changes
      QVERIFY(!rig.controller.Bit(311));
      ClickCancel(*rig.dialog);
    });
  }
};

// Provides main() with the QApplication that the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(InstructionDialogTest)
#include "instruction_dialog_test.moc"
