// The editor's entry duty through the controller session, without widgets:
// the current program is loaded when the editor did not hold it.
#include <gtest/gtest.h>

#include <memory>

#include "session/controller_session.h"
#include "editor/editor_duty.h"
#include "link/contract.h"
#include "program/program_storage.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"

namespace tolmek::session {
namespace {

class EditorEntry : public ::testing::Test {
 protected:
  EditorEntry() {
    auto block = std::make_unique<program::ProgramBlock>();
    block->InitHeader(6, "COIL");
    block->SetStep(0, program::InstructionRecord::Of(program::InstructionType::End));
    block->setTotalLines(1);
    controller.flashForSetup().Write(5, program::kBlockFloats, block->floats.data());
    controller.SetRegister(contract::kRegCurrentFile, 5);
    controller.SetRegister(contract::kRegCurrentLine, 1);
    session.RegisterDuty(app::ScreenPage::Editor, duty);
    TickOn(contract::kScreenRun);
    session.link().OpenEthernet("127.0.0.1");
    TickOn(contract::kScreenRun);
  }
  void TickOn(int screen) {
    controller.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(screen));
    session.Tick();
  }
  int FlashReads() const { return testing::CallCount(controller, sim::CallKind::FlashRead, 5); }

  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  ControllerSession session{library};
  EditorDuty duty;
};

TEST_F(EditorEntry, LoadsTheProgramWhenComingFromAnotherPage) {
  session.state().currentProgram.unsaved = true;
  TickOn(contract::kScreenEditor);
  EXPECT_TRUE(duty.programLoaded());
  const program::CurrentProgram& current = session.state().currentProgram;
  EXPECT_EQ(current.fileId, 5);
  EXPECT_EQ(current.stepCount, 1);
  EXPECT_EQ(current.name, "COIL");
  EXPECT_EQ(current.currentLine, 1);
  EXPECT_FALSE(current.unsaved);
  EXPECT_EQ(FlashReads(), 1);

  // Another editor screen keeps the program in memory.
  TickOn(contract::kScreenEditor + 1);
  EXPECT_FALSE(duty.programLoaded());
  EXPECT_EQ(FlashReads(), 1);
  // Back from the editor's IO test the program is still held.
  TickOn(contract::kScreenEditorIoTest);
  TickOn(contract::kScreenEditor);
  EXPECT_FALSE(duty.programLoaded());
  EXPECT_EQ(FlashReads(), 1);
  // From the run screen it is loaded anew.
  TickOn(contract::kScreenRun);
  TickOn(contract::kScreenEditor);
  EXPECT_TRUE(duty.programLoaded());
  EXPECT_EQ(FlashReads(), 2);
}

TEST_F(EditorEntry, AFailedCurrentLineReadChangesNothing) {
  session.state().currentProgram.stepCount = 7;
  session.state().currentProgram.loaded = program::LoadedFile::kFile;
  sim::Fault fault;
  fault.kind = sim::CallKind::GetRegisters;
  fault.start = contract::kRegCurrentLine;
  fault.status = link::ERR_TIMEOUT;
  controller.AddFault(fault);
  TickOn(contract::kScreenEditor);
  EXPECT_FALSE(duty.programLoaded());
  EXPECT_EQ(session.state().currentProgram.stepCount, 7);
  EXPECT_EQ(FlashReads(), 0);
  // What the buffer holds was not loaded by this entry: the editor may not save it.
  EXPECT_EQ(session.state().currentProgram.loaded, program::LoadedFile::kNotRead);
}

}  // namespace
}  // namespace tolmek::session
