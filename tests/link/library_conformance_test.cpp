// One contract for every client library: the same calls give the same
// answers from the in-process library, from the wire client over TCP and
// over a serial line (with packed payloads and without), and from
// libtolmek-client loaded as a shared library over both, each with the
// virtual controller behind it. A widget
// test run against the in-process library therefore cannot pass on an
// answer the real link would not give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/call_checks.h"
#include "link/client_library.h"
#include "link/loaded_library.h"
#include "link/wire_client.h"
#include "sim/endpoints/endpoints.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/temp_dir.h"

namespace tolmek::link {
namespace {

namespace fs = std::filesystem;

// One library with a virtual controller behind it.
class Rig {
 public:
  // The factories in kRigs hand out rigs as unique_ptr<Rig>, so destruction goes through this
  // base. Without a virtual destructor the derived ones, which stop the endpoints and unset the
  // environment variables, would not run.
  virtual ~Rig() = default;
  virtual ClientLibrary& library() = 0;
  // Opens one more link to the controller.
  virtual Status Open(ControllerHandle* handle) = 0;
  // Makes the controller search find exactly one controller; returns the
  // word the search then delivers for it.
  virtual std::string PrepareSearch() = 0;
  sim::VirtualController& controller() { return controller_; }

 protected:
  // A base member is built before the members of the derived rigs and destroyed after them. The
  // libraries and endpoints constructed from controller_ in those rigs therefore never outlive it;
  // moving it into a derived class would make its place in the member order matter.
  sim::VirtualController controller_{sim::ControllerOptions{6, false, 0}};
};

// No endpoints and no transport here: the library is constructed directly on the controller, so
// Open has nothing to start first and the address only has to be well formed.
class InProcessRig final : public Rig {
 public:
  ClientLibrary& library() override { return library_; }
  Status Open(ControllerHandle* handle) override { return library_.MC_OpenEth("127.0.0.1", handle); }
  std::string PrepareSearch() override {
    // The word is planted in the library before the test searches, and the same literal goes back
    // to the test as the word to expect.
    library_.SetSearchResult("127.0.0.1");
    return "127.0.0.1";
  }

 private:
  sim::InProcessLibrary library_{controller_};
};

// The wire client of this build, or libtolmek-client loaded as a shared
// library (the wire client behind the C interface).
class LibraryUnderTest {
 public:
  // The features offered reach only the wire client of this build; with loaded set they are
  // ignored. A constructor cannot use ASSERT, so a failed load is recorded with EXPECT and leaves
  // loaded_ null, after which get() falls back to wire_ and the test, already failed, does not
  // dereference null.
  LibraryUnderTest(bool loaded, std::uint32_t features) {
    if (!loaded) {
      wire_.SetOfferedFeatures(features);
      return;
    }
    std::string error;
    loaded_ = LoadedClientLibrary::Load(TOLMEK_CLIENT_LIBRARY, kDefaultCallPrefix, &error);
    EXPECT_NE(loaded_, nullptr) << error;
  }
  // The two arms are different classes, and the conditional needs one type. Casting the first to
  // ClientLibrary& lets the second convert to its base, and the result stays a reference to the
  // member, not a copy.
  ClientLibrary& get() { return loaded_ ? static_cast<ClientLibrary&>(*loaded_) : wire_; }

 private:
  WireClientLibrary wire_;
  std::unique_ptr<LoadedClientLibrary> loaded_;
};

// The controller is reached through a listening socket on the loopback interface. The constructor
// starts the endpoints, and Open and PrepareSearch both ask them for the address actually in use.
class WireTcpRig final : public Rig {
 public:
  explicit WireTcpRig(std::uint32_t features = wire::kFeaturesSpoken, bool loaded = false)
      : library_(loaded, features) {
    sim::EndpointOptions options;
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide. The real port is known only after Start, which is why the address is asked of
    // ListenAddress and not kept from here.
    options.listen = "127.0.0.1:0";
    std::string error;
    // The status is kept because a constructor cannot return it. Open hands it on, so the ASSERT
    // on Open ends a test whose endpoints never started, before any call is made on a null handle.
    started_ = endpoints_.Start(options, &error);
    EXPECT_EQ(started_, kOk) << error;
  }
  // The environment belongs to the whole process, so a search target left behind here would still
  // be set for whichever test runs next.
  ~WireTcpRig() override {
    endpoints_.Stop();
    ::unsetenv("TOLMEK_SEARCH_TARGETS");
  }
  ClientLibrary& library() override { return library_.get(); }
  Status Open(ControllerHandle* handle) override {
    if (started_ != kOk) return started_;
    return library_.get().MC_OpenEth(endpoints_.ListenAddress().c_str(), handle);
  }
  std::string PrepareSearch() override {
    ::setenv("TOLMEK_SEARCH_TARGETS", endpoints_.ListenAddress().c_str(), 1);
    // The word to expect contains the port, since the address is the one the endpoints listen on.
    return endpoints_.ListenAddress();
  }

