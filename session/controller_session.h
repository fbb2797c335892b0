#pragma once
// ControllerSession: the program's side of the link to the controller. It
// owns the ControllerLink and the shared state, runs the poll one tick at a
// time and hands the window what the tick read: the snapshot, the duties'
// results and the prompt request. The window shows pages and prompts; it
// never reads the controller itself, and acts on it only through commands().
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "session/held_bits.h"
#include "session/screen_map.h"
#include "session/screen_duty.h"
#include "session/shared_state.h"
#include "link/contract.h"
#include "link/controller_link.h"

namespace tolmek::session {

// What the tick found beyond the shared state: the screen code and the
// positions (U normalised) are in state().screenCode and state().positionCache.
struct TickSnapshot {
  bool positionsRead = false;  // this tick read the positions
  bool testRunNotice = false;  // the running test run keeps warning 30 up
};

// The prompt request of the tick (register 100) with what its prompt shows.
struct PromptRead {
  bool read = false;
  std::uint16_t request = contract::kPromptNone;
  std::uint16_t passwordKind = 0;                    // kPasswordKindUnreadable when the read failed
  std::optional<std::uint16_t> warningNumber;        // register 104 when it could be read
  // Counts and lamps are read only while the tape and wire dialog is open.
  bool tapeCountsRead = false;
  std::array<std::uint16_t, contract::kTapeCountCount> tapeCounts{};
  // The lamps are read in groups of eight outputs; a failed read ends them.
  int tapeLampGroupsRead = 0;                        // 0 to 2 groups of channel lamps
  std::uint32_t tapeLamps = 0;                       // bit k: channel k + 1's lamp
  bool wireBreakRead = false;
  bool wireBreakLamp = false;
};

inline constexpr std::uint16_t kPasswordKindUnreadable = 4;

// What the entry to the shown screen did, for its page.
struct ScreenEntry {
  bool parametersLoaded = false;  // the parameter block was loaded for the parameter screens
  bool programLoaded = false;     // the editor takes the current program anew
};

class ControllerSession {
 public:
  explicit ControllerSession(link::ClientLibrary& library);
  ControllerSession(const ControllerSession&) = delete;
  ControllerSession& operator=(const ControllerSession&) = delete;

  void SetView(SessionView* view) { view_ = view; }
  // The duty of a page; the session does not own it.
  void RegisterDuty(app::ScreenPage page, ScreenDuty& duty);

  link::ControllerLink& link() { return link_; }
  // Every page acts through this channel; it knows the held bits.
  link::CommandChannel& commands() { return commands_; }
  const HeldBitChannel& heldBits() const { return commands_; }
  app::SharedState& state() { return state_; }
  const TickSnapshot& snapshot() const { return snapshot_; }
  const PromptRead& prompt() const { return prompt_; }
  const ScreenEntry& entry() const { return entry_; }
  bool linked() const { return link_.linked(); }
  int axisCount() const { return state_.axisCount; }
  // The controller's text (label 1435), from the last good parameter load.
  const std::string& controllerText() const { return controllerText_; }

  // Right after a link opened: a release a lost link could not deliver,
  // then axis count, parameter block, and the held bits (jog bits, the
  // input wait's coils) cleared. 0 or the error that makes the link fail.
  link::Status ConnectSetup();
  // One poll tick.
  void Tick();
  // A tick of a page's own timer: its duty's TimerTick, while linked.
  void PageTimerTick(app::ScreenPage page);
  // The entry bookkeeping of the screen in state().screenCode, then the
  // entry actions of its page's duty. The view calls it from ShowScreen.
  void EnterScreen();
  // Loads block 0 into the shared parameter block (and the controller text).
  link::Status LoadParameterBlock();

  // Called by the editor duty while a test run reports running.
  void RequestTestRunNotice() { snapshot_.testRunNotice = true; }
  // The window cancelled the prompt of this request: answer register 100.
  void AnswerPromptClosed();

 private:
  void LoseLink();
  void ReadPositions();
  void RunDuty();
  void ReadPrompt();
  ScreenDuty* DutyOf(app::ScreenPage page) const;
  ScreenDuty* DutyFor(int screen) const;

  link::ControllerLink link_;
  HeldBitChannel commands_{link_};
  app::SharedState state_;
  TickSnapshot snapshot_;
  PromptRead prompt_;
  ScreenEntry entry_;
  std::string controllerText_;
  SessionView* view_ = nullptr;
  std::array<ScreenDuty*, app::kScreenPageCount> duties_{};  // by page; null: no duty
};

}  // namespace tolmek::session
