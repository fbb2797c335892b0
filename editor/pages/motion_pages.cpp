/*
 * Turns the widgets of the motion, winding, pin-wrapping and output steps into InstructionRecord
 * parameters and back. LoadPage fills the widgets from a record, BuildRecord starts a fresh record
 * of the page's type and reads the widgets into it, and ResetPage writes the default texts. Each
 * constructor creates its widgets before it calls ResetPage, which dereferences them. The host
 * supplies the axis count, the live positions and the IO names; the axis count decides which A and
 * B rows show and which A and B values get stored. Ticks and list choices drive small layout rules
 * that enable, hide or relabel fields. The pin-wrapping page can also write its record to the step
 * registers and post commands directly.
 */
#include "editor/pages/motion_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "editor/pages/radio_group.h"
#include "editor/core/test_run.h"
#include "link/contract.h"
#include "text/number.h"
#include "io/ui/io_selector.h"
#include "widgets/loaded_number.h"
#include "session/positions.h"
#include "widgets/typing_limit.h"

namespace tolmek::editor {
namespace {

using program::InstructionRecord;
using program::InstructionType;
using text::TruncateToInt;

// These three are positions in the six-element axis arrays (X, Y, Z, U, A, B). The constants of
// the same names in program:: are bits of the axis mask, so the two sets must not be mixed.
constexpr int kAxisU = contract::kIndexU;
constexpr int kAxisA = 4;
constexpr int kAxisB = 5;

}  // namespace

// Maps a stored output number to a list item. Numbers 0 to 7 become items 1 to 8 and numbers from
// 32 on continue at item 9, so 7 gives 8, 32 gives 9 and 40 gives 17. Negative numbers and the gap
// from 8 to 31 fall back to item 0. There is no upper bound here.
int OutputItemOfStored(int n) {
  if (n < 0) return 0;
  if (n <= 7) return n + 1;
  if (n < 32) return 0;
  return n - 23;
}

// ---------------------------------------------------------------- MovePage

namespace {
// Ties an axis's label and object names to its bit in the stored axis mask.
struct MoveAxis {
  const char* label;
  const char* tickId;
  const char* fieldId;
  int bit;
};
// The order is a contract: the index is also the grid row on the move page, the index into its
// ticks and fields, and the index into the host's live positions. The A/B page takes its two rows
// from here as well, starting at kAxisA.
constexpr MoveAxis kMoveAxes[6] = {
    {"X(mm):", "1285", "1017", program::kAxisX}, {"Y(mm):", "1287", "1018", program::kAxisY},
    {"Z(mm):", "1286", "1019", program::kAxisZ}, {"U(°):", "1288", "1020", program::kAxisU},
    {"A(mm):", "1289", "1021", program::kAxisA}, {"B(mm):", "1290", "1022", program::kAxisB},
};

// One axis row of the move pages in row of grid: the tick named after the
// axis and the axis's target field.
void AddAxisRow(QGridLayout* grid, QWidget* group, int row, const MoveAxis& a, QCheckBox*& tick, QLineEdit*& field) {
  // Both widgets are children of group, which deletes them. The reference parameters put the
  // pointers into the calling page's arrays.
  tick = new QCheckBox(QString::fromUtf8(a.label), group);
  tick->setObjectName(QString::fromLatin1(a.tickId));
  field = new QLineEdit(group);
  field->setObjectName(QString::fromLatin1(a.fieldId));
  widgets::LimitTyping(field, 8);
  field->setAccessibleName(QString::fromUtf8(a.label));
  grid->addWidget(tick, row, 0);
  grid->addWidget(field, row, 1);
}

// The A row shows from five axes, the B row at six.
void ShowABRows(int axes, QCheckBox* tickA, QLineEdit* fieldA, QCheckBox* tickB, QLineEdit* fieldB) {
  // Hiding a row leaves its tick and text as they are. That is why the BuildRecord methods test
  // the axis count again before they use A or B.
  tickB->setVisible(axes >= 6);
  fieldB->setVisible(axes >= 6);
  tickA->setVisible(axes >= 5);
  fieldA->setVisible(axes >= 5);
}

// A target field takes input only while its axis is ticked.
template <std::size_t N>
void EnableTickedFields(const std::array<QCheckBox*, N>& ticks, const std::array<QLineEdit*, N>& fields) {
  // Disabling a field keeps its text, and BuildRecord still reads it. The tick decides the mask
  // bit, not whether the value is stored.
  for (std::size_t axis = 0; axis < N; ++axis) fields[axis]->setEnabled(ticks[axis]->isChecked());
}
}  // namespace

// The toggled handlers are connected while direction_ does not exist yet, though FollowTicks uses
// it. This works because a handler runs only when a tick changes, and nothing changes one before
// direction_ is created below.
MovePage::MovePage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Move, tr("移動參數"), parent) {
  for (int axis = 0; axis < 6; ++axis) {
    const auto i = static_cast<std::size_t>(axis);
    AddAxisRow(grid_, group(), axis, kMoveAxes[axis], ticks_[i], fields_[i]);
    connect(ticks_[i], &QCheckBox::toggled, this, [this] { FollowTicks(); });
  }
  speed_ = AddTextField(6, 0, tr("速度:"), "1037", 7, QStringLiteral("%"));
  direction_ = AddList(7, 0, tr("U軸方向:"), "1294", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "順時針"), QT_TRANSLATE_NOOP("tolmek::editor", "逆時針")}));
  auto* load = AddButton(8, 1, tr("座標載入"), "1291");
  connect(load, &QPushButton::clicked, this, [this] { LoadCoordinates(); });
  AddTestButtons(9, true, true);
  ResetPage();
}

