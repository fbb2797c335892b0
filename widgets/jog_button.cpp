/*
 * Turns button presses into holds that write a controller bit at the start and clear it at the
 * end. HoldButton funnels the ways a hold can end into Release, which acts once per hold;
 * JogButton supplies the writes through OnHoldStart and OnHoldEnd. A failed release passes to
 * ReleaseRetry, whose timer repeats it until it succeeds or a new press cancels it. JogPad lays
 * out one pair of buttons per axis. Timers and signals need a running Qt event loop.
 */
#include "widgets/jog_button.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <utility>

#include "link/contract.h"

namespace tolmek::widgets {

namespace c = contract;

QString AxisLetter(int axis) {
  static const char* const kLetters[c::kAxisSlots] = {"X", "Y", "Z", "U", "A", "B"};
  return (axis >= 0 && axis < c::kAxisSlots) ? QString::fromLatin1(kLetters[axis]) : QString();
}

HoldButton::HoldButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAutoDefault(false);
  // Qt reports pressed again when a held pointer comes back over the button
  // and released when it leaves: the hold lasts only while the pointer is on
  // the button.
  connect(this, &QAbstractButton::pressed, this, &HoldButton::Press);
  connect(this, &QAbstractButton::released, this, [this] { Release(false); });
}

// In a destructor the call reaches this class's own empty OnHoldEnd, not an override.
HoldButton::~HoldButton() { Release(true); }

void HoldButton::mousePressEvent(QMouseEvent* event) {
  // Armed before the base handler, which emits pressed and so runs Press at once.
  if (event->button() == Qt::LeftButton) armed_ = true;
  QPushButton::mousePressEvent(event);
}

void HoldButton::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat of a key that is still down does not arm, so a hold ended from outside stays ended
  // until a new key press.
  if (!event->isAutoRepeat()) armed_ = true;
  QPushButton::keyPressEvent(event);
}

void HoldButton::Press() {
  if (held_ || !armed_) return;
  held_ = true;
  OnHoldStart();
  emit holdStarted();
}

void HoldButton::ReleaseHold() { Release(true); }

void HoldButton::Release(bool disarm) {
  if (disarm) armed_ = false;
  // setDown emits no released signal, so this does not call Release again.
  if (isDown()) setDown(false);
  if (!held_) return;
  OnHoldEnd();
  emit holdEnded();
  held_ = false;
}

bool HoldButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
      ReleaseHold();
      break;
    default:
      break;
  }
  return QPushButton::event(event);
}

void HoldButton::focusOutEvent(QFocusEvent* event) {
  ReleaseHold();
  QPushButton::focusOutEvent(event);
}

void HoldButton::hideEvent(QHideEvent* event) {
  ReleaseHold();
  QPushButton::hideEvent(event);
}

void HoldButton::changeEvent(QEvent* event) {
  if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
      (event->type() == QEvent::ActivationChange && !isActiveWindow())) {
    ReleaseHold();
  }
  QPushButton::changeEvent(event);
}

ReleaseRetry::ReleaseRetry(std::function<bool()> write, QObject* parent) : QObject(parent), write_(std::move(write)) {
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (write_()) timer_.stop();
  });
}

void ReleaseRetry::Release() {
  if (write_()) {
    // Stops a retry left over from an earlier failed release.
    timer_.stop();
  } else {
    timer_.start();
  }
}

JogButton::JogButton(int axis, JogArrow arrow, BitWriter writer, QWidget* parent)
    : HoldButton(AxisLetter(axis), parent),
      axis_(axis),
      arrow_(arrow),
      bit_(c::JogBit(axis, arrow == JogArrow::Left)),
      writer_(std::move(writer)),
      retry_([this] { return WriteRelease(); }) {
  setIcon(style()->standardIcon(arrow == JogArrow::Left ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
  setAccessibleName(AxisLetter(axis) + (arrow == JogArrow::Left ? tr(" 左箭頭") : tr(" 右箭頭")));
}

// The base destructor runs after our members are gone: end the hold here.
JogButton::~JogButton() { EndHoldForDestruction(); }

void JogButton::OnHoldStart() {
  // Without this, a waiting retry could clear the bit while the button is held again.
  retry_.Cancel();  // the press writes the bit anew
  if (writer_) writer_(bit_, true);
  emit jogPressed();
}

void JogButton::OnHoldEnd() {
  retry_.Release();
  emit jogReleased();
}

bool JogButton::WriteRelease() {
  // With no writer there is nothing to repeat, so the release counts as done.
  if (!writer_) return true;
  const bool cleared = writer_(c::kBitJogClearedOnRelease, false);
  // Both writes are made before the results are combined, so a failure of the first does not keep
  // the button's own bit from being cleared. A retry repeats both.
  const bool released = writer_(bit_, false);
  return cleared && released;
}

JogPad::JogPad(BitWriter writer, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int axis = 0; axis < c::kAxisSlots; ++axis) {
    for (int column = 0; column < 2; ++column) {
      const JogArrow arrow = column == 0 ? JogArrow::Left : JogArrow::Right;
      auto* button = new JogButton(axis, arrow, writer, this);
      // Left buttons fill the first kAxisSlots places and right ones the rest: with six axes, Y
      // right is 1 * 6 + 1 = 7. button() uses the same formula.
      buttons_[static_cast<std::size_t>(column * c::kAxisSlots + axis)] = button;
      grid->addWidget(button, axis, column);
    }
  }
}

JogButton* JogPad::button(int axis, JogArrow arrow) const {
  if (axis < 0 || axis >= c::kAxisSlots) return nullptr;
  return buttons_[static_cast<std::size_t>((arrow == JogArrow::Left ? 0 : c::kAxisSlots) + axis)];
}

void JogPad::SetAxisCount(int axisCount) {
  for (JogButton* button : buttons_) {
    const int axis = button->axis();
    // Hiding a button that is held ends its hold through hideEvent.
    button->setVisible(c::AxisPresent(axis, axisCount));
  }
}

bool JogPad::jogging() const {
  for (const JogButton* button : buttons_) {
    if (button->jogging()) return true;
  }
  return false;
}

void JogPad::ReleaseAll() {
  // Buttons that are not held write nothing; they are just disarmed until the next press.
  for (JogButton* button : buttons_) button->ReleaseJog();
}

}  // namespace tolmek::widgets