 private:
  sim::Endpoints endpoints_{controller_};
  LibraryUnderTest library_;
  Status started_ = kOk;
};

// The serial line is a pseudo-terminal in a temporary directory of the rig's own. The library
// finds it through the TOLMEK_COM_PATTERN variable, which the constructor sets before a test can
// open the port.
class WireSerialRig final : public Rig {
 public:
  explicit WireSerialRig(std::uint32_t features = wire::kFeaturesSpoken, bool loaded = false)
      : library_(loaded, features) {
    sim::EndpointOptions options;
    // The file name has to agree with the pattern set below and with the port number in Open: 3
    // put into com%d gives com3. Change one of the three and MC_OpenCom finds no device.
    options.ptyPath = dir_.File("com3");
    std::string error;
    started_ = endpoints_.Start(options, &error);
    EXPECT_EQ(started_, kOk) << error;
    ::setenv("TOLMEK_COM_PATTERN", dir_.File("com%d").c_str(), 1);
  }
  ~WireSerialRig() override {
    endpoints_.Stop();
    ::unsetenv("TOLMEK_COM_PATTERN");
  }
  ClientLibrary& library() override { return library_.get(); }
  Status Open(ControllerHandle* handle) override {
    if (started_ != kOk) return started_;
    return library_.get().MC_OpenCom(3, handle);
  }
  // Must run before the search, as it starts the second endpoints and names them as target. They
  // serve the same controller_ as the serial line, and they are made only here because the other
  // tests need no TCP side.
  std::string PrepareSearch() override {
    // The search looks for TCP controllers only; this one has a TCP side
    // too for the purpose.
    tcp_ = std::make_unique<sim::Endpoints>(controller_);
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    std::string error;
    EXPECT_EQ(tcp_->Start(options, &error), kOk) << error;
    ::setenv("TOLMEK_SEARCH_TARGETS", tcp_->ListenAddress().c_str(), 1);
    return tcp_->ListenAddress();
  }

