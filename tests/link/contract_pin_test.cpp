// The controller contract pinned to the numbers the controller speaks:
// each constant against its literal value, so that a constant changed by
// mistake cannot pass both the operator program and the virtual
// controller, which share the header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/contract.h"

namespace tolmek::contract {
namespace {

// One constant as the header has it, next to the number typed here by hand. Both are doubles so
// that integer and float constants fit one table; the integers and the float magics listed below
// convert without rounding, so comparing them with == is exact.
struct Pin {
  const char* name;
  double value;
  // Must be written as a plain number. Another constant from the header would change along with a
  // mistake there and hide it.
  double literal;
};

// Needs no members: each entry of the table below becomes a test of its own, so one wrong constant
// does not hide the others.
class ContractPin : public ::testing::TestWithParam<Pin> {};

// The name is added to the message because the values alone, say 26 against 27, would not tell
// which constant is wrong.
TEST_P(ContractPin, HasItsLiteralValue) { EXPECT_EQ(GetParam().value, GetParam().literal) << GetParam().name; }

// Takes the constant's name once and uses it twice: #name turns it into text for the test's name,
// and the plain name gives the value. The text and the value therefore cannot drift apart. The
// casts let integer and float constants go into the same field without narrowing errors in the
// braces.
#define PIN(name, literal) Pin{#name, static_cast<double>(name), static_cast<double>(literal)}

// The list is kept by hand, so a new constant in the header is pinned only once it gets an entry
// here. List each constant once, because its name becomes the test's name and GoogleTest refuses
// duplicates; the name may hold only letters, digits and underscores, which the identifiers do.
// Equal values are fine: kRegCurrentLine and kRegRunBlock are both 26. Some numbers depend on each
// other and must change together: kProgramBlockFloats is 12 + 1000 x 11 = 11012, and kJogBitCount
// is 315 - 304 + 1 = 12.
INSTANTIATE_TEST_SUITE_P(
    Contract, ContractPin,
    ::testing::Values(
        PIN(kPollPeriodMs, 600),
        PIN(kHomingHeartbeatTimeoutMs, 3000),
        PIN(kHoldAliveMs, 1500),
        PIN(kAxisSlots, 6),
        PIN(kMinAxisCount, 4),
        PIN(kStepSlots, 5),
        PIN(kListedInputLowLast, 23),
        PIN(kListedOutputLowLast, 7),
        PIN(kListedIoHighFirst, 32),
        PIN(kListedIoHighLast, 95),
        PIN(kTextTimeoutMs, 1000),
        PIN(kReleaseTimeoutMs, 200),
        PIN(kReplyBufferSize, 2048),
        PIN(kSearchBufferSize, 10230),
        PIN(kControllerTextBufferSize, 50),
        PIN(kSerialBaud, 38400),
        PIN(kSerialDataBits, 8),
        PIN(kSerialParity, 0),
        PIN(kSerialStopBits, 0),
        PIN(kRegCurrentFile, 20),
        PIN(kRegCurrentLine, 26),
        PIN(kRegRunBlock, 26),
        PIN(kRunBlockCount, 15),
        PIN(kRegProductionTarget, 29),
        PIN(kRegSystemState, 31),
        PIN(kRegCyclePieces, 32),
        PIN(kRegCycleMinutes, 33),
        PIN(kRegCycleSeconds, 34),
        PIN(kRegSpindleSpeed, 35),
        PIN(kRegTurns, 37),
        PIN(kRegProduction, 39),
        PIN(kRegMissingInput, 41),
        PIN(kRegEditorLine, 43),
        PIN(kRegManualSpindleDirection, 74),
        PIN(kRegTeachSpeed, 87),
        PIN(kRegPromptRequest, 100),
        PIN(kRegPasswordKind, 101),
        PIN(kRegPasswordValue, 102),
        PIN(kRegWarningNumber, 104),
        PIN(kRegEditorRequest, 106),
        PIN(kRegCommand, 164),
        PIN(kRegFileManagerStatus, 400),
        PIN(kRegScreenCode, 450),
        PIN(kRegFileCommandHandshake, 496),
        PIN(kRegEditorLock, 497),
        PIN(kRegEditFile, 800),
        PIN(kRegTestRunAsk, 809),
        PIN(kRegTestRunStatus, 840),
        PIN(kRegJumpTaken, 841),
        PIN(kRegTapeCounts, 900),
        PIN(kTapeCountCount, 16),
        PIN(kFloatManualSetPosition, 60),
        PIN(kFloatManualSpeed, 72),
        PIN(kFloatMachineCoordinates, 88),
        PIN(kFloatWorkpieceZero, 168),
        PIN(kFloatStepRecord, 810),
        PIN(kStepRecordFloats, 11),
        PIN(kBitAxisConfig, 90),
        PIN(kBitSingleStep, 93),
        PIN(kBitReservation, 94),
        PIN(kBitInputExclude, 250),
        PIN(kBitInputSkip, 251),
        PIN(kBitJogFirst, 304),
        PIN(kBitJogLast, 315),
        PIN(kJogBitCount, 12),
        PIN(kInputWaitCoilCount, 2),
        PIN(kBitJogClearedOnRelease, 305),
        PIN(kBitAlarmFirst, 330),
        PIN(kBitAlarmLast, 399),
        PIN(kBitInputBase, 10000),
        PIN(kBitOutputBase, 20000),
        PIN(kBlockParameters, 0),
        PIN(kParameterBlockFloats, 200),
        PIN(kBlockFirstProgram, 1),
        PIN(kBlockLastProgram, 200),
        PIN(kBlockIoNames, 202),
        PIN(kFlashBlockCount, 256),
        PIN(kFlashBlockMaxFloats, 16384),
        PIN(kProgramFileMagic, 349403.0f),
        PIN(kProgramFileVersion, 100.0f),
        PIN(kProgramHeaderFloats, 12),
        PIN(kProgramRows, 1000),
        PIN(kProgramColumns, 11),
        PIN(kProgramBlockFloats, 11012),
        PIN(kProgramNameBytes, 8),
        PIN(kIoNamesMagic, 300273.0f),
        PIN(kIoNamesFormat, 100.0f),
        PIN(kIoNamesHeaderFloats, 5),
        PIN(kIoNamesBlockFloats, 1733),
        PIN(kIoNamesReadLimit, 2000),
        PIN(kPromptNone, 0),
        PIN(kPromptDeleteConfirm, 29),
        PIN(kPromptProductionClear, 53),
        PIN(kPromptWarning, 54),
        PIN(kPromptTapeWire, 62),
        PIN(kPromptPassword, 125),
        PIN(kEditorRequestAsk, 49),
        PIN(kStateNotReset, 0),
        PIN(kStateIdle, 1),
        PIN(kStateResetting, 2),
        PIN(kStateRunning, 3),
        PIN(kStatePaused, 5),
        PIN(kStateHoming, 9),
        PIN(kWarnNotReset, 1),
        PIN(kWarnBadState, 2),
        PIN(kWarnBadFile, 3),
        PIN(kWarnIoPort, 10),
        PIN(kWarnOperator, 11),
        PIN(kWarnVariable, 12),
        PIN(kWarnLineNumber, 13),
        PIN(kWarnTestRunning, 30),
        PIN(kAlarmMoveOutputParam, 334),
        PIN(kAlarmOperator, 336),
        PIN(kAlarmVariable, 337),
        PIN(kAlarmSyncRun, 338),
        PIN(kAlarmSyncNested, 339),
        PIN(kAlarmProductionReached, 340),
        PIN(kAlarmStepType, 341),
        PIN(kAlarmNestingTooDeep, 342),
        PIN(kAlarmLineNumber, 343),
        PIN(kAlarmIoPort, 344),
        PIN(kAlarmSoftLimitPlusFirst, 351),
        PIN(kAlarmSoftLimitMinusFirst, 357),
        PIN(kAlarmWireBreak, 363),
        PIN(kTestRunDone, 0),
        PIN(kTestRunRunning, 2),
        PIN(kTestRunNothing, 255),
        PIN(kOutputTapeLampFirst, 96),
        PIN(kOutputWireBreakLamp, 112),
        PIN(kInputResetFirst, 32),
        PIN(kInputResetLast, 63),
        PIN(kScreenNotLinked, 10),
        PIN(kScreenRun, 11),
        PIN(kScreenInputWait, 12),
        PIN(kScreenParameterFirst, 13),
        PIN(kScreenParameterLast, 21),
        PIN(kScreenPasswordSettings, 25),
        PIN(kScreenHoming, 26),
        PIN(kScreenFileManager, 27),
        PIN(kScreenManual, 30),
        PIN(kScreenEditor, 32),
        PIN(kScreenAlarm, 100),
        PIN(kScreenIoTest, 22),
        PIN(kScreenEditorIoTest, 38),
        PIN(kPasswordKindParameters, 1),
        PIN(kPasswordKindPasswordSettings, 2),
        PIN(kPasswordKindFileManager, 3),
        PIN(kCmdReset, 1),
        PIN(kCmdStart, 2),
        PIN(kCmdPause, 3),
        PIN(kCmdStop, 4),
        PIN(kCmdHome, 5),
        PIN(kCmdStepMode, 6),
        PIN(kCmdLeaveAlarm, 7),
        PIN(kCmdClearProduction, 9),
        PIN(kCmdEditFile, 10),
        PIN(kCmdManual, 11),
        PIN(kCmdIoTest, 12),
        PIN(kCmdParameters, 13),
        PIN(kCmdFileManager, 14),
        PIN(kCmdBack, 15),
        PIN(kCmdEditFileAlt, 16),
        PIN(kCmdFileManagerAlt, 17),
        PIN(kCmdDismiss, 21),
        PIN(kCmdPasswordEntered, 22),
        PIN(kCmdTeachSpeedStep, 30),
        PIN(kCmdPasswordTabSelected, 106),
        PIN(kCmdPasswordTabLeft, 109),
        PIN(kCmdWorkpieceZeroMove, 112),
        PIN(kCmdParametersSaved, 114),
        PIN(kCmdParameterBlankButton, 121),
        PIN(kCmdManualMove, 150),
        PIN(kCmdHomeAxisFirst, 151),
        PIN(kCmdDeleteConfirmOk, 212),
        PIN(kCmdDeleteConfirmCancel, 213),
        PIN(kCmdEditChosenFile, 219),
        PIN(kCmdHomingHeartbeat, 232),
        PIN(kCmdEditorRequestAck, 281),
        PIN(kCmdBrowseFile, 285),
        PIN(kCmdStepPosition, 286),
        PIN(kCmdWrapStart, 287),
        PIN(kCmdToStart, 288),
        PIN(kCmdTestRun, 289),
        PIN(kIndexX, 0),
        PIN(kIndexY, 1),
        PIN(kIndexZ, 2),
        PIN(kIndexU, 3),
        PIN(kIndexA, 4),
        PIN(kIndexB, 5)),
    [](const ::testing::TestParamInfo<Pin>& info) { return std::string(info.param.name); });

// Text does not fit the table of doubles above, so the query string is pinned on its own.
TEST(ContractText, QueriesAreTheControllersOwn) {
  // Compares the characters, not the pointers. A changed space, bracket or digit would send the
  // controller a different query.
  EXPECT_STREQ(kQueryControllerText, "?modbus_string(10,14)");
}

// Two bits give the axis count on top of the least number, 4: bit 0 alone makes it 5, and bit 1
// makes it 6 whatever bit 0 says. All four combinations are listed, so 0x03 shows that the bits
// are not added up to 7.
TEST(ContractAxes, CountFromTheConfigurationBits) {
  EXPECT_EQ(AxisCountFromConfig(0x00), 4);
  EXPECT_EQ(AxisCountFromConfig(0x01), 5);
  EXPECT_EQ(AxisCountFromConfig(0x02), 6);
  EXPECT_EQ(AxisCountFromConfig(0x03), 6);
}

// Collects the numbers of all held bits into one string, so that a bit too many and a bit too few
// both fail, and the message shows the whole set instead of a single wrong answer.
TEST(ContractHeldBits, AreTheInputWaitCoilsAndTheJogBits) {
  std::string held;
  // Stops before 400, so bits 0 to 399 are checked, among them the alarm bits 330 to 399, which
  // must not count as held. Higher bits, such as the inputs from 10000 and the outputs from 20000,
  // are not covered.
  for (std::uint32_t bit = 0; bit < 400; ++bit) {
    if (IsHeldBit(bit)) held += std::to_string(bit) + " ";
  }
  // Two input wait coils, 250 and 251, then the twelve jog bits 304 to 315. Each number is
  // followed by a space, the last one too, so the expected text has to end with one.
  EXPECT_EQ(held, "250 251 304 305 306 307 308 309 310 311 312 313 314 315 ");
}

}  // namespace
}  // namespace tolmek::contract
