#pragma once
// FileManagerDuty: the file manager's part of the poll. Entering screen 27
// starts the directory refresh (the status registers and the first slice of
// headers); the page reads the rest in slices between ticks and shows the
// rows as they arrive. A tick on the screen reads nothing more.
#include <chrono>

#include "session/screen_duty.h"
#include "files/file_directory.h"

namespace tolmek::session {
class ControllerSession;
}

namespace tolmek::files {

// The headers read on entry before the page is shown: all of them over a
// fast link, the first few over a serial line.
inline constexpr auto kFirstSlice = std::chrono::milliseconds(100);

class FileManagerDuty final : public session::ScreenDuty {
 public:
  explicit FileManagerDuty(session::ControllerSession& session);

  void Enter(session::ControllerSession& session) override;
  void Tick(session::ControllerSession& session) override { (void)session; }

  FileDirectory& directory() { return directory_; }
  const FileDirectory& directory() const { return directory_; }

 private:
  FileDirectory directory_;
};

}  // namespace tolmek::files
