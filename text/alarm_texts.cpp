#include "text/alarm_texts.h"

#include "link/contract.h"

namespace tolmek::alarm {
namespace {

struct Entry {
  int coil;
  std::string_view text;
};

// Coils 330 to 333 and 374 to 399 have no text.
constexpr Entry kTexts[] = {
    {334, "移動輸出指令參數錯"}, {335, "絞線異常報警"}, {336, "運算符錯"},     {337, "變量號錯"},
    {338, "同步指令運行錯"},     {339, "同步指令不能嵌套"}, {340, "產量到達報警"}, {341, "指令類型錯"},
    {342, "循環嵌套太多"},       {343, "行號錯"},         {344, "IO端口號錯"},   {345, "X軸伺服告警"},
    {346, "Y軸伺服告警"},        {347, "Z軸伺服告警"},    {348, "U軸伺服告警"},  {349, "A軸伺服告警"},
    {350, "B軸伺服告警"},        {351, "X軸正限位報警"},  {352, "Y軸正限位報警"}, {353, "Z軸正限位報警"},
    {354, "U軸正限位報警"},      {355, "A軸正限位報警"},  {356, "B軸正限位報警"}, {357, "X軸負限位報警"},
    {358, "Y軸負限位報警"},      {359, "Z軸負限位報警"},  {360, "U軸負限位報警"}, {361, "A軸負限位報警"},
    {362, "B軸負限位報警"},      {363, "斷線報警"},       {364, "包膠門報警"},   {365, "急停報警"},
    {366, "軸使能報警"},         {367, "低氣壓報警"},     {368, "X軸速度過沖"},  {369, "Y軸速度過沖"},
    {370, "Z軸速度過沖"},        {371, "U軸速度過沖"},    {372, "A軸速度過沖"},  {373, "B軸速度過沖"},
};

}  // namespace

std::string_view AlarmText(int coil) {
  if (coil < contract::kBitAlarmFirst || coil > contract::kBitAlarmLast) return {};
  for (const Entry& e : kTexts) {
    if (e.coil == coil) return e.text;
  }
  return {};
}

}  // namespace tolmek::alarm
