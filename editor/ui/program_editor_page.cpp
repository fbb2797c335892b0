/*
 * Runs the program editor screen: it lists the current program with one text line per step and
 * lets the operator change, save, undo, rename, preview and test it. A step edit passes Editable,
 * has a program function alter the block in memory, then goes through Save, which writes to the
 * controller and records the result in the history. The list is rebuilt from that block and holds
 * no program data of its own. The program, axis count and IO names belong to the session state,
 * which Attach supplies; handlers that need it return early until then.
 */
#include "editor/ui/program_editor_page.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>

#include "session/controller_session.h"
#include "editor/edit_history.h"
#include "editor/program_save.h"
#include "editor/ui/program_lines.h"
#include "files/file_directory.h"
#include "files/ui/name_dialogs.h"
#include "link/contract.h"
#include "preview/ui/controller_inputs.h"
#include "program/listing.h"
#include "text/captions.h"
#include "text/format.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

using editor::InstructionDialogMode;

// Milliseconds from ScheduleTestRun to the start of the run.
constexpr int kTestRunDelayMs = 50;
constexpr int kListFontPixels = 16;
// The rename check reads every header; the progress shows when that takes
// longer than this (a serial line).
constexpr int kRenameProgressDelayMs = 300;

QPushButton* Button(const QString& text, const char* id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromUtf8(id));
  return button;
}

// Cancel leaves the switch for the final return, so a value outside the enumerators also counts as
// Cancel.
program::StepAnswer ToStepAnswer(widgets::Answer answer) {
  switch (answer) {
    case widgets::Answer::Ok: return program::StepAnswer::Ok;
    case widgets::Answer::Yes: return program::StepAnswer::Yes;
    case widgets::Answer::No: return program::StepAnswer::No;
    case widgets::Answer::Cancel: break;
  }
  return program::StepAnswer::Cancel;
}

// Redrawing is suspended while the list is rebuilt and selected.
class Frozen {
 public:
  // The earlier state is kept rather than assumed to be on, so that guards can nest: UndoOrRedo
  // holds one while FullRefresh makes another, and the inner one then restores "off", leaving the
  // repaint to the outer one.
  explicit Frozen(QWidget* widget) : widget_(widget), was_(widget->updatesEnabled()) {
    widget_->setUpdatesEnabled(false);
  }
  ~Frozen() { widget_->setUpdatesEnabled(was_); }

 private:
  QWidget* widget_;
  bool was_;
};

}  // namespace

ProgramEditorPage::ProgramEditorPage(QWidget* parent) : Page(parent) {
  BuildControls();
  testRunTimer_.setSingleShot(true);
  testRunTimer_.setInterval(kTestRunDelayMs);
  // The open dialog is looked up when the time is over, not when the run was scheduled. If the
  // instruction dialog is open at that moment the run is dropped, not put off.
  connect(&testRunTimer_, &QTimer::timeout, this, [this] {
    if (state_ == nullptr || !state_->IsOpen(kDialogInstruction)) StartTestRun();
  });
}

ProgramEditorPage::~ProgramEditorPage() = default;

