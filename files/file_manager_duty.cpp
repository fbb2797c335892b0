/*
 * Owns the file directory, built on the session's link and rewrite record, and restarts its
 * refresh with a short first slice on every entry.
 */
#include "files/file_manager_duty.h"

#include "session/controller_session.h"

namespace tolmek::files {

FileManagerDuty::FileManagerDuty(session::ControllerSession& session)
    : directory_(session.link(), &session.state().fileRewrites) {}

void FileManagerDuty::Enter(session::ControllerSession& session) {
  (void)session;
  directory_.BeginRefresh();
  directory_.ContinueRefresh(kFirstSlice);
}

}  // namespace tolmek::files
