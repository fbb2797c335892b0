// The loader's side of a loaded client library, over calls of a fake
// library: which calls it needs, how it maps handles, what it passes on and
// what it answers itself, and that calls into the library never overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/loaded_library.h"
#include "link/status.h"

namespace tolmek::link {
namespace {

// ---- A fake library: every call records what it got and answers status ----

struct FakeState {
  // Opens hand out a handle only while this is 0, so a test that needs a link opens it first and
  // sets a failing status afterwards.
  std::int32_t status = 0;          // what every call answers
  // A number that is compared but never followed as a pointer.
  void* opened = reinterpret_cast<void*>(std::uintptr_t{0xA000});  // the handle the opens give
  std::vector<void*> handles;       // the handle of every call that takes one
  std::vector<void*> closed;
  // Holds the last text a call received. FakeOpenEth stores its address here too, so a later
  // Execute overwrites it.
  std::string command;
  std::uint32_t timeoutMs = 0;
  std::uint32_t start = 0, count = 0;
  std::uint32_t block = 0;
  std::int32_t output = 0;
  // Counts opens and closes as well as data calls, so tests take the value after Open and compare
  // against that.
  int calls = 0;
  int probes = 0;
  int setBits = 0;
  std::string reply = "11";         // the Execute answer
  bool fillReply = false;           // Execute fills the whole buffer, no NUL
  std::uint32_t flashCount = 0;     // the count FlashReadFloats claims
  int openDelayMs = 0;
  std::atomic<int> inside{0};
  // The highest value inside has reached; 1 after a threaded run means that no two register reads
  // overlapped.
  std::atomic<int> mostInside{0};
};
// The fakes are free functions without a context argument, so they find the running test's state
// here. The fixture sets it in SetUp and clears it in TearDown, and a fake called outside that
// span would follow a null pointer.
FakeState* g = nullptr;

// takesHandle is a flag of its own because null is a handle a library may give: a close of null
// must still leave an entry in handles, while an open must leave none.
void Enter(void* handle = nullptr, bool takesHandle = false) {
  ++g->calls;
  if (takesHandle) g->handles.push_back(handle);
}

std::int32_t FakeBaud(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return Enter(), g->status; }
// Leaves *h alone on a failing status, so a null handle seen after a failed open was put there by
// the loader. The delay comes before the answer, which lets a test use up a probe's wait.
std::int32_t FakeOpenCom(std::uint32_t, void** h) {
  Enter();
  if (g->openDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g->openDelayMs));
  if (g->status == 0) *h = g->opened;
  return g->status;
}
std::int32_t FakeProbeCom(std::uint32_t, std::uint32_t, void** h) {
  Enter();
  // Counted apart from calls, so a test can tell the library's own probe from an open followed by
  // a read.
  ++g->probes;
  if (g->status == 0) *h = g->opened;
  return g->status;
}
std::int32_t FakeOpenEth(const char* address, void** h) {
  Enter();
  g->command = address;
  if (g->status == 0) *h = g->opened;
  return g->status;
}
std::int32_t FakeSearch(char* buffer, std::uint32_t size, std::uint32_t) {
  Enter();
  // Fills all size bytes and leaves no NUL, so a terminator found by the caller came from the
  // loader.
  std::memset(buffer, 'y', size);
  return g->status;
}
std::int32_t FakeClose(void* h) {
  Enter(h, true);
  // Recorded even when the status is a failure, so closed lists the attempts and not the
  // successes.
  g->closed.push_back(h);
  return g->status;
}
// Answers in one of two ways: with fillReply all size bytes become 'x' and no terminator is left,
// otherwise snprintf cuts the reply to size - 1 characters and ends it.
std::int32_t FakeExecute(void* h, const char* command, std::uint32_t timeoutMs, char* reply, std::uint32_t size) {
  Enter(h, true);
  g->command = command;
  g->timeoutMs = timeoutMs;
  if (g->fillReply) {
    std::memset(reply, 'x', size);
  } else {
    std::snprintf(reply, size, "%s", g->reply.c_str());
  }
  return g->status;
}
std::int32_t FakeNoAck(void* h, const char* command, std::uint32_t timeoutMs) {
  Enter(h, true);
  g->command = command;
  g->timeoutMs = timeoutMs;
  return g->status;
}
// Measures overlap: inside is raised on entry and lowered last, so it holds the number of threads
// between those two lines. Enter and the fields set after it are not atomic, so they rely on the
// loader letting in one call at a time.
std::int32_t FakeGetRegisters(void* h, std::uint16_t start, std::uint16_t count, std::uint16_t* words) {
  const int now = ++g->inside;
  int most = g->mostInside.load();
  // Raises mostInside to now without losing a higher value from another thread. A failed exchange
  // reloads most, so a thread with now = 1 that finds 2 already stored leaves the loop and keeps
  // the 2.
  while (now > most && !g->mostInside.compare_exchange_weak(most, now)) {
  }
  // Stretches the time inside, so threads that were not kept apart would be likely to meet here.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  Enter(h, true);
  g->start = start;
  g->count = count;
  // Writes one word whatever count says, so the caller's buffer needs room for at least one.
  words[0] = 7;
  --g->inside;
  return g->status;
}
std::int32_t FakeSetRegisters(void* h, std::uint16_t start, std::uint16_t count, const std::uint16_t*) {
  Enter(h, true);
  g->start = start;
  g->count = count;
  return g->status;
}
std::int32_t FakeGetBits(void* h, std::uint16_t start, std::uint16_t count, std::uint8_t*) {
  Enter(h, true);
  g->start = start;
  g->count = count;
  return g->status;
}
std::int32_t FakeSetBits(void* h, std::uint16_t start, std::uint16_t count, const std::uint8_t*) {
  Enter(h, true);
  ++g->setBits;
  g->start = start;
  g->count = count;
  return g->status;
}
// Claims flashCount values without looking at the maximum and writes no floats, so a count above
// the caller's maximum reaches the loader unchanged.
std::int32_t FakeFlashRead(void* h, std::uint16_t block, std::uint32_t, float*, std::uint32_t* count) {
  Enter(h, true);
  g->block = block;
  *count = g->flashCount;
  return g->status;
}
std::int32_t FakeFlashWrite(void* h, std::uint16_t block, std::uint32_t count, const float*) {
  Enter(h, true);
  g->block = block;
  g->count = count;
  return g->status;
}
std::int32_t FakeGetOutput(void* h, std::int32_t output, std::uint32_t* value) {
  Enter(h, true);
  g->output = output;
  *value = 1;
  return g->status;
}
std::int32_t FakeSetOutput(void* h, std::int32_t output, std::uint32_t) {
  Enter(h, true);
  g->output = output;
  return g->status;
}

// Returns the table by value, so a test can set one entry to null in its own copy to play a
// library without that call.
ControllerCalls FakeCalls() {
  ControllerCalls c;
  c.SetComDefaultBaud = FakeBaud;
  c.OpenCom = FakeOpenCom;
  c.ProbeCom = FakeProbeCom;
  c.OpenEth = FakeOpenEth;
  c.SearchEth = FakeSearch;
  c.Close = FakeClose;
  c.Execute = FakeExecute;
  c.ExecuteNoAck = FakeNoAck;
  c.GetRegisters = FakeGetRegisters;
  c.SetRegisters = FakeSetRegisters;
  c.GetBits = FakeGetBits;
  c.SetBits = FakeSetBits;
  c.FlashReadFloats = FakeFlashRead;
  c.FlashWriteFloats = FakeFlashWrite;
  c.GetOutput = FakeGetOutput;
  c.SetOutput = FakeSetOutput;
  return c;
}

// The library is a local of the test body, so it is destroyed before TearDown clears g. That order
// matters: a library that goes closes its open links through FakeClose, which needs g.
class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override { g = &state; }
  void TearDown() override { g = nullptr; }
  // A library over the fake calls, optionally without some.
  std::unique_ptr<LoadedClientLibrary> Make(ControllerCalls calls = FakeCalls()) {
    return std::make_unique<LoadedClientLibrary>("/opt/fake/libqx.so", "QX_", calls);
  }
  // Counts as one call and expects state.status to be 0. The check is an EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  ControllerHandle Open(LoadedClientLibrary& library) {
    ControllerHandle h = nullptr;
    EXPECT_EQ(library.MC_OpenEth("10.0.0.5", &h), kOk);
    return h;
  }
  FakeState state;
};