 private:
  // Members are destroyed in reverse order, so the directory goes last, after the endpoints whose
  // pseudo-terminal path lies in it.
  tolmek::testing::TempDir dir_;
  sim::Endpoints endpoints_{controller_};
  // Null until PrepareSearch has run. Held by the rig so that the listener is still there when the
  // test searches, after PrepareSearch has returned.
  std::unique_ptr<sim::Endpoints> tcp_;
  LibraryUnderTest library_;
  Status started_ = kOk;
};

// Holds a way to make a rig, not a rig: the table lives as long as the program, while each test
// needs a fresh controller with no registers, flash blocks or faults left from another test.
struct RigKind {
  const char* name;
  std::function<std::unique_ptr<Rig>()> make;
};

// Both suites below take their rigs from this table, so one more entry runs every contract test
// and every argument case against it. The names become part of the test names and must be unique
// and made of letters, digits or underscores, as GoogleTest demands.
const RigKind kRigs[] = {
    {"InProcess", [] { return std::make_unique<InProcessRig>(); }},
    {"WireTcp", [] { return std::make_unique<WireTcpRig>(); }},
    {"WireSerial", [] { return std::make_unique<WireSerialRig>(); }},
    // The wire client as it speaks to a controller without packed payloads.
    {"WireTcpPlain", [] { return std::make_unique<WireTcpRig>(0); }},
    {"WireSerialPlain", [] { return std::make_unique<WireSerialRig>(0); }},
    // libtolmek-client through the loader.
    {"LoadedTcp", [] { return std::make_unique<WireTcpRig>(wire::kFeaturesSpoken, true); }},
    {"LoadedSerial", [] { return std::make_unique<WireSerialRig>(wire::kFeaturesSpoken, true); }},
};

std::string RigName(const ::testing::TestParamInfo<RigKind>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, which for a std::function say nothing and can differ from
// run to run.
void PrintTo(const RigKind& kind, std::ostream* os) { *os << kind.name; }

// Each test gets its own rig with one open link in handle and an empty call log. A test that
// closes handle itself must set it to null, or TearDown closes it again.
class LibraryContract : public ::testing::TestWithParam<RigKind> {
 protected:
  void SetUp() override {
    rig = GetParam().make();
    ASSERT_EQ(rig->Open(&handle), kOk);
    ASSERT_NE(handle, nullptr);
    // Cleared after Open, so that whatever the opening made the controller record does not count.
    // Tests which expect an empty log rely on this.
    rig->controller().ClearCalls();
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and then handle may still be null.
    if (handle != nullptr) lib().MC_Close(handle);
  }
  ClientLibrary& lib() { return rig->library(); }
  sim::VirtualController& controller() { return rig->controller(); }

  std::unique_ptr<Rig> rig;
  ControllerHandle handle = nullptr;
};

// ---- Arguments: one table, every library ----

struct ArgumentCase {
  const char* name;
  Status expected;
  // Gets the library and a link that is open. The cases for opening, probing, searching and line
  // settings leave the handle unnamed, as those calls take none from the caller.
  std::function<Status(ClientLibrary&, ControllerHandle)> call;
};

// Scratch targets at namespace scope, so that the lambdas in the table can name them without a
// capture. Where a case tests one bad argument, these supply the others in valid form, so that the
// status can come only from the argument under test.
std::uint16_t gWords[8];
std::uint8_t gBits[8];
float gFloats[8];
std::uint32_t gCount;
char gText[16];
ControllerHandle gHandle;

// The table is a static inside a function and so is built on the first call. The suite needs its
// size for the range of indices and the name function needs its entries, and neither then depends
// on the order in which namespace objects are initialised.
const std::vector<ArgumentCase>& ArgumentCases() {
  // One byte over the limit, not far over it, so that a check written with >= or > in the wrong
  // place shows. The other oversized cases also go exactly one past their limits.
  static const std::string tooLongCommand(checks::kMaxCommandBytes + 1, 'x');
  static std::vector<std::uint16_t> manyWords(checks::kMaxReadRegisters + 1);
  // The case passes kMaxWriteBits + 1 bits. The division rounds down, so one more byte is needed
  // to hold them and the second is spare: for a limit of 16, 17 bits take 3 bytes and 16 / 8 + 2
  // gives 4.
  static std::vector<std::uint8_t> manyBits(checks::kMaxWriteBits / 8 + 2);
  static std::vector<float> manyFloats(checks::kMaxFlashFloats + 1);
  static const std::vector<ArgumentCase> cases = {
      {"ExecuteNullCommand", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, nullptr, 100, gText, sizeof gText); }},
      {"ExecuteNullReply", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, "?modbus_reg(450)", 100, nullptr, 8); }},
      {"ExecuteZeroReplySize", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, "?modbus_reg(450)", 100, gText, 0); }},
      {"ExecuteCommandLargerThanAFrame", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) {
         return l.MC_Execute(h, tooLongCommand.c_str(), 100, gText, sizeof gText);
       }},
      {"NoAckNullCommand", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_ExecuteNoAck(h, nullptr, 100); }},
      {"NoAckCommandLargerThanAFrame", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_ExecuteNoAck(h, tooLongCommand.c_str(), 100); }},
      {"GetRegistersCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_GetRegisters(h, 0, 0, gWords); }},
      {"GetRegistersNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_GetRegisters(h, 0, 1, nullptr); }},
      {"GetRegistersMoreThanAFrame", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) {
         return l.MC_GetRegisters(h, 0, checks::kMaxReadRegisters + 1, manyWords.data());
       }},
      {"SetRegistersCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetRegisters(h, 0, 0, gWords); }},
      {"SetRegistersNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetRegisters(h, 0, 1, nullptr); }},
      {"SetRegistersMoreThanAFrame", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) {
         return l.MC_SetRegisters(h, 0, checks::kMaxWriteRegisters + 1, manyWords.data());
       }},
      {"GetBitsCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_GetBits(h, 0, 0, gBits); }},
      {"GetBitsNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_GetBits(h, 0, 1, nullptr); }},
      {"SetBitsCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetBits(h, 0, 0, gBits); }},
      {"SetBitsNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetBits(h, 0, 1, nullptr); }},
      {"SetBitsMoreThanAFrame", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) {
         return l.MC_SetBits(h, 0, static_cast<std::uint32_t>(checks::kMaxWriteBits + 1), manyBits.data());
       }},
      {"SetBitsWithinCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetBitsWithin(h, 0, 0, gBits, 200); }},
      {"SetBitsWithinNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_SetBitsWithin(h, 0, 1, nullptr, 200); }},
      {"FlashReadMaximumZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 1, 0, gFloats, &gCount); }},
      {"FlashReadNullFloats", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 1, 4, nullptr, &gCount); }},
      {"FlashReadNullCount", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 1, 4, gFloats, nullptr); }},
      {"FlashWriteCountZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_FlashWriteFloats(h, 1, 0, gFloats); }},
      {"FlashWriteNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_FlashWriteFloats(h, 1, 4, nullptr); }},
      {"FlashWriteMoreThanABlock", ERR_FRAME_TOO_LARGE,
       [](ClientLibrary& l, ControllerHandle h) {
         return l.MC_FlashWriteFloats(h, 1, checks::kMaxFlashFloats + 1, manyFloats.data());
       }},
      {"GetOutputNull", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle h) { return l.MC_GetOutput(h, 0, nullptr); }},
      {"OpenEthNullHandle", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth("127.0.0.1", nullptr); }},
      {"OpenEthNullAddress", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth(nullptr, &gHandle); }},
      {"OpenEthNoAddress", ERR_BAD_ADDRESS,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth("localhost", &gHandle); }},
      {"OpenEthPortZero", ERR_BAD_ADDRESS,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth("127.0.0.1:0", &gHandle); }},
      {"OpenEthPortTooLarge", ERR_BAD_ADDRESS,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth("127.0.0.1:65536", &gHandle); }},
      {"OpenEthBlankBefore", ERR_BAD_ADDRESS,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenEth(" 127.0.0.1", &gHandle); }},
      {"OpenComPortZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenCom(0, &gHandle); }},
      {"OpenComNullHandle", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_OpenCom(1, nullptr); }},
      {"ProbeComPortZero", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_ProbeCom(0, 100, &gHandle); }},
      {"ProbeComNullHandle", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_ProbeCom(1, 100, nullptr); }},
      {"SearchNullBuffer", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SearchEth(nullptr, 10, 10); }},
      {"SearchZeroSize", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SearchEth(gText, 0, 10); }},
      {"BaudNoLineSpeed", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SetComDefaultBaud(12345, 8, 0, 0); }},
      {"BaudNineDataBits", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SetComDefaultBaud(38400, 9, 0, 0); }},
      {"BaudParityFive", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SetComDefaultBaud(38400, 8, 5, 0); }},
      {"BaudOneAndAHalfStopBits", ERR_BAD_ARGUMENT,
       [](ClientLibrary& l, ControllerHandle) { return l.MC_SetComDefaultBaud(38400, 8, 0, 1); }},
  };
  return cases;
}