// Clearing a tick that was set emits toggled, so the fields are disabled along with it. Ticks that
// were already clear emit nothing.
void MovePage::ResetPage() {
  for (int axis = 0; axis < 6; ++axis) {
    ticks_[static_cast<std::size_t>(axis)]->setChecked(false);
    fields_[static_cast<std::size_t>(axis)]->setText(axis == kAxisU ? QStringLiteral("0.0")
                                                                         : QStringLiteral("0.000"));
  }
  speed_->setText(QStringLiteral("30.000"));
  direction_->setCurrentIndex(0);
}

void MovePage::LoadPage(const InstructionRecord& r) {
  using F = program::MoveFields;
  // The mask is stored as a float like the other parameters and must be an integer again before
  // its bits can be tested.
  const int mask = TruncateToInt(r.para(F::axisMask));
  const int values[6] = {F::x, F::y, F::z, F::u, F::a, F::b};
  for (int axis = 0; axis < 6; ++axis) {
    // U is ticked from its direction parameter, not from its mask bit: -1 and 1 tick it, 0 leaves
    // it clear. A record with a direction but no U bit therefore opens ticked, and BuildRecord
    // then adds the bit.
    const bool on = axis == kAxisU ? TruncateToInt(r.para(F::uDirection)) != 0 : (mask & kMoveAxes[axis].bit) != 0;
    ticks_[static_cast<std::size_t>(axis)]->setChecked(on);
    WriteField(fields_[static_cast<std::size_t>(axis)], "%.3f", r.para(values[axis]));
  }
  WriteField(speed_, "%.3f", r.para(F::speed));
  // Only exactly 1 selects the second item. Both -1 and 0 select the first, and for 0 the list is
  // disabled anyway because U is not ticked.
  direction_->setCurrentIndex(r.para(F::uDirection) == 1.0f ? 1 : 0);
}

// Values are stored for unticked axes too, and only the mask tells which axes were ticked. With
// fewer than five or six axes, the A or B parameter stays as InstructionRecord::Of made it, so a
// value loaded from a step with more axes is not carried over.
InstructionRecord MovePage::BuildRecord() const {
  using F = program::MoveFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::Move);
  const int axes = host_.axisCount();
  r.para(F::x) = ReadField(fields_[0]);
  r.para(F::y) = ReadField(fields_[1]);
  r.para(F::z) = ReadField(fields_[2]);
  r.para(F::u) = ReadField(fields_[3]);
  r.para(F::speed) = ReadField(speed_);
  const bool uTicked = ticks_[kAxisU]->isChecked();
  // Three states share one parameter: 0 for U not ticked, -1 for the first list item and 1 for the
  // second. LoadPage relies on the nonzero values to restore the tick.
  r.para(F::uDirection) = !uTicked ? 0.0f : (direction_->currentIndex() == 1 ? 1.0f : -1.0f);
  int mask = 0;
  // The first four axes do not depend on the axis count. Each bit is added at most once, so the
  // sum equals a bitwise OR.
  for (int axis = 0; axis < 4; ++axis)
    if (ticks_[static_cast<std::size_t>(axis)]->isChecked()) mask += kMoveAxes[axis].bit;
  if (axes >= 5) {
    if (ticks_[kAxisA]->isChecked()) mask += program::kAxisA;
    r.para(F::a) = ReadField(fields_[kAxisA]);
  }
  if (axes >= 6) {
    if (ticks_[kAxisB]->isChecked()) mask += program::kAxisB;
    r.para(F::b) = ReadField(fields_[kAxisB]);
  }
  r.para(F::axisMask) = static_cast<float>(mask);
  return r;
}