// ---- Which calls are needed ----

const char* const kCallNames[] = {"SetComDefaultBaud", "OpenCom",      "ProbeCom",     "OpenEth",
                                  "SearchEth",         "Close",        "Execute",      "ExecuteNoAck",
                                  "GetRegisters",      "SetRegisters", "GetBits",      "SetBits",
                                  "FlashReadFloats",   "FlashWriteFloats", "GetOutput", "SetOutput"};

// A lookup that finds every QX_ call but the one left out.
SymbolLookup AllBut(const std::string& leftOut) {
  // Captures leftOut by copy, because the returned lookup outlives the argument, which may be a
  // temporary.
  return [leftOut](const char* name) -> void* {
    // Its address serves as a symbol that is not null. Entries resolved through this lookup may be
    // compared with null but must not be called, since no function lives there.
    static int anything;
    const std::string text = name;
    // rfind from position 0 can match only at the start, which makes it a prefix test. With
    // "Close" left out, "QX_Close" and "MC_OpenCom" give null and "QX_Execute" gives the address.
    if (text.rfind("QX_", 0) != 0 || text == "QX_" + leftOut) return nullptr;
    return &anything;
  };
}

class MissingCall : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingCall, IsNamedUnlessItIsOptional) {
  const std::string call = GetParam();
  ControllerCalls calls;
  const std::vector<std::string> missing = ResolveCalls("QX_", AllBut(call), &calls);
  if (call == "ProbeCom" || call == "SearchEth") {
    EXPECT_TRUE(missing.empty());
  } else {
    EXPECT_EQ(missing, std::vector<std::string>{"QX_" + call});
  }
  // Both sides are booleans that must differ. With "Execute" left out they are true and false,
  // with "Close" left out false and true, so the pointer is null exactly when its own symbol is
  // missing and another missing call does not keep it from being filled in.
  EXPECT_NE(calls.Execute == nullptr, call != "Execute");
}

