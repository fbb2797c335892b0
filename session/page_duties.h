#pragma once
// The poll duties of the pages that jog: the teach speed each of them keeps
// in step with register 87, and the machine coordinates of the parameter
// screens.
#include <array>

#include "session/screen_duty.h"
#include "session/teach_speed_sync.h"
#include "io/io_test.h"
#include "link/contract.h"

namespace tolmek::session {

// A page whose tick keeps its teach speed selector in step (manual, alarm).
class TeachSpeedDuty : public ScreenDuty {
 public:
  // Entry: the selector takes the controller's teach speed.
  void Enter(ControllerSession& session) override;
  void Tick(ControllerSession& session) override;
  TeachSpeedChoice& teachSpeed() { return teachSpeed_; }

 private:
  TeachSpeedChoice teachSpeed_;
};

// The parameter screens: the workpiece zero page's teach speed and the
// controller's machine coordinates (float registers from 88 on).
class ParameterScreensDuty : public ScreenDuty {
 public:
  // Entry with the block loaded anew: the workpiece zero page's load reads
  // the coordinates and, when they could be read, the teach speed.
  void Enter(ControllerSession& session) override;
  void Tick(ControllerSession& session) override;
  TeachSpeedChoice& teachSpeed() { return teachSpeed_; }
  bool machineCoordinatesRead() const { return machineRead_; }
  const std::array<float, contract::kAxisSlots>& machineCoordinates() const { return machine_; }

 private:
  void ReadMachineCoordinates(ControllerSession& session);

  TeachSpeedChoice teachSpeed_;
  bool machineRead_ = false;
  std::array<float, contract::kAxisSlots> machine_{};
};

// The IO test screens: the lamps, read by the page's 200 ms timer through
// the session (the 600 ms tick has nothing to read for them).
class IoTestDuty : public ScreenDuty {
 public:
  void Tick(ControllerSession& session) override { (void)session; }
  void TimerTick(ControllerSession& session) override;
  const io::IoTestRefresh& refresh() const { return refresh_; }

 private:
  io::IoTestRefresh refresh_;
};

}  // namespace tolmek::session
