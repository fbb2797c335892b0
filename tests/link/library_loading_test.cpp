// Loading real shared libraries: libtolmek-client with MC_, and libraries
// built in the tests from the same source with the prefix QX_, complete or
// lacking calls. Each reaches the in-process virtual controller's endpoints
// over TCP or a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "link/contract.h"
#include "link/loaded_library.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"
#include "tests/support/temp_dir.h"

namespace tolmek::link {
namespace {

std::unique_ptr<LoadedClientLibrary> Load(const std::string& path, const std::string& prefix, std::string* error) {
  return LoadedClientLibrary::Load(path, prefix, error);
}

// The virtual controller with a TCP endpoint and a serial line as COM 3.
class Controller {
 public:
  // Both ways in lead to one controller, so a value written over the serial line can be read back
  // over TCP. The file name com3 and the pattern com%d must agree, since MC_OpenCom(3) finds the
  // device through them.
  Controller() {
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    options.ptyPath = dir_.File("com3");
    std::string error;
    EXPECT_EQ(endpoints_.Start(options, &error), kOk) << error;
    ::setenv("TOLMEK_COM_PATTERN", dir_.File("com%d").c_str(), 1);
  }
  ~Controller() {
    endpoints_.Stop();
    ::unsetenv("TOLMEK_COM_PATTERN");
  }
  // The system picks the port at Start, so tests take the address from here instead of a constant.
  std::string address() const { return endpoints_.ListenAddress(); }
  sim::VirtualController& controller() { return controller_; }