// The parameter is a rig and an index into ArgumentCases(), not the case itself, so that Combine
// can pair every rig with a plain range of numbers.
class LibraryArguments : public ::testing::TestWithParam<std::tuple<RigKind, std::size_t>> {};

// Each case runs on a fresh rig: open, clear the log, make the bad call, then check the status,
// that the log is still empty, and that an ordinary read on the same link works.
TEST_P(LibraryArguments, AreRefusedBeforeTheControllerSeesThem) {
  const auto& [kind, index] = GetParam();
  const ArgumentCase& c = ArgumentCases()[index];
  std::unique_ptr<Rig> rig = kind.make();
  ControllerHandle handle = nullptr;
  ASSERT_EQ(rig->Open(&handle), kOk);
  rig->controller().ClearCalls();
  gHandle = reinterpret_cast<ControllerHandle>(std::uintptr_t{0x77});
  EXPECT_EQ(c.call(rig->library(), handle), c.expected);
  // The text after << is evaluated only when the expectation fails, that is when the log has an
  // entry. On success front() is not called on the empty list.
  EXPECT_TRUE(rig->controller().Calls().empty()) << CallKindName(rig->controller().Calls().front().kind);
  // The link is as good as before.
  std::uint16_t word = 0;
  EXPECT_EQ(rig->library().MC_GetRegisters(handle, 450, 1, &word), kOk);
  // This fixture has no TearDown of its own, so the test closes its link itself.
  rig->library().MC_Close(handle);
}

// Joins both names, as in WireTcp_GetBitsNull, so that a failure tells the library and the
// argument at once. The case names must therefore stay unique within the table.
std::string ArgumentCaseName(const ::testing::TestParamInfo<std::tuple<RigKind, std::size_t>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + ArgumentCases()[std::get<1>(info.param)].name;
}

// The range excludes its upper end, so the indices run from 0 to size() - 1. Seven rigs with 42
// cases make 294 tests.
INSTANTIATE_TEST_SUITE_P(EveryLibrary, LibraryArguments,
                         ::testing::Combine(::testing::ValuesIn(kRigs),
                                            ::testing::Range<std::size_t>(0, ArgumentCases().size())),
                         ArgumentCaseName);

// ---- Calls that reach the controller ----

TEST_P(LibraryContract, ReplyTextIsCutToTheBufferAndSaysSo) {
  // The value has five digits, which fixes the three buffers below: four bytes hold three digits
  // and the terminator, six hold all of it, and one holds the terminator alone.
  controller().SetRegister(450, 12345);
  char small[4];
  EXPECT_EQ(lib().MC_Execute(handle, "?modbus_reg(450)", 1000, small, sizeof small), ERR_REPLY_TOO_LONG);
  EXPECT_STREQ(small, "123");
  char exact[6];
  EXPECT_EQ(lib().MC_Execute(handle, "?modbus_reg(450)", 1000, exact, sizeof exact), kOk);
  EXPECT_STREQ(exact, "12345");
  // Preset to something other than zero, so that the check below proves the terminator was written
  // even where no digit fits.
  char one[1] = {'x'};
  EXPECT_EQ(lib().MC_Execute(handle, "?modbus_reg(450)", 1000, one, sizeof one), ERR_REPLY_TOO_LONG);
  EXPECT_EQ(one[0], '\0');
}

