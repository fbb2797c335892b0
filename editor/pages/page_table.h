#pragma once
// The page table of the instruction dialog: list position p shows the page
// of instruction type p + 1; position 12 ("******") shows the empty page.
// The pages are created once and kept; their values persist between
// openings.
#include <array>
#include <memory>

#include "editor/pages/instruction_page.h"
#include "program/instruction.h"

namespace tolmek::editor {

class MovePage;
class WindPage;
class WrapPinPage;
class SpindlePositionPage;
class MoveABPage;
class MoveOutputPage;
class WaitInputPage;
class OutputPage;
class SingleOutputPage;
class WireBreakCheckPage;
class TapeCheckPage;
class SetVariablePage;
class JumpPage;
class LoopPage;
class SyncRunPage;
class DelayPage;
class PausePage;
class EndPage;
class CallFilePage;
class EmptyPage;

inline constexpr int kPagePositions = program::kInstructionTypeCount;
inline constexpr int kEmptyPosition = static_cast<int>(program::InstructionType::Reserved13) - 1;

struct PageTableEntry {
  program::InstructionType type;
  int dialogResource;  // the layout number the page is known by
};
// The table by list position.
const std::array<PageTableEntry, kPagePositions>& PageTable();

class PageSet {
 public:
  // Creates the twenty pages, each hidden, as children of frame.
  PageSet(PageHost& host, QWidget* frame);

  // The page of list position p (0 .. 19); nullptr outside.
  InstructionPage* AtPosition(int position) const;
  // The page of a type code 1 .. 20; nullptr outside.
  InstructionPage* OfType(int code) const { return AtPosition(code - 1); }

  MovePage* move() const;
  WindPage* wind() const;
  WrapPinPage* wrapPin() const;
  SpindlePositionPage* spindlePosition() const;
  MoveABPage* moveAB() const;
  MoveOutputPage* moveOutput() const;
  WaitInputPage* waitInput() const;
  OutputPage* output() const;
  SingleOutputPage* singleOutput() const;
  WireBreakCheckPage* wireBreakCheck() const;
  TapeCheckPage* tapeCheck() const;
  SetVariablePage* setVariable() const;
  JumpPage* jump() const;
  LoopPage* loop() const;
  SyncRunPage* syncRun() const;
  DelayPage* delay() const;
  PausePage* pause() const;
  EndPage* end() const;
  CallFilePage* callFile() const;
  EmptyPage* empty() const;

 private:
  std::array<InstructionPage*, kPagePositions> pages_{};
};

}  // namespace tolmek::editor