// Fills all six fields from the live positions, including disabled and hidden ones, and leaves the
// ticks alone. An axis that was not ticked therefore stays out of the mask.
void MovePage::LoadCoordinates() {
  const std::array<float, 6> live = host_.livePositions();
  for (int axis = 0; axis < 6; ++axis)
    WriteField(fields_[static_cast<std::size_t>(axis)], app::PositionFormat(axis),
               live[static_cast<std::size_t>(axis)]);
}

// The explicit FollowTicks call is needed because setChecked emits nothing when the state stays
// the same. On a new page with no tick set, the fields would otherwise remain enabled.
void MovePage::ApplyOpeningLayout() {
  ShowABRows(host_.axisCount(), ticks_[kAxisA], fields_[kAxisA], ticks_[kAxisB], fields_[kAxisB]);
  FollowTicks();
}

void MovePage::FollowTicks() {
  EnableTickedFields(ticks_, fields_);
  direction_->setEnabled(ticks_[kAxisU]->isChecked());
}

// ---------------------------------------------------------------- WindPage

WindPage::WindPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::Wind, tr("繞線參數"), parent) {
  totalTurns_ = AddTextField(0, 0, tr("總圈數:"), "1301", 7, tr("圈"));
  wireDiameter_ = AddTextField(1, 0, tr("線徑:"), "1302", 7, QStringLiteral("mm"));
  stopAngle_ = AddTextField(2, 0, tr("停止角度:"), "1303", 5, tr("度"));
  spindleSpeed_ = AddTextField(3, 0, tr("主軸轉速:"), "1038", 7, QStringLiteral("%"));
  direction_ = AddList(4, 0, tr("繞線方向:"), "1294", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "逆時針"), QT_TRANSLATE_NOOP("tolmek::editor", "順時針")}));
  mode_ = AddList(5, 0, tr("繞線方式:"), "1306", Texts({QT_TRANSLATE_NOOP("tolmek::editor", "幅寬優先"), QT_TRANSLATE_NOOP("tolmek::editor", "同數疊繞"), QT_TRANSLATE_NOOP("tolmek::editor", "異數疊繞")}));
  // No unit is passed here, since the unit has to be hidden in some modes. It is added below as a
  // label of its own, as are the units of the two angle fields.
  layerValue_ = AddTextField(6, 0, tr("幅寬:"), "1307", 7);
  // AddTextField returns only the field, so its caption is fetched from column 0 of the same row.
  // The row numbers here must match those in the AddTextField calls, or the label pointer is wrong
  // or null.
  layerLabel_ = qobject_cast<QLabel*>(grid_->itemAtPosition(6, 0)->widget());
  layerLabel_->setObjectName(QStringLiteral("1310"));
  layerUnit_ = AddText(6, 2, QStringLiteral("mm"));
  layerUnit_->setObjectName(QStringLiteral("1489"));
  accelTime_ = AddTextField(7, 0, tr("加速時間:"), "1308", 6, tr("秒"));
  decelTime_ = AddTextField(8, 0, tr("減速時間:"), "1309", 6, tr("秒"));
  idleAngle_ = AddTextField(9, 0, tr("起繞空轉:"), "1311", 0);
  idleLabel_ = qobject_cast<QLabel*>(grid_->itemAtPosition(9, 0)->widget());
  idleLabel_->setObjectName(QStringLiteral("1138"));
  idleUnit_ = AddText(9, 2, QStringLiteral("°"));
  idleUnit_->setObjectName(QStringLiteral("1487"));
  chamferAngle_ = AddTextField(10, 0, tr("換向倒角:"), "1312", 0);
  chamferLabel_ = qobject_cast<QLabel*>(grid_->itemAtPosition(10, 0)->widget());
  chamferLabel_->setObjectName(QStringLiteral("1139"));
  chamferUnit_ = AddText(10, 2, QStringLiteral("°"));
  chamferUnit_->setObjectName(QStringLiteral("1488"));
  AddTestButtons(11, true, true);
  // Connected only after the labels and units exist, because ApplyModeRule touches them.
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { ApplyModeRule(); });
  ResetPage();
  // ResetPage selects mode 0, which is already current on a new list, so no change signal arrives.
  // This call sets up the first layout.
  ApplyModeRule();
}

