#pragma once
// What the six pages of the parameter dialog show, without the widgets: each
// page's fields as a table, its values as text and list positions, and its
// LoadFromBlock and StoreToBlock for the machine's axis count and the
// block's layout version. The Qt pages show these values and hand the
// operator's edits back before a store.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "params/page_fields.h"
#include "params/parameter_block.h"

namespace tolmek::params {

// Tab 0, "速度/補償/脉衝設置": seven columns per axis, then seven single fields.
std::span<const FieldInfo> AxisParameterFields();
// Tab 1, "限位/復位設置": six columns per axis.
std::span<const FieldInfo> LimitsHomingFields();
// Tab 4, "其它設置": the fields of both columns except the servo alarm levels.
std::span<const FieldInfo> OtherSettingsFields();
// Tab 5, "密碼設置".
std::span<const FieldInfo> PasswordSettingsFields();

// The item texts of the two-state level lists of the other settings page.
inline constexpr std::array<std::string_view, 2> kActiveLevelItems = {TOLMEK_TEXT("tolmek::params", "高電平有效"), TOLMEK_TEXT("tolmek::params", "低電平有效")};
// The servo alarm level of one axis (per axis, stored 1 is the first item),
// edited by the parallel rows and, for X, by the serial row's list.
const FieldInfo& ServoAlarmLevelField();
inline constexpr std::array<std::string_view, kAxisRows> kParallelServoLabels = {
    TOLMEK_TEXT("tolmek::params", "X軸并行伺服報警有效電平"), TOLMEK_TEXT("tolmek::params", "Y軸并行伺服報警有效電平"), TOLMEK_TEXT("tolmek::params", "Z軸并行伺服報警有效電平"),
    TOLMEK_TEXT("tolmek::params", "U軸并行伺服報警有效電平"), TOLMEK_TEXT("tolmek::params", "A軸并行伺服報警有效電平"), TOLMEK_TEXT("tolmek::params", "B軸并行伺服報警有效電平")};
inline constexpr int kParallelServoLabelFirst = 1369;  // 1369 .. 1374
inline constexpr int kSerialServoLevelControl = 1232;

// A page whose values are all fields of its table, loaded and stored field
// by field.
class TableForm {
 public:
  explicit TableForm(std::span<const FieldInfo> fields) : form_(fields) {}
  void LoadFromBlock(ParameterBlock& block, int axisCount) { form_.LoadAll(block, axisCount); }
  void StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const {
    form_.StoreAll(block, axisCount, messages);
  }
  FieldForm& form() { return form_; }
  const FieldForm& form() const { return form_; }

 private:
  FieldForm form_;
};

class AxisParametersForm : public TableForm {
 public:
  AxisParametersForm() : TableForm(AxisParameterFields()) {}
};

class LimitsHomingForm : public TableForm {
 public:
  LimitsHomingForm() : TableForm(LimitsHomingFields()) {}
};

// The other settings. Besides the table's fields: the servo alarm level of
// every axis in the parallel rows (stored 1 is "高電平有效"), and the serial
// row's level list, which shows and edits the X level. The rows shown depend
// on the layout version, the parallel switch and the in-process reset mode.
class OtherSettingsForm {
 public:
  OtherSettingsForm() : form_(OtherSettingsFields()) {}

  void LoadFromBlock(ParameterBlock& block, int axisCount);
  void StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const;

  FieldForm& form() { return form_; }
  const FieldForm& form() const { return form_; }
  // List positions: 0 "高電平有效", 1 "低電平有效".
  int parallelLevel(int axis) const { return parallelLevels_[static_cast<std::size_t>(axis)]; }
  void setParallelLevel(int axis, int position) { parallelLevels_[static_cast<std::size_t>(axis)] = position; }
  int serialLevel() const { return serialLevel_; }
  void setSerialLevel(int position) { serialLevel_ = position; }

  // Visibility, after a load and after the operator changed a list.
  bool lowAirShown() const { return lowAirShown_; }            // label 1417, entry 1239, list 1240
  bool inProcessResetShown() const { return inProcessShown_; } // label 1436, list 1241
  bool inProcessValueShown() const;                            // entry 1012: mode 1 or 2
  bool parallelOn() const;                                     // the switch's selection is "開啟"
  bool serialRowShown() const { return !parallelOn(); }        // label 1375, entry 1010, list 1232
  bool parallelRowShown(int axis) const { return parallelOn() && axis < axisCount_; }

