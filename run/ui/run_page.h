#pragma once
// RunPage: the production screen (screen 11). The poll writes the positions
// into it and runs its refresh and its listing each tick; every button only
// posts a command code to the controller or writes one coil.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "widgets/page.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tolmek::io {
class IoNameTable;
}
namespace tolmek::link {
class CommandChannel;
}
namespace tolmek::session {
class RunDuty;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

class PositionFields;
class ProductionSetDialog;
class RunListing;
struct SharedState;

// Text of a system state (low byte of register 31); empty for 12 and above,
// which leave the shown text as it is.
QString SystemStateText(int state);

class RunPage final : public Page {
  Q_OBJECT
 public:
  explicit RunPage(QWidget* parent);
  ~RunPage() override;

  // Connects the page to the session's commands, the shared state and the
  // run duty whose reads it shows; the buttons and the refresh work from then on.
  void Attach(link::CommandChannel& commands, SharedState& state, session::RunDuty& duty,
              const io::IoNameTable& names, widgets::UserDialogs& dialogs);

  void SetAxisCount(int axisCount);
  void SetPositions(const float* values, int count);
  // Label 1435: the controller's text, set after each good parameter load.
  void SetControllerText(const QString& text);

  // Shows what the tick on screen 11 read: the run block, then the listing.
  void Render();
  // Index of the program list's first visible line (0 when it is empty).
  int FirstVisibleLine() const;

 signals:
  void productionRecordRequested();

 public:

  PositionFields* positions() const { return positions_; }
  QLabel* controllerText() const { return controllerText_; }
  QListWidget* programList() const { return programList_; }
  RunListing* listing() const { return listing_.get(); }
  ProductionSetDialog* productionSetDialog() const { return productionSet_; }
  // "生產記錄": asks for the production record window (the main window owns it).
  QPushButton* productionRecordButton() const { return productionRecord_; }
  // The counts shown: the run duty's last good read of the run block.
  std::uint32_t production() const;
  std::uint32_t productionTarget() const;

 private:
  QPushButton* AddButton(const QString& caption, int number);
  void AddCommandButton(const QString& caption, int number, int command);
  void BuildLayout();
  void PostCommand(int command);
  void PostFileCommand(int normal, int alternative);
  void WriteReservation(bool on);
  void OpenProductionSet();
  void ShowReservation(bool reserved);

  void RenderRunStatus();

  link::CommandChannel* commands_ = nullptr;
  SharedState* state_ = nullptr;
  session::RunDuty* duty_ = nullptr;
  std::unique_ptr<RunListing> listing_;
  ProductionSetDialog* productionSet_ = nullptr;

  PositionFields* positions_;
  QLabel* controllerText_;
  QLineEdit* spindleSpeed_;   // 1017
  QLineEdit* turns_;          // 1018
  QLineEdit* stateField_;     // 1021
  QLineEdit* targetField_;    // 1007
  QLineEdit* productionField_;  // 1006
  QLabel* cycleLabel_;        // 1260
  QLabel* headerLabel_;       // 1261
  QListWidget* programList_;  // 1262
  QPushButton* stepModeButton_;   // 1025
  QPushButton* waitReservation_;  // 1252
  QPushButton* reservationDone_;  // 1253
  QPushButton* setButton_;        // 1010
  QPushButton* productionRecord_ = nullptr;

  QString stateText_;
  std::array<QString, 12> stateTexts_;
  // The format of the cycle line, in the window's language.
  QByteArray cycleFormat_;
};

}  // namespace tolmek::app