void WindPage::ResetPage() {
  totalTurns_->setText(QStringLiteral("100.0"));
  wireDiameter_->setText(QStringLiteral("1.0000"));
  stopAngle_->setText(QStringLiteral("0.0"));
  spindleSpeed_->setText(QStringLiteral("50.000"));
  direction_->setCurrentIndex(0);
  // If another mode was selected, this triggers ApplyModeRule, which brings back the width caption
  // and the angle rows.
  mode_->setCurrentIndex(0);
  layerValue_->setText(QStringLiteral("10.00"));
  accelTime_->setText(QStringLiteral("0.020"));
  decelTime_->setText(QStringLiteral("0.020"));
  idleAngle_->setText(QStringLiteral("0"));
  chamferAngle_->setText(QStringLiteral("0"));
}

void WindPage::LoadPage(const InstructionRecord& r) {
  using F = program::WindFields;
  WriteField(totalTurns_, "%.1f", r.para(F::totalTurns));
  WriteField(wireDiameter_, "%.4f", r.para(F::wireDiameter));
  WriteField(stopAngle_, "%.1f", r.para(F::stopAngle));
  WriteField(spindleSpeed_, "%.3f", r.para(F::spindleSpeed));
  SelectStored(direction_, r.para(F::windDirection));
  // A change of index runs ApplyModeRule through the signal, so the caption and the visible rows
  // follow the loaded mode.
  SelectStored(mode_, r.para(F::windMode));
  WriteField(layerValue_, "%.2f", r.para(F::layerValue));
  WriteField(accelTime_, "%.3f", r.para(F::accelTime));
  WriteField(decelTime_, "%.3f", r.para(F::decelTime));
  // One float carries both angles. It is split for display, but the original value is kept with
  // both fields so that an unedited step can be saved without encoding it again.
  const program::StartAngles angles = program::SplitStartAngles(r.para(F::startAngles));
  // Each angle field holds the one float both come from.
  widgets::ShowLoadedNumber(idleAngle_, QString::number(angles.idleAngle), r.para(F::startAngles));
  widgets::ShowLoadedNumber(chamferAngle_, QString::number(angles.chamferAngle), r.para(F::startAngles));
}

// The layer value and the angles are stored in each mode. The mode parameter tells whether the
// layer value is a width or a number of turns.
InstructionRecord WindPage::BuildRecord() const {
  using F = program::WindFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::Wind);
  r.para(F::totalTurns) = ReadField(totalTurns_);
  r.para(F::wireDiameter) = ReadField(wireDiameter_);
  r.para(F::stopAngle) = ReadField(stopAngle_);
  r.para(F::spindleSpeed) = ReadField(spindleSpeed_);
  r.para(F::windDirection) = static_cast<float>(direction_->currentIndex());
  r.para(F::windMode) = static_cast<float>(mode_->currentIndex());
  r.para(F::layerValue) = ReadField(layerValue_);
  r.para(F::accelTime) = ReadField(accelTime_);
  r.para(F::decelTime) = ReadField(decelTime_);
  // Both angle fields as loaded: the stored float as it was.
  const std::optional<float> idleLoaded = widgets::UnchangedNumber(idleAngle_);
  const std::optional<float> chamferLoaded = widgets::UnchangedNumber(chamferAngle_);
  // Both fields were given the same float, so either one could supply it. If only one angle was
  // edited, both are read from their texts and encoded together.
  if (idleLoaded && chamferLoaded) {
    r.para(F::startAngles) = *idleLoaded;
  } else {
    // Text that is not a whole number counts as 0. The remainder keeps the value small enough for
    // the cast to int, which is undefined for a double out of range: 1000005 becomes 5, while 360
    // stays 360.
    const int idle = static_cast<int>(std::fmod(ParseWhole(idleAngle_->text()).value_or(0), 1000000.0));
    const int chamfer = static_cast<int>(std::fmod(ParseWhole(chamferAngle_->text()).value_or(0), 1000000.0));
    r.para(F::startAngles) = program::EncodeStartAngles(idle, chamfer);
  }
  return r;
}

