// The machine program's screens, prompts and passwords, in simulated time.
#include "sim/machine_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>

#include <string>
#include <vector>

#include "link/contract.h"
#include "sim/default_flash.h"
#include "sim/virtual_controller.h"

namespace tolmek::sim {
namespace {

namespace c = contract;

// Runs the machine program on a six-axis controller with default flash contents. Time moves only
// when a test calls Advance, and one scan takes 10 ms, so Advance(20) stands for two scans.
class MachineProgramTest : public ::testing::Test {
 protected:
  // The flash is filled before Boot because the program reads its parameters and current file at
  // boot. EXPECT is used because the ASSERT macros return from the function, which a constructor
  // does not allow.
  MachineProgramTest() {
    EXPECT_EQ(WriteDefaultFlash(controller_.flashForSetup(), 6, Passwords{222.0f, 111.0f, 70000.0f}), link::kOk);
    controller_.Boot();
  }

  // Sends a command as a text assignment to register 164. The command takes effect within the
  // write, so tests may look at the screen without advancing time. A failed ASSERT here leaves
  // only this helper, not the calling test.
  void Post(int code) {
    ASSERT_EQ(controller_.Execute("modbus_reg(164) = " + std::to_string(code), nullptr), link::kOk);
  }
  // The register is read as a signed 16-bit number, so 0xFFFF comes out as -1 and not 65535.
  int Screen() const { return static_cast<std::int16_t>(controller_.Register(c::kRegScreenCode)); }
  // Only the low byte is the state; whatever the high byte holds is masked off before comparing.
  int State() const { return controller_.Register(c::kRegSystemState) & 0xFF; }
  int Request() const { return controller_.Register(c::kRegPromptRequest); }
  // Puts the program on a screen directly, without the rules a command has to pass, so that a test
  // can start from any screen.
  void ShowScreen(int s) {
    controller_.WithMachine([s](MachineProgram& m) {
      m.ShowScreen(s);
      return 0;
    });
  }
  void SetState(int st) {
    controller_.WithMachine([st](MachineProgram& m) {
      m.SetState(static_cast<std::uint16_t>(st));
      return 0;
    });
  }
  // Sends the number as two registers, low word first: 70000 becomes 4464 and 1, since 65536 +
  // 4464 = 70000. Both words must be in place before the command is posted, because the command
  // starts the comparison.
  void EnterPassword(std::uint32_t value) {
    const std::uint16_t words[2] = {static_cast<std::uint16_t>(value & 0xFFFF), static_cast<std::uint16_t>(value >> 16)};
    ASSERT_EQ(controller_.SetRegisters(c::kRegPasswordValue, 2, words), link::kOk);
    Post(c::kCmdPasswordEntered);
  }

