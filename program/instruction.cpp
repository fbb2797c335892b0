#include "program/instruction.h"

#include "text/number.h"

namespace tolmek::program {
namespace {

constexpr const char* kDisplayNames[kInstructionTypeCount] = {
    "移動",     "等待輸入", "繞線",     "纏腳",     "輸出",     "變量賦值", "暫停",
    "延時",     "主軸定位", "循環",     "條件跳轉", "同步運行", "******",   "斷線檢測",
    "單點輸出", "擴展AB軸", "文件調用", "程序結束", "包膠檢測", "移動輸出",
};

}  // namespace

const char* InstructionDisplayName(int code) {
  if (code < 1 || code > kInstructionTypeCount) return nullptr;
  return kDisplayNames[code - 1];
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
  return OutputSwitchValue{v / 10, v % 10 != 0};
}

float EncodeStartAngles(int idleAngle, int chamferAngle) {
  return static_cast<float>(idleAngle * 1000 + chamferAngle);
}

StartAngles SplitStartAngles(float value) {
  int v = text::TruncateToInt(value);
  return StartAngles{v / 1000, v % 1000};
}

}  // namespace tolmek::program