// Called once, from the constructor, before there is a session. Widgets get their parent here or
// through the layouts, so Qt deletes them with the page.
void ProgramEditorPage::BuildControls() {
  header_ = new QLabel(tr("文件號 文件名     指令數"), this);
  header_->setObjectName(QStringLiteral("1261"));

  auto* group = new QGroupBox(tr("指令"), this);
  lines_ = new editor::ProgramLines(group);
  lines_->setObjectName(QStringLiteral("1262"));
  QFont font = lines_->font();
  font.setPixelSize(kListFontPixels);
  font.setFixedPitch(false);
  lines_->setFont(font);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(lines_);
  // The clicked item is not passed on: OnModify works from the selection, so a double click obeys
  // the same one-line rule as the button.
  connect(lines_, &QListWidget::itemDoubleClicked, this, [this] { OnModify(); });

  browse_ = Button(tr("文件瀏覽"), "1288", this);
  ioTest_ = Button(tr("I/O測試"), "1023", this);
  new_ = Button(tr("新建指令"), "1285", this);
  insert_ = Button(tr("插入指令"), "1286", this);
  modify_ = Button(tr("修改指令"), "1281", this);
  delete_ = Button(tr("刪除指令"), "1282", this);
  cut_ = Button(tr("剪切指令"), "1287", this);
  copy_ = Button(tr("複製指令"), "1283", this);
  paste_ = Button(tr("粘貼指令"), "1284", this);
  save_ = Button(tr("保存文件"), "1289", this);
  rename_ = Button(tr("文件名修改"), "1291", this);
  testRun_ = Button(tr("試運行"), "1290", this);
  reset_ = Button(tr("復位"), "1026", this);
  stop_ = Button(tr("停止"), "1050", this);
  // The caption is looked up in the translation context of the preview; a plain tr would search
  // the context of this class.
  preview_ = Button(QCoreApplication::translate("tolmek::preview", preview::kPreviewButtonText), "pathPreview", this);
  undo_ = new QPushButton(tr("復原"), this);
  undo_->setObjectName(QStringLiteral("undo"));
  undo_->setToolTip(tr("復原上一次修改 (Ctrl+Z)"));
  redo_ = new QPushButton(tr("重做"), this);
  redo_->setObjectName(QStringLiteral("redo"));
  redo_->setToolTip(tr("重做復原的修改 (Ctrl+Shift+Z, Ctrl+Y)"));
  // There is no history before Attach, so both start disabled; UpdateUndoButtons decides from then
  // on.
  undo_->setEnabled(false);
  redo_->setEnabled(false);

  connect(browse_, &QPushButton::clicked, this, &ProgramEditorPage::OnBrowse);
  connect(ioTest_, &QPushButton::clicked, this, &ProgramEditorPage::OnIoTest);
  connect(new_, &QPushButton::clicked, this, &ProgramEditorPage::OnNew);
  connect(insert_, &QPushButton::clicked, this, &ProgramEditorPage::OnInsert);
  connect(modify_, &QPushButton::clicked, this, &ProgramEditorPage::OnModify);
  connect(delete_, &QPushButton::clicked, this, &ProgramEditorPage::OnDelete);
  connect(cut_, &QPushButton::clicked, this, &ProgramEditorPage::OnCut);
  connect(copy_, &QPushButton::clicked, this, &ProgramEditorPage::OnCopy);
  connect(paste_, &QPushButton::clicked, this, &ProgramEditorPage::OnPaste);
  // Save itself tests neither the state nor whether a file is loaded, so the button does both
  // first.
  connect(save_, &QPushButton::clicked, this, [this] {
    if (state_ != nullptr && Editable()) Save();
  });
  connect(rename_, &QPushButton::clicked, this, &ProgramEditorPage::OnRename);
  connect(testRun_, &QPushButton::clicked, this, &ProgramEditorPage::StartTestRun);
  connect(reset_, &QPushButton::clicked, this, &ProgramEditorPage::OnReset);
  connect(stop_, &QPushButton::clicked, this, &ProgramEditorPage::OnStop);
  connect(preview_, &QPushButton::clicked, this, &ProgramEditorPage::OnPreview);
  connect(undo_, &QPushButton::clicked, this, &ProgramEditorPage::OnUndo);
  connect(redo_, &QPushButton::clicked, this, &ProgramEditorPage::OnRedo);
  // The keys work wherever the focus is on the page, as the buttons do
  // (not while they are disabled).
  const auto shortcut = [this](QKeySequence keys, QPushButton* button) {
    // The button is the context object of the connection, and the key goes through click(), so key
    // and mouse run the same handler.
    auto* key = new QShortcut(keys, this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, button, [button] {
      // click() by itself ignores a disabled button but not a hidden one, hence the test for
      // visibility.
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), undo_);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redo_);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), redo_);

  auto* buttons = new QGridLayout;
  QPushButton* order[] = {new_,   insert_, modify_,  delete_, cut_,   copy_,  paste_,
                          save_,  rename_, testRun_, reset_,  stop_,  ioTest_, browse_, preview_,
                          undo_,  redo_};
  int k = 0;
  for (QPushButton* button : order) {
    // Two columns, filled row by row: delete_ has k = 3 and lands in row 1, column 1; redo_ has k
    // = 16 and lands in row 8, column 0.
    buttons->addWidget(button, k / 2, k % 2);
    ++k;
  }
  // k is 17 here, so the stretch goes to row 9, just below the last button; it takes the spare
  // height and keeps the buttons together at the top.
  buttons->setRowStretch(k / 2 + 1, 1);

  statusLine_ = new QLabel(tr("工件座標 X(mm):"), this);
  statusLine_->setObjectName(QStringLiteral("1412"));

  auto* middle = new QHBoxLayout;
  middle->addWidget(group, 1);
  middle->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header_);
  layout->addLayout(middle, 1);
  layout->addWidget(statusLine_);

  renameDialog_ = new files::NameDialog(tr("文件名修改"), tr("文件名:"), this);
}

