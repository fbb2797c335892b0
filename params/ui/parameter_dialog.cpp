/*
 * Ties six tab pages to one set of forms and to the controller. Entering with a newly loaded block
 * fills the forms and then the controls; saving goes the other way, from the controls through the
 * forms to the block and the controller. A tab click posts the commands the change calls for and
 * shows the page at once, except the password page, which waits until Enter finds the password
 * screen. Tab changes made by the program itself post nothing.
 */
#include "params/ui/parameter_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "params/ui/axis_parameters_page.h"
#include "params/ui/limits_homing_page.h"
#include "params/ui/other_settings_page.h"
#include "params/ui/password_settings_page.h"
#include "params/ui/reset_inputs_page.h"
#include "params/ui/workpiece_zero_page.h"
#include "session/controller_session.h"
#include "link/contract.h"
#include "params/parameter_screens.h"
#include "text/captions.h"
#include "widgets/loaded_number.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

// The order is shared with pages_ and kPasswordTab: index 2 is the text of the tab, the accessible
// name of the page and the page that page(2) returns. Moving an entry here means moving it there
// too.
constexpr const char* kTabTexts[] = {
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "速度/補償/脉衝設置"),
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "限位/復位設置"),
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "工件零點"),
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "復位條件"),
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "其它設置"),
    QT_TRANSLATE_NOOP("tolmek::app::ParameterDialog", "密碼設置")};
// The pages sit in the dialog inset by 10 left, 35 top, 40 right and 65
// bottom; the tab strip fills the top strip, the buttons the bottom one.
constexpr int kInsetLeft = 10;
constexpr int kInsetRight = 40;

}  // namespace