  VirtualController controller_{ControllerOptions{6, true, 1}};
};

TEST_F(MachineProgramTest, BootState) {
  EXPECT_EQ(Screen(), 11);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(controller_.Register(c::kRegCurrentFile), 1);
  EXPECT_EQ(controller_.Register(c::kRegTeachSpeed), 1);
  EXPECT_FALSE(controller_.Bit(90));
  EXPECT_TRUE(controller_.Bit(91));
  std::string reply;
  // One query may list several items; their values come back in order, separated by tabs.
  ASSERT_EQ(controller_.Execute("?modbus_string(10,14),g_curfileid,g_fileflag,g_totallines,g_curfilename(0)", &reply),
            link::kOk);
  EXPECT_EQ(reply, "TOLMEK VC-6\t1\t349403\t7\t68");  // "DEMO" has 7 steps, 'D' = 68
}

TEST(MachineBootTest, AxisBitsAndText) {
  for (const int axes : {4, 5, 6}) {
    // This controller gets neither flash contents nor a Boot call, so the axis bits and the text
    // must be there from construction. With 4 axes both bits stay clear.
    VirtualController controller(ControllerOptions{axes, true, 0});
    EXPECT_EQ(controller.Bit(90), axes == 5) << axes;
    EXPECT_EQ(controller.Bit(91), axes == 6) << axes;
    std::string reply;
    ASSERT_EQ(controller.Execute("?modbus_string(10,14)", &reply), link::kOk);
    EXPECT_EQ(reply, "TOLMEK VC-" + std::to_string(axes));
  }
}

// One command on one screen (and state) and what follows.
struct NavCase {
  int code;
  int screenBefore;
  // The same command can depend on the state: code 10 on screen 11 opens screen 32 in states 1 and
  // 5, but in state 3 it is refused with request 54.
  int stateBefore;
  int screenAfter;
  int requestAfter;  // register 100 after the command
  int argAfter;      // register 101 (password) or 104 (warning), -1 not looked at
};
// googletest finds this function by argument-dependent lookup and prints a failing row with it, so
// it has to stay in the namespace of NavCase.
void PrintTo(const NavCase& c, std::ostream* os) {
  *os << "command " << c.code << " on screen " << c.screenBefore << " in state " << c.stateBefore << " -> screen "
      << c.screenAfter << ", request " << c.requestAfter << ", argument " << c.argAfter;
}

// Each row runs as its own test with a freshly booted controller, so no row depends on an earlier
// one.
class NavigationTest : public MachineProgramTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(NavigationTest, FollowsTheTable) {
  const NavCase& t = GetParam();
  ShowScreen(t.screenBefore);
  SetState(t.stateBefore);
  Post(t.code);
  // Two scans pass before the checks, so a request that a later scan would drop or change does not
  // go unnoticed.
  controller_.Advance(20);
  EXPECT_EQ(Screen(), t.screenAfter) << "code " << t.code << " on " << t.screenBefore;
  EXPECT_EQ(Request(), t.requestAfter) << "code " << t.code << " on " << t.screenBefore;
  // The argument register depends on the request. Row {13, 11, 1, 11, 125, 1} expects password
  // kind 1 in register 101; a refused row such as {10, 11, 3, 11, 54, 2} expects 2 in register
  // 104.
  if (t.requestAfter == c::kPromptPassword && t.argAfter >= 0) EXPECT_EQ(controller_.Register(101), t.argAfter);
  if (t.requestAfter == c::kPromptWarning && t.argAfter >= 0) EXPECT_EQ(controller_.Register(104), t.argAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NavigationTest,
    ::testing::Values(
        NavCase{10, 11, 1, 32, 0, -1}, NavCase{16, 11, 0, 32, 0, -1}, NavCase{10, 11, 5, 32, 0, -1},
        NavCase{10, 11, 3, 11, 54, 2}, NavCase{10, 30, 1, 30, 54, 2}, NavCase{11, 11, 1, 30, 0, -1},
        NavCase{11, 32, 1, 32, 54, 2}, NavCase{12, 11, 1, 22, 0, -1}, NavCase{12, 32, 1, 38, 0, -1},
        NavCase{12, 30, 1, 30, 54, 2}, NavCase{13, 11, 1, 11, 125, 1}, NavCase{13, 27, 1, 27, 54, 2},
        NavCase{14, 11, 1, 11, 125, 3}, NavCase{17, 11, 1, 11, 125, 3}, NavCase{106, 13, 1, 13, 125, 2},
        NavCase{106, 14, 1, 14, 54, 2}, NavCase{109, 25, 1, 13, 0, -1}, NavCase{109, 13, 1, 13, 54, 2},
        NavCase{15, 27, 1, 11, 0, -1}, NavCase{15, 30, 1, 11, 0, -1}, NavCase{15, 17, 1, 11, 0, -1},
        NavCase{15, 25, 1, 11, 0, -1}, NavCase{15, 22, 1, 11, 0, -1}, NavCase{15, 38, 1, 32, 0, -1},
        NavCase{15, 11, 1, 11, 54, 2}, NavCase{15, 32, 1, 32, 54, 2}, NavCase{7, 11, 1, 11, 54, 2},
        NavCase{22, 11, 1, 11, 54, 2}, NavCase{212, 27, 1, 27, 54, 2}, NavCase{219, 11, 1, 11, 54, 2},
        NavCase{281, 11, 1, 11, 54, 2}, NavCase{285, 11, 1, 11, 54, 2}, NavCase{285, 32, 1, 27, 0, -1},
        NavCase{114, 11, 1, 11, 54, 2}, NavCase{114, 20, 1, 20, 0, -1}, NavCase{1, 30, 1, 30, 54, 2},
        NavCase{9, 30, 1, 30, 54, 2}, NavCase{9, 11, 1, 11, 53, -1}, NavCase{4, 30, 3, 30, 0, -1},
        NavCase{30, 27, 1, 27, 0, -1}, NavCase{21, 30, 1, 30, 0, -1}, NavCase{286, 11, 1, 11, 54, 2},
        NavCase{288, 30, 1, 30, 54, 2}, NavCase{287, 11, 1, 11, 54, 2}, NavCase{287, 32, 1, 32, 0, -1},
        NavCase{286, 32, 1, 32, 0, -1}),
    [](const ::testing::TestParamInfo<NavCase>& info) {
      // googletest needs unique test names made of letters and digits, so two rows must not share
      // command, screen and state even if they expect different results.
      const NavCase& c = info.param;
      return "Command" + std::to_string(c.code) + "OnScreen" + std::to_string(c.screenBefore) + "InState" +
             std::to_string(c.stateBefore);
    });

TEST_F(MachineProgramTest, RejectedCommandChangesNothingElse) {
  ShowScreen(30);
  SetState(1);
  controller_.SetRegister(c::kRegEditorLock, 0);
  Post(c::kCmdEditFile);
  EXPECT_EQ(Screen(), 30);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Request(), 54);
  EXPECT_EQ(controller_.Register(104), 2);
  Post(c::kCmdDismiss);
  EXPECT_EQ(Request(), 0);
  // Ten scans later the request is still 0: the dismiss command ended it in the program too, while
  // a zero put only into the register would be overwritten by the next scan.
  controller_.Advance(100);
  EXPECT_EQ(Request(), 0);
}

TEST_F(MachineProgramTest, EditorLockFromPausedState) {
  SetState(5);
  Post(c::kCmdEditFile);
  EXPECT_EQ(Screen(), 32);
  EXPECT_EQ(controller_.Register(c::kRegEditorLock), 1);
  // Browsing while paused takes the editor's line as the current line.
  controller_.SetRegister(c::kRegEditorLine, 4);
  // The line must be in the register before this command, which copies it into the current line.
  Post(c::kCmdBrowseFile);
  EXPECT_EQ(Screen(), 27);
  EXPECT_EQ(controller_.Register(c::kRegCurrentLine), 4);
}

TEST_F(MachineProgramTest, RequestsStayAssertedUntilAnswered) {
  Post(c::kCmdParameters);
  ASSERT_EQ(Request(), 125);
  // The operator program writes 0 in the same instant: the next scan raises it again.
  controller_.SetRegister(c::kRegPromptRequest, 0);
  controller_.SetRegister(c::kRegPasswordKind, 0);
  // A single scan restores both the request and its kind, because the program keeps them itself
  // and writes them out again.
  controller_.Advance(10);
  EXPECT_EQ(Request(), 125);
  EXPECT_EQ(controller_.Register(c::kRegPasswordKind), 1);
  // A cancel leaves the screen as it was.
  Post(c::kCmdDismiss);
  controller_.Advance(50);
  EXPECT_EQ(Request(), 0);
  EXPECT_EQ(Screen(), 11);
}

TEST_F(MachineProgramTest, TapeRequestIsAnsweredByAZeroWrite) {
  controller_.WithMachine([](MachineProgram& m) {
    m.RaiseRequest(c::kPromptTapeWire, 0);
    return 0;
  });
  controller_.Advance(30);
  EXPECT_EQ(Request(), 62);
  const std::uint16_t zero = 0;
  // Here a client's zero write is itself the answer: three more scans do not bring request 62
  // back, and no dismiss command is needed.
  ASSERT_EQ(controller_.SetRegisters(c::kRegPromptRequest, 1, &zero), link::kOk);
  controller_.Advance(30);
  EXPECT_EQ(Request(), 0);
}

struct PasswordCase {
  int openCode;
  int screenBefore;
  std::uint32_t password;
  int screenAfter;  // after a right password
};
void PrintTo(const PasswordCase& c, std::ostream* os) {
  *os << "command " << c.openCode << " on screen " << c.screenBefore << ", password " << c.password << " -> screen "
      << c.screenAfter;
}

// The opening command is posted in state 0, as left by Boot; each row names a screen on which that
// command asks for a password.
class PasswordTest : public MachineProgramTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordTest, WrongKeepsTheRequestRightOpensTheScreen) {
  const PasswordCase& t = GetParam();
  ShowScreen(t.screenBefore);
  Post(t.openCode);
  ASSERT_EQ(Request(), 125);
  // One above the right number is wrong for every kind, as 112, 223 and 70001 match none of the
  // three passwords. The request stays up after it, so the right password can follow without
  // posting the opening command again.
  EnterPassword(t.password + 1);
  controller_.Advance(20);
  EXPECT_EQ(Request(), 125);
  EXPECT_EQ(Screen(), t.screenBefore);
  EnterPassword(t.password);
  controller_.Advance(20);
  EXPECT_EQ(Request(), 0);
  EXPECT_EQ(Screen(), t.screenAfter);
}

// Passwords of the block: 222 password settings, 111 parameters, 70000 programmer.
INSTANTIATE_TEST_SUITE_P(Kinds, PasswordTest,
                         ::testing::Values(PasswordCase{13, 11, 111, 13}, PasswordCase{106, 13, 222, 25},
                                           PasswordCase{14, 11, 70000, 27}, PasswordCase{17, 11, 70000, 27}),
                         [](const ::testing::TestParamInfo<PasswordCase>& info) {
                           return "Command" + std::to_string(info.param.openCode) + "OnScreen" +
                                  std::to_string(info.param.screenBefore);
                         });

TEST_F(MachineProgramTest, PasswordsComparedAsFloats) {
  // 16777217 is stored as the float 16777216; both numbers match it.
  std::vector<float> block = *controller_.flashForSetup().Block(0);
  // Element 5 is the password the file manager asks for. A float has 24 significant bits, so 2^24
  // + 1 is rounded to 2^24 on assignment.
  block[5] = 16777217.0f;
  ASSERT_EQ(controller_.FlashWriteFloats(0, static_cast<std::uint32_t>(block.size()), block.data()), link::kOk);
  ShowScreen(13);
  Post(c::kCmdParametersSaved);  // rereads the block
  ShowScreen(11);
  Post(c::kCmdFileManager);
  EnterPassword(16777216);
  EXPECT_EQ(Screen(), 27);
}

TEST_F(MachineProgramTest, ParametersRereadOnlyWhenAsked) {
  std::vector<float> block = *controller_.flashForSetup().Block(0);
  // Element 4 is the password for the parameter screens. The flash holds 5 from the write on, but
  // the program goes on comparing with the 111 it read at boot.
  block[4] = 5.0f;
  ASSERT_EQ(controller_.FlashWriteFloats(0, static_cast<std::uint32_t>(block.size()), block.data()), link::kOk);
  Post(c::kCmdParameters);
  EnterPassword(5);
  EXPECT_EQ(Screen(), 11);  // still the block read at boot
  EnterPassword(111);
  EXPECT_EQ(Screen(), 13);
  Post(c::kCmdBack);  // leaving the parameter screens rereads the block
  EXPECT_EQ(Screen(), 11);
  Post(c::kCmdParameters);
  EnterPassword(5);
  EXPECT_EQ(Screen(), 13);
}

TEST_F(MachineProgramTest, FileManagerChoosesTheCurrentFile) {
  ShowScreen(27);
  // Writing the register alone chooses nothing; the program takes the number over when the back
  // command leaves screen 27.
  controller_.SetRegister(c::kRegCurrentFile, 2);  // "LOOPS"
  Post(c::kCmdBack);
  EXPECT_EQ(Screen(), 11);
  EXPECT_EQ(controller_.CurrentFile(), 2u);
  std::string reply;
  ASSERT_EQ(controller_.Execute("?g_curfileid,g_curfilename(0)", &reply), link::kOk);
  EXPECT_EQ(reply, "2\t76");
  // A block that holds no file leaves the current file; register 20 shows it again.
  ShowScreen(27);
  controller_.SetRegister(c::kRegCurrentFile, 50);
  Post(c::kCmdBack);
  EXPECT_EQ(controller_.CurrentFile(), 2u);
  EXPECT_EQ(controller_.Register(c::kRegCurrentFile), 2);
  // 219 opens the file of register 800 in the editor.
  ShowScreen(27);
  controller_.SetRegister(c::kRegEditFile, 3);
  Post(c::kCmdEditChosenFile);
  EXPECT_EQ(Screen(), 32);
  EXPECT_EQ(controller_.CurrentFile(), 3u);
  ShowScreen(27);
  // Block 99 holds no file, so the command is refused with its own warning and the file manager
  // stays open.
  controller_.SetRegister(c::kRegEditFile, 99);
  Post(c::kCmdEditChosenFile);
  EXPECT_EQ(Screen(), 27);
  EXPECT_EQ(Request(), 54);
  EXPECT_EQ(controller_.Register(104), c::kWarnBadFile);
}

TEST_F(MachineProgramTest, WritingTheCurrentBlockReloadsTheVariables) {
  std::vector<float> header = *controller_.flashForSetup().Block(1);
  // The block shrinks to its first 12 floats and element 3, the number of steps, becomes 0.
  // g_totallines must then fall from 7 to 0 and the first step's g_atype be cleared, without any
  // command being posted.
  header.resize(12);
  header[3] = 0.0f;
  ASSERT_EQ(controller_.FlashWriteFloats(1, 12, header.data()), link::kOk);
  std::string reply;
  ASSERT_EQ(controller_.Execute("?g_totallines,g_atype(0)", &reply), link::kOk);
  EXPECT_EQ(reply, "0\t0");
}

// Registers 400 to 405 as the file manager's status line reads them.
struct FileStatus {
  int id;
  int files;
  std::string name;
};
void PrintTo(const FileStatus& s, std::ostream* os) { *os << s.id << "/" << s.files << " " << s.name; }
// EXPECT_EQ needs this comparison, and the PrintTo above makes a mismatch readable as, for
// example, "1/3 DEMO".
bool operator==(const FileStatus& a, const FileStatus& b) {
  return a.id == b.id && a.files == b.files && a.name == b.name;
}

TEST_F(MachineProgramTest, TheCurrentFileIsMirroredForTheFileManager) {
  const auto status = [this] {
    FileStatus s{controller_.Register(c::kRegFileManagerStatus), controller_.Register(c::kRegFileManagerStatus + 1),
                 ""};
    // Four registers hold two characters each, low byte first: "DE" is 68 + 69 * 256 = 17732. The
    // name ends at the first zero byte or after 8 characters, so a full name has no terminator.
    for (int k = 2; k < 6; ++k) {
      const std::uint16_t word = controller_.Register(c::kRegFileManagerStatus + k);
      for (const int byte : {word & 0xFF, word >> 8}) {
        if (byte == 0) return s;
        s.name.push_back(static_cast<char>(byte));
      }
    }
    return s;
  };
  EXPECT_EQ(status(), (FileStatus{1, 3, "DEMO"}));  // at boot

  // A new file counts; the current file's rename shows.
  std::vector<float> header = *controller_.flashForSetup().Block(3);
  header.resize(12);
  // Block 7 gets the header of file 3. The count goes from 3 to 4, while the number and name still
  // belong to file 1.
  ASSERT_EQ(controller_.FlashWriteFloats(7, 12, header.data()), link::kOk);
  EXPECT_EQ(status(), (FileStatus{1, 4, "DEMO"}));
  std::vector<float> demo = *controller_.flashForSetup().Block(1);
  const float renamed[8] = {'C', 'O', 'I', 'L', 'S', 'E', 'T', 'S'};  // all 8 bytes, no 0 after them
  // The name lies in the file's block from element 4 on, one character per float.
  std::copy(std::begin(renamed), std::end(renamed), demo.begin() + 4);
  ASSERT_EQ(controller_.FlashWriteFloats(1, static_cast<std::uint32_t>(demo.size()), demo.data()), link::kOk);
  EXPECT_EQ(status(), (FileStatus{1, 4, "COILSETS"}));
  // An erased file no longer counts.
  const float zeros[12] = {};
  // Twelve zeros count as erased: the block has been written, yet it is no file, and the count
  // returns to 3.
  ASSERT_EQ(controller_.FlashWriteFloats(7, 12, zeros), link::kOk);
  EXPECT_EQ(status(), (FileStatus{1, 3, "COILSETS"}));

  // Another current file from the file manager starts at line 0.
  controller_.SetRegister(c::kRegCurrentLine, 5);
  ShowScreen(27);
  controller_.SetRegister(c::kRegCurrentFile, 2);
  Post(c::kCmdBack);
  EXPECT_EQ(status(), (FileStatus{2, 3, "LOOPS"}));
  EXPECT_EQ(controller_.Register(c::kRegCurrentLine), 0);
  // The same file again keeps its line.
  controller_.SetRegister(c::kRegCurrentLine, 4);
  ShowScreen(27);
  Post(c::kCmdBack);
  EXPECT_EQ(controller_.Register(c::kRegCurrentLine), 4);
  // So does a file opened for editing.
  ShowScreen(27);
  controller_.SetRegister(c::kRegEditFile, 3);
  Post(c::kCmdEditChosenFile);
  EXPECT_EQ(status(), (FileStatus{3, 3, "EMPTY"}));
  // File 3 was not the current file before, so the line set to 4 above goes back to 0.
  EXPECT_EQ(controller_.Register(c::kRegCurrentLine), 0);
}

TEST(PassiveControllerTest, LeavesTheFileManagerRegistersAlone) {
  // With the second option false the machine program does not run. The block write and the change
  // of current file below would both update the mirrored registers if it did.
  VirtualController controller{ControllerOptions{6, false, 1}};
  ASSERT_EQ(WriteDefaultFlash(controller.flashForSetup(), 6, Passwords{0, 0, 0}), link::kOk);
  controller.Boot();
  // A marker value: it must survive, and the file count beside it must stay 0 although the default
  // flash holds files.
  controller.SetRegister(c::kRegFileManagerStatus, 9);
  const float zeros[12] = {};
  ASSERT_EQ(controller.FlashWriteFloats(7, 12, zeros), link::kOk);
  controller.SetCurrentFile(2);
  EXPECT_EQ(controller.Register(c::kRegFileManagerStatus), 9);
  EXPECT_EQ(controller.Register(c::kRegFileManagerStatus + 1), 0);
}

TEST_F(MachineProgramTest, ProductionClearNeedsConfirmation) {
  controller_.SetRegister(39, 5);
  controller_.SetRegister(40, 1);
  // The first command only raises request 53 and leaves the counts alone; the same command posted
  // while that request stands is the confirmation that clears them.
  Post(c::kCmdClearProduction);
  EXPECT_EQ(Request(), 53);
  EXPECT_EQ(controller_.Register(39), 5);
  Post(c::kCmdClearProduction);
  EXPECT_EQ(Request(), 0);
  EXPECT_EQ(controller_.Register(39), 0);
  EXPECT_EQ(controller_.Register(40), 0);
}

TEST_F(MachineProgramTest, DeleteConfirmationAnsweredBy212Or213) {
  for (const int answer : {212, 213}) {
    ShowScreen(27);
    // The prompt has to be up before the answer: without it, 212 on screen 27 is refused with
    // request 54, as the navigation table shows.
    controller_.WithMachine([](MachineProgram& m) {
      m.RaiseRequest(c::kPromptDeleteConfirm, 0);
      return 0;
    });
    Post(answer);
    controller_.Advance(20);
    EXPECT_EQ(Request(), 0) << answer;
    EXPECT_EQ(Screen(), 27);
  }
}

// The speed starts at 1 after boot and goes round 1, 2, 3, so the third step leads back to 1.
TEST_F(MachineProgramTest, TeachSpeedSteps) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Post(c::kCmdTeachSpeedStep);
    seen.push_back(controller_.Register(c::kRegTeachSpeed));
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
}

