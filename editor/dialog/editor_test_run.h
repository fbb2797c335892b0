#pragma once
// The program editor's test run of its selected step, and the move of its
// selection once the controller reports the run done: the plain test-run
// unit with the editor's list as the selection and its prompts.
#include "editor/core/test_run.h"

namespace tolmek::app {
class ProgramEditorPage;
}
namespace tolmek::session {
class ControllerSession;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::editor {

class EditorStepSelection final : public StepSelection {
 public:
  explicit EditorStepSelection(app::ProgramEditorPage& page) : page_(page) {}
  std::vector<int> SelectedRows() const override;
  void MoveSelection(int from, int to) override;

 private:
  app::ProgramEditorPage& page_;
};

// "試運行" and the controller's request: StartTestRun, its message shown
// with the caption "提示".
void StartEditorTestRun(app::ProgramEditorPage& page, session::ControllerSession& session,
                        widgets::UserDialogs& dialogs);
// The editor duty saw the test run of row end.
void AdvanceEditorAfterTest(app::ProgramEditorPage& page, session::ControllerSession& session, int row);

}  // namespace tolmek::editor