TEST_P(LibraryContract, RefusedTextGivesItsStatusAndAnEmptyReply) {
  // Old text in the buffer shows that a refusal clears the reply; a caller that ignores the status
  // must not read the answer of an earlier command.
  char reply[32] = "old text";
  EXPECT_EQ(lib().MC_Execute(handle, "no such thing", 1000, reply, sizeof reply), ERR_COMMAND);
  EXPECT_STREQ(reply, "");
  // Without a reply the refusal never comes back.
  EXPECT_EQ(lib().MC_ExecuteNoAck(handle, "no such thing", 1000), kOk);
  // A text sent without reply is served before the next call.
  EXPECT_EQ(lib().MC_ExecuteNoAck(handle, "modbus_reg(300) = 7", 1000), kOk);
  std::uint16_t word = 0;
  EXPECT_EQ(lib().MC_GetRegisters(handle, 300, 1, &word), kOk);
  EXPECT_EQ(word, 7);
}

TEST_P(LibraryContract, RegistersRoundTripAndStopAtTheEndOfMemory) {
  // 0xFFFF and 0x8000 have the top bit set and 1 is not the same with its bytes swapped, so sign
  // extension or a wrong byte order on the way would show.
  const std::uint16_t words[3] = {1, 0xFFFF, 0x8000};
  EXPECT_EQ(lib().MC_SetRegisters(handle, 65533, 3, words), kOk);
  std::uint16_t back[3] = {};
  EXPECT_EQ(lib().MC_GetRegisters(handle, 65533, 3, back), kOk);
  EXPECT_EQ(std::vector<std::uint16_t>(back, back + 3), std::vector<std::uint16_t>(words, words + 3));
  // 65533 + 3 is 65536, just the end of memory, and passes above; 65534 + 3 is one past it and the
  // whole write is refused.
  EXPECT_EQ(lib().MC_SetRegisters(handle, 65534, 3, words), ERR_RANGE);
  // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which a check on the bare sum would let through.
  // The expected range error pins down that the check survives the wrap.
  EXPECT_EQ(lib().MC_GetRegisters(handle, 0xFFFFFFFFu, 2, back), ERR_RANGE);
}

TEST_P(LibraryContract, BitsBeyondTheCountReadAsZero) {
  // Nine bits fill the first byte and the lowest bit of the second: bit 300 is the lowest bit of
  // bits[0], bit 308 the lowest of bits[1].
  const std::uint8_t bits[2] = {0b10100101, 0b1};
  EXPECT_EQ(lib().MC_SetBits(handle, 300, 9, bits), kOk);
  std::uint8_t back[2] = {0xFF, 0xFF};
  EXPECT_EQ(lib().MC_GetBits(handle, 300, 9, back), kOk);
  EXPECT_EQ(back[0], 0b10100101);
  EXPECT_EQ(back[1], 0b1);
  // All ones beforehand, so the five bits beyond the count have to be cleared by the call. The low
  // three bits of 10100101 are 101.
  std::uint8_t three = 0xFF;
  EXPECT_EQ(lib().MC_GetBits(handle, 300, 3, &three), kOk);
  EXPECT_EQ(three, 0b101);
  std::uint8_t untouched = 0x5A;
  // 65530 + 7 is 65537, one past the end. A failed read must leave the caller's buffer as it was,
  // which the preset 0x5A shows.
  EXPECT_EQ(lib().MC_GetBits(handle, 65530, 7, &untouched), ERR_RANGE);
  EXPECT_EQ(untouched, 0x5A);
}

// The write with its own wait writes what MC_SetBits writes.
TEST_P(LibraryContract, BitsWrittenWithAWaitOfTheirOwnArriveAsAPlainWriteDoes) {
  // Ten bits, the last two from the second byte: bit 312 is 0 and bit 313 is 1, so a swap of the
  // two would show.
  const std::uint8_t bits[2] = {0b01011010, 0b10};
  EXPECT_EQ(lib().MC_SetBitsWithin(handle, 304, 10, bits, 200), kOk);
  std::uint8_t back[2] = {0, 0};
  EXPECT_EQ(lib().MC_GetBits(handle, 304, 10, back), kOk);
  EXPECT_EQ(back[0], bits[0]);
  EXPECT_EQ(back[1], bits[1]);
  EXPECT_EQ(lib().MC_SetBitsWithin(handle, 65530, 7, bits, 200), ERR_RANGE);
}

