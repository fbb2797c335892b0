/*
 * Shows the controller's program files as a list and turns button clicks into calls on the
 * directory, whose outcomes come back as a message or a redrawn list. Attach supplies the link,
 * the shared state and the directory, and the button handlers do nothing until it has run. Rows
 * arrive in slices: ShowDirectory draws what is already read, then a timer runs NextSlice until
 * the directory is complete and RefreshDone closes the refresh. The progress bar serves both this
 * refresh and backup or restore, so those two are refused while the timer runs. Copy, import and
 * restore can change what the run page shows, so they ask for a reload through listingSync.
 */
#include "files/ui/file_manager_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "session/controller_session.h"
#include "files/file_manager_duty.h"
#include "files/ui/backup_actions.h"
#include "files/ui/name_dialogs.h"
#include "link/contract.h"
#include "preview/ui/controller_inputs.h"
#include "program/ui/exchange_ui.h"
#include "text/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

using files::FileOutcome;

// One slice of header reads between two turns of the event loop: short
// enough that the window keeps answering on a serial line.
constexpr auto kSliceBudget = std::chrono::milliseconds(60);

// Reads the bytes as UTF-8, so text still in GBK has to be converted before it comes here.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QPushButton* Button(const QString& text, const char* id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromUtf8(id));
  return button;
}

// A name dialog still marked open is cancelled before it opens again.
void CancelIfOpen(std::uint16_t flags, std::uint16_t bit, QDialog& dialog) {
  // Both tests must hold: the flag lives in the shared state, while only the dialog itself knows
  // whether it is still on screen.
  if ((flags & bit) != 0 && dialog.isVisible()) dialog.reject();
}

}  // namespace

FileManagerPage::FileManagerPage(QWidget* parent) : Page(parent) {
  BuildControls();
  // With interval 0 the timer fires whenever the event loop has worked off its pending events, so
  // slices follow each other without a pause while clicks and repaints still get their turn.
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, &FileManagerPage::NextSlice);
}

// The widgets and the two name dialogs are Qt children of the page, so the base class deletes
// them.
FileManagerPage::~FileManagerPage() = default;

