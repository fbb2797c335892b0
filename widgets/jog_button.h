#pragma once
// The jog button: one controller bit per axis and direction, 1 while the
// button is held. Every page that jogs (instruction dialog, alarm page,
// manual page, workpiece zero page) uses this one button, alone or as the
// twelve buttons of a JogPad.
//
// A set jog bit moves an axis until it is cleared, so the button clears it on
// every way the hold can end: the mouse button going up, the pointer leaving
// the button while held, the button losing the mouse grab or the keyboard
// focus, its window being deactivated, the button being hidden or disabled,
// and on ReleaseJog(), which the owner connects to "a prompt is opening" and
// "the link state changed". A release writes 0 to bit 305 first, then 0 to
// the button's own bit.
#include <QPushButton>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

#include "link/contract.h"

namespace tolmek::widgets {

// Writes one controller bit (a single-bit write); true when it was written.
using BitWriter = std::function<bool(std::uint32_t address, bool on)>;

// A push button that acts while it is held: it reports the start of a hold
// (mouse button or space key going down on it) and its end, however the
// hold ends. The held flag is set before the start is reported and cleared
// after the end is reported.
class HoldButton : public QPushButton {
  Q_OBJECT
 public:
  explicit HoldButton(const QString& text, QWidget* parent = nullptr);
  ~HoldButton() override;

  bool held() const { return held_; }

 public slots:
  // Ends a hold now (prompt opening, link change, page left). Nothing
  // happens when the button is not held.
  void ReleaseHold();

 signals:
  void holdStarted();
  void holdEnded();

 protected:
  // What a start and an end of the hold do, before the signals.
  virtual void OnHoldStart() {}
  virtual void OnHoldEnd() {}
  // A derived class whose OnHoldEnd needs its own members ends a hold in its
  // destructor with this.
  void EndHoldForDestruction() { Release(true); }

  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Press();
  // disarm: the hold was ended from outside; Qt may still think the mouse
  // button is down on us, so a pointer coming back does not start a hold
  // again until a new press.
  void Release(bool disarm);

  bool held_ = false;
  bool armed_ = true;
};

// A release write that must reach the controller: written at once and, when
// it fails, again every kIntervalMs until it goes through or a new press
// takes over. Shared by the jog buttons and the input wait's hold buttons.
class ReleaseRetry final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 100;

  // write: the release, true when it was written.
  explicit ReleaseRetry(std::function<bool()> write, QObject* parent = nullptr);

  void Release();
  // A new press writes anew: the release waiting is dropped.
  void Cancel() { timer_.stop(); }
  bool pending() const { return timer_.isActive(); }

 private:
  std::function<bool()> write_;
  QTimer timer_;
};

enum class JogArrow { Left, Right };

// The jog button of one axis and direction: bit 1 while held.
class JogButton final : public HoldButton {
  Q_OBJECT
 public:
  static constexpr int kReleaseRetryMs = ReleaseRetry::kIntervalMs;

  // axis: 0 X .. 5 B. The writer must outlive the button (a held button
  // clears its bit when it is destroyed).
  JogButton(int axis, JogArrow arrow, BitWriter writer, QWidget* parent = nullptr);
  ~JogButton() override;

  int axis() const { return axis_; }
  JogArrow arrow() const { return arrow_; }
  std::uint32_t bit() const { return bit_; }
  // The pressed flag: set before the press is written, cleared after the
  // release is written.
  bool jogging() const { return held(); }
  // A release that failed and is being written again.
  bool releasePending() const { return retry_.pending(); }

 public slots:
  void ReleaseJog() { ReleaseHold(); }

 signals:
  void jogPressed();
  void jogReleased();

 protected:
  void OnHoldStart() override;
  void OnHoldEnd() override;

 private:
  // Writes the release; false when a write failed.
  bool WriteRelease();

  int axis_;
  JogArrow arrow_;
  std::uint32_t bit_;
  BitWriter writer_;
  ReleaseRetry retry_;
};

// The twelve jog buttons in two columns: left arrows on the left, right
// arrows on the right, one row per axis X .. B. A and B rows follow the
// axis count.
class JogPad final : public QWidget {
  Q_OBJECT
 public:
  explicit JogPad(BitWriter writer, QWidget* parent = nullptr);

  JogButton* button(int axis, JogArrow arrow) const;
  // A from 5 axes, B at 6.
  void SetAxisCount(int axisCount);
  // True while any of the twelve is held.
  bool jogging() const;

 public slots:
  void ReleaseAll();

 private:
  std::array<JogButton*, 2 * contract::kAxisSlots> buttons_{};  // left X .. B, then right X .. B
};

// The axis letter "X", "Y", "Z", "U", "A", "B".
QString AxisLetter(int axis);

}  // namespace tolmek::widgets