TEST_P(LibraryContract, FlashReadDeliversWithStatus0And20030AndNothingOnFailure) {
  std::vector<float> block(40);
  // The values all end in .5, so none equals the -1.0 that marks untouched floats in the buffer
  // below.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) - 3.5f;
  ASSERT_EQ(lib().MC_FlashWriteFloats(handle, 7, 40, block.data()), kOk);

  std::vector<float> back(checks::kMaxFlashFloats, -1.0f);
  std::uint32_t count = 99;
  // 40 floats are stored and 12 asked for. The status says that there is more, yet the 12 are
  // delivered: back[11] is the last one written and back[12] keeps its mark.
  EXPECT_EQ(lib().MC_FlashReadFloats(handle, 7, 12, back.data(), &count), ERR_FLASH_MORE);
  EXPECT_EQ(count, 12u);
  EXPECT_EQ(back[11], block[11]);
  EXPECT_EQ(back[12], -1.0f);
  // A maximum above one block asks for one block.
  EXPECT_EQ(lib().MC_FlashReadFloats(handle, 7, 0xFFFFFFFFu, back.data(), &count), kOk);
  EXPECT_EQ(count, 40u);
  EXPECT_EQ(std::vector<float>(back.begin(), back.begin() + 40), block);
  // Never written: nothing, status 0.
  EXPECT_EQ(lib().MC_FlashReadFloats(handle, 9, 12, back.data(), &count), kOk);
  EXPECT_EQ(count, 0u);
  // Set again because the read before left 0; only then does the 0 below prove that a failed read
  // writes the count as well.
  count = 99;
  EXPECT_EQ(lib().MC_FlashReadFloats(handle, 256, 12, back.data(), &count), ERR_RANGE);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(lib().MC_FlashWriteFloats(handle, 256, 4, block.data()), ERR_RANGE);
}

// A batch of reads answers every entry as the single read would, whatever
// the others answer: more than asked, never written, out of range, refused
// by its checks, and a whole block after them.
TEST_P(LibraryContract, FlashReadBatchAnswersEachEntryAsTheSingleReadDoes) {
  std::vector<float> block(40);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(i) * 0.25f - 3.0f;
  ASSERT_EQ(lib().MC_FlashWriteFloats(handle, 7, 40, block.data()), kOk);
  std::vector<float> whole(checks::kMaxFlashFloats);
  // The pattern repeats every 977 floats, so a piece of the block that arrives shifted or twice
  // does not match, unless it is off by a multiple of 977.
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<float>(i % 977) / 7.0f;
  ASSERT_EQ(lib().MC_FlashWriteFloats(handle, 12, checks::kMaxFlashFloats, whole.data()), kOk);

  // What one entry asks for and the status and count that the single read would give for it.
  struct Expected {
    std::uint32_t block;
    std::uint32_t maxFloats;
    Status status;
    std::uint32_t count;
  };
  // Block 7 holds 40 floats: a maximum of 12 is cut short, one of 100 gets all 40. Block 9 was
  // never written and block 256 is out of range. The refused entries stand in the middle, so good
  // ones must still be answered after them.
  const Expected expected[] = {
      {7, 12, ERR_FLASH_MORE, 12}, {9, 12, kOk, 0},   {256, 12, ERR_RANGE, 0},
      {7, 0, ERR_BAD_ARGUMENT, 0}, {7, 100, kOk, 40}, {12, checks::kMaxFlashFloats, kOk, checks::kMaxFlashFloats},
  };
  // More entries than a pipeline holds, so that the window moves on.
  std::vector<FlashReadEntry> entries;
  std::vector<std::vector<float>> buffers;
  for (int round = 0; round < 3; ++round) {
    for (const Expected& e : expected) {
      buffers.emplace_back(checks::kMaxFlashFloats, -1.0f);
      // The count of 99 and the status of -1 are marks: each entry must have both overwritten,
      // including those that deliver nothing.
      entries.push_back(FlashReadEntry{e.block, e.maxFloats, nullptr, 99, -1});
    }
  }
  // The pointers are set only once both vectors are complete, so they do not depend on what
  // growing the vectors does to the buffers.
  for (std::size_t k = 0; k < entries.size(); ++k) entries[k].floats = buffers[k].data();
  // The batch as a whole returns kOk although some entries carry errors: a refused entry is an
  // answer, not a failure of the link.
  ASSERT_EQ(lib().FlashReadBatch(handle, entries.data(), entries.size()), kOk);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Expected& e = expected[k % std::size(expected)];
    SCOPED_TRACE("entry " + std::to_string(k) + ", block " + std::to_string(e.block));
    EXPECT_EQ(entries[k].status, e.status);
    // An ASSERT, since the count is used as a length and an index right below.
    ASSERT_EQ(entries[k].count, e.count);
    // Blocks 9 and 256 also fall to block here, which does no harm: their count is 0 and the
    // comparison covers nothing.
    const std::vector<float>& source = e.block == 12 ? whole : block;
    EXPECT_TRUE(std::equal(buffers[k].begin(), buffers[k].begin() + e.count, source.begin()));
    // A full read leaves no float beyond the count, and indexing there would run past the end of
    // the buffer.
    if (e.count < checks::kMaxFlashFloats) {
      EXPECT_EQ(buffers[k][e.count], -1.0f) << "nothing beyond the floats delivered is touched";
    }
  }
}