std::optional<FieldProblem> WindPage::CheckFields() const {
  // The limits 0 and 360 apply to each angle separately, before the two are packed into one
  // parameter.
  return FirstProblem({CheckWhole(idleAngle_, std::pair{0, 360}), CheckWhole(chamferAngle_, std::pair{0, 360})});
}

// One field serves three meanings: layer width in mode 0, turns per layer in mode 1 and turns of
// the odd layers in mode 2. Changing the mode does not convert the text, so a width of 10.00 stays
// 10.00 as a number of turns. The mm unit shows only for the width.
void WindPage::ApplyModeRule() {
  const int mode = mode_->currentIndex();
  layerLabel_->setText(mode == 0   ? tr("幅寬:")
                       : mode == 1 ? tr("單層圈數:")
                                   : tr("奇層圈數:"));
  layerValue_->setAccessibleName(layerLabel_->text());
  const bool widthFirst = mode == 0;
  // The casts give the braced list a single element type, which the loop needs because the members
  // are labels and line edits.
  for (QWidget* w : {static_cast<QWidget*>(idleLabel_), static_cast<QWidget*>(idleAngle_),
                     static_cast<QWidget*>(idleUnit_), static_cast<QWidget*>(chamferLabel_),
                     static_cast<QWidget*>(chamferAngle_), static_cast<QWidget*>(chamferUnit_),
                     static_cast<QWidget*>(layerUnit_)})
    w->setVisible(widthFirst);
}

// ------------------------------------------------------------- WrapPinPage

WrapPinPage::WrapPinPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::WrapPin, tr("纏腳參數"), parent) {
  turns_ = AddTextField(0, 0, tr("圈數:"), "1315", 0, tr("圈"));
  spacing_ = AddTextField(1, 0, tr("間隔:"), "1316", 6, QStringLiteral("mm"));
  angle_ = AddTextField(2, 0, tr("角度:"), "1317", 5, tr("度"));
  speed_ = AddTextField(3, 0, tr("速度:"), "1318", 7, QStringLiteral("%"));

  auto* ways = new QGroupBox(tr("纏腳方向"), group());
  auto* waysGrid = new QGridLayout(ways);
  plane_ = new QComboBox(ways);
  plane_->setObjectName(QStringLiteral("1319"));
  plane_->addItems(Texts({QT_TRANSLATE_NOOP("tolmek::editor", "水平"), QT_TRANSLATE_NOOP("tolmek::editor", "垂直")}));
  plane_->setAccessibleName(tr("纏腳方向 平面"));
  rotation_ = new QComboBox(ways);
  rotation_->setObjectName(QStringLiteral("1295"));
  rotation_->addItems(Texts({QT_TRANSLATE_NOOP("tolmek::editor", "順時針"), QT_TRANSLATE_NOOP("tolmek::editor", "逆時針")}));
  rotation_->setAccessibleName(tr("纏腳方向 旋向"));
  waysGrid->addWidget(plane_, 0, 0);
  waysGrid->addWidget(rotation_, 0, 1);
  grid_->addWidget(ways, 4, 0, 1, 3);

  auto* centre = new QGroupBox(tr("圓心"), group());
  auto* centreGrid = new QGridLayout(centre);
  const char* labels[3] = {"X:", "Y:", "Z:"};
  // Object names repeat between pages: 1306 is the Z centre here and the winding mode on the wind
  // page. A lookup by name has to start from the right page.
  const char* ids[3] = {"1304", "1305", "1306"};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromUtf8(labels[i]), centre);
    auto* field = new QLineEdit(centre);
    field->setObjectName(QString::fromLatin1(ids[i]));
    widgets::LimitTyping(field, 8);
    field->setAccessibleName(tr("圓心 ") + QString::fromUtf8(labels[i]));
    label->setBuddy(field);
    centreGrid->addWidget(label, i, 0);
    centreGrid->addWidget(field, i, 1);
    centreGrid->addWidget(new QLabel(QStringLiteral("mm"), centre), i, 2);
    centre_[static_cast<std::size_t>(i)] = field;
  }
  grid_->addWidget(centre, 5, 0, 1, 3);

  auto* position = AddButton(6, 0, tr("定位"), "1311");
  auto* load = AddButton(6, 1, tr("載入"), "1291");
  auto* wrapStart = AddButton(7, 0, tr("纏腳起點"), "1313");
  auto* toStart = AddButton(7, 1, tr("至起點"), "1314");
  connect(position, &QPushButton::clicked, this, [this] { Position(); });
  connect(load, &QPushButton::clicked, this, [this] { LoadCentre(); });
  connect(wrapStart, &QPushButton::clicked, this, [this] { WrapStart(); });
  connect(toStart, &QPushButton::clicked, this, [this] { ToStart(); });
  AddTestButtons(8, true, true);
  ResetPage();
}