// gtest accepts only letters, digits and underscores in these generated names, so a new entry in
// kCallNames has to keep to them.
INSTANTIATE_TEST_SUITE_P(EveryCall, MissingCall, ::testing::ValuesIn(kCallNames),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(ResolveCalls, AnotherPrefixFindsNoneAndNamesTheRequiredInTheHeadersOrder) {
  ControllerCalls calls;
  const std::vector<std::string> missing = ResolveCalls("MC_", AllBut(""), &calls);
  std::vector<std::string> expected;
  for (const char* name : kCallNames) {
    // Drops the two optional names from the sixteen, which leaves fourteen. The vectors are
    // compared element by element, so a wrong order fails as well.
    if (std::string(name) != "ProbeCom" && std::string(name) != "SearchEth") expected.push_back(std::string("MC_") + name);
  }
  EXPECT_EQ(missing, expected);
}

TEST(CallPrefix, IsTheStartOfACName) {
  for (const char* good : {"MC_", "QX_", "_x", "a1_"}) EXPECT_TRUE(IsCallPrefix(good)) << good;
  // A digit may stand inside a prefix but not in front, and bytes above 0x7F, as in the last one,
  // are refused although they spell a letter in UTF-8.
  for (const char* bad : {"", "1QX_", "QX-", "QX_ ", "Q/X", "Q\xC3\xA4"}) EXPECT_FALSE(IsCallPrefix(bad)) << bad;
}

// ---- Handles ----

TEST_F(LoadedLibrary, OurHandleStandsForTheLibrarysAndIsRefusedOnceClosed) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  ASSERT_NE(h, nullptr);
  std::uint16_t word = 0;
  ASSERT_EQ(library->MC_GetRegisters(h, 450, 1, &word), kOk);
  EXPECT_EQ(word, 7);
  // The entry is 0xA000 and not h, which shows the translation. It is checked before the close
  // because FakeClose adds an entry of its own.
  ASSERT_EQ(state.handles, std::vector<void*>{state.opened});
  ASSERT_EQ(library->MC_Close(h), kOk);
  EXPECT_EQ(state.closed, std::vector<void*>{state.opened});

  const int callsBefore = state.calls;
  // The value the library itself uses for the link. The loader has to refuse it, so it must look a
  // handle up among its own and not pass on whatever it is given.
  const ControllerHandle madeUp = reinterpret_cast<ControllerHandle>(std::uintptr_t{0xA000});
  for (const ControllerHandle stale : {h, madeUp, static_cast<ControllerHandle>(nullptr)}) {
    char reply[8];
    EXPECT_EQ(library->MC_GetRegisters(stale, 450, 1, &word), ERR_BAD_HANDLE);
    EXPECT_EQ(library->MC_Execute(stale, "?modbus_reg(450)", 100, reply, sizeof reply), ERR_BAD_HANDLE);
    EXPECT_EQ(library->MC_Close(stale), ERR_BAD_HANDLE);
  }
  EXPECT_EQ(state.calls, callsBefore) << "the library never sees a handle it let go";
}

