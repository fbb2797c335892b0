/*
 * Takes one opening of the dialog from resetting the pages to handing back a record. Open prefills
 * the pages, Opening sets up the window and starts the timer, and exec then blocks until done has
 * run. Confirm and Cancel both end in done, through accept and reject, so the cleanup sits there.
 * result_ carries the record out of the modal loop, and open_, mirrored in the shared
 * kDialogInstruction flag, tells the timer and the type list whether an opening is under way.
 */
#include "editor/dialog/instruction_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "session/controller_session.h"
#include "widgets/loaded_number.h"
#include "widgets/teach_speed.h"
#include "editor/dialog/jog_panel.h"
#include "editor/pages/io_pages.h"
#include "params/parameter_block.h"
#include "text/number.h"

namespace tolmek::editor {
namespace {

using program::InstructionRecord;
using program::InstructionType;

// Returns the untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction, so the
// caller has to translate it under the same context, "tolmek::editor".
const char* Caption(EditMode mode) {
  switch (mode) {
    case EditMode::Insert: return QT_TRANSLATE_NOOP("tolmek::editor", "插入指令");
    case EditMode::Modify: return QT_TRANSLATE_NOOP("tolmek::editor", "修改指令");
    case EditMode::New: break;
  }
  return QT_TRANSLATE_NOOP("tolmek::editor", "新建指令");
}

// The parameter block is read by axis count, so a count outside 4 to 6 gives 0 without a lookup.
int HeadCount(const app::SharedState& state) {
  if (state.axisCount < 4 || state.axisCount > 6) return 0;
  return text::TruncateToInt(state.parameterBlock.scalar(state.axisCount, params::Scalar::headCount));
}

}  // namespace

InstructionDialog::InstructionDialog(session::ControllerSession& session, widgets::UserDialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent), session_(session), host_(session.commands(), session.state(), dialogs) {
  setWindowTitle(QCoreApplication::translate("tolmek::editor", Caption(EditMode::New)));
  setFont(QFont(QStringLiteral("宋体"), 10));
  host_.SetPromptParent(this);

  auto* outer = new QVBoxLayout(this);
  auto* areas = new QHBoxLayout;
  outer->addLayout(areas, 1);

  auto* types = new QGroupBox(tr("指令類型"), this);
  auto* typesLayout = new QVBoxLayout(types);
  typeList_ = new QListWidget(types);
  typeList_->setObjectName(QStringLiteral("1282"));
  typeList_->setAccessibleName(tr("指令類型"));
  typeList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Codes start at 1 and rows at 0, so a type's row is its code minus 1; Opening relies on this
  // when it turns a step's type into a page position.
  for (int code = 1; code <= program::kInstructionTypeCount; ++code)
    typeList_->addItem(QString::fromUtf8(program::InstructionDisplayName(code)));
  // Exactly as wide as its widest name in the window's language (with room for a
  // scroll bar), so that a wide page never squeezes the names.
  typeList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  typeList_->setFixedWidth(typeList_->sizeHintForColumn(0) + 2 * typeList_->frameWidth() +
                             typeList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, typeList_));
  typesLayout->addWidget(typeList_);
  areas->addWidget(types);

  frame_ = new QGroupBox(this);
  frame_->setObjectName(QStringLiteral("1283"));
  auto* frameLayout = new QVBoxLayout(frame_);
  frameLayout->setContentsMargins(10, 10, 10, 10);
  pages_ = std::make_unique<PageSet>(host_, frame_);
  // Every page sits in the same layout; ShowPage hides all but one, which makes the frame look
  // like a single page.
  for (int p = 0; p < kPagePositions; ++p) frameLayout->addWidget(pages_->AtPosition(p));
  areas->addWidget(frame_, 1);