// Needs no session, so it can run in the constructor. The buttons start out enabled and connected,
// which is why each handler checks its pointers itself.
void FileManagerPage::BuildControls() {
  status_ = new QLabel(QCoreApplication::translate("tolmek::files", files::kStatusLineInitial), this);
  status_->setObjectName(QStringLiteral("1270"));

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("1272"));
  list_->setAccessibleName(tr("文件列表"));
  list_->setColumnCount(3);
  list_->setHeaderLabels({tr("文件ID"), tr("文件名"), tr("步序数")});
  list_->setRootIsDecorated(false);
  list_->setItemsExpandable(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setAllColumnsShowFocus(true);
  list_->setUniformRowHeights(true);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionsMovable(false);
  // The first click of a double click has already selected the row, so OnSelect finds it through
  // SelectedRow and the signal's item and column can be dropped.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnSelect(); });
  // The viewport is watched rather than the page, because its width also changes when the vertical
  // scroll bar appears or goes as rows are added.
  list_->viewport()->installEventFilter(this);

  progress_ = new QProgressBar(this);
  // The bar counts ids looked at, not files found, so it reaches its end even when few ids hold a
  // file.
  progress_->setRange(0, files::kMaxFiles);
  progress_->setFormat(tr("讀取文件 %v/%m"));
  progress_->setAccessibleName(tr("讀取文件"));
  progress_->hide();

  new_ = Button(tr("新建文件"), "1273", this);
  copy_ = Button(tr("複製文件"), "1274", this);
  delete_ = Button(tr("刪除文件"), "1275", this);
  select_ = Button(tr("選擇文件"), "1276", this);
  edit_ = Button(tr("編輯文件"), "1277", this);
  back_ = Button(tr("返回主界面"), "1278", this);
  export_ = Button(tr("文件導出"), "1031", this);
  import_ = Button(tr("文件導入"), "1032", this);
  preview_ = Button(QCoreApplication::translate("tolmek::preview", preview::kPreviewButtonText), "pathPreview", this);
  backup_ = new QPushButton(tr("備份"), this);
  backup_->setObjectName(QStringLiteral("backup"));
  restore_ = new QPushButton(tr("還原"), this);
  restore_->setObjectName(QStringLiteral("restore"));
  connect(backup_, &QPushButton::clicked, this, &FileManagerPage::OnBackup);
  connect(restore_, &QPushButton::clicked, this, &FileManagerPage::OnRestore);
  connect(new_, &QPushButton::clicked, this, &FileManagerPage::OnNew);
  connect(copy_, &QPushButton::clicked, this, &FileManagerPage::OnCopy);
  connect(delete_, &QPushButton::clicked, this, &FileManagerPage::OnDelete);
  connect(select_, &QPushButton::clicked, this, &FileManagerPage::OnSelect);
  connect(edit_, &QPushButton::clicked, this, &FileManagerPage::OnEdit);
  connect(back_, &QPushButton::clicked, this, &FileManagerPage::OnBack);
  connect(export_, &QPushButton::clicked, this, &FileManagerPage::OnExport);
  connect(import_, &QPushButton::clicked, this, &FileManagerPage::OnImport);
  connect(preview_, &QPushButton::clicked, this, &FileManagerPage::OnPreview);

  auto* buttons = new QGridLayout;
  QPushButton* order[] = {new_, copy_, delete_, select_, edit_, back_, export_, import_};
  // Four buttons to a row: export_ is k = 6 and lands in row 6 / 4 = 1, column 6 % 4 = 2. Row 2 is
  // then free for the three buttons below.
  for (int k = 0; k < 8; ++k) buttons->addWidget(order[k], k / 4, k % 4);
  buttons->addWidget(preview_, 2, 0);
  buttons->addWidget(backup_, 2, 1);
  buttons->addWidget(restore_, 2, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(list_, 1);
  layout->addWidget(progress_);
  layout->addLayout(buttons);

  // Built once and used again for each question; Ask resets their contents.
  newDialog_ = new files::NameDialog(tr("新建文件"), tr("新建文件名:"), this);
  copyDialog_ = new files::CopyFileDialog(this);
}

// Keeps plain pointers without owning them, so the session, the duty and the dialogs must outlive
// the page's use of them.
void FileManagerPage::Attach(session::ControllerSession& session, files::FileManagerDuty& duty,
                             widgets::UserDialogs& dialogs) {
  link_ = &session.link();
  commands_ = &session.commands();
  state_ = &session.state();
  dialogs_ = &dialogs;
  duty_ = &duty;
  directory_ = &duty.directory();
  // A second Attach would otherwise leave an object that still refers to the earlier link and
  // dialogs. On the first call the pointer is null and delete does nothing.
  delete backupActions_;
  backupActions_ = new files::BackupActions(this, dialogs, *link_, *progress_);
  // The directory asks its questions through these callbacks and so needs no widgets of its own.
  // An empty optional means that the operator cancelled.
  questions_.askNewName = [this]() -> std::optional<std::string> {
    CancelIfOpen(state_->openDialogFlags, kDialogNewFile, *newDialog_);
    state_->openDialogFlags |= kDialogNewFile;
    std::optional<std::string> name = newDialog_->Ask();
    // The flag covers exactly the time Ask is running. The operator ~ widens the value to int,
    // hence the cast back to 16 bits; the other dialogs' bits stay as they are.
    state_->openDialogFlags &= static_cast<std::uint16_t>(~kDialogNewFile);
    return name;
  };
  questions_.askCopyName = [this](const files::FileRow& source) -> std::optional<std::string> {
    CancelIfOpen(state_->openDialogFlags, kDialogCopyFile, *copyDialog_);
    state_->openDialogFlags |= kDialogCopyFile;
    std::optional<std::string> name = copyDialog_->Ask(Q(files::RowIdText(source)), Q(files::RowNameText(source)),
                                                       Q(files::RowStepsText(source)));
    state_->openDialogFlags &= static_cast<std::uint16_t>(~kDialogCopyFile);
    return name;
  };
  // Any answer other than Ok counts as a no.
  questions_.confirm = [this](const char* question) {
    return dialogs_->AskOkCancel(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromUtf8(question)) ==
           widgets::Answer::Ok;
  };
}

// Begins the reading anew and takes a first slice before drawing, so that ShowDirectory usually
// has rows to show at once.
void FileManagerPage::RefreshDirectory() {
  if (directory_ == nullptr) return;
  directory_->BeginRefresh();
  directory_->ContinueRefresh(files::kFirstSlice);
  ShowDirectory();
}

void FileManagerPage::ShowDirectory() {
  if (directory_ == nullptr) return;
  status_->setText(Q(directory_->statusLine()));
  // With no current file there is nothing to preselect. Setting the flag here also keeps
  // AppendRows from dereferencing an empty currentFileId.
  preselected_ = !directory_->currentFileId().has_value();
  list_->setUpdatesEnabled(false);
  list_->clear();
  list_->setUpdatesEnabled(true);
  // Must come before the complete() test: RefreshDone enables the buttons again, at once if the
  // first slice already read everything.
  SetListButtonsEnabled(false);
  AppendRows();
  progress_->setValue(directory_->idsRead());
  if (directory_->complete()) {
    RefreshDone();
  } else {
    progress_->show();
    slices_.start();
  }
}

// Runs on the timer and reads for about kSliceBudget, then returns to the event loop.
void FileManagerPage::NextSlice() {
  const bool done = directory_->ContinueRefresh(kSliceBudget);
  AppendRows();
  progress_->setValue(directory_->idsRead());
  if (done) RefreshDone();
}

// Adds only the rows the list does not have yet: with 30 shown and 42 read, r runs from 30 to 41.
// This holds because list rows and directory rows share one index, which SelectedRow and the
// handlers rely on too; sorting the widget would break it.
void FileManagerPage::AppendRows() {
  const auto& rows = directory_->rows();
  list_->setUpdatesEnabled(false);
  for (int r = list_->topLevelItemCount(); r < static_cast<int>(rows.size()); ++r) {
    const files::FileRow& row = rows[static_cast<std::size_t>(r)];
    auto* item = new QTreeWidgetItem(
        QStringList{Q(files::RowIdText(row)), Q(files::RowNameText(row)), Q(files::RowStepsText(row))});
    list_->addTopLevelItem(item);
    // The current file's row is selected as soon as it arrives, unless the
    // operator already picked another.
    if (!preselected_ && row.id == *directory_->currentFileId()) {
      // Set even if the operator's own selection is kept, so the question is settled once per
      // refresh.
      preselected_ = true;
      if (!SelectedRow()) SelectRow(r);
    }
  }
  list_->setUpdatesEnabled(true);
}

// Redraws everything after an operation changed the directory's rows. Scroll position and
// selection are lost, so callers follow it with SelectRow.
void FileManagerPage::RenderRows() {
  list_->setUpdatesEnabled(false);
  list_->clear();
  // Keeps AppendRows from selecting the current file, since the caller chooses the row.
  preselected_ = true;
  AppendRows();
  list_->setUpdatesEnabled(true);
}

// Also called straight from ShowDirectory, where stop() ends a timer that an earlier refresh may
// have left running.
void FileManagerPage::RefreshDone() {
  slices_.stop();
  progress_->hide();
  SetListButtonsEnabled(true);
  list_->setFocus();
}

void FileManagerPage::SetListButtonsEnabled(bool enabled) {
  // New, copy and import need the whole list: the free id and the names.
  new_->setEnabled(enabled);
  copy_->setEnabled(enabled);
  import_->setEnabled(enabled);
}

// The result can be used directly as an index into directory_->rows().
std::optional<int> FileManagerPage::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return list_->indexOfTopLevelItem(selected.first());
}

