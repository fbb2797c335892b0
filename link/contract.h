#pragma once
// The controller contract: every register, bit address, float register,
// flash block and command code the program uses, in one place.
#include <cstdint>

namespace tolmek::contract {

// Timing of the poll and of the homing heartbeat.
inline constexpr int kPollPeriodMs = 600;               // the main window's poll tick
inline constexpr std::uint32_t kHomingHeartbeatTimeoutMs = 3000;  // homing stops without command 232 for this long
// A controller clears the held bits (below) that a link set once that link
// has sent nothing for this long: more than two poll periods.
inline constexpr std::uint32_t kHoldAliveMs = 1500;

// Axes: index of an axis in positions and parameter arrays. The axis mask
// bits of a step record are a different thing (program/instruction.h).
enum AxisIndex : int { kIndexX = 0, kIndexY = 1, kIndexZ = 2, kIndexU = 3, kIndexA = 4, kIndexB = 5 };
inline constexpr int kAxisSlots = 6;
inline constexpr int kMinAxisCount = 4;
// Whether an axis exists with this axis count: X, Y, Z, U always, A from
// five axes on, B with six.
constexpr bool AxisPresent(int axis, int axisCount) { return axis < kIndexA || axis < axisCount; }
// Axis count from the two configuration bits 90 (bit 0) and 91 (bit 1).
constexpr int AxisCountFromConfig(std::uint8_t bits) { return (bits & 0x02u) ? 6 : (bits & 0x01u) ? 5 : 4; }

// Steps with five slots (WaitInput's inputs, Output's outputs and delays).
inline constexpr int kStepSlots = 5;

// Inputs and outputs that the listing shows by name; others by number.
inline constexpr int kListedInputLowLast = 23;     // inputs 0 .. 23
inline constexpr int kListedOutputLowLast = 7;     // outputs 0 .. 7
inline constexpr int kListedIoHighFirst = 32;      // and 32 .. 95 of both
inline constexpr int kListedIoHighLast = 95;

// Access layer constants.
inline constexpr std::uint32_t kTextTimeoutMs = 1000;
// The wait of the last release write of the held bits before a link that
// was declared lost is closed.
inline constexpr std::uint32_t kReleaseTimeoutMs = 200;
inline constexpr std::uint32_t kReplyBufferSize = 2048;
inline constexpr std::uint32_t kSearchBufferSize = 10230;  // the search's buffer of found addresses
inline constexpr std::uint32_t kControllerTextBufferSize = 50;
inline constexpr const char* kQueryControllerText = "?modbus_string(10,14)";

// Serial line settings.
inline constexpr std::uint32_t kSerialBaud = 38400;
inline constexpr std::uint32_t kSerialDataBits = 8;
inline constexpr std::uint32_t kSerialParity = 0;
inline constexpr std::uint32_t kSerialStopBits = 0;

// Holding registers.
inline constexpr std::uint16_t kRegCurrentFile = 20;
inline constexpr std::uint16_t kRegCurrentLine = 26;
inline constexpr std::uint16_t kRegRunBlock = 26;          // 26 to 40
inline constexpr std::uint16_t kRunBlockCount = 15;
inline constexpr std::uint16_t kRegProductionTarget = 29;  // 29 low, 30 high
inline constexpr std::uint16_t kRegSystemState = 31;       // low byte
inline constexpr std::uint16_t kRegCyclePieces = 32;
inline constexpr std::uint16_t kRegCycleMinutes = 33;
inline constexpr std::uint16_t kRegCycleSeconds = 34;
inline constexpr std::uint16_t kRegSpindleSpeed = 35;      // float, 35 and 36
inline constexpr std::uint16_t kRegTurns = 37;             // float, 37 and 38
inline constexpr std::uint16_t kRegProduction = 39;        // 39 low, 40 high
inline constexpr std::uint16_t kRegMissingInput = 41;      // signed
inline constexpr std::uint16_t kRegEditorLine = 43;
inline constexpr std::uint16_t kRegManualSpindleDirection = 74;
inline constexpr std::uint16_t kRegTeachSpeed = 87;
inline constexpr std::uint16_t kRegPromptRequest = 100;
inline constexpr std::uint16_t kRegPasswordKind = 101;
inline constexpr std::uint16_t kRegPasswordValue = 102;    // 102 low, 103 high
inline constexpr std::uint16_t kRegWarningNumber = 104;
inline constexpr std::uint16_t kRegEditorRequest = 106;
inline constexpr std::uint16_t kRegCommand = 164;          // CommandRegister
inline constexpr std::uint16_t kRegFileManagerStatus = 400; // 400 to 405
inline constexpr std::uint16_t kRegScreenCode = 450;
inline constexpr std::uint16_t kRegFileCommandHandshake = 496;
inline constexpr std::uint16_t kRegEditorLock = 497;
inline constexpr std::uint16_t kRegEditFile = 800;
inline constexpr std::uint16_t kRegTestRunAsk = 809;
inline constexpr std::uint16_t kRegTestRunStatus = 840;
inline constexpr std::uint16_t kRegJumpTaken = 841;
inline constexpr std::uint16_t kRegTapeCounts = 900;       // 900 to 915
inline constexpr std::uint16_t kTapeCountCount = 16;

// Float registers (one float spans registers n and n + 1).
inline constexpr std::uint16_t kFloatManualSetPosition = 60;  // 60 .. 70
inline constexpr std::uint16_t kFloatManualSpeed = 72;
inline constexpr std::uint16_t kFloatMachineCoordinates = 88; // 88, 90, ...
inline constexpr std::uint16_t kFloatWorkpieceZero = 168;     // 168 .. 178
inline constexpr std::uint16_t kFloatStepRecord = 810;        // 810 .. 830
inline constexpr std::uint16_t kStepRecordFloats = 11;

// Bit addresses.
inline constexpr std::uint16_t kBitAxisConfig = 90;      // 90 five axes, 91 six axes
inline constexpr std::uint16_t kBitSingleStep = 93;
inline constexpr std::uint16_t kBitReservation = 94;
inline constexpr std::uint16_t kBitInputExclude = 250;
inline constexpr std::uint16_t kBitInputSkip = 251;
inline constexpr std::uint16_t kBitJogFirst = 304;       // 304 .. 315
inline constexpr std::uint16_t kBitJogLast = 315;
inline constexpr int kJogBitCount = 12;
// Every jog release writes 0 to this bit (X's left arrow) before the released
// button's own bit.
inline constexpr std::uint16_t kBitJogClearedOnRelease = 305;
inline constexpr std::uint16_t kBitAlarmFirst = 330;     // 330 .. 399
inline constexpr std::uint16_t kBitAlarmLast = 399;
inline constexpr std::uint32_t kBitInputBase = 10000;
inline constexpr std::uint32_t kBitOutputBase = 20000;

// Held bits: 1 only while an operator holds a button, the input wait's two
// coils and the twelve jog bits.
inline constexpr int kInputWaitCoilCount = 2;  // 250 and 251
inline constexpr int kHeldBitCount = kInputWaitCoilCount + kJogBitCount;
constexpr bool IsHeldBit(std::uint32_t bit) {
  return (bit >= kBitInputExclude && bit <= kBitInputSkip) || (bit >= kBitJogFirst && bit <= kBitJogLast);
}
// Held bit k (0 .. kHeldBitCount - 1): 250, 251, then 304 .. 315.
constexpr std::uint32_t HeldBitAddress(int k) {
  return k < kInputWaitCoilCount ? kBitInputExclude + static_cast<std::uint32_t>(k)
                                 : kBitJogFirst + static_cast<std::uint32_t>(k - kInputWaitCoilCount);
}

// The jog bit of axis a (X = 0 .. B = 5): the right-arrow button drives
// 304 + 2a, the left-arrow button 305 + 2a.
constexpr std::uint16_t JogBit(int axis, bool leftArrow) {
  return static_cast<std::uint16_t>(kBitJogFirst + 2 * axis + (leftArrow ? 1 : 0));
}

// Flash blocks.
inline constexpr std::uint32_t kBlockParameters = 0;
inline constexpr std::uint32_t kParameterBlockFloats = 200;  // read and written whole
inline constexpr std::uint32_t kBlockFirstProgram = 1;
inline constexpr std::uint32_t kBlockLastProgram = 200;
inline constexpr std::uint32_t kBlockIoNames = 202;
inline constexpr std::uint32_t kFlashBlockCount = 256;         // blocks 0 to 255
inline constexpr std::uint32_t kFlashBlockMaxFloats = 16384;   // largest block a write may carry

// Program file layout in flash (ProgramBlock): 12 header floats, then 11
// columns (type, para1 .. para10) of 1000 rows; field c of row r at 12 + c*1000 + r.
inline constexpr float kProgramFileMagic = 349403.0f;          // g_fileflag of a valid file
inline constexpr float kProgramFileVersion = 100.0f;           // g_filevesion of a new file
inline constexpr std::uint32_t kProgramHeaderFloats = 12;
inline constexpr std::uint32_t kProgramRows = 1000;
inline constexpr std::uint32_t kProgramColumns = 11;
inline constexpr std::uint32_t kProgramBlockFloats = 11012;
inline constexpr std::uint32_t kProgramNameBytes = 8;          // g_curfilename(0) .. (7)

// IO names block (block 202): 5 header floats, then one float per name byte.
inline constexpr float kIoNamesMagic = 300273.0f;
inline constexpr float kIoNamesFormat = 100.0f;
inline constexpr std::uint32_t kIoNamesHeaderFloats = 5;
inline constexpr std::uint32_t kIoNamesBlockFloats = 1733;
inline constexpr std::uint32_t kIoNamesReadLimit = 2000;     // floats asked for on upload

// Prompt requests (register 100).
inline constexpr std::uint16_t kPromptNone = 0;
inline constexpr std::uint16_t kPromptDeleteConfirm = 29;
inline constexpr std::uint16_t kPromptProductionClear = 53;
inline constexpr std::uint16_t kPromptWarning = 54;
inline constexpr std::uint16_t kPromptTapeWire = 62;
inline constexpr std::uint16_t kPromptPassword = 125;

// Editor request (register 106): this value is answered by command 281,
// any other by writing 0.
inline constexpr std::uint16_t kEditorRequestAsk = 49;

// System states (low byte of register 31).
inline constexpr std::uint16_t kStateNotReset = 0;   // "正常" before the first reset
inline constexpr std::uint16_t kStateIdle = 1;       // "待機"
inline constexpr std::uint16_t kStateResetting = 2;  // "復位"
inline constexpr std::uint16_t kStateRunning = 3;    // "運行"
inline constexpr std::uint16_t kStatePaused = 5;     // "暫停"
inline constexpr std::uint16_t kStateHoming = 9;     // "回零"

// Warning numbers (register 104 with request 54).
inline constexpr std::uint16_t kWarnNotReset = 1;     // "請先復位!"
inline constexpr std::uint16_t kWarnBadState = 2;     // "系統狀態不對!"
inline constexpr std::uint16_t kWarnBadFile = 3;      // "文件不存在或格式不對!"
inline constexpr std::uint16_t kWarnIoPort = 10;      // "IO端口號錯!"
inline constexpr std::uint16_t kWarnOperator = 11;    // "運算符錯!"
inline constexpr std::uint16_t kWarnVariable = 12;    // "變量號錯!"
inline constexpr std::uint16_t kWarnLineNumber = 13;  // "行號錯!"
inline constexpr std::uint16_t kWarnTestRunning = 30; // "試運行中，請稍後。。。", the one with "停止"

// Alarm coils raised by the machine program (within 330 .. 399).
inline constexpr std::uint16_t kAlarmMoveOutputParam = 334;
inline constexpr std::uint16_t kAlarmOperator = 336;
inline constexpr std::uint16_t kAlarmVariable = 337;
inline constexpr std::uint16_t kAlarmSyncRun = 338;
inline constexpr std::uint16_t kAlarmSyncNested = 339;
inline constexpr std::uint16_t kAlarmProductionReached = 340;
inline constexpr std::uint16_t kAlarmStepType = 341;
inline constexpr std::uint16_t kAlarmNestingTooDeep = 342;
inline constexpr std::uint16_t kAlarmLineNumber = 343;
inline constexpr std::uint16_t kAlarmIoPort = 344;
inline constexpr std::uint16_t kAlarmSoftLimitPlusFirst = 351;   // 351 X .. 356 B
inline constexpr std::uint16_t kAlarmSoftLimitMinusFirst = 357;  // 357 X .. 362 B
inline constexpr std::uint16_t kAlarmWireBreak = 363;

// Test run status (register 840) and the tape fault lamps.
inline constexpr std::uint16_t kTestRunDone = 0;
inline constexpr std::uint16_t kTestRunRunning = 2;
inline constexpr std::uint16_t kTestRunNothing = 255;      // counted when the read delivers nothing
inline constexpr std::uint16_t kOutputTapeLampFirst = 96;  // outputs 96 .. 111, channel 1 .. 16
inline constexpr std::uint16_t kOutputWireBreakLamp = 112;
inline constexpr std::uint16_t kInputResetFirst = 32;      // inputs 32 .. 63 of the reset mask
inline constexpr std::uint16_t kInputResetLast = 63;

// Screen numbers (register 450).
inline constexpr int kScreenNotLinked = 10;
inline constexpr int kScreenRun = 11;
inline constexpr int kScreenInputWait = 12;
inline constexpr int kScreenParameterFirst = 13;     // 13 .. 21 parameter screens
inline constexpr int kScreenParameterLast = 21;
inline constexpr int kScreenPasswordSettings = 25;
inline constexpr int kScreenHoming = 26;
inline constexpr int kScreenFileManager = 27;
inline constexpr int kScreenManual = 30;
inline constexpr int kScreenEditor = 32;
inline constexpr int kScreenAlarm = 100;
inline constexpr int kScreenIoTest = 22;             // IO test from the run screen
inline constexpr int kScreenEditorIoTest = 38;       // IO test from an editor screen

// The screens on which the controller takes command 114 and rereads the
// parameter block from flash: the parameter screens and the password
// settings. Elsewhere it refuses the command with a warning; it rereads the
// block when the parameter screens are left and at its start.
inline constexpr bool RereadsParametersOn(int screen) {
  return (screen >= kScreenParameterFirst && screen <= kScreenParameterLast) || screen == kScreenPasswordSettings;
}

// Password kinds (register 101 with request 125).
inline constexpr std::uint16_t kPasswordKindParameters = 1;        // "請輸入參數設置密碼"
inline constexpr std::uint16_t kPasswordKindPasswordSettings = 2;  // "請輸入密碼設置密碼"
inline constexpr std::uint16_t kPasswordKindFileManager = 3;       // "請輸入文件管理密碼"

// Command codes (posted to register 164).
enum Command : std::uint16_t {
  kCmdReset = 1,
  kCmdStart = 2,
  kCmdPause = 3,
  kCmdStop = 4,
  kCmdHome = 5,
  kCmdStepMode = 6,
  kCmdLeaveAlarm = 7,
  kCmdClearProduction = 9,
  kCmdEditFile = 10,
  kCmdManual = 11,
  kCmdIoTest = 12,
  kCmdParameters = 13,
  kCmdFileManager = 14,
  kCmdBack = 15,
  kCmdEditFileAlt = 16,
  kCmdFileManagerAlt = 17,
  kCmdDismiss = 21,
  kCmdPasswordEntered = 22,
  kCmdTeachSpeedStep = 30,
  kCmdPasswordTabSelected = 106,
  kCmdPasswordTabLeft = 109,
  kCmdWorkpieceZeroMove = 112,
  kCmdParametersSaved = 114,
  kCmdParameterBlankButton = 121,
  kCmdManualMove = 150,
  kCmdHomeAxisFirst = 151,  // 151 X .. 156 B
  kCmdDeleteConfirmOk = 212,
  kCmdDeleteConfirmCancel = 213,
  kCmdEditChosenFile = 219,
  kCmdHomingHeartbeat = 232,
  kCmdEditorRequestAck = 281,
  kCmdBrowseFile = 285,
  kCmdStepPosition = 286,
  kCmdWrapStart = 287,
  kCmdToStart = 288,
  kCmdTestRun = 289,
};

}  // namespace tolmek::contract
