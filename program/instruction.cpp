#include "program/instruction.h"

#include "text/number.h"
#include "text/translation.h"

namespace tolmek::program {
namespace {

// Indexed by code - 1, so the order must follow InstructionType; the entry for 13 holds the place
// that keeps the later names aligned.
constexpr const char* kDisplayNames[kInstructionTypeCount] = {
    TOLMEK_TEXT("tolmek::program", "移動"),
    TOLMEK_TEXT("tolmek::program", "等待輸入"),
    TOLMEK_TEXT("tolmek::program", "繞線"),
    TOLMEK_TEXT("tolmek::program", "纏腳"),
    TOLMEK_TEXT("tolmek::program", "輸出"),
    TOLMEK_TEXT("tolmek::program", "變量賦值"),
    TOLMEK_TEXT("tolmek::program", "暫停"),
    TOLMEK_TEXT("tolmek::program", "延時"),
    TOLMEK_TEXT("tolmek::program", "主軸定位"),
    TOLMEK_TEXT("tolmek::program", "循環"),
    TOLMEK_TEXT("tolmek::program", "條件跳轉"),
    TOLMEK_TEXT("tolmek::program", "同步運行"),
    "******",
    TOLMEK_TEXT("tolmek::program", "斷線檢測"),
    TOLMEK_TEXT("tolmek::program", "單點輸出"),
    TOLMEK_TEXT("tolmek::program", "擴展AB軸"),
    TOLMEK_TEXT("tolmek::program", "文件調用"),
    TOLMEK_TEXT("tolmek::program", "程序結束"),
    TOLMEK_TEXT("tolmek::program", "包膠檢測"),
    TOLMEK_TEXT("tolmek::program", "移動輸出"),
};

}  // namespace

const char* InstructionDisplayName(int code) {
  if (code < 1 || code > kInstructionTypeCount) return nullptr;
  return text::Tr("tolmek::program", kDisplayNames[code - 1]);
}

std::optional<InstructionType> InstructionTypeOf(float type) {
  int code = text::TruncateToInt(type);
  if (code < 1 || code > kInstructionTypeCount || code == static_cast<int>(InstructionType::Reserved13))
    return std::nullopt;
  return static_cast<InstructionType>(code);
}

float EncodeOutputSwitch(int output, bool on) {
  if (output < 0) return on ? -11.0f : -10.0f;
  return static_cast<float>(output * 10 + (on ? 1 : 0));
}

OutputSwitchValue DecodeOutputSwitch(float value) {
  int v = text::TruncateToInt(value);
  // In C++ -11 / 10 is -1 and -11 % 10 is -1, so testing against 0 rather than 1 also finds ON
  // when there is no output.
  return OutputSwitchValue{v / 10, v % 10 != 0};
}

float EncodeStartAngles(int idleAngle, int chamferAngle) {
  // 90 and 45 give 90045, which splits back into 90 and 45; a chamfer angle of 1000 or more would
  // spill into the idle angle.
  return static_cast<float>(idleAngle * 1000 + chamferAngle);
}

StartAngles SplitStartAngles(float value) {
  const std::int64_t v = text::TruncateToInt64(value);
  return StartAngles{v / 1000, v % 1000};
}

}  // namespace tolmek::program
