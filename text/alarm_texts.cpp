/*
 * Finds the text of an alarm coil in a constant table and hands it out in the window's language.
 * The table keeps the source texts as written; AlarmText searches it and passes the hit to
 * text::Tr, which translates at the time of the call. A result lives as long as Tr's pointer does:
 * until the next SetTextLookup.
 */
#include "text/alarm_texts.h"

#include "link/contract.h"
#include "text/translation.h"

namespace tolmek::alarm {
namespace {

// The view must cover a whole string literal, because AlarmText passes on only its data() and Tr
// takes a plain C string.
struct Entry {
  int coil;
  std::string_view text;
};

// Coils 330 to 333 and 374 to 399 have no text.
constexpr Entry kTexts[] = {
    {334, TOLMEK_TEXT("tolmek::alarm", "移動輸出指令參數錯")},
    {335, TOLMEK_TEXT("tolmek::alarm", "絞線異常報警")},
    {336, TOLMEK_TEXT("tolmek::alarm", "運算符錯")},
    {337, TOLMEK_TEXT("tolmek::alarm", "變量號錯")},
    {338, TOLMEK_TEXT("tolmek::alarm", "同步指令運行錯")},
    {339, TOLMEK_TEXT("tolmek::alarm", "同步指令不能嵌套")},
    {340, TOLMEK_TEXT("tolmek::alarm", "產量到達報警")},
    {341, TOLMEK_TEXT("tolmek::alarm", "指令類型錯")},
    {342, TOLMEK_TEXT("tolmek::alarm", "循環嵌套太多")},
    {343, TOLMEK_TEXT("tolmek::alarm", "行號錯")},
    {344, TOLMEK_TEXT("tolmek::alarm", "IO端口號錯")},
    {345, TOLMEK_TEXT("tolmek::alarm", "X軸伺服告警")},
    {346, TOLMEK_TEXT("tolmek::alarm", "Y軸伺服告警")},
    {347, TOLMEK_TEXT("tolmek::alarm", "Z軸伺服告警")},
    {348, TOLMEK_TEXT("tolmek::alarm", "U軸伺服告警")},
    {349, TOLMEK_TEXT("tolmek::alarm", "A軸伺服告警")},
    {350, TOLMEK_TEXT("tolmek::alarm", "B軸伺服告警")},
    {351, TOLMEK_TEXT("tolmek::alarm", "X軸正限位報警")},
    {352, TOLMEK_TEXT("tolmek::alarm", "Y軸正限位報警")},
    {353, TOLMEK_TEXT("tolmek::alarm", "Z軸正限位報警")},
    {354, TOLMEK_TEXT("tolmek::alarm", "U軸正限位報警")},
    {355, TOLMEK_TEXT("tolmek::alarm", "A軸正限位報警")},
    {356, TOLMEK_TEXT("tolmek::alarm", "B軸正限位報警")},
    {357, TOLMEK_TEXT("tolmek::alarm", "X軸負限位報警")},
    {358, TOLMEK_TEXT("tolmek::alarm", "Y軸負限位報警")},
    {359, TOLMEK_TEXT("tolmek::alarm", "Z軸負限位報警")},
    {360, TOLMEK_TEXT("tolmek::alarm", "U軸負限位報警")},
    {361, TOLMEK_TEXT("tolmek::alarm", "A軸負限位報警")},
    {362, TOLMEK_TEXT("tolmek::alarm", "B軸負限位報警")},
    {363, TOLMEK_TEXT("tolmek::alarm", "斷線報警")},
    {364, TOLMEK_TEXT("tolmek::alarm", "包膠門報警")},
    {365, TOLMEK_TEXT("tolmek::alarm", "急停報警")},
    {366, TOLMEK_TEXT("tolmek::alarm", "軸使能報警")},
    {367, TOLMEK_TEXT("tolmek::alarm", "低氣壓報警")},
    {368, TOLMEK_TEXT("tolmek::alarm", "X軸速度過沖")},
    {369, TOLMEK_TEXT("tolmek::alarm", "Y軸速度過沖")},
    {370, TOLMEK_TEXT("tolmek::alarm", "Z軸速度過沖")},
    {371, TOLMEK_TEXT("tolmek::alarm", "U軸速度過沖")},
    {372, TOLMEK_TEXT("tolmek::alarm", "A軸速度過沖")},
    {373, TOLMEK_TEXT("tolmek::alarm", "B軸速度過沖")},
};

}  // namespace

std::string_view AlarmText(int coil) {
  if (coil < contract::kBitAlarmFirst || coil > contract::kBitAlarmLast) return {};
  for (const Entry& e : kTexts) {
    // The context has to match the one in the table, since TOLMEK_TEXT drops it when it expands.
    // With a lookup installed, Tr remembers translations by the addresses of both literals, so
    // asking again for a coil needs no second lookup.
    if (e.coil == coil) return text::Tr("tolmek::alarm", e.text.data());
  }
  // In range but without an entry, such as 330 or 380.
  return {};
}

}  // namespace tolmek::alarm