 private:
  FieldForm form_;
  std::array<int, kAxisRows> parallelLevels_{};
  std::array<std::optional<float>, kAxisRows> loadedLevels_{};  // servoAlarmLevel as loaded
  int serialLevel_ = 0;
  int axisCount_ = kMaxAxisCount;
  bool lowAirShown_ = true;
  bool inProcessShown_ = true;
};

// The workpiece zero entries, one per present axis, and the machine
// coordinate texts the page shows beside them. An entry that still shows the
// text it was loaded with stands for its loaded float (the page tells which,
// setUnchanged): that float is stored, checked and sent, not its "%.2f".
class WorkpieceZeroForm {
 public:
  static constexpr std::array<std::string_view, kAxisRows> kZeroLabels = {"X(mm):", "Y(mm):", "Z(mm):",
                                                                          "U(°):",  "A(mm):", "B(mm):"};

  // Only the entries: the coordinates and the teach speed come from the
  // controller (WorkpieceZeroLink).
  void LoadFromBlock(const ParameterBlock& block, int axisCount);
  // An entry beyond the float range is refused: its message is appended and
  // its block entry stays.
  void StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const;
  // The message of the first entry beyond the float range, which stops
  // "定位"; nothing when every entry can be sent.
  std::optional<std::string> CheckPositioning() const;

  std::string& zero(int axis) { return zero_[static_cast<std::size_t>(axis)]; }
  const std::string& zero(int axis) const { return zero_[static_cast<std::size_t>(axis)]; }
  const std::string& coordinate(int axis) const { return coordinates_[static_cast<std::size_t>(axis)]; }
  // The block float an entry was loaded from; nothing for an absent axis.
  std::optional<float> loaded(int axis) const { return loaded_[static_cast<std::size_t>(axis)]; }
  // The float an entry left as loaded stands for; nothing lets its text count.
  void setUnchanged(int axis, std::optional<float> value) { unchanged_[static_cast<std::size_t>(axis)] = value; }
  // The value of an entry: its unchanged float, else the text's leading
  // number (0 when it has none).
  float value(int axis) const;

  // Formats count machine coordinates ("%.2f", U "%.1f").
  void SetCoordinates(const float* values, int count);
  // "載入": the coordinate texts become the zero entries as they are.
  void TakeCoordinates();

 private:
  std::array<std::string, kAxisRows> zero_{};
  std::array<std::string, kAxisRows> coordinates_{};
  std::array<std::optional<float>, kAxisRows> loaded_{};
  std::array<std::optional<float>, kAxisRows> unchanged_{};
};

// Whether a U workpiece zero lies in [0, 360); for a text, one without a
// number counts as 0.
bool UWorkpieceZeroInRange(float u);
bool UWorkpieceZeroInRange(std::string_view text);

// The inputs 32 to 63 the controller must find in place before a reset. A
// mask whose sixteen boxes are as loaded is stored as the float it was (3.9
// stays 3.9, bits above the sixteen stay).
class ResetInputsForm {
 public:
  static constexpr int kFirstInput = kResetMaskFirstInput;  // 32
  static constexpr int kInputs = 32;                        // 32 to 63

  void LoadFromBlock(const ParameterBlock& block, int axisCount);
  void StoreToBlock(ParameterBlock& block, int axisCount) const;

  bool ticked(int input) const { return ticked_[static_cast<std::size_t>(input - kFirstInput)]; }
  void setTicked(int input, bool on) { ticked_[static_cast<std::size_t>(input - kFirstInput)] = on; }

 private:
  std::array<bool, kInputs> ticked_{};
  std::array<bool, kInputs> loadedTicks_{};
  std::array<std::optional<float>, 2> loadedMasks_{};  // inputs 32 to 47, 48 to 63
};

class PasswordSettingsForm : public TableForm {
 public:
  PasswordSettingsForm() : TableForm(PasswordSettingsFields()) {}
};

// The six pages together, loaded and stored in the dialog's order.
struct ParameterForms {
  AxisParametersForm axes;
  LimitsHomingForm limits;
  WorkpieceZeroForm workpieceZero;
  ResetInputsForm resetInputs;
  OtherSettingsForm other;
  PasswordSettingsForm passwords;

  // Axis, limits, other, workpiece zero, passwords, reset inputs.
  void LoadFromBlock(ParameterBlock& block, int axisCount);
  // The same order; the operator's messages of refused entries are appended.
  void StoreToBlock(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const;
};

}  // namespace tolmek::params
