#pragma once
// The virtual controller's console: one command a line, one answer line
// "ok ..." or "error ...". Serves stdin and the control socket alike.
#include <string>
#include <string_view>

#include "sim/controller_service.h"
#include "sim/virtual_controller.h"

namespace tolmek::sim {

class Console {
 public:
  // links may be null when no endpoint carries links (drop and stall then fail).
  Console(VirtualController& controller, LinkControl* links) : controller_(controller), links_(links) {}
  std::string Execute(std::string_view line);

  static const char* HelpText();

 private:
  VirtualController& controller_;
  LinkControl* links_;
};

}  // namespace tolmek::sim
