/*
 * Turns the session's entry, tick and timer calls into reads over its link. Entry adopts the
 * controller's teach speed and ticks reconcile the selector with it; the parameter screens also
 * fetch coordinates and keep in machineRead_ whether the latest read succeeded.
 */
#include "session/page_duties.h"

#include "session/controller_session.h"

namespace tolmek::session {

void TeachSpeedDuty::Enter(ControllerSession& session) { EnterTeachSpeed(session.link(), teachSpeed_); }

void TeachSpeedDuty::Tick(ControllerSession& session) { SyncTeachSpeed(session.link(), teachSpeed_); }

void ParameterScreensDuty::Enter(ControllerSession& session) {
  // Cleared before the early return, so coordinates from an earlier visit do not count as read.
  machineRead_ = false;
  if (!session.entry().parametersLoaded) return;
  ReadMachineCoordinates(session);
  // After a failed coordinate read the selector keeps its item until Tick syncs it.
  if (machineRead_) EnterTeachSpeed(session.link(), teachSpeed_);
}

void ParameterScreensDuty::Tick(ControllerSession& session) {
  SyncTeachSpeed(session.link(), teachSpeed_);
  ReadMachineCoordinates(session);
}

void ParameterScreensDuty::ReadMachineCoordinates(ControllerSession& session) {
  const auto count = static_cast<std::uint16_t>(session.axisCount());
  machineRead_ =
      session.link().ReadFloatRegisters(contract::kFloatMachineCoordinates, count, machine_.data()) == link::kOk;
}

void IoTestDuty::TimerTick(ControllerSession& session) { refresh_.Tick(session.link()); }

}  // namespace tolmek::session