void WrapPinPage::ResetPage() {
  turns_->setText(QStringLiteral("3"));
  spacing_->setText(QStringLiteral("0.000"));
  angle_->setText(QStringLiteral("0.0"));
  speed_->setText(QStringLiteral("30.000"));
  plane_->setCurrentIndex(0);
  rotation_->setCurrentIndex(0);
  for (QLineEdit* field : centre_) field->setText(QStringLiteral("0.000"));
}

void WrapPinPage::LoadPage(const InstructionRecord& r) {
  using F = program::WrapPinFields;
  // Turns go through the whole-number helpers in both directions, unlike the decimal fields around
  // them.
  WriteWhole(turns_, r.para(F::turns));
  WriteField(spacing_, "%.3f", r.para(F::spacing));
  WriteField(angle_, "%.1f", r.para(F::angle));
  WriteField(speed_, "%.3f", r.para(F::speed));
  SelectStored(plane_, r.para(F::wrapPlane));
  SelectStored(rotation_, r.para(F::rotation));
  WriteField(centre_[0], "%.3f", r.para(F::centerX));
  WriteField(centre_[1], "%.3f", r.para(F::centerY));
  WriteField(centre_[2], "%.3f", r.para(F::centerZ));
}

InstructionRecord WrapPinPage::BuildRecord() const {
  using F = program::WrapPinFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::WrapPin);
  r.para(F::turns) = ReadWhole(turns_);
  r.para(F::spacing) = ReadField(spacing_);
  r.para(F::angle) = ReadField(angle_);
  r.para(F::speed) = ReadField(speed_);
  r.para(F::wrapPlane) = static_cast<float>(plane_->currentIndex());
  r.para(F::rotation) = static_cast<float>(rotation_->currentIndex());
  r.para(F::centerX) = ReadField(centre_[0]);
  r.para(F::centerY) = ReadField(centre_[1]);
  r.para(F::centerZ) = ReadField(centre_[2]);
  return r;
}

std::optional<FieldProblem> WrapPinPage::CheckFields() const { return CheckWhole(turns_); }

void WrapPinPage::LoadCentre() {
  // The first three live positions are X, Y and Z, the same order as centre_. The other three are
  // not used.
  const std::array<float, 6> live = host_.livePositions();
  for (int i = 0; i < 3; ++i) WriteField(centre_[static_cast<std::size_t>(i)], "%.3f", live[static_cast<std::size_t>(i)]);
}

// Checks the page, writes its values to the step registers and then posts the command. On a field
// problem it shows the message, moves the focus to that field and sends nothing.
void WrapPinPage::SendWithCommand(int command) {
  if (const std::optional<FieldProblem> problem = CheckPage()) {
    host_.Inform(problem->message);
    problem->field->setFocus();
    return;
  }
  using F = program::WrapPinFields;
  // This record is a local copy, so the swap below does not reach the program's step. With plane
  // item 1 and rotation item 0, the wrapPlane parameter goes out as 0 and the rotation parameter
  // as 1.
  InstructionRecord r = BuildRecord();
  // The positioning commands take the rotation in para5 and the plane in
  // para6, the other way round from the stored step.
  std::swap(r.para(F::wrapPlane), r.para(F::rotation));
  // The command is posted only after a successful write, so it does not run on values left from an
  // earlier step.
  if (host_.WriteStepRegisters(r) != link::kOk) return;
  host_.PostCommand(command);
}

void WrapPinPage::Position() { SendWithCommand(contract::kCmdStepPosition); }
void WrapPinPage::ToStart() { SendWithCommand(contract::kCmdToStart); }
// Posts its command alone: the fields are neither checked nor written to the registers first.
void WrapPinPage::WrapStart() { host_.PostCommand(contract::kCmdWrapStart); }

