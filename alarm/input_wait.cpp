/*
 * Reads the number of the awaited input, derives its label, and encodes the two held buttons as a
 * packed coil image.
 */
#include "alarm/input_wait.h"

#include <cstdio>

#include "io/io_name_table.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "text/translation.h"

namespace tolmek::alarm {

std::string InputWaitName(const io::IoNameTable& names, int n) {
  if (n >= 0 && n <= 23) return names.InputNameUtf8(n);
  if (n >= 32 && n <= 95) return names.InputNameUtf8(n) + " ";
  char text[32];
  // Numbers 24 to 31, those above 95 and negative ones end here, labelled by number alone.
  std::snprintf(text, sizeof text, text::Tr("tolmek::alarm", "输入%d "), n);
  return text;
}

bool RefreshInputWait(link::ControllerLink& link, const io::IoNameTable& names, InputWait& wait) {
  std::uint16_t value = 0;
  if (link.ReadRegister(contract::kRegMissingInput, value) != link::kOk) return false;
  wait.read = true;
  // The cast restores the sign: 0xFFFF becomes -1, not 65535.
  wait.number = static_cast<std::int16_t>(value);
  wait.name = InputWaitName(names, wait.number);
  return true;
}

std::uint8_t InputWaitCoils(bool excludeHeld, bool skipHeld) {
  if (excludeHeld) return 0x01;  // 250 = 1, 251 = 0
  if (skipHeld) return 0x02;     // 250 = 0, 251 = 1
  return 0x00;
}

}  // namespace tolmek::alarm