void FileManagerPage::SelectRow(int row) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // A row outside the list, such as -1 or any row of an empty list, gives no item and just clears
  // the selection.
  if (item == nullptr) {
    list_->clearSelection();
    return;
  }
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
  list_->setFocus();
}

bool FileManagerPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) FitColumns();
  // The event is only observed; the viewport still has to handle its own resize.
  return Page::eventFilter(watched, event);
}

void FileManagerPage::FitColumns() {
  // A quarter, a half and a quarter of the list's client width.
  const int width = list_->viewport()->width();
  list_->setColumnWidth(0, width / 4);
  list_->setColumnWidth(1, width / 2);
  // The last column takes the remainder, so rounding leaves no gap: a width of 403 gives 100, 201
  // and 102.
  list_->setColumnWidth(2, width - width / 4 - width / 2);
}

void FileManagerPage::hideEvent(QHideEvent* event) {
  // Leaving the screen (the window hides the page) ends the refresh; the
  // next entry starts a new one. A hide the window system sends, when the
  // window is minimised or covered, is no leave: the refresh goes on and
  // finishes, or the list would stay half read with new, copy and import
  // held back for good.
  if (!event->spontaneous()) slices_.stop();
  Page::hideEvent(event);
}

void FileManagerPage::Inform(const char* message) {
  dialogs_->Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromUtf8(message));
}

// Draws the new rows before selecting, as selectRow counts in the changed directory. Any other
// kind leaves the list as it stands.
void FileManagerPage::Show(const FileOutcome& outcome) {
  if (outcome.kind == FileOutcome::kRefused) {
    Inform(outcome.message.c_str());
  } else if (outcome.kind == FileOutcome::kDone) {
    RenderRows();
    SelectRow(outcome.selectRow);
  }
}

void FileManagerPage::OnNew() {
  // Checked here as well as by disabling the button, because the buttons are still enabled before
  // the first ShowDirectory.
  if (!directory_ || !directory_->complete()) return;
  Show(directory_->NewFile(state_->axisCount, questions_));
}