// ----------------------------------------------------- SpindlePositionPage

SpindlePositionPage::SpindlePositionPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::SpindlePosition, tr("主軸定位"), parent) {
  AddNote(0, 0, tr("主軸座標為相對座標；"), 3);
  AddNote(1, 0, tr("正值主軸逆時針旋轉，負值主軸順時針旋轉。"), 3);
  degrees_ = AddTextField(2, 0, tr("主軸-U軸:"), "1296", 12, QStringLiteral("°"));
  speed_ = AddTextField(3, 0, tr("速度:"), "1038", 6, QStringLiteral("%"));
  // This page's "停止" has no action.
  AddTestButtons(4, true, false);
  ResetPage();
}

void SpindlePositionPage::ResetPage() {
  degrees_->setText(QStringLiteral("0.00"));
  speed_->setText(QStringLiteral("10.00"));
}

void SpindlePositionPage::LoadPage(const InstructionRecord& r) {
  using F = program::SpindlePositionFields;
  WriteField(degrees_, "%.2f", r.para(F::relativeDegrees));
  WriteField(speed_, "%.2f", r.para(F::speed));
}

InstructionRecord SpindlePositionPage::BuildRecord() const {
  using F = program::SpindlePositionFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::SpindlePosition);
  // The sign of the angle carries the turning direction, as the notes on the page explain, so
  // there is no separate direction parameter.
  r.para(F::relativeDegrees) = ReadField(degrees_);
  r.para(F::speed) = ReadField(speed_);
  return r;
}

// -------------------------------------------------------------- MoveABPage

MoveABPage::MoveABPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::MoveAB, tr("擴展AB軸參數"), parent) {
  AddText(0, 0, tr("相對坐標"), 2);
  // Index 0 is A and index 1 is B in this page's arrays, while kMoveAxes needs the offset kAxisA.
  // The grid row is shifted by one for the heading.
  for (int ab = 0; ab < 2; ++ab) {
    const auto i = static_cast<std::size_t>(ab);
    AddAxisRow(grid_, group(), 1 + ab, kMoveAxes[kAxisA + ab], ticks_[i], fields_[i]);
    connect(ticks_[i], &QCheckBox::toggled, this, [this] { FollowTicks(); });
  }
  speed_ = AddTextField(3, 0, tr("速度:"), "1037", 7, QStringLiteral("%"));
  AddTestButtons(4, true, true);
  ResetPage();
}

void MoveABPage::ResetPage() {
  for (int ab = 0; ab < 2; ++ab) {
    ticks_[static_cast<std::size_t>(ab)]->setChecked(false);
    fields_[static_cast<std::size_t>(ab)]->setText(QStringLiteral("0.000"));
  }
  speed_->setText(QStringLiteral("50.000"));
}

void MoveABPage::LoadPage(const InstructionRecord& r) {
  using F = program::MoveABFields;
  // Only the A and B bits are looked at. Any other bit in the loaded mask is lost when BuildRecord
  // makes a new one.
  const int mask = TruncateToInt(r.para(F::axisMask));
  ticks_[0]->setChecked((mask & program::kAxisA) != 0);
  ticks_[1]->setChecked((mask & program::kAxisB) != 0);
  WriteField(fields_[0], "%.3f", r.para(F::a));
  WriteField(fields_[1], "%.3f", r.para(F::b));
  WriteField(speed_, "%.3f", r.para(F::speed));
}

InstructionRecord MoveABPage::BuildRecord() const {
  using F = program::MoveABFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::MoveAB);
  const int axes = host_.axisCount();
  int mask = 0;
  // An axis the machine does not have contributes neither value nor bit, even if its hidden tick
  // was set by a loaded record.
  if (axes >= 5) {
    r.para(F::a) = ReadField(fields_[0]);
    if (ticks_[0]->isChecked()) mask += program::kAxisA;
  }
  if (axes >= 6) {
    r.para(F::b) = ReadField(fields_[1]);
    if (ticks_[1]->isChecked()) mask += program::kAxisB;
  }
  r.para(F::speed) = ReadField(speed_);
  r.para(F::axisMask) = static_cast<float>(mask);
  return r;
}

// Sets row visibility from the host's current axis count, then matches the enabled state to ticks
// that may not have emitted a signal.
void MoveABPage::ApplyOpeningLayout() {
  ShowABRows(host_.axisCount(), ticks_[0], fields_[0], ticks_[1], fields_[1]);
  FollowTicks();
}