// A failed read stops the batch: the reads after it carry its status and
// deliver nothing, and the link goes on for the calls after the batch.
TEST_P(LibraryContract, FlashReadBatchStopsAtAFailedReadAndTheLinkGoesOn) {
  const float value[3] = {1.5f, 2.5f, 3.5f};
  for (std::uint32_t b = 1; b <= 12; ++b) ASSERT_EQ(lib().MC_FlashWriteFloats(handle, b, 3, value), kOk);
  sim::Fault fault;
  fault.kind = sim::CallKind::FlashRead;
  // For a flash read the start is the block number, so only the read of block 5 is made to fail.
  // Blocks 1 to 4 come before it in the batch and 6 to 12 after it.
  fault.start = 5;
  fault.status = ERR_TIMEOUT;
  controller().AddFault(fault);
  std::vector<std::vector<float>> buffers(12, std::vector<float>(8, -1.0f));
  std::vector<FlashReadEntry> entries(12);
  for (std::uint32_t k = 0; k < 12; ++k) entries[k] = FlashReadEntry{k + 1, 8, buffers[k].data()};
  // Unlike a range error, which stays with its entry, a timeout is also the result of the whole
  // batch.
  EXPECT_EQ(lib().FlashReadBatch(handle, entries.data(), entries.size()), ERR_TIMEOUT);
  for (std::uint32_t k = 0; k < 12; ++k) {
    SCOPED_TRACE("block " + std::to_string(k + 1));
    if (k + 1 < 5) {
      EXPECT_EQ(entries[k].status, kOk);
      EXPECT_EQ(entries[k].count, 3u);
      EXPECT_EQ(buffers[k][2], 3.5f);
    } else {
      EXPECT_EQ(entries[k].status, ERR_TIMEOUT);
      EXPECT_EQ(entries[k].count, 0u);
    }
  }
  float back[8] = {};
  std::uint32_t count = 0;
  // Block 11 got the timeout in the batch without a fault of its own. Read alone it gives its
  // three floats, so the failure has not stuck to the link.
  EXPECT_EQ(lib().MC_FlashReadFloats(handle, 11, 8, back, &count), kOk);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(back[0], 1.5f);
}

TEST_P(LibraryContract, OutputsReadBackAndStopAtTheLastOne) {
  EXPECT_EQ(lib().MC_SetOutput(handle, 7, 1), kOk);
  // 5 is neither on nor off, so the check tells a value that was written from one left alone.
  // Further down the same mark shows that a refused read does not touch it.
  std::uint32_t value = 5;
  EXPECT_EQ(lib().MC_GetOutput(handle, 7, &value), kOk);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(lib().MC_SetOutput(handle, 128, 1), ERR_RANGE);
  value = 5;
  EXPECT_EQ(lib().MC_GetOutput(handle, 200, &value), ERR_RANGE);
  EXPECT_EQ(value, 5u);
}

TEST_P(LibraryContract, ClosedUnknownAndNullHandlesAreRefused) {
  ControllerHandle closed = handle;
  ASSERT_EQ(lib().MC_Close(closed), kOk);
  // The member is cleared so that TearDown does not close the link a second time; the copy in
  // closed keeps the old value for the loop.
  handle = nullptr;
  const ControllerHandle madeUp = reinterpret_cast<ControllerHandle>(std::uintptr_t{0x12345});
  // The cast gives the null the same type as the other two, without which the list would have no
  // single element type. All other arguments in the loop are valid, so the handle is the only
  // ground for refusal.
  for (const ControllerHandle h : {closed, madeUp, static_cast<ControllerHandle>(nullptr)}) {
    char reply[8];
    std::uint16_t w = 0;
    std::uint8_t b = 0;
    float f = 0;
    std::uint32_t n = 0;
    EXPECT_EQ(lib().MC_Close(h), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_Execute(h, "?modbus_reg(450)", 100, reply, sizeof reply), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_ExecuteNoAck(h, "modbus_reg(300) = 1", 100), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_GetRegisters(h, 0, 1, &w), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_SetRegisters(h, 0, 1, &w), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_GetBits(h, 0, 1, &b), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_SetBits(h, 0, 1, &b), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_SetBitsWithin(h, 0, 1, &b, 200), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_FlashReadFloats(h, 0, 1, &f, &n), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_FlashWriteFloats(h, 0, 1, &f), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_GetOutput(h, 0, &n), ERR_BAD_HANDLE);
    EXPECT_EQ(lib().MC_SetOutput(h, 0, 0), ERR_BAD_HANDLE);
  }
  // SetUp cleared the log, so it being empty shows that none of these calls, nor the valid close
  // at the start, was recorded by the controller.
  EXPECT_TRUE(controller().Calls().empty());
}

