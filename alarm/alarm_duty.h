#pragma once
// The poll duties of the alarm page (screen 100) and the input wait page
// (screen 12).
#include "alarm/alarm_list.h"
#include "alarm/input_wait.h"
#include "session/page_duties.h"

namespace tolmek::alarm {

// Entry: the teach speed. Each tick: the teach speed in step, then the 70
// alarm coils; the page merges them into its list.
class AlarmDuty final : public session::TeachSpeedDuty {
 public:
  void Tick(session::ControllerSession& session) override;

  // Whether the last tick read the coils; the page keeps its rows otherwise.
  bool coilsRead() const { return coilsRead_; }
  const AlarmCoils& active() const { return active_; }

 private:
  bool coilsRead_ = false;
  AlarmCoils active_;
};

// Entry and each tick: register 41 and the waiting input's name.
class InputWaitDuty final : public session::ScreenDuty {
 public:
  void Enter(session::ControllerSession& session) override { Refresh(session); }
  void Tick(session::ControllerSession& session) override { Refresh(session); }

  const InputWait& wait() const { return wait_; }

 private:
  void Refresh(session::ControllerSession& session);
  InputWait wait_;
};

}  // namespace tolmek::alarm