 private:
  // The order counts: the endpoints are built last from the other two and destroyed first, while
  // the controller they serve and the directory with the pseudo-terminal still exist.
  tolmek::testing::TempDir dir_;
  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
  sim::Endpoints endpoints_{controller_};
};

// Asks for register 450 as text. A failure comes back as "status" and its number, so a comparison
// with the expected text that fails also says why.
std::string ScreenCode(ClientLibrary& library, ControllerHandle h) {
  char reply[contract::kReplyBufferSize];
  const Status status = library.MC_Execute(h, "?modbus_reg(450)", contract::kTextTimeoutMs, reply, sizeof reply);
  return status == kOk ? std::string(reply) : "status " + std::to_string(status);
}

TEST(LibraryLoading, OursLoadsWithMCAndReachesTheController) {
  Controller sim;
  std::string error;
  auto library = Load(TOLMEK_CLIENT_LIBRARY, "MC_", &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_TRUE(library->OffersProbe());
  EXPECT_TRUE(library->OffersSearch());
  ControllerHandle h = nullptr;
  ASSERT_EQ(library->MC_OpenEth(sim.address().c_str(), &h), kOk);
  // No test in this program part sets register 450, so 11 is what the virtual controller starts
  // with.
  EXPECT_EQ(ScreenCode(*library, h), "11");
  EXPECT_EQ(library->MC_Close(h), kOk);
}

// The same source with QX_: every call named QX_*, and the library over
// TCP and over the serial line.
TEST(LibraryLoading, AQXLibraryLinksOverTcpAndSerial) {
  Controller sim;
  std::string error;
  auto library = Load(TOLMEK_QX_LIBRARY, "QX_", &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(library->prefix(), "QX_");
  ControllerHandle tcp = nullptr;
  // The methods keep their MC_ names whatever the prefix of the library; only the names looked up
  // in the shared library change.
  ASSERT_EQ(library->MC_OpenEth(sim.address().c_str(), &tcp), kOk);
  // Set before the port is opened, as these are the defaults for opening one.
  ASSERT_EQ(library->MC_SetComDefaultBaud(contract::kSerialBaud, contract::kSerialDataBits, contract::kSerialParity,
                                          contract::kSerialStopBits),
            kOk);
  ControllerHandle serial = nullptr;
  ASSERT_EQ(library->MC_OpenCom(3, &serial), kOk);
  EXPECT_EQ(ScreenCode(*library, tcp), "11");
  const std::uint16_t word = 4321;
  // Written over the serial line and read over TCP, so the check needs both links to work and to
  // end at the same controller.
  EXPECT_EQ(library->MC_SetRegisters(serial, 700, 1, &word), kOk);
  std::uint16_t back = 0;
  EXPECT_EQ(library->MC_GetRegisters(tcp, 700, 1, &back), kOk);
  EXPECT_EQ(back, 4321);
  EXPECT_EQ(library->MC_Close(serial), kOk);
  EXPECT_EQ(library->MC_Close(tcp), kOk);
}

// Two libraries at once keep their own state (RTLD_LOCAL): a handle of one
// is nothing to the other.
TEST(LibraryLoading, TwoLibrariesLoadedAtOnceStayApart) {
  Controller sim;
  std::string error;
  auto ours = Load(TOLMEK_CLIENT_LIBRARY, "MC_", &error);
  auto qx = Load(TOLMEK_QX_LIBRARY, "QX_", &error);
  ASSERT_NE(ours, nullptr);
  ASSERT_NE(qx, nullptr);
  ControllerHandle a = nullptr;
  ControllerHandle b = nullptr;
  ASSERT_EQ(ours->MC_OpenEth(sim.address().c_str(), &a), kOk);
  ASSERT_EQ(qx->MC_OpenEth(sim.address().c_str(), &b), kOk);
  EXPECT_EQ(ScreenCode(*ours, a), "11");
  EXPECT_EQ(ScreenCode(*qx, b), "11");
  EXPECT_EQ(ours->MC_Close(a), kOk);
  // Asked again after the other library closed its link: had the two shared their state, that
  // close could have taken this link down too.
  EXPECT_EQ(ScreenCode(*qx, b), "11");
}

// One load that must fail and the text it must give. The WrongPrefix case shows which calls are
// required, as its message lists all that are missing in one go; ProbeCom, SearchEth and
// SetBitsWithin are not in that list.
struct RefusalCase {
  const char* name;
  std::string path;
  const char* prefix;
  std::string message;
  bool startOnly;  // the message starts so; the loader's own reason follows
};

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, WithTheMessage) {
  const RefusalCase& c = GetParam();
  std::string error;
  EXPECT_EQ(Load(c.path, c.prefix, &error), nullptr);
  if (c.startOnly) {
    EXPECT_EQ(error.substr(0, c.message.size()), c.message);
    // Strictly longer, so that a message which stops before the loader's reason fails.
    EXPECT_GT(error.size(), c.message.size());
  } else {
    EXPECT_EQ(error, c.message);
  }
}

// The message expected for this path is compared whole, including the wording of the system's
// dynamic loader, so the case is tied to a platform that words it the same way.
const std::string kNotThere = "/nonexistent/libqx.so";
// A path to a text file, so that loading fails on the content and not on the path. The reason is
// left to the loader, hence startOnly in its case.
const std::string kNotALibrary = std::string(TOLMEK_SOURCE_DIR) + "/README.md";

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(
        RefusalCase{"LacksFlashWriteFloats", TOLMEK_QX_WITHOUT_FLASH_WRITE, "QX_",
                    std::string("client library ") + TOLMEK_QX_WITHOUT_FLASH_WRITE + " lacks QX_FlashWriteFloats", false},
        RefusalCase{"WrongPrefix", TOLMEK_QX_LIBRARY, "MC_",
                    std::string("client library ") + TOLMEK_QX_LIBRARY +
                        " lacks MC_SetComDefaultBaud, MC_OpenCom, MC_OpenEth, MC_Close, MC_Execute, MC_ExecuteNoAck, "
                        "MC_GetRegisters, MC_SetRegisters, MC_GetBits, MC_SetBits, MC_FlashReadFloats, "
                        "MC_FlashWriteFloats, MC_GetOutput, MC_SetOutput",
                    false},
        RefusalCase{"PathDoesNotExist", kNotThere, "QX_",
                    "client library " + kNotThere + " does not load: " + kNotThere +
                        ": cannot open shared object file: No such file or directory",
                    false},
        RefusalCase{"NotALibrary", kNotALibrary, "QX_", "client library " + kNotALibrary + " does not load: " + kNotALibrary, true},
        RefusalCase{"NoPath", "", "QX_", "no client library named", false},
        RefusalCase{"PrefixNoCName", TOLMEK_QX_LIBRARY, "QX-", "client library prefix \"QX-\" cannot start a C name", false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Without ProbeCom the probe opens the port and reads register 450; without
// SearchEth the search says so and finds nothing.
TEST(LibraryLoading, WithoutProbeAndSearchTheLoaderStandsIn) {
  Controller sim;
  std::string error;
  auto library = Load(TOLMEK_QX_WITHOUT_PROBE_SEARCH, "QX_", &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_FALSE(library->OffersProbe());
  EXPECT_FALSE(library->OffersSearch());
  ASSERT_EQ(library->MC_SetComDefaultBaud(contract::kSerialBaud, contract::kSerialDataBits, contract::kSerialParity,
                                          contract::kSerialStopBits),
            kOk);
  // Cleared so that the calls inspected below come from the probe.
  sim.controller().ClearCalls();
  ControllerHandle h = nullptr;
  ASSERT_EQ(library->MC_ProbeCom(3, 1500, &h), kOk);
  ASSERT_NE(h, nullptr);
  ASSERT_FALSE(sim.controller().Calls().empty());
  EXPECT_EQ(sim.controller().Calls().back().command, "?modbus_reg(450)");
  EXPECT_EQ(ScreenCode(*library, h), "11");
  EXPECT_EQ(library->MC_Close(h), kOk);
  // Nobody on COM 4: no device, no link.
  h = nullptr;
  // Port 4 becomes com4 in the temporary directory, where only com3 was made. A failed probe must
  // leave the handle null, so that a caller does not take it for a link.
  EXPECT_NE(library->MC_ProbeCom(4, 300, &h), kOk);
  EXPECT_EQ(h, nullptr);

  // Filled beforehand to show that the search empties the buffer even when the library does not
  // offer it; otherwise a caller could read old text as a controller found.
  char found[64] = "stale";
  EXPECT_EQ(library->MC_SearchEth(found, sizeof found, 100), ERR_NOT_OFFERED);
  EXPECT_STREQ(found, "");
}

}  // namespace
}  // namespace tolmek::link
