/*
 * Each tick reads over the session's link into members; coilsRead_ tells whether active_ comes
 * from the latest tick.
 */
#include "alarm/alarm_duty.h"

#include "session/controller_session.h"

namespace tolmek::alarm {

void AlarmDuty::Tick(session::ControllerSession& session) {
  TeachSpeedDuty::Tick(session);
  coilsRead_ = ReadAlarmCoils(session.link(), active_);
}

void InputWaitDuty::Refresh(session::ControllerSession& session) {
  RefreshInputWait(session.link(), session.state().ioNames, wait_);
}

}  // namespace tolmek::alarm
