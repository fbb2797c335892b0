#pragma once
// PlantStatusLabel: the plant link's piece of the status bar. It reads the
// publisher's state (a copy under its lock, no waiting) once a second and
// shows: off; connecting; connected, with the rows still waiting; or away
// since when, with the rows waiting and why. A refused setting shows as
// the reason the link is off. The password is never part of any of it.
#include <QLabel>
#include <QString>
#include <cstdint>

#include "plant/plant_publisher.h"

namespace tolmek::app {

class PlantStatusLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit PlantStatusLabel(QWidget* parent = nullptr);

  // No publisher: the link is off (problem: why, when settings were refused).
  void ShowOff(const QString& problem = {});
  void Show(const plant::PlantLinkState& state, const plant::PlantSettings& settings);

  // The line for a state; nowMs decides whether the day is shown with the time.
  static QString Text(const plant::PlantLinkState& state, const plant::PlantSettings& settings, std::int64_t nowMs);
  static QString TroubleText(const plant::PlantLinkState& state, const plant::PlantSettings& settings);

 private:
  void SetLine(const QString& text);
  std::uint64_t serial_ = ~std::uint64_t{0};
};

}  // namespace tolmek::app