void MoveABPage::FollowTicks() { EnableTickedFields(ticks_, fields_); }

// ---------------------------------------------------------- MoveOutputPage

MoveOutputPage::MoveOutputPage(PageHost& host, QWidget* parent)
    : InstructionPage(host, InstructionType::MoveOutput, tr("移動輸出"), parent) {
  bTarget_ = AddTextField(0, 0, tr("B軸設定位置:"), "1478", 8, QStringLiteral("mm"));
  switchPosition_ = AddTextField(1, 0, tr("IO輸出座標:"), "1477", 8, QStringLiteral("mm"));
  auto* outputLabel = AddText(2, 0, tr("輸出:"));
  output_ = new io::IoSelector(io::IoSelectorKind::Output, true, group());
  output_->list()->setObjectName(QStringLiteral("1366"));
  output_->numberBox()->setObjectName(QStringLiteral("1474"));
  output_->SetCaption(tr("輸出:"));
  outputLabel->setBuddy(output_->list());
  grid_->addWidget(output_, 2, 1, 1, 2);
  // The order of the texts fixes the index: OFF is 0 and ON is 1, which is also what BuildRecord
  // stores.
  state_ = new RadioGroup(group(), grid_, 3, 1, Texts({"OFF", "ON"}), {"1321", "1320"}, tr("狀態"));
  speed_ = AddTextField(4, 0, tr("速度:"), "1037", 7, QStringLiteral("%"));
  rampTime_ = AddTextField(5, 0, tr("加減速時間:"), "1038", 6, tr("秒"));
  auto* load = AddButton(6, 1, tr("座標載入"), "1291");
  connect(load, &QPushButton::clicked, this, [this] { LoadCoordinates(); });
  AddTestButtons(7, true, true);
  // The list is filled before ResetPage so that there are entries when it selects item 0.
  output_->Refill(host.ioNames());
  ResetPage();
}

void MoveOutputPage::ResetPage() {
  bTarget_->setText(QStringLiteral("0.000"));
  switchPosition_->setText(QStringLiteral("0.000"));
  output_->SetItem(0);
  state_->SetIndex(0);
  speed_->setText(QStringLiteral("50.000"));
  rampTime_->setText(QStringLiteral("0.100"));
}

void MoveOutputPage::LoadPage(const InstructionRecord& r) {
  using F = program::MoveOutputFields;
  WriteField(bTarget_, "%.3f", r.para(F::bTarget));
  WriteField(switchPosition_, "%.3f", r.para(F::switchPosition));
  // The record holds an output number, not a list position, so it is mapped here. BuildRecord goes
  // the other way by asking the selector for its number.
  output_->SetItem(OutputItemOfStored(TruncateToInt(r.para(F::output))));
  // After truncation only 1 means ON; any other stored value shows as OFF.
  state_->SetIndex(TruncateToInt(r.para(F::state)) == 1 ? 1 : 0);
  WriteField(speed_, "%.3f", r.para(F::speed));
  WriteField(rampTime_, "%.3f", r.para(F::rampTime));
}

InstructionRecord MoveOutputPage::BuildRecord() const {
  using F = program::MoveOutputFields;
  InstructionRecord r = InstructionRecord::Of(InstructionType::MoveOutput);
  r.para(F::bTarget) = ReadField(bTarget_);
  r.para(F::switchPosition) = ReadField(switchPosition_);
  r.para(F::output) = static_cast<float>(output_->number());
  r.para(F::state) = state_->index() == 1 ? 1.0f : 0.0f;
  r.para(F::speed) = ReadField(speed_);
  r.para(F::rampTime) = ReadField(rampTime_);
  return r;
}

// Takes over only the B target. The output switching position keeps its text.
void MoveOutputPage::LoadCoordinates() { WriteField(bTarget_, "%.3f", host_.livePositions()[kAxisB]); }

void MoveOutputPage::RefillIoLists() { output_->Refill(host_.ioNames()); }

bool MoveOutputPage::TestRunAllowed(const InstructionRecord& record) const {
  // The test also depends on where B stands now, which the record does not contain. The position
  // is therefore read at the time of the call.
  return SwitchPositionAllowed(record, host_.livePositions()[kAxisB]);
}

}  // namespace tolmek::editor