// Stores pointers into the session and to the dialogs without owning them, so both must live as
// long as the page uses them.
void ProgramEditorPage::Attach(session::ControllerSession& session, widgets::UserDialogs& dialogs) {
  link_ = &session.link();
  commands_ = &session.commands();
  state_ = &session.state();
  dialogs_ = &dialogs;
  // A new page: nothing unsaved, the clipboard empty, no history.
  state_->currentProgram.unsaved = false;
  clipboard_.Reset();
  // Each Attach makes a fresh history, so edits recorded for an earlier session cannot be undone
  // in this one.
  history_ = std::make_unique<editor::EditHistory>(state_->fileRewrites);
  UpdateUndoButtons();
}

// Without an opener the answer is empty, which the callers treat just like a dialog the operator
// cancelled.
std::optional<program::InstructionRecord> ProgramEditorPage::OpenInstructionDialog(
    editor::InstructionDialogMode mode, int row, int firstTypePosition) {
  if (opener_ == nullptr) return std::nullopt;
  return opener_->Open(this, mode, row, firstTypePosition);
}

// v holds X, Y, Z, U, A, B in that order. The first four are read whatever axisCount says, so v
// needs at least four values; a count of 5 adds A, and 6 adds A and B.
void ProgramEditorPage::SetStatusPositions(const float* v, int axisCount) {
  const auto d = [v](int i) { return static_cast<double>(v[i]); };
  std::string text = tr("工件座標").toStdString();
  text::AppendFormat(text, " X:%.3fmm Y:%.3fmm Z:%.3fmm U:%.1f°", d(0), d(1), d(2), d(3));
  if (axisCount >= 5) text::AppendFormat(text, " A:%.3fmm", d(4));
  if (axisCount >= 6) text::AppendFormat(text, " B:%.3fmm", d(5));
  statusLine_->setText(QString::fromStdString(text));
}

void ProgramEditorPage::OnShowEditor() {
  if (state_ == nullptr) return;
  // The history has to learn of the loaded program before UpdateUndoButtons asks it what can be
  // undone.
  history_->Loaded(program());
  FullRefresh();
  // Scrolling must follow the refresh, which empties the list and with it the scroll position.
  lines_->ScrollToTop(runListTopLine_);
  UpdateUndoButtons();
}

// The program can change while the page is hidden, so the button states are worked out again on
// each show.
void ProgramEditorPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  UpdateUndoButtons();
}

void ProgramEditorPage::UpdateUndoButtons() {
  // A show event can come before Attach, when there is no history to ask; both buttons are then
  // off.
  const bool attached = history_ != nullptr && state_ != nullptr;
  undo_->setEnabled(attached && history_->CanUndo(program()));
  redo_->setEnabled(attached && history_->CanRedo(program()));
}

// Zero means idle; any other value hides the test run, reset and stop buttons. The full refresh is
// needed because the yellow line depends on the lock and the current line.
void ProgramEditorPage::OnRunningChanged(int value) {
  runningValue_ = value;
  const bool idle = value == 0;
  testRun_->setVisible(idle);
  reset_->setVisible(idle);
  stop_->setVisible(idle);
  if (state_ != nullptr) FullRefresh();
}

void ProgramEditorPage::ScheduleTestRun() {
  // A request made while the timer runs is ignored instead of restarting it, so a burst of calls
  // gives one start, 50 ms after the first.
  if (!testRunTimer_.isActive()) testRunTimer_.start();
}

void ProgramEditorPage::StartTestRun() {
  // Counts the request even when no starter is set.
  ++testRunStarts_;
  if (testRunStarter_) testRunStarter_();
}

// Appends at the end of the list, so callers must add the rows in ascending order.
void ProgramEditorPage::AddLine(int r) {
  const program::CurrentProgram& p = program();
  const std::string text = program::FormatStep(p.block, r, state_->axisCount, state_->ioNames);
  // r counts from 0 and currentLine from 1: while locked, a currentLine of 5 colours row 4 yellow.
  const bool current = locked() && r + 1 == p.currentLine;
  lines_->AddLine(QString::fromStdString(text), editor::kColourBlack,
                  current ? editor::kColourYellow : editor::kColourWhite);
}