TEST_F(LoadedLibrary, ALibraryThatGivesANullHandleStillLinks) {
  state.opened = nullptr;
  auto library = Make();
  const ControllerHandle h = Open(*library);
  // The library gave null and h still is not null, so the loader cannot hand out the library's
  // value as its own. The call below shows that the library gets its null back.
  ASSERT_NE(h, nullptr);
  std::uint16_t word = 0;
  EXPECT_EQ(library->MC_GetRegisters(h, 450, 1, &word), kOk);
  EXPECT_EQ(state.handles, std::vector<void*>{nullptr});
}

TEST_F(LoadedLibrary, AFailedOpenGivesNoHandle) {
  state.status = 4711;
  auto library = Make();
  // Starts with a value that is not null, so the nullptr below proves that the loader wrote to it;
  // the fake open leaves it alone on failure.
  ControllerHandle h = reinterpret_cast<ControllerHandle>(std::uintptr_t{1});
  EXPECT_EQ(library->MC_OpenEth("10.0.0.5", &h), 4711);
  EXPECT_EQ(h, nullptr);
  h = reinterpret_cast<ControllerHandle>(std::uintptr_t{1});
  EXPECT_EQ(library->MC_OpenCom(3, &h), 4711);
  EXPECT_EQ(h, nullptr);
}

TEST_F(LoadedLibrary, LinksStillOpenAreClosedWhenTheLibraryGoes) {
  auto library = Make();
  Open(*library);
  Open(*library);
  // Both opens got the same 0xA000 from the fake, so two closes show that links are told apart by
  // the loader's handles and not by the library's.
  library.reset();
  EXPECT_EQ(state.closed.size(), 2u);
}

// ---- What passes through ----

struct PassCase {
  const char* name;
  std::function<Status(LoadedClientLibrary&, ControllerHandle)> call;
};

// Buffers for the lambdas in the tables below, which capture nothing. Their sizes must cover what
// the rows ask for: up to four floats, and 16 bytes of text.
std::uint16_t gWords[4];
std::uint8_t gBits[4];
float gFloats[4];
std::uint32_t gCount;
char gText[16];

// Built on the first call, so the table is ready both when gtest asks for its size to make the
// range and when a test looks up its index.
const std::vector<PassCase>& PassCases() {
  static const std::vector<PassCase> cases = {
      {"SetComDefaultBaud", [](LoadedClientLibrary& l, ControllerHandle) { return l.MC_SetComDefaultBaud(38400, 8, 0, 0); }},
      {"Close", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_Close(h); }},
      {"Execute", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, "?x", 10, gText, 16); }},
      {"ExecuteNoAck", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_ExecuteNoAck(h, "x", 10); }},
      {"GetRegisters", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetRegisters(h, 1, 1, gWords); }},
      {"SetRegisters", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetRegisters(h, 1, 1, gWords); }},
      {"GetBits", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetBits(h, 1, 1, gBits); }},
      {"SetBits", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetBits(h, 1, 1, gBits); }},
      {"SetBitsWithin", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetBitsWithin(h, 1, 1, gBits, 5); }},
      {"FlashReadFloats",
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 1, 4, gFloats, &gCount); }},
      {"FlashWriteFloats", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_FlashWriteFloats(h, 1, 4, gFloats); }},
      {"GetOutput", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetOutput(h, 1, &gCount); }},
      {"SetOutput", [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetOutput(h, 1, 1); }},
      {"SearchEth", [](LoadedClientLibrary& l, ControllerHandle) { return l.MC_SearchEth(gText, 16, 10); }},
  };
  return cases;
}

