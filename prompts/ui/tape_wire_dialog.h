#pragma once
// TapeWireDialog: the tape counts and lamps of the sixteen channels and the
// wire-break lamp (request 62). Leaving it writes 0 to register 100.
#include <array>
#include <cstdint>

#include "widgets/prompt_dialog.h"

class QLineEdit;
class QPushButton;

namespace tolmek::link {
class CommandChannel;
}

namespace tolmek::app {

// A round lamp: a filled circle of radius 10, red when on, white when off.
class Lamp final : public QWidget {
  Q_OBJECT
 public:
  explicit Lamp(QWidget* parent);
  void SetOn(bool on);
  // Back to blank: off and not yet given a state.
  void Reset();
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

  TapeWireDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent);

  // Count field 1484 + k shows register 900 + k.
  void SetCounts(const std::uint16_t* counts);
  // The first `channels` lamps show their bits of channelLamps (bit k:
  // output 96 + k); the wire-break lamp shows output 112 when it was read.
  void SetLamps(std::uint32_t channelLamps, int channels, bool wireBreakRead, bool wireBreak);

  QLineEdit* countField(int k) const { return counts_[static_cast<std::size_t>(k)]; }
  Lamp* channelLamp(int k) const { return lamps_[static_cast<std::size_t>(k)]; }
  Lamp* wireBreakLamp() const { return wireBreak_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  // "退 出" and the close box: register 100 := 0, then close.
  void OperatorCancel() override;
  // Opens blank: counts and lamps of an earlier prompt are not shown again.
  void OnOpening() override;

  link::CommandChannel& link_;
  std::array<QLineEdit*, kChannels> counts_{};
  std::array<Lamp*, kChannels> lamps_{};
  Lamp* wireBreak_;
  QPushButton* exit_;
};

}  // namespace tolmek::app