TEST_F(MachineProgramTest, EditorRequestAcknowledged) {
  ShowScreen(32);
  controller_.SetRegister(c::kRegEditorRequest, 49);
  Post(c::kCmdEditorRequestAck);
  EXPECT_EQ(controller_.Register(c::kRegEditorRequest), 0);
}

TEST_F(MachineProgramTest, ResetTakesOneSecond) {
  Post(c::kCmdReset);
  EXPECT_EQ(State(), 2);
  // After 99 scans of 10 ms the reset is still running; the hundredth completes the second and
  // gives state 1.
  controller_.Advance(990);
  EXPECT_EQ(State(), 2);
  controller_.Advance(10);
  EXPECT_EQ(State(), 1);
  // Stop keeps state 0 before the first reset and gives 1 afterwards.
  SetState(3);
  Post(c::kCmdStop);
  EXPECT_EQ(State(), 1);
  SetState(0);
  Post(c::kCmdStop);
  EXPECT_EQ(State(), 0);
}

TEST_F(MachineProgramTest, StopDuringResetEndsIt) {
  Post(c::kCmdReset);
  controller_.Advance(500);
  Post(c::kCmdStop);
  EXPECT_EQ(State(), 1);
  // State 0 makes a leftover reset visible: if its timer were still running, the next 1000 ms
  // would end in state 1.
  SetState(0);
  controller_.Advance(1000);
  EXPECT_EQ(State(), 0);
}

