#pragma once
// The fields of the parameter pages as tables: where each field lives in the
// parameter block, how it is shown, its range and its list items. One set of
// load and store rules serves every table, so a page states its fields and
// the few rules of its own, and the Qt pages build their controls from the
// same tables.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/contract.h"
#include "params/parameter_block.h"
#include "text/translation.h"

namespace tolmek::params {

inline constexpr int kAxisRows = kMaxAxisCount;  // X, Y, Z, U, A, B
inline constexpr int kAxisU = contract::kIndexU;

// Row labels of the per-axis grids.
inline constexpr std::array<std::string_view, kAxisRows> kAxisRowLabels = {
    TOLMEK_TEXT("tolmek::params", "X.左右軸"), TOLMEK_TEXT("tolmek::params", "Y.前後軸"), TOLMEK_TEXT("tolmek::params", "Z.上下軸"), TOLMEK_TEXT("tolmek::params", "U.主軸"), TOLMEK_TEXT("tolmek::params", "A.擴展軸"), TOLMEK_TEXT("tolmek::params", "B.擴展軸")};
inline constexpr std::string_view kAxisCornerLabel = TOLMEK_TEXT("tolmek::params", "軸 號");

// Where a field lives: one of the block's areas and the item inside it.
enum class Area : std::uint8_t { Header, Axis, Scalar, ServoAlarm, Tail };

struct Slot {
  Area area = Area::Scalar;
  int item = 0;  // Header, AxisArray, Scalar or Tail value; unused for ServoAlarm