// The parameter is an index into PassCases(), so a row added there becomes a test without further
// changes.
class StatusPassesThrough : public LoadedLibrary, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(StatusPassesThrough, Unchanged) {
  auto library = Make();
  for (const Status status : {Status{0}, Status{-7}, Status{4711}, ERR_TIMEOUT}) {
    // Set back to kOk in each round because Open expects success. Each round also needs a new
    // handle, since the Close case uses up the one it gets.
    state.status = kOk;
    const ControllerHandle h = Open(*library);
    state.status = status;
    const int before = state.calls;
    EXPECT_EQ(PassCases()[GetParam()].call(*library, h), status);
    // Exactly one call more: the loader neither repeats a failed call nor adds one of its own.
    EXPECT_EQ(state.calls, before + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, StatusPassesThrough, ::testing::Range<std::size_t>(0, PassCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(PassCases()[info.param].name);
                         });

TEST_F(LoadedLibrary, ReplyAndSearchAreEndedByUsWhateverTheLibraryLeaves) {
  state.fillReply = true;
  auto library = Make();
  const ControllerHandle h = Open(*library);
  char reply[8];
  EXPECT_EQ(library->MC_Execute(h, "?modbus_reg(450)", 1000, reply, sizeof reply), kOk);
  // Eight bytes of 'x' become seven and a terminator, as the last byte is given up for it. The
  // six-byte search below keeps five 'y' in the same way.
  EXPECT_STREQ(reply, "xxxxxxx");
  char found[6];
  EXPECT_EQ(library->MC_SearchEth(found, sizeof found, 100), kOk);
  EXPECT_STREQ(found, "yyyyy");
  // With a size of 1 there is room for the terminator alone, and the call still succeeds.
  char one[1] = {'z'};
  EXPECT_EQ(library->MC_Execute(h, "?modbus_reg(450)", 1000, one, 1), kOk);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(LoadedLibrary, ATextWaitAndCommandReachTheLibraryAsGiven) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  EXPECT_EQ(state.command, "10.0.0.5");
  EXPECT_EQ(library->MC_ExecuteNoAck(h, "modbus_reg(164) = 2", 1000), kOk);
  EXPECT_EQ(state.command, "modbus_reg(164) = 2");
  EXPECT_EQ(state.timeoutMs, 1000u);
}

TEST_F(LoadedLibrary, SetBitsWithinIsTheLibrarysSetBits) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  const std::uint8_t bits = 1;
  // FakeSetBits takes no wait, so the 200 ends at the loader and only handle, start, count and
  // bits go on.
  EXPECT_EQ(library->MC_SetBitsWithin(h, 304, 1, &bits, 200), kOk);
  EXPECT_EQ(state.setBits, 1);
  EXPECT_EQ(state.start, 304u);
  EXPECT_EQ(state.count, 1u);
}

// ---- What the 16-bit interface cannot carry, and what the loader checks ----

struct LimitCase {
  const char* name;
  Status expected;
  std::function<Status(LoadedClientLibrary&, ControllerHandle)> call;
};

// The buffers cover the largest counts in the rows: 65536 registers, and 65536 bits, which fill
// 8192 bytes. They are static so that the lambdas can name them without a capture.
const std::vector<LimitCase>& LimitCases() {
  static std::vector<std::uint16_t> words(65536);
  static std::vector<std::uint8_t> bits(8193);
  static const std::vector<LimitCase> cases = {
      {"RegisterBeyond65535", ERR_RANGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetRegisters(h, 65536, 1, words.data()); }},
      {"RegisterCountBeyond65535", ERR_FRAME_TOO_LARGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetRegisters(h, 0, 65536, words.data()); }},
      {"BitBeyond65535", ERR_RANGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetBits(h, 70000, 1, bits.data()); }},
      {"BitCountBeyond65535", ERR_FRAME_TOO_LARGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetBits(h, 0, 65536, bits.data()); }},
      {"BlockBeyond65535", ERR_RANGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 65536, 4, gFloats, &gCount); }},
      {"WrittenBlockBeyond65535", ERR_RANGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_FlashWriteFloats(h, 65536, 4, gFloats); }},
      {"OutputBeyondInt32", ERR_RANGE,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetOutput(h, 0x80000000u, 1); }},
      {"RegisterCountZero", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetRegisters(h, 0, 0, words.data()); }},
      {"NullWords", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_SetRegisters(h, 0, 1, nullptr); }},
      {"NullReply", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, "?x", 10, nullptr, 8); }},
      {"ZeroReplySize", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_Execute(h, "?x", 10, gText, 0); }},
      {"NullCommand", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_ExecuteNoAck(h, nullptr, 10); }},
      {"NullAddress", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle) {
         // A real place for the handle, so that the address is the only bad argument.
         ControllerHandle other = nullptr;
         return l.MC_OpenEth(nullptr, &other);
       }},
      {"NullOpenHandle", ERR_BAD_ARGUMENT, [](LoadedClientLibrary& l, ControllerHandle) { return l.MC_OpenCom(1, nullptr); }},
      {"FlashReadNullCount", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_FlashReadFloats(h, 1, 4, gFloats, nullptr); }},
      {"NullOutputValue", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle h) { return l.MC_GetOutput(h, 1, nullptr); }},
      {"SearchZeroSize", ERR_BAD_ARGUMENT,
       [](LoadedClientLibrary& l, ControllerHandle) { return l.MC_SearchEth(gText, 0, 10); }},
  };
  return cases;
}