// Clearing the list also drops the selection, so callers that want one must select after this
// call.
void ProgramEditorPage::FullRefresh() {
  const program::CurrentProgram& p = program();
  header_->setText(QString::fromStdString(program::FormatHeaderLine(p.fileId, p.name, p.stepCount)));
  Frozen frozen(lines_);
  lines_->clear();
  for (int r = 0; r < p.stepCount; ++r) AddLine(r);
}

// Rebuilds only the tail: with ten steps and k = 3, rows 0 to 2 stay as they are and rows 3 to 9
// are formatted again.
void ProgramEditorPage::RefreshFrom(int k) {
  const program::CurrentProgram& p = program();
  header_->setText(QString::fromStdString(program::FormatHeaderLine(p.fileId, p.name, p.stepCount)));
  Frozen frozen(lines_);
  lines_->RemoveFrom(k);
  for (int r = std::max(k, 0); r < p.stepCount; ++r) AddLine(r);
}

std::vector<int> ProgramEditorPage::SelectedRows() const { return lines_->SelectedLines(); }

// item() gives null for a row outside the list, so either end may be out of range and is then
// skipped. Other selected rows keep their selection.
void ProgramEditorPage::MoveSelection(int from, int to) {
  if (QListWidgetItem* item = lines_->item(from)) item->setSelected(false);
  if (QListWidgetItem* item = lines_->item(to)) {
    // NoUpdate moves the current item without touching the selection, which the next line then
    // sets explicitly.
    lines_->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    item->setSelected(true);
    lines_->scrollToItem(item);
  }
}

void ProgramEditorPage::SelectOnly(int line) { lines_->SelectLines({line}); }

// Takes UTF-8 text. It returns nothing, so the handlers can leave with "return Inform(...)".
void ProgramEditorPage::Inform(const char* message) {
  dialogs_->Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromUtf8(message));
}

// Besides answering, this shows the operator the reason for a refusal, so call it once for an
// action and not as a silent query.
bool ProgramEditorPage::Editable() {
  switch (program().loaded) {
    case program::LoadedFile::kFile:
      return true;
    case program::LoadedFile::kNotAFile:
      dialogs_->Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)),
                       tr("文件%1不存在，不能編輯!請在文件管理中新建或選擇文件。").arg(program().fileId));
      return false;
    case program::LoadedFile::kNotRead:
      break;
  }
  // Reached for kNotRead and for a value without a case of its own.
  dialogs_->Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)),
                   tr("未能讀取當前文件，不能編輯!請重新進入文件編輯。"));
  return false;
}

// Shared by Save and by undo and redo; it leaves the history alone, so each caller handles that
// itself.
bool ProgramEditorPage::Write() {
  // A write whose answer was lost but which landed is no failure: the
  // check reads the file back before the message is shown.
  if (editor::SaveProgramChecked(*link_, program()) != link::kOk) {
    Inform(program::kMsgSaveFailed);
    return false;
  }
  // Set only after a successful write; a failed one leaves the sync state as it was.
  state_->listingSync = ListingSync::RenderLocal;
  return true;
}

bool ProgramEditorPage::Save() {
  const bool written = Write();
  // Recorded whatever the write returned, because the program in memory has already changed.
  history_->Record(program());
  UpdateUndoButtons();
  return written;
}

// The earlier (later) program goes back to flash through the save; a
// failed write (one that did not land either) has said so and left program
// and history as they were.
void ProgramEditorPage::OnUndo() { UndoOrRedo(true); }
void ProgramEditorPage::OnRedo() { UndoOrRedo(false); }

void ProgramEditorPage::UndoOrRedo(bool undo) {
  if (state_ == nullptr || !Editable()) return;
  // The history calls this to store the restored program. It is Write and not Save, since Save
  // would record the undo itself as a new edit.
  const auto write = [this] { return Write(); };
  const editor::EditHistory::Step step = undo ? history_->Undo(program(), write) : history_->Redo(program(), write);
  if (step.kind == editor::EditHistory::Step::kDone) {
    // This outer guard spans refresh and selection, so the list is painted once, with the line
    // already selected.
    Frozen frozen(lines_);
    FullRefresh();
    // The row can be negative or lie past the end: with four steps left, a firstRow of 4 selects
    // nothing.
    if (step.firstRow >= 0 && step.firstRow < program().stepCount) SelectOnly(step.firstRow);
  }
  UpdateUndoButtons();
}