  // The block index for n axes (axis only counts for Axis and ServoAlarm).
  constexpr int Index(int n, int axis) const {
    switch (area) {
      case Area::Header: return item;
      case Area::Axis: return AxisArrayIndex(n, static_cast<AxisArray>(item), axis);
      case Area::Scalar: return ScalarIndex(n, static_cast<Scalar>(item));
      case Area::ServoAlarm: return ServoAlarmLevelIndex(n, axis);
      case Area::Tail: break;
    }
    return TailIndex(n, static_cast<Tail>(item));
  }
};
constexpr Slot At(Header h) { return {Area::Header, static_cast<int>(h)}; }
constexpr Slot At(AxisArray k) { return {Area::Axis, static_cast<int>(k)}; }
constexpr Slot At(Scalar j) { return {Area::Scalar, static_cast<int>(j)}; }
constexpr Slot At(Tail j) { return {Area::Tail, static_cast<int>(j)}; }
constexpr Slot AtServoAlarmLevel() { return {Area::ServoAlarm, 0}; }

enum class FieldKind : std::uint8_t {
  // Text in the field's printf format. Stored as the text's leading number;
  // a text without one leaves the block entry as it is, and one beyond the
  // float range is refused with a message and leaves it too.
  Decimal,
  // A whole number shown truncated toward zero. Stored only when the text is
  // a whole number inside [minimum, maximum]; otherwise the entry is refused
  // with a message and the block entry keeps its value.
  Whole,
  // A drop-down list; the block holds the chosen position.
  Choice,
};

// How a list takes its block value on load.
enum class ChoiceRule : std::uint8_t {
  // Truncated toward zero; a position outside the list selects the default,
  // which is written back into the block.
  Truncate,
  // Only a value that is exactly a position selects it; anything else
  // selects the default, which is written back.
  Exact,
  // Two items stored inverted: 1 is the first item; anything else selects
  // the second and 0 is written back. Storing the first item gives 1, any
  // other gives 0.
  OneIsFirst,
};

struct FieldInfo {
  std::string_view name{};   // the block field's name
  std::string_view label{};  // the label beside the field, or the column label of a grid
  std::string_view unit{};   // text after the field ("mm/s", "%", "秒"), or empty
  Slot slot{};
  bool perAxis = false;    // one field per present axis
  FieldKind kind = FieldKind::Decimal;
  const char* format = "%.2f";        // Decimal
  std::int64_t minimum = 0;           // Whole
  std::int64_t maximum = 0;          // (a negative minimum lets the entry take a sign)
  std::span<const std::string_view> choices{};  // Choice
  int defaultChoice = 0;
  ChoiceRule rule = ChoiceRule::Truncate;
  int fromVersion = kLayout101;       // loaded and stored only from this layout version
  int maxLength = 0;                  // characters the entry takes; 0 for no limit
  std::array<int, kAxisRows> controls{};  // control numbers, X to B (single fields: the first)
};

// What a field shows: its text, or the chosen list position. A display
// format rounds ("%.2f" of 1.23456 is "1.23", a whole number field drops the
// fraction), so a value also carries the float it was loaded from: a field
// that nobody changed gives that float back, not its display.
struct FieldValue {
  std::string text;
  int choice = 0;
  // The block float after the load and its corrections; nothing before a
  // load. A list still at the position this float selects stores it as it is.
  std::optional<float> loaded;
  // For a text entry: the float to store in place of the text, set by the
  // page that shows the entry while the entry still shows the text it was
  // loaded with (widgets/loaded_number.h). Nothing: the text counts.
  std::optional<float> unchanged;
};

// Whether the field exists for this axis count (axis) and layout version.
bool FieldPresent(const FieldInfo& field, int axisCount, int layoutVersion, int axis = 0);

// Fills value from the block; a list value outside its rule is corrected in
// the block at once. Whole numbers show every digit of the float's whole
// part. The value remembers the loaded float and forgets an unchanged one.
void LoadField(const FieldInfo& field, ParameterBlock& block, int axisCount, int axis, FieldValue& value);

// Writes value into the block. A refused whole number or decimal leaves the
// block as it is and returns the message for the operator (subject names the
// field). An unchanged entry stores its float exactly; a whole number's
// range is still checked, on the float (a float that a number inside the
// range becomes passes). A list at the position of its loaded float stores
// that float.
std::optional<std::string> StoreField(const FieldInfo& field, const FieldValue& value, ParameterBlock& block,
                                      int axisCount, int axis, std::string_view subject);

// The whole number of an entry, or nothing when the text is not one (blanks
// around it are allowed; a sign only when negatives are allowed).
std::optional<std::int64_t> ReadWholeNumber(std::string_view text, bool allowSign);

// The operator's messages for a refused whole number.
std::string NotAWholeNumberMessage(std::string_view subject);
std::string OutOfRangeMessage(std::string_view subject, std::int64_t minimum, std::int64_t maximum);
// The message for a number beyond the float range ("X(mm):" -> "X(mm)：數值超出範圍。").
std::string BeyondFloatRangeMessage(std::string_view subject);

// Values of a table's fields, one per axis row (single fields use row 0),
// with loading and storing of every present field in table order.
class FieldForm {
 public:
  explicit FieldForm(std::span<const FieldInfo> fields);

  std::span<const FieldInfo> fields() const { return fields_; }
  // Index of the field with this block name, or -1.
  int Find(std::string_view name) const;
  FieldValue& value(int field, int axis = 0) { return values_[static_cast<std::size_t>(field)][static_cast<std::size_t>(axis)]; }
  const FieldValue& value(int field, int axis = 0) const {
    return values_[static_cast<std::size_t>(field)][static_cast<std::size_t>(axis)];
  }
  FieldValue& value(std::string_view name, int axis = 0) { return value(Find(name), axis); }
  const FieldValue& value(std::string_view name, int axis = 0) const { return value(Find(name), axis); }

  // Fields and rows that are absent (axis count, layout version) are not
  // touched, in the form nor in the block.
  void LoadAll(ParameterBlock& block, int axisCount);
  void StoreAll(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const;

  // The name of a field in messages: its label, with the row label for a
  // per-axis field.
  std::string Subject(int field, int axis) const;

 private:
  std::span<const FieldInfo> fields_;
  std::vector<std::array<FieldValue, kAxisRows>> values_;
};

}  // namespace tolmek::params
