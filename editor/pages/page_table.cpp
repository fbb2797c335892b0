/*
 * Fixes which step type sits at which page position and builds one page for each position.
 * PageTable supplies the order, the PageSet constructor turns it into hidden widgets under the
 * given frame, and the typed accessors look pages up by type number and cast them. Table, switch
 * and accessors must therefore agree on every type.
 */
#include "editor/pages/page_table.h"

#include "editor/pages/io_pages.h"
#include "editor/pages/logic_pages.h"
#include "editor/pages/motion_pages.h"

namespace tolmek::editor {
namespace {

using T = program::InstructionType;

// The cast is unchecked: it is right only if the constructor built a P for the type number the
// accessor asks for. A null page stays null.
template <typename P>
P* As(InstructionPage* page) {
  return static_cast<P*>(page);
}

}  // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid. Going by the accessors' numbers, type n sits at position n - 1: MoveOutput, type 20, is
// entry 19.
const std::array<PageTableEntry, kPagePositions>& PageTable() {
  static const std::array<PageTableEntry, kPagePositions> table = {{
      {T::Move, 159},           {T::WaitInput, 163},      {T::Wind, 164},     {T::WrapPin, 165},
      {T::Output, 168},         {T::SetVariable, 173},    {T::Pause, 170},    {T::Delay, 169},
      {T::SpindlePosition, 161}, {T::Loop, 162},          {T::Jump, 174},     {T::SyncRun, 172},
      {T::Reserved13, 205},     {T::WireBreakCheck, 208}, {T::SingleOutput, 175}, {T::MoveAB, 191},
      {T::CallFile, 200},       {T::End, 171},            {T::TapeCheck, 204}, {T::MoveOutput, 206},
  }};
  return table;
}

// The frame is passed to each page as its parent widget, while the set keeps pointers for lookup,
// so they are usable only as long as the frame lives.
PageSet::PageSet(PageHost& host, QWidget* frame) {
  for (int p = 0; p < kPagePositions; ++p) {
    InstructionPage* page = nullptr;
    // Every type in the table needs a case here. Without one, page would still be null at the hide
    // call below.
    switch (PageTable()[static_cast<std::size_t>(p)].type) {
      case T::Move: page = new MovePage(host, frame); break;
      case T::WaitInput: page = new WaitInputPage(host, frame); break;
      case T::Wind: page = new WindPage(host, frame); break;
      case T::WrapPin: page = new WrapPinPage(host, frame); break;
      case T::Output: page = new OutputPage(host, frame); break;
      case T::SetVariable: page = new SetVariablePage(host, frame); break;
      case T::Pause: page = new PausePage(host, frame); break;
      case T::Delay: page = new DelayPage(host, frame); break;
      case T::SpindlePosition: page = new SpindlePositionPage(host, frame); break;
      case T::Loop: page = new LoopPage(host, frame); break;
      case T::Jump: page = new JumpPage(host, frame); break;
      case T::SyncRun: page = new SyncRunPage(host, frame); break;
      case T::Reserved13: page = new EmptyPage(host, frame); break;
      case T::WireBreakCheck: page = new WireBreakCheckPage(host, frame); break;
      case T::SingleOutput: page = new SingleOutputPage(host, frame); break;
      case T::MoveAB: page = new MoveABPage(host, frame); break;
      case T::CallFile: page = new CallFilePage(host, frame); break;
      case T::End: page = new EndPage(host, frame); break;
      case T::TapeCheck: page = new TapeCheckPage(host, frame); break;
      case T::MoveOutput: page = new MoveOutputPage(host, frame); break;
    }
    // Child widgets appear together with their parent unless hidden explicitly; without this, all
    // pages would show at once in the same frame.
    page->hide();
    pages_[static_cast<std::size_t>(p)] = page;
  }
}

// A position outside 0 to kPagePositions - 1 gives null, so a caller with no valid selection, such
// as -1, has to test the result.
InstructionPage* PageSet::AtPosition(int position) const {
  if (position < 0 || position >= kPagePositions) return nullptr;
  return pages_[static_cast<std::size_t>(position)];
}

// The number passed to OfType and the class in As form a pair that must match the switch above;
// the compiler does not notice a mismatch.
MovePage* PageSet::move() const { return As<MovePage>(OfType(1)); }
WaitInputPage* PageSet::waitInput() const { return As<WaitInputPage>(OfType(2)); }
WindPage* PageSet::wind() const { return As<WindPage>(OfType(3)); }
WrapPinPage* PageSet::wrapPin() const { return As<WrapPinPage>(OfType(4)); }
OutputPage* PageSet::output() const { return As<OutputPage>(OfType(5)); }
SetVariablePage* PageSet::setVariable() const { return As<SetVariablePage>(OfType(6)); }
PausePage* PageSet::pause() const { return As<PausePage>(OfType(7)); }
DelayPage* PageSet::delay() const { return As<DelayPage>(OfType(8)); }
SpindlePositionPage* PageSet::spindlePosition() const { return As<SpindlePositionPage>(OfType(9)); }
LoopPage* PageSet::loop() const { return As<LoopPage>(OfType(10)); }
JumpPage* PageSet::jump() const { return As<JumpPage>(OfType(11)); }
SyncRunPage* PageSet::syncRun() const { return As<SyncRunPage>(OfType(12)); }
EmptyPage* PageSet::empty() const { return As<EmptyPage>(OfType(13)); }
WireBreakCheckPage* PageSet::wireBreakCheck() const { return As<WireBreakCheckPage>(OfType(14)); }
SingleOutputPage* PageSet::singleOutput() const { return As<SingleOutputPage>(OfType(15)); }
MoveABPage* PageSet::moveAB() const { return As<MoveABPage>(OfType(16)); }
CallFilePage* PageSet::callFile() const { return As<CallFilePage>(OfType(17)); }
EndPage* PageSet::end() const { return As<EndPage>(OfType(18)); }
TapeCheckPage* PageSet::tapeCheck() const { return As<TapeCheckPage>(OfType(19)); }
MoveOutputPage* PageSet::moveOutput() const { return As<MoveOutputPage>(OfType(20)); }

}  // namespace tolmek::editor