// Hands the step functions a way to ask the operator without knowing the dialogs: the first
// question offers OK and Cancel, the second Yes, No and Cancel. The caption is captured by value
// because the lambdas outlive this function; they also hold the page pointer.
program::StepQuestions ProgramEditorPage::Questions() {
  const QString caption = QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt));
  return program::StepQuestions{
      [this, caption](const char* q) { return ToStepAnswer(dialogs_->AskOkCancel(this, caption, QString::fromUtf8(q))); },
      [this, caption](const char* q) {
        return ToStepAnswer(dialogs_->AskYesNoCancel(this, caption, QString::fromUtf8(q)));
      }};
}

void ProgramEditorPage::OnNew() {
  if (state_ == nullptr || !Editable()) return;
  // Tested before the dialog opens, so that nobody fills in a step that has no room.
  if (program().stepCount >= program::kMaxSteps) return Inform(kMsgFullNoNew);
  // The new step's row is the step count, one past the last existing row.
  const auto record = OpenInstructionDialog(InstructionDialogMode::New, program().stepCount, 0);
  if (!record || !program::AppendStep(program(), *record)) return;
  Save();
  Frozen frozen(lines_);
  // The list is redrawn even after a failed save, since the step is in the program in memory.
  FullRefresh();
  SelectOnly(program().stepCount - 1);
}

void ProgramEditorPage::OnInsert() {
  if (state_ == nullptr || !Editable()) return;
  if (program().stepCount >= program::kMaxSteps) return Inform(kMsgFullNoInsert);
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) return Inform(kMsgSelectInsert);
  if (selected.size() > 1) return Inform(kMsgSingleInsert);
  // The dialog's row and the insertion index are the same: the new step takes row i, and selecting
  // i afterwards marks it.
  const int i = selected.front();
  const auto record = OpenInstructionDialog(InstructionDialogMode::Insert, i, 0);
  // The lock is read after the dialog has closed, because the poll goes on while it is open.
  if (!record || !program::InsertStep(program(), i, *record, locked())) return;
  Save();
  Frozen frozen(lines_);
  FullRefresh();
  SelectOnly(i);
}

void ProgramEditorPage::OnModify() {
  if (state_ == nullptr || !Editable()) return;
  const std::vector<int> selected = SelectedRows();
  if (selected.empty()) return Inform(kMsgSelectModify);
  if (selected.size() > 1) return Inform(kMsgSingleModify);
  const int i = selected.front();
  const float type = program().block.field(0, i);
  // Types count from 1 and list positions from 0: type 3 opens at position 2. A type of 0, above
  // the count or NaN fails the comparisons and opens at the position shown last.
  const int first = type > 0.0f && type <= static_cast<float>(program::kInstructionTypeCount)
                        ? static_cast<int>(type) - 1
                        : editor::kLastShownType;
  const auto record = OpenInstructionDialog(InstructionDialogMode::Modify, i, first);
  if (!record || !program::ReplaceStep(program(), i, *record)) return;
  Save();
  Frozen frozen(lines_);
  // Replacing a step leaves the count alone, so only the lines from i on are built again.
  RefreshFrom(i);
  SelectOnly(i);
}

// Common end of delete, cut, copy and paste. A refusal shows its message, and an outcome other
// than kChanged ends here without redraw or write.
void ProgramEditorPage::ApplyStepOutcome(const program::StepOutcome& outcome) {
  if (outcome.kind == program::StepOutcome::kRefused) return Inform(outcome.message.c_str());
  if (outcome.kind != program::StepOutcome::kChanged) return;
  {
    // The block ends the guard before Save, so the list can repaint before the write and a
    // possible failure message.
    Frozen frozen(lines_);
    FullRefresh();
    lines_->SelectLines(outcome.select);
  }
  Save();
}

void ProgramEditorPage::OnDelete() {
  if (state_ == nullptr || !Editable()) return;
  ApplyStepOutcome(program::DeleteSteps(program(), SelectedRows(), locked(), Questions()));
}

// Unlike delete and paste, cut is given no questions to ask.
void ProgramEditorPage::OnCut() {
  if (state_ == nullptr || !Editable()) return;
  ApplyStepOutcome(program::CutSteps(program(), clipboard_, SelectedRows(), locked()));
}

