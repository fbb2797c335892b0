#pragma once
// The IO test screen without widgets: its four pages of mechanism groups,
// the order in which a page reads its lamps, the 200 ms refresh and the
// output switch of a lamp click.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::io {

inline constexpr int kIoTestPages = 4;
inline constexpr int kIoBits = 112;        // inputs and outputs 0 to 111
inline constexpr int kIoRunLength = 8;     // bits one read takes
inline constexpr int kIoRefreshPeriodMs = 200;

struct IoGroup {
  std::string_view title;  // UTF-8
  std::vector<int> inputs;
  std::vector<int> outputs;
};

struct IoTestPage {
  std::string_view tab;             // "IO測試1" ..
  std::vector<IoGroup> groups;
  std::vector<int> inputOrder;      // the order the page reads and paints
  std::vector<int> outputOrder;
  bool outputsSwitchable = true;    // page 4's outputs do not react to clicks
  std::string_view outputHeading;   // "輸出口" or "輸出口-不能控制"
};

const std::array<IoTestPage, kIoTestPages>& IoTestPages();

// A read of consecutive bits: the first of a run and how many lamps it
// paints. A run takes the following numbers of the list while each is one
// above the one before, up to 8; the read always asks for 8 bits.
struct BitRun {
  int first;
  int count;
};
std::vector<BitRun> Runs(const std::vector<int>& order);

// True when a click on output n's lamp switches it (pages 1 to 3).
bool IsSwitchableOutput(int n);

enum class Lamp : std::uint8_t { Unread, Off, On };

// The lamps of every page and the refresh that fills them.
class IoTestRefresh {
 public:
  IoTestRefresh();

  // One 200 ms tick: pages 1 to 4 in turn, shown or not; inputs first, then
  // outputs, each in runs. A failed read leaves the rest of its page for the
  // next tick; the other pages still refresh. Returns the number of reads.
  int Tick(link::ControllerLink& link);

  Lamp input(int n) const { return Get(inputs_, n); }
  Lamp output(int n) const { return Get(outputs_, n); }

 private:
  struct PageRuns {
    std::vector<BitRun> inputs;
    std::vector<BitRun> outputs;
  };
  static Lamp Get(const std::array<Lamp, kIoBits>& lamps, int n) {
    return (n >= 0 && n < kIoBits) ? lamps[static_cast<std::size_t>(n)] : Lamp::Unread;
  }

  std::array<PageRuns, kIoTestPages> runs_;
  std::array<Lamp, kIoBits> inputs_{};
  std::array<Lamp, kIoBits> outputs_{};
};

// Lamp click on output n: read it, write the other value. Nothing happens
// for outputs that do not switch or when the read fails. The results are
// not reported; the lamp shows the change at the next refresh.
void ToggleOutput(link::ControllerLink& link, int n);

}  // namespace tolmek::io