ParameterDialog::ParameterDialog(session::ControllerSession& session, session::ParameterScreensDuty& duty,
                                 widgets::UserDialogs& dialogs, QWidget* parent)
    : Page(parent), session_(session), dialogs_(dialogs) {
  tabs_ = new QTabBar(this);
  tabs_->setAccessibleName(tr("參數設置"));
  for (const char* text : kTabTexts) tabs_->addTab(tr(text));

  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  axes_ = new AxisParametersPage(forms_.axes, area);
  limits_ = new LimitsHomingPage(forms_.limits, area);
  workpieceZero_ = new WorkpieceZeroPage(forms_.workpieceZero, duty, session.commands(), dialogs, area);
  resetInputs_ = new ResetInputsPage(forms_.resetInputs, area);
  other_ = new OtherSettingsPage(forms_.other, area);
  passwords_ = new PasswordSettingsPage(forms_.passwords, area);
  pages_ = {axes_, limits_, workpieceZero_, resetInputs_, other_, passwords_};
  for (std::size_t t = 0; t < pages_.size(); ++t) {
    // All pages in the same place; at most one shows.
    stack->addWidget(pages_[t], 0, 0);
    pages_[t]->setAccessibleName(tr(kTabTexts[t]));
  }

  blank_ = new QPushButton(this);
  blank_->setFlat(true);
  blank_->setAccessibleName(QStringLiteral("121"));
  save_ = new QPushButton(tr("保存"), this);
  exit_ = new QPushButton(tr("退出"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(blank_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(exit_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kInsetLeft, 0, kInsetRight, 0);
  layout->addWidget(tabs_);
  layout->addWidget(area, 1);
  layout->addLayout(buttons);

  ShowOnly(axes_);
  tabs_->setCurrentIndex(0);
  // Connected only after the tabs are added and the first one is selected, because both can emit
  // currentChanged and would post commands during construction.
  connect(tabs_, &QTabBar::currentChanged, this, &ParameterDialog::OnTabSelected);
  connect(save_, &QPushButton::clicked, this, &ParameterDialog::SaveParameters);
  connect(exit_, &QPushButton::clicked, this, [this] { session_.commands().PostCommand(contract::kCmdBack); });
  connect(blank_, &QPushButton::clicked, this,
          [this] { session_.commands().PostCommand(contract::kCmdParameterBlankButton); });
}

// With nullptr every page ends up hidden, as while a password is awaited.
void ParameterDialog::ShowOnly(QWidget* shown) {
  for (QWidget* page : pages_) {
    if (page != shown) page->hide();
  }
  if (shown != nullptr) shown->show();
}

// setCurrentIndex emits currentChanged before it returns, so OnTabSelected runs while selecting_
// is set and does nothing. The pages stay as they are; the caller picks the visible one with
// ShowOnly.
void ParameterDialog::SelectTab(int index) {
  selecting_ = true;
  tabs_->setCurrentIndex(index);
  selecting_ = false;
}

int ParameterDialog::currentTab() const { return tabs_->currentIndex(); }

void ParameterDialog::Enter(bool parametersLoaded) {
  const int screen = session_.state().screenCode;
  if (parametersLoaded) {
    RefreshParameterPages();
    if (screen == contract::kScreenPasswordSettings) SelectTab(kPasswordTab);
  }
  // Also reached without a reload: a click on tab 5 has hidden all pages, and the password page
  // appears here once the controller has moved to its screen.
  if (screen == contract::kScreenPasswordSettings) {
    ShowOnly(passwords_);
    return;
  }
  // The password page belongs to screen 25 alone: on the other parameter
  // screens it never stays in sight (a new entry with the password tab
  // still selected starts on the first tab).
  if (!passwords_->isHidden()) {
    passwords_->hide();
    if (currentTab() == kPasswordTab) {
      SelectTab(0);
      ShowOnly(axes_);
    }
  }
}

void ParameterDialog::Render() { workpieceZero_->Render(); }

void ParameterDialog::RefreshParameterPages() {
  const int axisCount = session_.axisCount();
  axes_->SetAxisCount(axisCount);
  limits_->SetAxisCount(axisCount);
  workpieceZero_->SetAxisCount(axisCount);
  forms_.LoadFromBlock(session_.state().parameterBlock, axisCount);
  // The floats of the last entry are gone; every page shows the block anew.
  widgets::ForgetLoadedNumbers(this);
  // Show ties the new floats to the entries, so these calls must follow both the loading of the
  // forms and the forgetting; forgetting afterwards would drop the floats just set.
  axes_->Show();
  limits_->Show();
  other_->Show();
  workpieceZero_->Show();
  passwords_->Show();
  resetInputs_->Show();
  // What the duty read on entry: the coordinates and the teach speed.
  workpieceZero_->Render();
}

// Reads hidden pages as well, so a save covers edits on every tab and not just the one in view.
void ParameterDialog::TakeAll() {
  axes_->Take();
  limits_->Take();
  other_->Take();
  workpieceZero_->Take();
  passwords_->Take();
  resetInputs_->Take();
}

// The controls must be taken first, since the save works on the forms alone. Nothing is reloaded
// afterwards: when the U value is refused, the typed texts stay in the entries and can be
// corrected.
void ParameterDialog::SaveParameters() {
  TakeAll();
  const params::SaveOutcome outcome =
      params::SaveParameters(session_.link(), forms_, session_.state().parameterBlock, session_.axisCount());
  for (const std::string& message : outcome.messages) {
    dialogs_.Inform(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QString::fromStdString(message));
  }
}

void ParameterDialog::OnTabSelected(int tab) {
  if (selecting_) return;
  // The old page goes before the commands are posted. For tab 2 its page then shows directly; for
  // tab 5 nothing shows until Enter. The check below also keeps an index outside 0 to 5 away from
  // the page array.
  ShowOnly(nullptr);
  for (int command : params::TabChangeCommands(tab, session_.state().screenCode)) {
    session_.commands().PostCommand(command);
  }
  if (params::TabChangeShowsPage(tab)) ShowOnly(page(tab));
}

}  // namespace tolmek::app