class Limits : public LoadedLibrary, public ::testing::WithParamInterface<std::size_t> {};

// The unchanged count matters as much as the code: a value cut to 16 bits on its way would turn
// register 65536 into 0 and reach the wrong one.
TEST_P(Limits, AreAnsweredWithoutCallingTheLibrary) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  const int before = state.calls;
  EXPECT_EQ(LimitCases()[GetParam()].call(*library, h), LimitCases()[GetParam()].expected);
  EXPECT_EQ(state.calls, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Limits, ::testing::Range<std::size_t>(0, LimitCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(LimitCases()[info.param].name);
                         });

TEST_F(LoadedLibrary, TheLargestNumbersTheInterfaceCarriesGoThrough) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  std::vector<std::uint16_t> words(65535);
  // Start and count are checked each on its own: 65535 registers from 65535 go through, although
  // together they run past the last 16-bit address.
  EXPECT_EQ(library->MC_GetRegisters(h, 65535, 65535, words.data()), kOk);
  EXPECT_EQ(state.start, 65535u);
  EXPECT_EQ(state.count, 65535u);
  EXPECT_EQ(library->MC_FlashWriteFloats(h, 65535, 4, gFloats), kOk);
  EXPECT_EQ(state.block, 65535u);
  // 2147483647 is the largest number the library's signed output parameter holds;
  // OutputBeyondInt32 above uses the next one.
  EXPECT_EQ(library->MC_SetOutput(h, 0x7FFFFFFFu, 1), kOk);
  EXPECT_EQ(state.output, 0x7FFFFFFF);
}

TEST_F(LoadedLibrary, AFlashCountBeyondTheMaximumIsCutToIt) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  float floats[4];
  std::uint32_t count = 0;
  // The library claims 999 values for a buffer of 4, and the caller must see 4, or it would read
  // past its array. The claim of 2 further down is within the maximum and stays 2.
  state.flashCount = 999;
  EXPECT_EQ(library->MC_FlashReadFloats(h, 3, 4, floats, &count), kOk);
  EXPECT_EQ(count, 4u);
  state.flashCount = 2;
  EXPECT_EQ(library->MC_FlashReadFloats(h, 3, 4, floats, &count), kOk);
  EXPECT_EQ(count, 2u);
}

// ---- The optional calls ----

TEST_F(LoadedLibrary, WithProbeComTheProbeIsTheLibrarys) {
  auto library = Make();
  ControllerHandle h = nullptr;
  EXPECT_EQ(library->MC_ProbeCom(4, 300, &h), kOk);
  EXPECT_EQ(state.probes, 1);
  EXPECT_NE(h, nullptr);
  EXPECT_TRUE(library->OffersProbe());
}

// openStatus answers the open and replyStatus the calls after it, so a case can fail at either
// step; expected is what the probe makes of both.
struct ProbeCase {
  const char* name;
  Status openStatus;
  int openDelayMs;
  std::string reply;
  Status replyStatus;
  Status expected;
};

class ProbeWithoutProbeCom : public LoadedLibrary, public ::testing::WithParamInterface<ProbeCase> {};

