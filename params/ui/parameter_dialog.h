#pragma once
// ParameterDialog: the parameter screens (13 to 21 and 25). A tab strip of
// six tabs over six pages kept apart (the password page shows only while the
// controller shows screen 25), "保存", "退出" and an unlabeled button. The
// pages' values live in one set of forms over the shared parameter block;
// they are reloaded only when the parameter screens are entered anew, so
// unsaved edits survive tab changes and password prompts.
#include <array>

#include "widgets/page.h"
#include "params/ui/workpiece_zero_page.h"
#include "params/parameter_pages.h"

class QPushButton;
class QTabBar;

namespace tolmek::session {
class ControllerSession;
class ParameterScreensDuty;
}  // namespace tolmek::session
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

class AxisParametersPage;
class LimitsHomingPage;
class OtherSettingsPage;
class PasswordSettingsPage;
class ResetInputsPage;

class ParameterDialog final : public Page {
  Q_OBJECT
 public:
  static constexpr int kPasswordTab = 5;

  ParameterDialog(session::ControllerSession& session, session::ParameterScreensDuty& duty,
                  widgets::UserDialogs& dialogs, QWidget* parent);

  // The main window's screen switch showed the dialog; parametersLoaded:
  // the block was loaded anew for this entry.
  void Enter(bool parametersLoaded);
  // After every tick on the parameter screens.
  void Render();

  // A/B rows by the axis count, then every page's LoadFromBlock.
  void RefreshParameterPages();
  // "保存".
  void SaveParameters();

  // Selects a tab without the tab change's commands (entry to screen 25).
  void SelectTab(int index);
  int currentTab() const;
  QTabBar* tabBar() const { return tabs_; }
  // The page of a tab, 0 to 5.
  QWidget* page(int tab) const { return pages_[static_cast<std::size_t>(tab)]; }

  AxisParametersPage* axisParameters() const { return axes_; }
  LimitsHomingPage* limitsHoming() const { return limits_; }
  WorkpieceZeroPage* workpieceZero() const { return workpieceZero_; }
  ResetInputsPage* resetInputs() const { return resetInputs_; }
  OtherSettingsPage* otherSettings() const { return other_; }
  PasswordSettingsPage* passwordSettings() const { return passwords_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* exitButton() const { return exit_; }
  QPushButton* blankButton() const { return blank_; }
  const params::ParameterForms& forms() const { return forms_; }

 private:
  void OnTabSelected(int tab);
  void ShowOnly(QWidget* page);
  void TakeAll();

  session::ControllerSession& session_;
  widgets::UserDialogs& dialogs_;
  params::ParameterForms forms_;
  QTabBar* tabs_ = nullptr;
  AxisParametersPage* axes_ = nullptr;
  LimitsHomingPage* limits_ = nullptr;
  WorkpieceZeroPage* workpieceZero_ = nullptr;
  ResetInputsPage* resetInputs_ = nullptr;
  OtherSettingsPage* other_ = nullptr;
  PasswordSettingsPage* passwords_ = nullptr;
  std::array<QWidget*, 6> pages_{};
  QPushButton* save_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* blank_ = nullptr;
  bool selecting_ = false;  // the program selects a tab, not the operator
};

}  // namespace tolmek::app