void ProgramEditorPage::OnCopy() {
  // Copying is also allowed when the program cannot be edited, so only the state is tested.
  if (state_ == nullptr) return;
  ApplyStepOutcome(program::CopySteps(program(), clipboard_, SelectedRows()));
}

void ProgramEditorPage::OnPaste() {
  if (state_ == nullptr || !Editable()) return;
  ApplyStepOutcome(program::PasteSteps(program(), clipboard_, SelectedRows(), locked(), Questions()));
}

void ProgramEditorPage::OnRename() {
  if (state_ == nullptr || !Editable()) return;
  const std::optional<std::string> typed = renameDialog_->Ask();
  if (!typed) return;
  // An empty name is an answer and gets a message; a cancelled dialog has no value and ended
  // quietly above.
  if (typed->empty()) return Inform(kMsgRenameEmpty);
  // Cut before the check, so that the name compared is the one that will be stored.
  const std::string name = files::CutName(*typed);

  // Every other file's header is read: seconds on a serial line, so the
  // operator sees the progress then.
  QProgressDialog progress(tr("檢查文件名…"), QString(), 0, files::kMaxFiles, this);
  progress.setWindowTitle(QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kRenameProgressDelayMs);
  progress.setAutoClose(false);
  // Override cursors stack, so this needs exactly one restore, done before any message can appear.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The file's own id is passed along so that its present name does not count as taken. With a
  // modal progress dialog, setValue also processes events, so timers can fire during the check.
  const bool taken = files::NameUsedByOtherFile(*link_, name, program().fileId,
                                                [&progress](int id) { progress.setValue(id); });
  QApplication::restoreOverrideCursor();
  progress.reset();
  if (taken) return Inform(kMsgRenameExists);

  program().name = name;
  // The name is kept twice: the program's copy feeds the header line, the block's copy goes into
  // the file. Both must change together.
  program().block.SetName(name);
  Save();
  const program::CurrentProgram& p = program();
  header_->setText(QString::fromStdString(program::FormatHeaderLine(p.fileId, p.name, p.stepCount)));
}

void ProgramEditorPage::OnBrowse() {
  if (state_ == nullptr) return;
  if (program().unsaved) {
    const widgets::Answer answer = dialogs_->AskYesNoCancel(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)),
                                                            QString::fromUtf8(kAskSaveChanges));
    if (answer == widgets::Answer::Cancel) return;
    if (answer == widgets::Answer::Yes) {
      Save();
      // The flag is still set when the write failed; the operator has seen the message and stays
      // in the editor.
      if (program().unsaved) return;
    } else if (program::LoadCurrentProgram(*link_, program())) {
      // The changes are dropped: the program is the file in flash again,
      // and the history goes on from there only if it ends with that.
      program().unsaved = false;
      history_->Loaded(program());
      FullRefresh();
      UpdateUndoButtons();
    }
  }
  // The command follows only when the line register was written, so the controller does not start
  // browsing with an old line number.
  if (commands_->WriteRegister(contract::kRegEditorLine, program().currentLine) != link::kOk) return;
  commands_->PostCommand(contract::kCmdBrowseFile);
}

void ProgramEditorPage::OnReset() {
  // A reset is not sent while the controller holds the editor lock.
  if (state_ == nullptr || locked()) return;
  commands_->PostCommand(contract::kCmdReset);
}

void ProgramEditorPage::OnStop() {
  if (commands_ != nullptr) commands_->PostCommand(contract::kCmdStop);
}

void ProgramEditorPage::OnIoTest() {
  if (commands_ != nullptr) commands_->PostCommand(contract::kCmdIoTest);
}

// The path of the program as it stands in the editor, unsaved changes
// included, with the first selected line highlighted.
void ProgramEditorPage::OnPreview() {
  if (link_ == nullptr || state_ == nullptr) return;
  const program::CurrentProgram& current = program();
  // The preview gets its own copy of the steps, in program order.
  std::vector<program::InstructionRecord> steps(current.stepCount);
  for (int r = 0; r < current.stepCount; ++r) steps[static_cast<std::size_t>(r)] = current.block.Step(r);
  const std::vector<int> selected = SelectedRows();
  const int line = selected.empty() ? 0 : selected.front() + 1;
  preview::ShowProgramPreview(this, steps, state_->axisCount, line,
                              preview::ControllerInputs(*link_, state_->parameterBlock, state_->ioNames,
                                                        state_->positionCache.data(), state_->axisCount));
}

}  // namespace tolmek::app