void FileManagerPage::OnCopy() {
  if (!directory_ || !directory_->complete()) return;
  const FileOutcome outcome = directory_->CopyFile(SelectedRow(), state_->currentProgram, questions_);
  // The copy went through the shared current program, which now holds the
  // copy (or nothing) under the current file's id: the run page reads the
  // current file again instead of showing that from memory.
  const bool bufferUsed = outcome.kind == FileOutcome::kDone || outcome.kind == FileOutcome::kFailed ||
                          outcome.message == files::kMsgSourceReadError;
  // Set before Show, which may open a message: the reload is then already requested while that
  // message is up.
  if (bufferUsed) state_->listingSync = ListingSync::Reload;
  Show(outcome);
}

// Needs only a row that has been read, so it does not wait for the whole list. During a refresh
// the rows read so far are redrawn and later slices append after them.
void FileManagerPage::OnDelete() {
  if (!directory_) return;
  Show(directory_->DeleteFile(SelectedRow(), questions_));
}

void FileManagerPage::OnSelect() {
  if (!directory_) return;
  const FileOutcome outcome = directory_->SelectFile(SelectedRow());
  if (outcome.kind == FileOutcome::kRefused) Inform(outcome.message.c_str());
}

void FileManagerPage::OnEdit() {
  if (!directory_) return;
  const FileOutcome outcome = directory_->EditFile(SelectedRow());
  if (outcome.kind == FileOutcome::kRefused) Inform(outcome.message.c_str());
}

// Only posts the command; the page does not change the screen itself.
void FileManagerPage::OnBack() {
  if (commands_ != nullptr) commands_->PostCommand(contract::kCmdBack);
}

void FileManagerPage::OnExport() {
  if (!directory_) return;
  std::optional<int> id;
  // Without a selection id stays empty and the export is still called, so choosing a row first is
  // optional.
  if (const std::optional<int> row = SelectedRow()) id = directory_->rows()[static_cast<std::size_t>(*row)].id;
  program::ExportFile(this, *dialogs_, *link_, id);
}

void FileManagerPage::OnImport() {
  if (!directory_ || !directory_->complete()) return;
  program::ImportFile(this, *dialogs_, *link_, directory_->rows(), [this](const program::ExchangeOutcome& done) {
    state_->fileRewrites.Rewritten(done.fileId);
    // The directory takes in the file first and returns its row; only then can the list be redrawn
    // and that row selected.
    const int row = directory_->ShowImported(files::FileRow{done.fileId, done.name, done.stepCount}, done.replaced);
    // The current file written over in place: the run page reads it anew.
    if (done.replaced && done.fileId == state_->currentProgram.fileId) state_->listingSync = ListingSync::Reload;
    RenderRows();
    SelectRow(row);
  });
}

void FileManagerPage::OnBackup() {
  // A running refresh uses the same progress bar, so the backup has to wait until it is over.
  if (backupActions_ == nullptr || refreshing()) return;
  backupActions_->Backup();
  // The bar showed the backup's blocks; it shows the directory's ids again.
  progress_->setRange(0, files::kMaxFiles);
  progress_->setFormat(tr("讀取文件 %v/%m"));
}

void FileManagerPage::OnRestore() {
  if (backupActions_ == nullptr || refreshing()) return;
  const bool wrote = backupActions_->Restore([this](const backup::RestoreOutcome& outcome) {
    // Every program file a write went to, done or not, is written over for
    // whoever keeps something about it (the editor's undo history).
    for (const std::uint32_t block : outcome.attempted) {
      // A program's block number is also its file id, so it is passed on unchanged. Blocks outside
      // this range hold no program and are skipped.
      if (block >= contract::kBlockFirstProgram && block <= contract::kBlockLastProgram) {
        state_->fileRewrites.Rewritten(static_cast<int>(block));
      }
    }
  });
  // Put back before the early return, so the bar is right for the next refresh even if the restore
  // was cancelled.
  progress_->setRange(0, files::kMaxFiles);
  progress_->setFormat(tr("讀取文件 %v/%m"));
  if (!wrote) return;
  // The run page reads the current file again, and the list is read anew.
  state_->listingSync = ListingSync::Reload;
  RefreshDirectory();
}

// The path of the selected file as it is stored in flash.
void FileManagerPage::OnPreview() {
  if (!directory_ || link_ == nullptr) return;
  const std::optional<int> row = SelectedRow();
  if (!row) return Inform(kMsgSelectPreview);
  const int id = directory_->rows()[static_cast<std::size_t>(*row)].id;
  // The steps are read into a local result and the shared current program is not involved, so
  // unlike a copy this needs no reload of the run page.
  const auto steps = preview::ReadProgramSteps(*link_, id);
  if (!steps) return Inform(files::kMsgSourceReadError);
  preview::ShowProgramPreview(this, *steps, state_->axisCount, 0,
                              preview::ControllerInputs(*link_, state_->parameterBlock, state_->ioNames,
                                                        state_->positionCache.data(), state_->axisCount));
}

}  // namespace tolmek::app
