#include "session/controller_session.h"

#include "session/positions.h"
#include "params/parameter_store.h"

namespace tolmek::session {

using namespace tolmek::contract;

ControllerSession::ControllerSession(link::ClientLibrary& library) : link_(library) { state_.ResetForStart(); }

void ControllerSession::RegisterDuty(app::ScreenPage page, ScreenDuty& duty) {
  duties_[static_cast<std::size_t>(page)] = &duty;
}

ScreenDuty* ControllerSession::DutyOf(app::ScreenPage page) const { return duties_[static_cast<std::size_t>(page)]; }

ScreenDuty* ControllerSession::DutyFor(int screen) const { return DutyOf(app::PageForScreen(screen)); }

link::Status ControllerSession::LoadParameterBlock() {
  std::optional<std::string> text;
  const link::Status status = params::LoadParameterBlock(link_, state_.axisCount, state_.parameterBlock, &text);
  if (status == link::kOk && text) controllerText_ = *text;
  return status;
}

link::Status ControllerSession::ConnectSetup() {
  // What the last link could not release goes before anything else.
  if (commands_.holding()) commands_.Release();
  std::uint8_t coils = 0;
  const link::Status read = link_.GetBits(kBitAxisConfig, 2, &coils);
  if (read != link::kOk) return read;
  state_.axisCount = static_cast<std::uint16_t>(AxisCountFromConfig(coils));
  const link::Status load = LoadParameterBlock();
  if (load != link::kOk) return load;
  // A jog bit or an input wait coil that an earlier link left set must not
  // keep an axis moving or an input taken as present: all start cleared.
  commands_.ClearAll();
  return link::kOk;
}

void ControllerSession::Tick() {
  if (!link_.linked()) return;
  int code = state_.screenCode;
  if (link_.ReadScreenCode(code) != link::kOk) {
    LoseLink();
    return;
  }
  snapshot_.testRunNotice = false;
  snapshot_.positionsRead = false;
  const auto screen = static_cast<std::int16_t>(code);
  if (screen != state_.screenCode) {
    state_.screenCode = screen;
    if (view_ != nullptr) view_->ShowScreen();
    else EnterScreen();
  }
  if (app::ReadsPositions(state_.screenCode)) ReadPositions();
  RunDuty();
  if (view_ != nullptr) view_->TickRead();
  // A prompt opened by the view runs nested ticks; one of them may have lost
  // the link meanwhile.
  if (!link_.linked()) return;
  ReadPrompt();
  if (view_ != nullptr) view_->DispatchPrompt();
}

void ControllerSession::PageTimerTick(app::ScreenPage page) {
  if (!link_.linked()) return;
  if (ScreenDuty* duty = DutyOf(page)) duty->TimerTick(*this);
}

void ControllerSession::LoseLink() {
  // A button still held (or a release not delivered) would keep its bit at
  // 1 for ever once the link is gone: one last release, with a short wait
  // so that a dead link is not held up long. What does not go through is
  // written first on the next link.
  if (commands_.holding()) commands_.ReleaseWithin(kReleaseTimeoutMs);
  link_.Close();
  state_.lastSystemState = app::kSystemStateUnknown;
  state_.screenCode = kScreenNotLinked;
  snapshot_ = {};
  if (view_ != nullptr) view_->LinkLost();
}

void ControllerSession::ReadPositions() {
  auto& cache = state_.positionCache;
  bool uRead = false;
  for (int axis = 0; axis < state_.axisCount && axis < kAxisSlots; ++axis) {
    float value = cache[static_cast<std::size_t>(axis)];
    if (link_.ReadAxisPosition(axis, value) != link::kOk) {
      value = app::kPositionReadFailed;
    } else if (axis == kIndexU) {
      uRead = true;
    }
    cache[static_cast<std::size_t>(axis)] = value;
  }
  // A failed U read keeps the failure value in sight instead of folding it.
  if (uRead) cache[kIndexU] = app::NormaliseU(cache[kIndexU]);
  snapshot_.positionsRead = true;
}

void ControllerSession::RunDuty() {
  if (state_.screenCode == kScreenHoming) {
    link_.PostCommand(kCmdHomingHeartbeat);
    return;
  }
  if (ScreenDuty* duty = DutyFor(state_.screenCode)) duty->Tick(*this);
}

void ControllerSession::EnterScreen() {
  if (!link_.linked()) {
    state_.screenCode = kScreenNotLinked;
    return;
  }
  entry_ = {};
  using app::LoadedDataSet;
  LoadedDataSet& loaded = state_.loadedDataSet;
  const auto keepProgramElseNone = [&loaded] {
    if (loaded != LoadedDataSet::Program) loaded = LoadedDataSet::None;
  };
  switch (app::PageForScreen(state_.screenCode)) {
    case app::ScreenPage::Run:
      if (loaded == LoadedDataSet::Parameters) LoadParameterBlock();  // the result is not looked at here
      loaded = LoadedDataSet::None;
      break;
    case app::ScreenPage::InputWait:
      keepProgramElseNone();
      break;
    case app::ScreenPage::Parameters:
      if (loaded != LoadedDataSet::Parameters) {
        LoadParameterBlock();  // the result is not looked at here
        loaded = LoadedDataSet::Parameters;
        entry_.parametersLoaded = true;
      }
      break;
    case app::ScreenPage::IoTest:
      keepProgramElseNone();
      // The run listing is drawn again from memory: IO names may change here.
      if (state_.listingSync == app::ListingSync::Idle) state_.listingSync = app::ListingSync::RenderLocal;
      break;
    case app::ScreenPage::FileManager:
    case app::ScreenPage::Manual:
    case app::ScreenPage::Alarm:
      loaded = LoadedDataSet::None;
      break;
    case app::ScreenPage::Editor:
      if (loaded != LoadedDataSet::Program) {
        loaded = LoadedDataSet::Program;
        state_.testRunPending = app::kTestRunNone;
        entry_.programLoaded = true;
      }
      state_.listingSync = app::ListingSync::Reload;
      break;
    case app::ScreenPage::None:
      return;
  }
  if (ScreenDuty* duty = DutyFor(state_.screenCode)) duty->Enter(*this);
}

void ControllerSession::ReadPrompt() {
  prompt_ = {};
  std::uint16_t request = 0;
  if (link_.ReadRegister(kRegPromptRequest, request) != link::kOk) return;
  prompt_.read = true;
  prompt_.request = request;
  switch (request) {
    case kPromptPassword: {
      std::uint16_t kind = kPasswordKindUnreadable;
      if (link_.ReadRegister(kRegPasswordKind, kind) != link::kOk) kind = kPasswordKindUnreadable;
      prompt_.passwordKind = kind;
      break;
    }
    case kPromptWarning: {
      std::uint16_t number = 0;
      if (link_.ReadRegister(kRegWarningNumber, number) == link::kOk) prompt_.warningNumber = number;
      break;
    }
    case kPromptTapeWire: {
      // Counts and lamps are read for a dialog that is already open; the
      // tick that opens it shows them blank until the next one.
      if (!state_.IsOpen(app::kDialogTapeWire)) break;
      prompt_.tapeCountsRead =
          link_.GetRegisters(kRegTapeCounts, kTapeCountCount, prompt_.tapeCounts.data()) == link::kOk;
      std::uint8_t bits = 0;
      for (int group = 0; group < 2; ++group) {
        const int first = kOutputTapeLampFirst + 8 * group;
        if (link_.ReadOutputBits(first, first + 7, &bits) != link::kOk) return;
        prompt_.tapeLamps |= static_cast<std::uint32_t>(bits) << (8 * group);
        prompt_.tapeLampGroupsRead = group + 1;
      }
      const int first = kOutputWireBreakLamp;  // only its bit of this read is used
      if (link_.ReadOutputBits(first, first + 7, &bits) != link::kOk) return;
      prompt_.wireBreakLamp = (bits & 1u) != 0;
      prompt_.wireBreakRead = true;
      break;
    }
    default:
      break;
  }
}

void ControllerSession::AnswerPromptClosed() { link_.WriteRegister(kRegPromptRequest, kPromptNone); }

}  // namespace tolmek::session
