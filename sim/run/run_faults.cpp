/*
 * Turns an alarm coil number into the text shown for it: single coils go through a switch, and the
 * two soft-limit ranges index a table by axis.
 */
#include "sim/run/run_faults.h"

#include <iterator>

namespace tolmek::sim::run {

std::string_view RunAlarmText(std::uint16_t coil) {
  static constexpr std::string_view kPlus[] = {"X軸正限位報警", "Y軸正限位報警", "Z軸正限位報警",
                                               "U軸正限位報警", "A軸正限位報警", "B軸正限位報警"};
  static constexpr std::string_view kMinus[] = {"X軸負限位報警", "Y軸負限位報警", "Z軸負限位報警",
                                                "U軸負限位報警", "A軸負限位報警", "B軸負限位報警"};
  switch (coil) {
    case contract::kAlarmMoveOutputParam: return "移動輸出指令參數錯";
    case contract::kAlarmOperator: return "運算符錯";
    case contract::kAlarmVariable: return "變量號錯";
    case contract::kAlarmSyncRun: return "同步指令運行錯";
    case contract::kAlarmSyncNested: return "同步指令不能嵌套";
    case contract::kAlarmProductionReached: return "產量到達報警";
    case contract::kAlarmStepType: return "指令類型錯";
    case contract::kAlarmNestingTooDeep: return "循環嵌套太多";
    case contract::kAlarmLineNumber: return "行號錯";
    case contract::kAlarmIoPort: return "IO端口號錯";
    case contract::kAlarmWireBreak: return "斷線報警";
    default: break;
  }
  // The distance from the first coil of the range is the axis index in the order X, Y, Z, U, A, B,
  // so the first coil plus 2 gives the Z text. The table size bounds the range, and a coil outside
  // both ranges gets an empty text.
  if (coil >= contract::kAlarmSoftLimitPlusFirst && coil < contract::kAlarmSoftLimitPlusFirst + std::size(kPlus)) {
    return kPlus[coil - contract::kAlarmSoftLimitPlusFirst];
  }
  if (coil >= contract::kAlarmSoftLimitMinusFirst && coil < contract::kAlarmSoftLimitMinusFirst + std::size(kMinus)) {
    return kMinus[coil - contract::kAlarmSoftLimitMinusFirst];
  }
  return {};
}

}  // namespace tolmek::sim::run
