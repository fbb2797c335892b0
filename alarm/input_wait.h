#pragma once
// The input the controller waits for (screen 12): its number from register
// 41, its name, and the two held buttons "排除" and "跳過" on coils 250, 251.
#include <cstdint>
#include <string>

namespace tolmek::io {
class IoNameTable;
}
namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::alarm {

struct InputWait {
  bool read = false;  // register 41 was read at least once
  int number = 0;     // register 41 as a signed 16-bit number
  std::string name;   // label 1416, UTF-8
};

// The label of input n: its name for 0 to 23, its name and a blank for 32
// to 95, otherwise "输入%d " with n.
std::string InputWaitName(const io::IoNameTable& names, int n);

// Reads register 41 into wait. A failed read changes nothing; false then.
bool RefreshInputWait(link::ControllerLink& link, const io::IoNameTable& names, InputWait& wait);

// The two coils written in one request by the buttons: "排除" held gives
// 250 = 1, 251 = 0; "跳過" held 250 = 0, 251 = 1 ("排除" is looked at
// first); a release 0 and 0.
std::uint8_t InputWaitCoils(bool excludeHeld, bool skipHeld);

}  // namespace tolmek::alarm
