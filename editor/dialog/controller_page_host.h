#pragma once
// The pages' host over the shared state, the command channel and the prompts:
// what the instruction dialog gives its pages.
#include "session/shared_state.h"
#include "editor/pages/page_host.h"
#include "link/command_channel.h"
#include "widgets/user_dialogs.h"

class QWidget;

namespace tolmek::editor {

class ControllerPageHost final : public PageHost {
 public:
  // commands: the session's command channel.
  ControllerPageHost(link::CommandChannel& commands, app::SharedState& state, widgets::UserDialogs& dialogs)
      : commands_(commands), state_(state), dialogs_(dialogs) {}

  // The window the prompts open over.
  void SetPromptParent(QWidget* parent) { promptParent_ = parent; }

  int axisCount() const override { return state_.axisCount; }
  std::array<float, 6> livePositions() const override { return state_.positionCache; }
  bool editorLocked() const override { return state_.editorLock == 1; }
  const io::IoNameTable& ioNames() const override { return state_.ioNames; }
  int stepCount() const override { return state_.currentProgram.stepCount; }

  void Inform(const QString& text) override;
  link::Status WriteStepRegisters(const program::InstructionRecord& record) override;
  link::Status TestRunExchange(const program::InstructionRecord& record) override;
  link::Status PostCommand(int command) override;

  app::SharedState& state() { return state_; }
  widgets::UserDialogs& dialogs() { return dialogs_; }

 private:
  link::CommandChannel& commands_;
  app::SharedState& state_;
  widgets::UserDialogs& dialogs_;
  QWidget* promptParent_ = nullptr;
};

}  // namespace tolmek::editor
