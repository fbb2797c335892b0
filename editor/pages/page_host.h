#pragma once
// What an instruction page needs from the dialog around it: the machine's
// axis count and live coordinates, the editor lock, the IO names, the
// operator prompts and the few controller calls of its own buttons.
#include <QString>
#include <array>

#include "link/status.h"
#include "program/instruction.h"

namespace tolmek::io {
class IoNameTable;
}

namespace tolmek::editor {

class PageHost {
 public:
  virtual ~PageHost() = default;

  virtual int axisCount() const = 0;
  // PositionCache: X, Y, Z, U, A, B.
  virtual std::array<float, 6> livePositions() const = 0;
  // EditorLock equals 1: the controller runs the program.
  virtual bool editorLocked() const = 0;
  virtual const io::IoNameTable& ioNames() const = 0;
  // Steps of the current program.
  virtual int stepCount() const = 0;

  // A message box with the caption "提示" and an OK button.
  virtual void Inform(const QString& text) = 0;

  // The eleven floats of a step into float registers 810 .. 830.
  virtual link::Status WriteStepRegisters(const program::InstructionRecord& record) = 0;
  // The test run of one step (registers 810 .. 830, 840/841, command 289).
  virtual link::Status TestRunExchange(const program::InstructionRecord& record) = 0;
  virtual link::Status PostCommand(int command) = 0;
};

}  // namespace tolmek::editor