TEST_P(LibraryContract, SeveralLinksReachTheSameController) {
  ControllerHandle second = nullptr;
  ASSERT_EQ(rig->Open(&second), kOk);
  EXPECT_NE(second, handle);
  const std::uint16_t a = 111;
  EXPECT_EQ(lib().MC_SetRegisters(second, 10, 1, &a), kOk);
  // Closing the second link must leave the first usable, and the register written over the second
  // is then read over the first.
  EXPECT_EQ(lib().MC_Close(second), kOk);
  std::uint16_t got = 0;
  EXPECT_EQ(lib().MC_GetRegisters(handle, 10, 1, &got), kOk);
  EXPECT_EQ(got, 111);
}

TEST_P(LibraryContract, SearchWritesWholeWordsOnly) {
  const std::string word = rig->PrepareSearch();
  // Exactly the word and its terminator, the smallest buffer in which it fits.
  std::vector<char> fits(word.size() + 1, 'x');
  EXPECT_EQ(lib().MC_SearchEth(fits.data(), static_cast<std::uint32_t>(fits.size()), 200), kOk);
  EXPECT_EQ(std::string(fits.data()), word);
  // One byte short: the word is left out, not cut.
  std::vector<char> shorter(word.size(), 'x');
  // The status is kOk here too, so a caller cannot tell from it that a word was left out for lack
  // of room.
  EXPECT_EQ(lib().MC_SearchEth(shorter.data(), static_cast<std::uint32_t>(shorter.size()), 200), kOk);
  EXPECT_STREQ(shorter.data(), "");
}

TEST_P(LibraryContract, WholeBlocksAndLongTextsArriveUnchanged) {
  // A program block: a few steps, the rest zeros, values of every kind.
  std::vector<float> block(11012, 0.0f);
  const float samples[] = {8.0f, 12.345f, -0.0f, 0.2f, 1e30f, -7.5f, 3.14159274f, 65535.0f, 1e-40f};
  for (std::size_t i = 0; i < 12; ++i) block[i] = static_cast<float>(i);
  // 12 leading floats and 11 columns of 1000 make up the 11012. Only the first 50 rows of a column
  // are filled, so the last value that is set lies at 12 + 10 * 1000 + 49 = 10061.
  for (std::size_t c = 0; c < 11; ++c) {
    for (std::size_t r = 0; r < 50; ++r) block[12 + c * 1000 + r] = samples[(c + r) % std::size(samples)];
  }
  ASSERT_EQ(lib().MC_FlashWriteFloats(handle, 5, 11012, block.data()), kOk);
  std::vector<float> back(11012, -1.0f);
  std::uint32_t count = 0;
  ASSERT_EQ(lib().MC_FlashReadFloats(handle, 5, 11012, back.data(), &count), kOk);
  ASSERT_EQ(count, 11012u);
  // Compared byte by byte because == takes -0.0 and 0.0 for equal. This way the sign of zero and
  // the tiny 1e-40 must both survive the packing.
  EXPECT_EQ(std::memcmp(back.data(), block.data(), block.size() * 4), 0);

  // A query of many values and its reply, as the run page's listing makes.
  std::string query = "?";
  for (int r = 0; r < 12; ++r) {
    controller().SetRegister(static_cast<std::uint32_t>(1000 + r), static_cast<std::uint16_t>(r * 1111));
    query += "modbus_reg(" + std::to_string(1000 + r) + "),";
  }
  // Drops the comma that the loop put after the last query.
  query.pop_back();
  char reply[256];
  ASSERT_EQ(lib().MC_Execute(handle, query.c_str(), 1000, reply, sizeof reply), kOk);
  EXPECT_STREQ(reply, "0\t1111\t2222\t3333\t4444\t5555\t6666\t7777\t8888\t9999\t11110\t12221");
  // Blanks pack well, so this text goes packed where the link can.
  const std::string set = "modbus_reg(1001) =" + std::string(40, ' ') + "16";
  EXPECT_EQ(lib().MC_ExecuteNoAck(handle, set.c_str(), 1000), kOk);
  std::uint16_t word = 0;
  ASSERT_EQ(lib().MC_GetRegisters(handle, 1001, 1, &word), kOk);
  // The register held 1111 from the listing above, so 16 can only come from the padded text, with
  // its blanks restored or skipped correctly.
  EXPECT_EQ(word, 16);
}

// The same rigs as for the arguments, without a second parameter, so the names end in the rig
// alone, such as WireSerialPlain.
INSTANTIATE_TEST_SUITE_P(EveryLibrary, LibraryContract, ::testing::ValuesIn(kRigs), RigName);

}  // namespace
}  // namespace tolmek::link
