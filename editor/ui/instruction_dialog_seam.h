#pragma once
// How the program editor opens the instruction dialog: in a mode, for a
// row, on a type. The dialog answers the record the operator confirmed, or
// nothing; the editor then puts it into the program (appends, inserts before
// the row, or replaces the row), keeps the line references right and saves.
#include <optional>

#include "program/instruction.h"

class QWidget;

namespace tolmek::editor {

enum class InstructionDialogMode { New = 0, Insert = 1, Modify = 2 };

// The list position of the type to show first: code - 1, or kLastShownType
// for the position the dialog showed the previous time.
inline constexpr int kLastShownType = -1;

class InstructionDialogOpener {
 public:
  virtual ~InstructionDialogOpener() = default;
  // Runs the dialog modally for row (0-based; the step count for a new
  // step). The poll keeps ticking while it is open.
  virtual std::optional<program::InstructionRecord> Open(QWidget* parent, InstructionDialogMode mode, int row,
                                                         int firstTypePosition) = 0;
  // Closes an open dialog as cancelled (the screen changed under it).
  virtual void Cancel() = 0;
};

}  // namespace tolmek::editor