TEST_F(MachineProgramTest, AlarmShowsScreen100AndLeavesWhenItsCauseIsGone) {
  ShowScreen(30);
  SetState(3);
  controller_.WithMachine([](MachineProgram& m) {
    m.SetAlarmCause(345, true);
    return 0;
  });
  // The cause takes effect in the next scan, which shows screen 100, ends state 3 and remembers
  // screen 30 for the way back.
  controller_.Advance(10);
  EXPECT_EQ(Screen(), 100);
  EXPECT_EQ(State(), 1);
  Post(c::kCmdLeaveAlarm);  // the cause is still there
  EXPECT_EQ(Screen(), 100);
  EXPECT_TRUE(controller_.Bit(345));
  controller_.WithMachine([](MachineProgram& m) {
    m.SetAlarmCause(345, false);
    return 0;
  });
  controller_.Advance(10);
  EXPECT_TRUE(controller_.Bit(345));  // the coil stays until the operator leaves
  // Leaving works now because the cause is gone: this command clears the coil and returns to the
  // remembered screen 30.
  Post(c::kCmdLeaveAlarm);
  EXPECT_FALSE(controller_.Bit(345));
  EXPECT_EQ(Screen(), 30);
}

TEST_F(MachineProgramTest, PassiveModeOnlyStoresTheCode) {
  controller_.SetPassive(true);
  Post(c::kCmdManual);
  controller_.Advance(100);
  EXPECT_EQ(Screen(), 11);
  EXPECT_EQ(controller_.Register(c::kRegCommand), c::kCmdManual);
  controller_.SetPassive(false);
  // The register already holds this code, and writing it again still acts, so it is the write that
  // counts and not a change of value.
  Post(c::kCmdManual);
  EXPECT_EQ(Screen(), 30);
}

