/*
 * Defines the field tables behind the parameter dialog's pages and moves their values between
 * forms and a ParameterBlock. Each table row ties a name and label to a block slot, a range or
 * choice list, and control numbers; FieldForm walks these rows for the table-driven pages. Servo
 * alarm levels, workpiece zeros and reset input masks have their own load and store code, which
 * keeps the loaded floats so that untouched entries can be written back exactly. A load has to
 * come before edits and a store, with the same axis count, because the stores compare against or
 * fall back on what the last load remembered.
 */
#include "params/parameter_pages.h"

#include "text/format.h"
#include "text/number.h"

namespace tolmek::params {
namespace {

using V = std::string_view;

// Control numbers of a per-axis column, X to B.
constexpr std::array<int, kAxisRows> Run(int first) {
  // Run(1140) yields 1140 to 1145, so the next column can start at 1146. Six entries are spelled
  // out; a larger kAxisRows would leave zeros at the end.
  return {first, first + 1, first + 2, first + 3, first + 4, first + 5};
}
// A field that is not per axis uses only the first entry; the zeros fill the rows it does not
// have.
constexpr std::array<int, kAxisRows> One(int id) { return {id, 0, 0, 0, 0, 0}; }

// 2^32 - 1, the upper limit of pulsesPerRev. It does not fit a signed 32-bit integer, hence the
// 64-bit type.
constexpr std::int64_t kUnsigned32 = 4294967295LL;

// ---- Tab 0: axis speeds, ramps, mechanics; move, wrap and teach speeds.

constexpr FieldInfo kAxisParameterFields[] = {
    {.name = "maxSpeed", .label = TOLMEK_TEXT("tolmek::params", "最高速度(轉/分)"), .slot = At(AxisArray::maxSpeed), .perAxis = true,
     .controls = Run(1140)},
    {.name = "homingSpeed", .label = TOLMEK_TEXT("tolmek::params", "回零速度(轉/分)"), .slot = At(AxisArray::homingSpeed), .perAxis = true,
     .controls = Run(1146)},
    {.name = "axisAccelTime", .label = TOLMEK_TEXT("tolmek::params", "加速時間(S)"), .slot = At(AxisArray::axisAccelTime), .perAxis = true,
     .controls = Run(1152)},
    {.name = "axisDecelTime", .label = TOLMEK_TEXT("tolmek::params", "減速時間(S)"), .slot = At(AxisArray::axisDecelTime), .perAxis = true,
     .controls = Run(1158)},
    {.name = "backlash", .label = TOLMEK_TEXT("tolmek::params", "反向间隙补偿(mm)"), .slot = At(AxisArray::backlash), .perAxis = true,
     .format = "%.3f", .controls = Run(1167)},
    {.name = "pulsesPerRev", .label = TOLMEK_TEXT("tolmek::params", "电机每转脉冲数(p/r)"), .slot = At(AxisArray::pulsesPerRev), .perAxis = true,
     .kind = FieldKind::Whole, .minimum = 0, .maximum = kUnsigned32, .controls = Run(1173)},
    {.name = "lead", .label = TOLMEK_TEXT("tolmek::params", "传动比(mm/r)"), .slot = At(AxisArray::lead), .perAxis = true, .controls = Run(1179)},
    {.name = "teachSpeedHigh", .label = TOLMEK_TEXT("tolmek::params", "高速"), .unit = "%", .slot = At(Scalar::teachSpeedHigh), .format = "%.3f",
     .controls = One(1164)},
    {.name = "teachSpeedMedium", .label = TOLMEK_TEXT("tolmek::params", "中速"), .unit = "%", .slot = At(Scalar::teachSpeedMedium),
     .format = "%.3f", .controls = One(1165)},
    {.name = "teachSpeedLow", .label = TOLMEK_TEXT("tolmek::params", "低速"), .unit = "%", .slot = At(Scalar::teachSpeedLow), .format = "%.3f",
     .controls = One(1166)},
    {.name = "moveRefSpeed", .label = TOLMEK_TEXT("tolmek::params", "移動步序參考速度"), .unit = "mm/s", .slot = At(Scalar::moveRefSpeed),
     .controls = One(1185)},
    {.name = "moveAccelTime", .label = TOLMEK_TEXT("tolmek::params", "移動步序加減速時間"), .slot = At(Scalar::moveAccelTime), .controls = One(1186)},
    {.name = "wrapRefSpeed", .label = TOLMEK_TEXT("tolmek::params", "纏腳步序參考速度"), .unit = "mm/s", .slot = At(Scalar::wrapRefSpeed),
     .controls = One(1187)},
    {.name = "wrapAccelTime", .label = TOLMEK_TEXT("tolmek::params", "纏腳步序加減速時間"), .slot = At(Scalar::wrapAccelTime), .controls = One(1188)},
};

// ---- Tab 1: soft limits and homing.

constexpr V kOnOffLimits[] = {TOLMEK_TEXT("tolmek::params", "開啟"), TOLMEK_TEXT("tolmek::params", "關閉")};
// The order matters: kHomingModeDefault is a position in this list, so inserting or moving an item
// means adjusting it.
constexpr V kHomingModes[] = {TOLMEK_TEXT("tolmek::params", "清除軸錯誤"),     TOLMEK_TEXT("tolmek::params", "正向EZ回零"),
                              TOLMEK_TEXT("tolmek::params", "反向EZ回零"),     TOLMEK_TEXT("tolmek::params", "正向回零+反找"),
                              TOLMEK_TEXT("tolmek::params", "反向回零+正找"),  TOLMEK_TEXT("tolmek::params", "正向回零+反找+反向EZ回零"),
                              TOLMEK_TEXT("tolmek::params", "反向回零+正找+正向EZ回零")};
constexpr V kHomingLevels[] = {TOLMEK_TEXT("tolmek::params", "低電平"), TOLMEK_TEXT("tolmek::params", "高電平")};
constexpr V kHomingOrders[] = {TOLMEK_TEXT("tolmek::params", "復位順序1"), TOLMEK_TEXT("tolmek::params", "復位順序2"), TOLMEK_TEXT("tolmek::params", "復位順序3"), TOLMEK_TEXT("tolmek::params", "復位順序4"), TOLMEK_TEXT("tolmek::params", "復位順序5"), TOLMEK_TEXT("tolmek::params", "復位順序6")};
// Counted from 0, so 4 is the fifth item.
constexpr int kHomingModeDefault = 4;  // "反向回零+正找"

// Control numbers repeat between tabs: 1179 to 1184 are softLimitPlus here and lead on tab 0, so a
// number identifies a field only together with its table. The homingMode controls are listed one
// by one because 1198 is not followed by 1199, which Run would produce.
constexpr FieldInfo kLimitsHomingFields[] = {
    {.name = "softLimitPlus", .label = TOLMEK_TEXT("tolmek::params", "軟件正限位(mm)"), .slot = At(AxisArray::softLimitPlus), .perAxis = true,
     .controls = Run(1179)},
    {.name = "softLimitMinus", .label = TOLMEK_TEXT("tolmek::params", "軟件負限位(mm)"), .slot = At(AxisArray::softLimitMinus), .perAxis = true,
     .controls = Run(1185)},
    {.name = "softLimitSwitch", .label = TOLMEK_TEXT("tolmek::params", "軟件限位開關"), .slot = At(AxisArray::softLimitSwitch), .perAxis = true,
     .kind = FieldKind::Choice, .choices = kOnOffLimits, .controls = Run(1213)},
    {.name = "homingMode", .label = TOLMEK_TEXT("tolmek::params", "復位方式"), .slot = At(AxisArray::homingMode), .perAxis = true,
     .kind = FieldKind::Choice, .choices = kHomingModes, .defaultChoice = kHomingModeDefault,
     .controls = {1198, 1208, 1209, 1210, 1211, 1212}},
    {.name = "homingLevel", .label = TOLMEK_TEXT("tolmek::params", "復位電平"), .slot = At(AxisArray::homingLevel), .perAxis = true,
     .kind = FieldKind::Choice, .choices = kHomingLevels, .controls = Run(1219)},
    {.name = "homingOrder", .label = TOLMEK_TEXT("tolmek::params", "復位順序"), .slot = At(AxisArray::homingOrder), .perAxis = true,
     .kind = FieldKind::Choice, .choices = kHomingOrders, .controls = Run(1225)},
};

// ---- Tab 4: other settings.

constexpr V kHandwheel[] = {TOLMEK_TEXT("tolmek::params", "不用手柄"), TOLMEK_TEXT("tolmek::params", "使用手柄")};
constexpr V kPauseModes[] = {TOLMEK_TEXT("tolmek::params", "邊界暫停"), TOLMEK_TEXT("tolmek::params", "立即暫停")};
// Off comes first here, the reverse of kOnOffLimits. Exchanging the two lists would invert what a
// position means, and parallelOn() relies on position 1 being on.
constexpr V kOffOn[] = {TOLMEK_TEXT("tolmek::params", "關閉"), TOLMEK_TEXT("tolmek::params", "開啟")};
// Position 0 is the mode without a value; inProcessValueShown() hides the value entry for it and
// shows it for positions 1 and 2.
constexpr V kInProcessReset[] = {TOLMEK_TEXT("tolmek::params", "不復位"), TOLMEK_TEXT("tolmek::params", "定量"), TOLMEK_TEXT("tolmek::params", "定期")};
// Both limits serve Port() and also the lowAirPort row written out in the table, so a change here
// moves the range of every port field on this tab.
constexpr std::int64_t kPortMin = -1;
constexpr std::int64_t kPortMax = 99;

// Takes a Scalar only and sets no fromVersion. A port kept in a Tail slot, such as lowAirPort,
// therefore needs a full row of its own.
constexpr FieldInfo Port(V name, V label, Scalar j, int control) {
  return {.name = name, .label = label, .slot = At(j), .kind = FieldKind::Whole, .minimum = kPortMin,
          .maximum = kPortMax, .controls = One(control)};
}
// Takes a ready Slot, so the level can lie in a Scalar or a Tail entry. A Tail level must pass its
// own first version, as lowAirLevel does; the Scalar ones use the default.
constexpr FieldInfo Level(V name, V label, Slot slot, int control, int fromVersion = kLayout101) {
  return {.name = name, .label = label, .slot = slot, .kind = FieldKind::Choice, .choices = kActiveLevelItems,
          .rule = ChoiceRule::Exact, .fromVersion = fromVersion, .controls = One(control)};
}
// The row keeps a span on items, not a copy, so the list has to outlive the table. The
// namespace-level arrays used here do.
constexpr FieldInfo Switch(V name, V label, Scalar j, std::span<const V> items, int control) {
  return {.name = name, .label = label, .slot = At(j), .kind = FieldKind::Choice, .choices = items,
          .rule = ChoiceRule::Exact, .controls = One(control)};
}

// OtherSettingsForm looks up "parallelServoAlarm" and "inProcessResetMode" by name, so renaming
// either row means changing those lookups too. A port and its level are two separate fields with
// the same label.
constexpr FieldInfo kOtherSettingsFields[] = {
    // Left column.
    {.name = "headCount", .label = TOLMEK_TEXT("tolmek::params", "頭  數"), .slot = At(Scalar::headCount), .kind = FieldKind::Whole, .minimum = 0,
     .maximum = 1000, .controls = One(1231)},
    Switch("handwheelMode", TOLMEK_TEXT("tolmek::params", "手柄功能"), Scalar::handwheelMode, kHandwheel, 1222),
    Switch("pauseMode", TOLMEK_TEXT("tolmek::params", "暫停模式"), Scalar::pauseMode, kPauseModes, 1223),
    Switch("statusLamp", TOLMEK_TEXT("tolmek::params", "狀態燈開關"), Scalar::statusLamp, kOffOn, 1225),
    Switch("homeAfterReset", TOLMEK_TEXT("tolmek::params", "復位后自動回零"), Scalar::homeAfterReset, kOffOn, 1226),
    {.name = "notInPlaceTime", .label = TOLMEK_TEXT("tolmek::params", "不到位檢測時間"), .unit = TOLMEK_TEXT("tolmek::params", "秒"), .slot = At(Scalar::notInPlaceTime),
     .maxLength = 10, .controls = One(1229)},
    Port("wireBreakLampPort", TOLMEK_TEXT("tolmek::params", "斷線檢測報警燈(端口)"), Scalar::wireBreakLampPort, 1009),
    Switch("parallelServoAlarm", TOLMEK_TEXT("tolmek::params", "并行伺服報警開關"), Scalar::parallelServoAlarm, kOffOn, 1224),
    {.name = "inProcessResetMode", .label = TOLMEK_TEXT("tolmek::params", "加工中复位方式"), .slot = At(Tail::inProcessResetMode),
     .kind = FieldKind::Choice, .choices = kInProcessReset, .rule = ChoiceRule::Exact,
     .fromVersion = TailFirstVersion(Tail::inProcessResetMode), .controls = One(1241)},
    {.name = "inProcessResetValue", .label = TOLMEK_TEXT("tolmek::params", "加工中复位方式"), .slot = At(Tail::inProcessResetValue),
     .kind = FieldKind::Whole, .minimum = 0, .maximum = 999999,
     .fromVersion = TailFirstVersion(Tail::inProcessResetValue), .controls = One(1012)},
    // The two radii are shown and stored whatever the layout version.
    {.name = "chamferRadius", .label = TOLMEK_TEXT("tolmek::params", "倒角半径"), .unit = "mm", .slot = At(Tail::chamferRadius),
     .kind = FieldKind::Whole, .minimum = 1, .maximum = 1000, .controls = One(1242)},
    {.name = "smallCircleRadius", .label = TOLMEK_TEXT("tolmek::params", "小圆限速半径"), .unit = "mm", .slot = At(Tail::smallCircleRadius),
     .kind = FieldKind::Whole, .minimum = 1, .maximum = 1000, .controls = One(1243)},
    // Right column: detection inputs and their active levels.
    {.name = "lowAirPort", .label = TOLMEK_TEXT("tolmek::params", "低氣壓檢測(端口/有效電平）"), .slot = At(Tail::lowAirPort),
     .kind = FieldKind::Whole, .minimum = kPortMin, .maximum = kPortMax,
     .fromVersion = TailFirstVersion(Tail::lowAirPort), .controls = One(1239)},
    Level("lowAirLevel", TOLMEK_TEXT("tolmek::params", "低氣壓檢測(端口/有效電平）"), At(Tail::lowAirLevel), 1240, TailFirstVersion(Tail::lowAirLevel)),
    Port("wireBreakPort", TOLMEK_TEXT("tolmek::params", "斷線檢測(端口/有效電平）"), Scalar::wireBreakPort, 1227),
    Level("wireBreakLevel", TOLMEK_TEXT("tolmek::params", "斷線檢測(端口/有效電平）"), At(Scalar::wireBreakLevel), 1230),
    Port("reserveKeyPort", TOLMEK_TEXT("tolmek::params", "預約按鍵(端口/有效電平)"), Scalar::reserveKeyPort, 1228),
    Level("reserveKeyLevel", TOLMEK_TEXT("tolmek::params", "預約按鍵(端口/有效電平)"), At(Scalar::reserveKeyLevel), 1220),
    Port("tapeDoorPort", TOLMEK_TEXT("tolmek::params", "包膠門檢測(端口/有效電平)"), Scalar::tapeDoorPort, 1008),
    Level("tapeDoorLevel", TOLMEK_TEXT("tolmek::params", "包膠門檢測(端口/有效電平)"), At(Scalar::tapeDoorLevel), 1221),
    Port("serialServoAlarmPort", TOLMEK_TEXT("tolmek::params", "串行伺服報警檢測(端口)"), Scalar::serialServoAlarmPort, 1010),
};

// The servo alarm level of one axis: stored 1 is "高電平有效", the first item.
constexpr FieldInfo kServoAlarmLevel = {.name = "servoAlarmLevel", .label = TOLMEK_TEXT("tolmek::params", "并行伺服報警有效電平"),
                                        .slot = AtServoAlarmLevel(), .perAxis = true, .kind = FieldKind::Choice,
                                        .choices = kActiveLevelItems, .rule = ChoiceRule::OneIsFirst,
                                        .controls = Run(1233)};

// ---- Tab 5: passwords. The password prompt takes 0 to 99999999, so every
// password is kept inside that range: a larger one could never be entered.
constexpr std::int64_t kPasswordMax = 99999999;

// These rows set no control numbers, unlike those of the other tables, and each lies in a Header
// slot rather than in an axis or scalar one.
constexpr FieldInfo kPasswordFields[] = {
    {.name = "programmerPassword", .label = TOLMEK_TEXT("tolmek::params", "程序員編輯密碼"), .slot = At(Header::programmerPassword),
     .kind = FieldKind::Whole, .minimum = 0, .maximum = kPasswordMax},
    {.name = "parameterPassword", .label = TOLMEK_TEXT("tolmek::params", "參數設置密碼"), .slot = At(Header::parameterPassword),
     .kind = FieldKind::Whole, .minimum = 0, .maximum = kPasswordMax},
    {.name = "passwordSettingsPassword", .label = TOLMEK_TEXT("tolmek::params", "密碼設置密碼"), .slot = At(Header::passwordSettingsPassword),
     .kind = FieldKind::Whole, .minimum = 0, .maximum = kPasswordMax},
};

}  // namespace

// The tables are constants with static storage, so the returned spans stay valid for the whole run
// and a form may hold on to one.
std::span<const FieldInfo> AxisParameterFields() { return kAxisParameterFields; }
std::span<const FieldInfo> LimitsHomingFields() { return kLimitsHomingFields; }
std::span<const FieldInfo> OtherSettingsFields() { return kOtherSettingsFields; }
std::span<const FieldInfo> PasswordSettingsFields() { return kPasswordFields; }
// Not part of kOtherSettingsFields, so FieldForm neither loads nor stores it; OtherSettingsForm
// does both, axis by axis, because X can be edited in two places.
const FieldInfo& ServoAlarmLevelField() { return kServoAlarmLevel; }

// ---- Other settings.

void OtherSettingsForm::LoadFromBlock(ParameterBlock& block, int axisCount) {
  // Remembered for parallelRowShown(), which hides the rows of absent axes.
  axisCount_ = axisCount;
  form_.LoadAll(block, axisCount);
  // axisCount keeps the loop to present axes, kAxisRows keeps it inside the arrays. Rows past the
  // count keep their earlier values, but they are neither shown nor stored for that count.
  for (int a = 0; a < axisCount && a < kAxisRows; ++a) {
    FieldValue level;
    LoadField(kServoAlarmLevel, block, axisCount, a, level);
    parallelLevels_[static_cast<std::size_t>(a)] = level.choice;
    // The float behind the list position is kept as well, since StoreField is given both.
    loadedLevels_[static_cast<std::size_t>(a)] = level.loaded;
  }
  // The serial list starts at the X level. From here on the two positions are independent: editing
  // one does not change the other, and the store picks which one counts.
  serialLevel_ = parallelLevels_[0];
  const int version = block.layoutVersion();
  // The version is read once per load, so these two flags stay fixed until the next load, whereas
  // the other visibility checks follow the current selections.
  lowAirShown_ = version >= TailFirstVersion(Tail::lowAirPort);
  inProcessShown_ = version >= TailFirstVersion(Tail::inProcessResetMode);
}

void OtherSettingsForm::StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const {
  // Has to come first: the parallel switch is read back from the block below, and before this call
  // the block still holds its old setting.
  form_.StoreAll(block, axisCount, messages);
  // The X level comes from the row that belongs to the switch just stored.
  const bool parallel = block.scalar(axisCount, Scalar::parallelServoAlarm) != 0.0f;
  // All present axes are stored, including those whose rows are hidden while the parallel switch
  // is off.
  for (int a = 0; a < axisCount && a < kAxisRows; ++a) {
    FieldValue level;
    // Only X has two sources. With the switch off, serial position 1 and parallel position 0, X is
    // stored from position 1; with the switch on, from position 0. Y to B come from their parallel
    // rows in both cases.
    level.choice = a == 0 && !parallel ? serialLevel_ : parallelLevels_[static_cast<std::size_t>(a)];
    // X passes the same loaded float whichever of its two lists supplied the position.
    level.loaded = loadedLevels_[static_cast<std::size_t>(a)];
    StoreField(kServoAlarmLevel, level, block, axisCount, a, {});
  }
}

// Reads the form, not the block, so the visible rows follow the operator's selection before
// anything is stored.
bool OtherSettingsForm::parallelOn() const { return form_.value("parallelServoAlarm").choice == 1; }

bool OtherSettingsForm::inProcessValueShown() const {
  return inProcessShown_ && form_.value("inProcessResetMode").choice != 0;
}

// ---- Workpiece zero.

void WorkpieceZeroForm::LoadFromBlock(const ParameterBlock& block, int axisCount) {
  // Runs over all rows, not just the present axes, so that a reload with fewer axes clears what an
  // earlier load left behind.
  for (int a = 0; a < kAxisRows; ++a) {
    const auto i = static_cast<std::size_t>(a);
    // After a load the text counts until the page calls setUnchanged() with the loaded float.
    unchanged_[i].reset();
    // An absent axis's entry holds no number, so positioning sends a
    // defined value for it.
    if (a < axisCount) {
      loaded_[i] = block.axis(axisCount, AxisArray::workpieceZero, a);
      // Shows two decimals while loaded_ keeps the full float: 12.3456 appears as "12.35", and
      // storing that text would change the value.
      zero_[i] = text::FormatNumber("%.2f", *loaded_[i]);
    } else {
      loaded_[i].reset();
      zero_[i].clear();
    }
  }
}

void WorkpieceZeroForm::StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const {
  for (int a = 0; a < axisCount && a < kAxisRows; ++a) {
    // A kept float is written without looking at the text, which avoids rounding it to the two
    // decimals shown.
    if (const std::optional<float> kept = unchanged_[static_cast<std::size_t>(a)]) {
      block.axis(axisCount, AxisArray::workpieceZero, a) = *kept;
      continue;
    }
    const text::LeadingNumber v = text::ScanLeadingNumber(zero_[static_cast<std::size_t>(a)]);
    // An entry too large for a float is reported and skipped; the loop goes on, so the remaining
    // axes are still stored and may add messages of their own.
    if (v.kind == text::NumberKind::BeyondFloat) {
      messages.push_back(BeyondFloatRangeMessage(kZeroLabels[static_cast<std::size_t>(a)]));
    } else if (v.ok()) {
      // A text without a number reaches neither branch: the block entry stays as it was and no
      // message is added. value() reads the same text as 0.
      block.axis(axisCount, AxisArray::workpieceZero, a) = v.value;
    }
  }
}

std::optional<std::string> WorkpieceZeroForm::CheckPositioning() const {
  for (int a = 0; a < kAxisRows; ++a) {
    // The text is not what gets sent for such an entry, so it is not checked.
    if (unchanged_[static_cast<std::size_t>(a)]) continue;
    if (text::BeyondFloatRange(zero_[static_cast<std::size_t>(a)]))
      return BeyondFloatRangeMessage(kZeroLabels[static_cast<std::size_t>(a)]);
  }
  return std::nullopt;
}

void WorkpieceZeroForm::SetCoordinates(const float* values, int count) {
  // Surplus values are ignored, and rows past count keep their previous text. U gets one decimal,
  // so 90.13 becomes "90.1", which TakeCoordinates() then passes on as the zero.
  for (int a = 0; a < count && a < kAxisRows; ++a) {
    coordinates_[static_cast<std::size_t>(a)] = text::FormatNumber(a == kAxisU ? "%.1f" : "%.2f", values[a]);
  }
}

float WorkpieceZeroForm::value(int axis) const {
  const auto i = static_cast<std::size_t>(axis);
  return unchanged_[i] ? *unchanged_[i] : text::ReadLeadingNumber(zero_[i]);
}

void WorkpieceZeroForm::TakeCoordinates() {
  zero_ = coordinates_;
  // Without this, value() and StoreToBlock() would go on using the floats of the old entries and
  // ignore the texts just taken over.
  unchanged_ = {};
}

// 0 is accepted and 360 is not. A NaN fails both comparisons and so counts as out of range.
bool UWorkpieceZeroInRange(float u) { return u >= 0.0f && u < 360.0f; }

bool UWorkpieceZeroInRange(std::string_view text) { return UWorkpieceZeroInRange(text::ReadLeadingNumber(text)); }

// ---- Reset inputs.

namespace {
// Mask indexes in the block. StoreToBlock() reaches them as kLowMask + m, so the two must stay
// consecutive.
constexpr int kLowMask = 2;   // inputs 32 to 47
constexpr int kHighMask = 3;  // inputs 48 to 63
}  // namespace

void ResetInputsForm::LoadFromBlock(const ParameterBlock& block, int axisCount) {
  // The raw floats are kept beside the ticks, because a fraction or higher bits cannot be rebuilt
  // from sixteen boxes.
  loadedMasks_ = {block.resetInputMask(axisCount, kLowMask), block.resetInputMask(axisCount, kHighMask)};
  // The fraction is dropped before the bits are read: 3.9 becomes 3, which ticks inputs 32 and 33.
  const auto low = static_cast<std::uint64_t>(text::TruncateToInt64(*loadedMasks_[0]));
  const auto high = static_cast<std::uint64_t>(text::TruncateToInt64(*loadedMasks_[1]));
  for (int i = 0; i < kInputs; ++i) {
    const std::uint64_t mask = i < kResetMaskInputsPerMask ? low : high;
    // For i = 20 the high mask is used and 20 % 16 gives bit 4, which is input 52.
    ticked_[static_cast<std::size_t>(i)] = ((mask >> (i % kResetMaskInputsPerMask)) & 1u) != 0;
  }
  // The snapshot against which StoreToBlock() decides, for each mask, whether any box differs.
  loadedTicks_ = ticked_;
}

void ResetInputsForm::StoreToBlock(ParameterBlock& block, int axisCount) const {
  unsigned masks[2] = {0, 0};
  bool asLoaded[2] = {true, true};
  for (int i = 0; i < kInputs; ++i) {
    const auto b = static_cast<std::size_t>(i);
    if (ticked_[b]) masks[i / kResetMaskInputsPerMask] |= 1u << (i % kResetMaskInputsPerMask);
    // One differing box marks its whole mask as edited. A box ticked and then unticked again
    // matches the snapshot, so its mask still counts as loaded.
    if (ticked_[b] != loadedTicks_[b]) asLoaded[i / kResetMaskInputsPerMask] = false;
  }
  // Inputs 0 to 31 are not offered: their masks are 0 (a zero of either
  // sign is left as it is).
  for (int m : {0, 1}) {
    // -0.0 compares equal to 0.0 and is therefore not rewritten, while a NaN compares unequal and
    // is replaced.
    if (block.resetInputMask(axisCount, m) != 0.0f) block.resetInputMask(axisCount, m) = 0.0f;
  }
  for (int m : {0, 1}) {
    const auto i = static_cast<std::size_t>(m);
    float& stored = block.resetInputMask(axisCount, kLowMask + m);
    // With 3.9 loaded and no box changed, 3.9 goes back. Ticking input 34 adds bit 2, and 3 + 4 =
    // 7 is stored instead. Sixteen bits reach at most 65535, which a float holds exactly. A form
    // that was never loaded has no float to return and stores its ticks.
    stored = asLoaded[i] && loadedMasks_[i] ? *loadedMasks_[i] : static_cast<float>(masks[i]);
  }
}

// ---- All pages.

void ParameterForms::LoadFromBlock(ParameterBlock& block, int axisCount) {
  axes.LoadFromBlock(block, axisCount);
  limits.LoadFromBlock(block, axisCount);
  other.LoadFromBlock(block, axisCount);
  workpieceZero.LoadFromBlock(block, axisCount);
  passwords.LoadFromBlock(block, axisCount);
  resetInputs.LoadFromBlock(block, axisCount);
}

// Const, so the forms keep the loaded values of the last load; later stores still compare against
// those, not against what was stored in between.
void ParameterForms::StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const {
  axes.StoreToBlock(block, axisCount, messages);
  limits.StoreToBlock(block, axisCount, messages);
  other.StoreToBlock(block, axisCount, messages);
  workpieceZero.StoreToBlock(block, axisCount, messages);
  passwords.StoreToBlock(block, axisCount, messages);
  // Takes no messages because ticks cannot be refused.
  resetInputs.StoreToBlock(block, axisCount);
}

}  // namespace tolmek::params
