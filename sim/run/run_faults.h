#pragma once
// Faults a program can raise while it runs, and the alarm coil and warning
// each one shows. A fault stops the run; the alarm coil brings up the alarm
// screen, the warning (when the fault has one) opens the warning prompt.
//
//   Fault                                          alarm coil                 warning
//   ---------------------------------------------  -------------------------  ------------------------
//   step type outside 1..20, or 13                 341 "指令類型錯"            -
//   CallFile of an id that is no valid file        341 "指令類型錯"            3 "文件不存在或格式不對!"
//   loops nested deeper than 5, or CallFile        342 "循環嵌套太多"          -
//     nested deeper than kMaxCallDepth
//   Loop/Jump/SyncRun line outside the program,    343 "行號錯"                13 "行號錯!"
//     Loop start not before the Loop step
//   input or output number the machine lacks      344 "IO端口號錯"            10 "IO端口號錯!"
//   SetVariable/Jump operator out of range,        336 "運算符錯"              11 "運算符錯!"
//     division by zero
//   variable number outside 0..9                   337 "變量號錯"              12 "變量號錯!"
//   SyncRun inside a SyncRun block                 339 "同步指令不能嵌套"      -
//   MoveOutput switch position not strictly        334 "移動輸出指令參數錯"    -
//     between the B start and its target
//   a move target beyond an active soft limit      351..356 / 357..362        -
//   wire break seen by a WireBreakCheck            363 "斷線報警"              -
//   production target reached at End               340 "產量到達報警"          -
#include <cstdint>
#include <string_view>

#include "link/contract.h"

namespace tolmek::sim::run {

struct Fault {
  std::uint16_t alarm = 0;    // alarm coil, 0: none
  std::uint16_t warning = 0;  // warning number, 0: none
};

inline constexpr Fault kFaultStepType{contract::kAlarmStepType, 0};
inline constexpr Fault kFaultBadFile{contract::kAlarmStepType, contract::kWarnBadFile};
inline constexpr Fault kFaultNesting{contract::kAlarmNestingTooDeep, 0};
inline constexpr Fault kFaultLine{contract::kAlarmLineNumber, contract::kWarnLineNumber};
inline constexpr Fault kFaultIoPort{contract::kAlarmIoPort, contract::kWarnIoPort};
inline constexpr Fault kFaultOperator{contract::kAlarmOperator, contract::kWarnOperator};
inline constexpr Fault kFaultVariable{contract::kAlarmVariable, contract::kWarnVariable};
inline constexpr Fault kFaultSyncNested{contract::kAlarmSyncNested, 0};
inline constexpr Fault kFaultMoveOutput{contract::kAlarmMoveOutputParam, 0};
inline constexpr Fault kFaultWireBreak{contract::kAlarmWireBreak, 0};
inline constexpr Fault kFaultProduction{contract::kAlarmProductionReached, 0};


inline constexpr int kMaxLoopDepth = 5;
inline constexpr int kMaxCallDepth = 5;

}  // namespace tolmek::sim::run