  jogPanel_ = new JogPanel(
      [this](std::uint32_t address, bool on) { return session_.commands().SetBit(address, on) == link::kOk; }, this);
  // The selector works on the dialog's own teachSpeed_, which is why Opening and Tick update that
  // object first and call Render afterwards.
  jogPanel_->teachSpeed()->Bind(teachSpeed_);
  areas->addWidget(jogPanel_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(tr("確定"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
  ok->setObjectName(QStringLiteral("1"));
  cancel->setObjectName(QStringLiteral("2"));
  ok->setDefault(true);
  outer->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // Row changes before Opening sets open_ or after done clears it leave the pages alone.
  connect(typeList_, &QListWidget::currentRowChanged, this, [this](int position) {
    if (open_) ShowPage(position);
  });

  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Clears the shared flag only when an opening is still under way; otherwise done has already
// cleared it.
InstructionDialog::~InstructionDialog() {
  if (open_) session_.state().openDialogFlags &= static_cast<std::uint16_t>(~app::kDialogInstruction);
}

// Returns result_, which is empty unless Confirm filled it. A position outside 0 to kPagePositions
// - 1 leaves position_ at the row that the previous done kept.
std::optional<InstructionRecord> InstructionDialog::Open(EditMode mode, int row, int position) {
  if (session_.state().IsOpen(app::kDialogInstruction)) Cancel();
  mode_ = mode;
  row_ = row;
  if (position >= 0 && position < kPagePositions) position_ = position;
  result_.reset();
  Prefill(mode, row);
  Opening();
  // Queued before exec because exec does not return until the dialog closes; the signal goes out
  // once the modal loop handles events.
  QMetaObject::invokeMethod(this, [this] { emit opened(); }, Qt::QueuedConnection);
  exec();
  return result_;
}

void InstructionDialog::Prefill(EditMode mode, int row) {
  // The floats of the last opening are gone: the defaults are read as shown.
  for (int p = 0; p < kPagePositions; ++p) {
    widgets::ForgetLoadedNumbers(pages_->AtPosition(p));
    pages_->AtPosition(p)->ResetPage();
  }
  // Comes after ResetPage and before LoadPage: the ticks are defaults, and a stored step is loaded
  // on top of them.
  pages_->tapeCheck()->TickFirstChannels(HeadCount(session_.state()));
  if (mode != EditMode::Modify || row < 0 || row >= program::kMaxSteps) return;
  const InstructionRecord record = session_.state().currentProgram.block.Step(row);
  const int type = text::TruncateToInt(record.type());
  if (type < 1 || type > program::kInstructionTypeCount || type == static_cast<int>(InstructionType::Reserved13) ||
      type == static_cast<int>(InstructionType::End))
    return;
  pages_->OfType(type)->LoadPage(record);
}

// Runs before exec shows the window. open_ is set first, so selecting the row can already reach
// ShowPage; the loop below hides every page again before the final choice.
void InstructionDialog::Opening() {
  setWindowTitle(QCoreApplication::translate("tolmek::editor", Caption(mode_)));
  open_ = true;
  typeList_->setCurrentRow(position_);

  teachSpeed_.remembered = 0;
  session::EnterTeachSpeed(session_.link(), teachSpeed_);
  jogPanel_->teachSpeed()->Render();

  const int axes = session_.axisCount();
  jogPanel_->SetAxisCount(axes);
  jogPanel_->ShowPositions(session_.state().positionCache);

  // InstructionPage::Open refills the I/O lists and sets the buttons by the editor lock. It runs
  // for the hidden pages too, because ShowPage does not call it when the operator switches type.
  for (int p = 0; p < kPagePositions; ++p) {
    InstructionPage* page = pages_->AtPosition(p);
    page->hide();
    page->Open();
  }
  if (mode_ == EditMode::Modify) {
    const int type = text::TruncateToInt(session_.state().currentProgram.block.Step(row_).type());
    // Type 3, for example, shows page position 2. A type outside the range, or Reserved13, gives
    // -1, which is no page position.
    const bool named = type >= 1 && type <= program::kInstructionTypeCount &&
                       type != static_cast<int>(InstructionType::Reserved13);
    ShowPage(named ? type - 1 : -1);
  } else {
    ShowPage(0);
  }
  timer_.start();
  session_.state().openDialogFlags |= app::kDialogInstruction;
}

// Hides all pages before showing one, so two never share the frame. Where AtPosition gives
// nullptr, the frame stays empty.
void InstructionDialog::ShowPage(int position) {
  for (int p = 0; p < kPagePositions; ++p) pages_->AtPosition(p)->hide();
  if (InstructionPage* page = pages_->AtPosition(position)) page->show();
}

// Asks isHidden rather than isVisible, because a page does not count as visible while the dialog
// itself is off the screen.
InstructionPage* InstructionDialog::shownPage() const {
  for (int p = 0; p < kPagePositions; ++p)
    if (!pages_->AtPosition(p)->isHidden()) return pages_->AtPosition(p);
  return nullptr;
}

// The coordinates come from the cache and are refreshed without a link; the teach speed is
// exchanged over the link, so that part waits for one.
void InstructionDialog::Tick() {
  if (!open_) return;
  jogPanel_->ShowPositions(session_.state().positionCache);
  if (!session_.linked()) return;
  session::SyncTeachSpeed(session_.link(), teachSpeed_);
  jogPanel_->teachSpeed()->Render();
}

// Takes the page from the selected row and accepts only with a record built. With no row selected
// (-1), or kEmptyPosition, the operator is told and the dialog stays open.
void InstructionDialog::Confirm() {
  const int position = typeList_->currentRow();
  InstructionPage* page = pages_->AtPosition(position);
  if (page == nullptr || position == kEmptyPosition) {
    host_.Inform(tr("指令类型错误!"));
    return;
  }
  // A field that refuses its text keeps the dialog open on it.
  if (const std::optional<FieldProblem> problem = page->CheckPage()) {
    host_.Inform(problem->message);
    problem->field->setFocus();
    return;
  }
  position_ = position;
  // Set before accept, because accept runs done and ends the modal loop that Open waits on.
  result_ = page->BuildRecord();
  accept();
}

void InstructionDialog::Cancel() {
  if (open_) reject();
}

void InstructionDialog::done(int result) {
  // The jog buttons end their holds as the window goes; the dialog is no
  // longer marked open from here on.
  timer_.stop();
  jogPanel_->ReleaseAll();
  if (open_) {
    open_ = false;
    session_.state().openDialogFlags &= static_cast<std::uint16_t>(~app::kDialogInstruction);
  }
  // Drops the record on every close other than an accepted one, so Open returns nothing after a
  // cancel.
  if (result != Accepted) result_.reset();
  // The selected row is remembered after a cancel too, for an opening that names no position. Row
  // -1 keeps the earlier one.
  position_ = typeList_->currentRow() >= 0 ? typeList_->currentRow() : position_;
  QDialog::done(result);
}

}  // namespace tolmek::editor
