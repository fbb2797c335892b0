#pragma once
// TapeWireDialog: the tape counts and lamps of the sixteen channels and the
// wire-break lamp (request 62). Leaving it writes 0 to register 100.
#include <array>
#include <cstdint>

#include "widgets/prompt_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::app {

// A round lamp: a filled circle of radius 10, red when on, white when off.
class Lamp final : public QWidget {
  Q_OBJECT
 public:
  explicit Lamp(QWidget* parent);
  void SetOn(bool on);
  bool on() const { return on_; }
  bool drawn() const { return drawn_; }
  QSize sizeHint() const override { return {24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_ = false;
  bool drawn_ = false;  // set once the poll has given it a state
};

class TapeWireDialog final : public widgets::PromptDialog {
  Q_OBJECT
 public:
  static constexpr int kChannels = 16;

  TapeWireDialog(link::ControllerLink& link, std::uint16_t& openDialogFlags, QWidget* parent);

  // Count field 1484 + k shows register 900 + k.
  void SetCounts(const std::uint16_t* counts);
  // Reads outputs 96 to 103, 104 to 111 and 112 to 119 and lights the lamps
  // after each read; a failed read ends the refresh.
  void RefreshLamps();

  QLineEdit* countField(int k) const { return counts_[static_cast<std::size_t>(k)]; }
  Lamp* channelLamp(int k) const { return lamps_[static_cast<std::size_t>(k)]; }
  Lamp* wireBreakLamp() const { return wireBreak_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  // "退 出" and the close box: register 100 := 0, then close.
  void OperatorCancel() override;

  link::ControllerLink& link_;
  std::array<QLineEdit*, kChannels> counts_{};
  std::array<Lamp*, kChannels> lamps_{};
  Lamp* wireBreak_;
  QPushButton* exit_;
};

}  // namespace tolmek::app