// The seams: an extension sees the commands first and the scans; a runner
// runs while the state is 3.
class RecordingExtension : public MachineExtension, public ProgramRunner {
 public:
  // Records every code but claims only the start command. For the others it returns false, which
  // leaves reset and stop to the program's own handling.
  bool OnCommand(MachineProgram&, std::uint16_t code) override {
    commands.push_back(code);
    return code == c::kCmdStart;
  }
  void OnScan(MachineProgram&, std::uint32_t) override { ++scans; }
  // Asked while a reset is running; as long as it says false, the state stays 2 however much time
  // passes.
  bool ResetMayProceed(MachineProgram&) override { return resetMay; }
  void AfterReset(MachineProgram&) override { ++resets; }
  void RunScan(MachineProgram&, std::uint32_t) override { ++runScans; }
  void Stop(MachineProgram&) override { ++stops; }

  std::vector<int> commands;
  int scans = 0, resets = 0, runScans = 0, stops = 0;
  bool resetMay = false;
};

TEST_F(MachineProgramTest, ExtensionAndRunnerSeams) {
  RecordingExtension ext;
  controller_.WithMachine([&ext](MachineProgram& m) {
    m.SetExtension(&ext);
    m.SetRunner(&ext);
    return 0;
  });
  Post(c::kCmdReset);
  // Twice the normal reset time, 200 scans, to show that the extension and not the timer is
  // holding the reset.
  controller_.Advance(2000);
  EXPECT_EQ(State(), 2);  // held by the reset conditions
  ext.resetMay = true;
  controller_.Advance(1000);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(ext.resets, 1);
  SetState(3);
  controller_.Advance(50);
  // The runner runs once per scan in state 3, so 50 ms give 5 runs; the scans before, in states 2
  // and 1, add none.
  EXPECT_EQ(ext.runScans, 5);
  Post(c::kCmdStop);
  EXPECT_EQ(ext.stops, 1);
  EXPECT_EQ(ext.commands, (std::vector<int>{1, 4}));
  // OnScan is called in every state: 200 scans while held, 100 until the reset is over and 5 in
  // state 3.
  EXPECT_EQ(ext.scans, 305);
  // ext is a local object and is destroyed before the fixture's controller, so both pointers are
  // taken back while it still exists.
  controller_.WithMachine([](MachineProgram& m) {
    m.SetExtension(nullptr);
    m.SetRunner(nullptr);
    return 0;
  });
}

}  // namespace
}  // namespace tolmek::sim
