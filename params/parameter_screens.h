#pragma once
// The controller side of the parameter screens, without the widgets: the
// save, the commands of a tab change and the workpiece zero page's
// positioning. (The coordinates and the teach speed are the parameter
// screens' poll duty's.)
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_channel.h"
#include "link/controller_link.h"
#include "link/status.h"
#include "params/parameter_block.h"
#include "params/parameter_pages.h"

namespace tolmek::params {

inline constexpr int kParameterTabs = 6;
inline constexpr int kPasswordTab = 5;

inline constexpr std::string_view kUZeroSaveMessage = TOLMEK_TEXT("Messages", "U軸工件點值不能超過0~360度!");
inline constexpr std::string_view kUZeroEntryMessage = TOLMEK_TEXT("Messages", "U軸工件累點值不能超過0~360度!");

// The commands a tab change posts, in order, when the operator selects tab
// while the controller shows screen: leaving the password screen posts 109;
// the password tab asks for its password (106, from the other parameter
// screens after 109).
std::vector<int> TabChangeCommands(int tab, int screen);
// The password page is shown only when the controller shows screen 25.
constexpr bool TabChangeShowsPage(int tab) { return tab >= 0 && tab < kParameterTabs && tab != kPasswordTab; }

enum class SaveResult {
  Saved,        // stored, written, command 114 posted
  URefused,     // the U workpiece zero is outside [0, 360): nothing stored or written
  WriteFailed,  // stored in memory; the flash write failed, nothing posted
};

struct SaveOutcome {
  SaveResult result = SaveResult::Saved;
  link::Status status = link::kOk;    // the write's (or the post's) status
  std::vector<std::string> messages;  // for the operator, in order
};

// "保存": the U check (on the value an entry stands for), every page's StoreToBlock, the 200-float write of
// flash block 0 and command 114 after a successful write.
SaveOutcome SaveParameters(link::ControllerLink& link, const ParameterForms& forms, ParameterBlock& block,
                           int axisCount);

// The values "定位" sends, X to B: each zero entry's value, the loaded
// float of an entry left as loaded, else its leading number; an entry
// without one (empty, or an absent axis's) sends 0.
std::array<float, kAxisRows> PositioningTargets(const WorkpieceZeroForm& form);

// "定位": the six targets to float registers 168 to 178, one write each,
// stopping at the first failure; command 112 only when all six succeeded.
link::Status MoveToWorkpieceZero(link::CommandChannel& commands, const WorkpieceZeroForm& form);

}  // namespace tolmek::params
