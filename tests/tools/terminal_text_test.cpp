// A controller's reply on a terminal: its escapes inert, its layout (tabs
// between a query's values, line ends) as it is.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tools/terminal_text.h"

namespace tolmek::tools {
namespace {

struct ReplyCase {
  const char* name;
  std::string reply;
  std::string shown;
};

const ReplyCase kReplies[] = {
    {"OneValue", "11", "11"},
    {"ValuesJoinedByTabs", "1.5\t-2\t0", "1.5\t-2\t0"},
    {"LinesOfAReply", "a\nb", "a\nb"},
    {"ChineseStaysAsItIs", "繞線機\t7", "繞線機\t7"},
    {"EscapeSequence", "\x1b[2J\t11", "\\x1b[2J\t11"},
    {"CarriageReturnWritesNoLineOver", "ok\rBAD", "ok\\x0dBAD"},
    {"BellAndBackspace", "a\x07" "b\b", "a\\x07b\\x08"},
    {"C1ControlAsUtf8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
    {"ByteThatIsNoUtf8", "\x9b" "31m", "\\x9b31m"},
};

class TerminalReplyCase : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TerminalReplyCase, ShowsControlsInertAndKeepsTheLayout) {
  EXPECT_EQ(TerminalReply(GetParam().reply), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Replies, TerminalReplyCase, ::testing::ValuesIn(kReplies), testing::CaseName{});

TEST(TerminalText, KeepsNoLayoutOfItsOwn) {
  // Text that is not a reply has no layout to keep: a tab or a line end in a
  // name is shown as what it is.
  EXPECT_EQ(TerminalText("a\tb\nc"), "a\\x09b\\x0ac");
}

}  // namespace
}  // namespace tolmek::tools
