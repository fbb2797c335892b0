/*
 * Connects the test-run logic, which knows no widgets, to the program editor page.
 * EditorStepSelection passes selection calls on to the page and keeps nothing else, so each call
 * here makes its own.
 */
#include "editor/dialog/editor_test_run.h"

#include "session/controller_session.h"
#include "editor/ui/program_editor_page.h"
#include "text/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::editor {

std::vector<int> EditorStepSelection::SelectedRows() const { return page_.SelectedRows(); }

void EditorStepSelection::MoveSelection(int from, int to) { page_.MoveSelection(from, to); }

void StartEditorTestRun(app::ProgramEditorPage& page, session::ControllerSession& session,
                        widgets::UserDialogs& dialogs) {
  EditorStepSelection selection(page);
  const TestRunStart start = StartTestRun(session.link(), session.state(), selection);
  // An empty message means either that the step was sent or that nothing needs saying, as under
  // the editor lock or after a link failure, so no prompt opens.
  if (!start.message.empty())
    dialogs.Inform(&page, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromStdString(start.message));
}

void AdvanceEditorAfterTest(app::ProgramEditorPage& page, session::ControllerSession& session, int row) {
  EditorStepSelection selection(page);
  AdvanceAfterTest(session.link(), session.state().currentProgram, row, selection);
}

}  // namespace tolmek::editor
