#pragma once
// The texts of the alarm coils 330 to 399.
#include <string_view>

namespace tolmek::alarm {

// UTF-8 text of an alarm coil, in the window's language; empty for the coils without a text and for
// numbers outside 330 to 399.
std::string_view AlarmText(int coil);

}  // namespace tolmek::alarm