// Without ProbeCom the probe opens the port and reads register 450 within
// the wait; only a number there keeps the link.
TEST_P(ProbeWithoutProbeCom, OpensAndReadsTheScreenCode) {
  const ProbeCase& c = GetParam();
  state.reply = c.reply;
  state.openDelayMs = c.openDelayMs;
  // The open answers openStatus, the read after it replyStatus.
  state.status = c.openStatus;
  // Static so that the OpenCom lambda below can use it without a capture. It is assigned in a line
  // of its own because an initialiser would run for the first case only.
  static Status replyStatus;
  replyStatus = c.replyStatus;
  ControllerCalls calls = FakeCalls();
  calls.ProbeCom = nullptr;
  // FakeOpenCom reads g->status before it is switched, so the open answers openStatus and the read
  // that follows answers replyStatus.
  calls.OpenCom = [](std::uint32_t port, void** h) {
    const Status s = FakeOpenCom(port, h);
    g->status = replyStatus;
    return s;
  };
  auto library = Make(calls);
  EXPECT_FALSE(library->OffersProbe());
  ControllerHandle h = reinterpret_cast<ControllerHandle>(std::uintptr_t{1});
  const Status status = library->MC_ProbeCom(4, 100, &h);
  EXPECT_EQ(status, c.expected);
  EXPECT_EQ(state.probes, 0);
  if (c.expected == kOk) {
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(state.command, "?modbus_reg(450)");
    // At most 100 and not exactly 100, because the time the open took counts against the same
    // wait.
    EXPECT_LE(state.timeoutMs, 100u);
    EXPECT_TRUE(state.closed.empty());
    // The handle kept by the probe has to work like one from an open, so it is used for a further
    // read.
    std::uint16_t word = 0;
    EXPECT_EQ(library->MC_GetRegisters(h, 450, 1, &word), kOk);
  } else {
    EXPECT_EQ(h, nullptr);
    // A port that opened is closed again.
    EXPECT_EQ(state.closed.size(), c.openStatus == kOk ? 1u : 0u);
  }
}

// In the last case an open of 150 ms outlasts the wait of 100 ms, so the probe answers ERR_TIMEOUT
// although the port opened and a good reply was ready.
INSTANTIATE_TEST_SUITE_P(Cases, ProbeWithoutProbeCom,
                         ::testing::Values(ProbeCase{"ScreenCodeRead", kOk, 0, "11", kOk, kOk},
                                           ProbeCase{"PortDoesNotOpen", ERR_REFUSED, 0, "11", kOk, ERR_REFUSED},
                                           ProbeCase{"ReadFails", kOk, 0, "", ERR_TIMEOUT, ERR_TIMEOUT},
                                           ProbeCase{"EmptyAnswer", kOk, 0, "", kOk, ERR_BAD_REPLY},
                                           ProbeCase{"NoNumber", kOk, 0, "what?", kOk, ERR_BAD_REPLY},
                                           ProbeCase{"OpenTakesTheWholeWait", kOk, 150, "11", kOk, ERR_TIMEOUT}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(LoadedLibrary, WithoutSearchEthTheSearchSaysItIsNotOfferedAndFindsNothing) {
  ControllerCalls calls = FakeCalls();
  calls.SearchEth = nullptr;
  auto library = Make(calls);
  EXPECT_FALSE(library->OffersSearch());
  // Filled beforehand, so the check below proves that the loader clears the buffer even when it
  // refuses the search.
  char found[16] = "old words";
  EXPECT_EQ(library->MC_SearchEth(found, sizeof found, 100), ERR_NOT_OFFERED);
  EXPECT_STREQ(found, "");
  EXPECT_EQ(state.calls, 0);
}

// ---- One call at a time ----

TEST_F(LoadedLibrary, CallsFromSeveralThreadsNeverOverlap) {
  auto library = Make();
  const ControllerHandle h = Open(*library);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Capturing by reference holds because the threads are joined before h and library go out of
    // scope.
    threads.emplace_back([&] {
      for (int i = 0; i < 40; ++i) {
        std::uint16_t word = 0;
        library->MC_GetRegisters(h, 450, 1, &word);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(state.mostInside.load(), 1);
  // One open and 4 times 40 reads make 161. The counter is a plain int, so overlapping calls could
  // lose an increment and show up here too.
  EXPECT_EQ(state.calls, 1 + 4 * 40);
}

}  // namespace
}  // namespace tolmek::link
