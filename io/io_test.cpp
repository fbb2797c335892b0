/*
 * Holds the screen's four pages as constant tables and keeps a lamp state for the input and output
 * numbers it reads over the link. The refresh object cuts the pages' order lists into runs of up
 * to eight consecutive numbers when it is constructed. A tick then walks those runs, reads eight
 * bits for each and stores them in two arrays that callers look up by number. Switching an output
 * goes straight to the link and leaves the arrays alone, so its lamp follows on a later tick.
 */
#include "io/io_test.h"

#include "link/controller_link.h"
#include "text/translation.h"

namespace tolmek::io {
namespace {

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int n = first; n <= last; ++n) out.push_back(n);
  return out;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::array<IoTestPage, kIoTestPages> BuildPages() {
  const std::string_view outputs = TOLMEK_TEXT("tolmek::io::IoTest", "輸出口");
  std::array<IoTestPage, kIoTestPages> pages;
  // The order lists are separate from the groups. Tick reads by the order lists alone, so a number
  // that stands in a group but in no order list would keep its lamp Unread.
  pages[0] = {TOLMEK_TEXT("tolmek::io::IoTest", "IO測試1"),
              {{TOLMEK_TEXT("tolmek::io::IoTest", "上下料機構"), Range(32, 40), Range(32, 36)},
               {TOLMEK_TEXT("tolmek::io::IoTest", "余線夾機構"), Range(41, 46), Range(37, 45)},
               {TOLMEK_TEXT("tolmek::io::IoTest", "包膠機構"), Range(51, 53), Range(52, 58)},
               {TOLMEK_TEXT("tolmek::io::IoTest", "氣剪機構"), {60, 61}, Range(66, 69)}},
              Join({Range(32, 46), {51, 52, 53, 60, 61}}),
              Join({Range(32, 45), Range(52, 58), Range(66, 69)}),
              true,
              outputs};
  pages[1] = {TOLMEK_TEXT("tolmek::io::IoTest", "IO測試2"),
              {{TOLMEK_TEXT("tolmek::io::IoTest", "主軸立鎖機構"), {47}, {46}},
               {TOLMEK_TEXT("tolmek::io::IoTest", "導針機構"), Range(48, 50), Range(47, 51)},
               {TOLMEK_TEXT("tolmek::io::IoTest", "壓線機構"), Range(54, 57), {59, 60}},
               {TOLMEK_TEXT("tolmek::io::IoTest", "流水線上下料機構"), Range(80, 95), Join({{70, 71}, Range(80, 87)})}},
              Join({Range(47, 50), Range(54, 57), Range(80, 95)}),
              Join({Range(46, 51), {59, 60, 70, 71}, Range(80, 87)}),
              true,
              outputs};
  pages[2] = {TOLMEK_TEXT("tolmek::io::IoTest", "IO測試3"),
              {{TOLMEK_TEXT("tolmek::io::IoTest", "張力衰減機構"), {58, 59}, Range(61, 65)},
               {TOLMEK_TEXT("tolmek::io::IoTest", "其它"), Join({Range(0, 23), Range(62, 79)}), Range(0, 7)}},
              Join({Range(0, 23), {58, 59}, Range(62, 79)}),
              Join({Range(0, 7), Range(61, 65)}),
              true,
              outputs};
  pages[3] = {TOLMEK_TEXT("tolmek::io::IoTest", "IO測試4"),
              {{TOLMEK_TEXT("tolmek::io::IoTest", "包膠檢測機構"), Range(96, 111), Range(96, 111)}},
              Range(96, 111),
              Range(96, 111),
              false,
              TOLMEK_TEXT("tolmek::io::IoTest", "輸出口-不能控制")};
  return pages;
}

// Bit k of packed, counted from the lowest, belongs to lamp run.first + k. Bits from run.count up
// are dropped: the run 78, 79 arrives as bits 78 to 85, and the upper six are ignored.
void Paint(std::array<Lamp, kIoBits>& lamps, const BitRun& run, std::uint8_t packed) {
  for (int k = 0; k < run.count; ++k) {
    const int n = run.first + k;
    if (n >= 0 && n < kIoBits) lamps[static_cast<std::size_t>(n)] = (packed >> k) & 1u ? Lamp::On : Lamp::Off;
  }
}

}  // namespace

const std::array<IoTestPage, kIoTestPages>& IoTestPages() {
  static const std::array<IoTestPage, kIoTestPages> pages = BuildPages();
  return pages;
}

// A gap, a step back or the eighth number ends a run. The first page's inputs 32 to 46, 51 to 53,
// 60 and 61 give runs of 8, 7, 3 and 2 lamps starting at 32, 40, 51 and 60. An empty list gives no
// runs.
std::vector<BitRun> Runs(const std::vector<int>& order) {
  std::vector<BitRun> runs;
  for (std::size_t i = 0; i < order.size();) {
    BitRun run{order[i], 1};
    while (i + static_cast<std::size_t>(run.count) < order.size() && run.count < kIoRunLength &&
           order[i + static_cast<std::size_t>(run.count)] == run.first + run.count) {
      ++run.count;
    }
    runs.push_back(run);
    i += static_cast<std::size_t>(run.count);
  }
  return runs;
}

// Outputs 96 to 111 stand only on the page skipped here, and a number on no page, such as 8, is
// false too.
bool IsSwitchableOutput(int n) {
  for (const IoTestPage& page : IoTestPages()) {
    if (!page.outputsSwitchable) continue;
    for (int o : page.outputOrder) {
      if (o == n) return true;
    }
  }
  return false;
}

IoTestRefresh::IoTestRefresh() {
  for (int p = 0; p < kIoTestPages; ++p) {
    runs_[static_cast<std::size_t>(p)] = {Runs(IoTestPages()[static_cast<std::size_t>(p)].inputOrder),
                                          Runs(IoTestPages()[static_cast<std::size_t>(p)].outputOrder)};
  }
}

int IoTestRefresh::Tick(link::ControllerLink& link) {
  int reads = 0;
  for (const PageRuns& page : runs_) {
    bool failed = false;
    for (const BitRun& run : page.inputs) {
      std::uint8_t packed = 0;
      // Counted before the call, so a failed read counts as well. A tick in which every read
      // succeeds makes 29.
      ++reads;
      if (link.ReadInputBits(run.first, run.first + kIoRunLength - 1, &packed) != link::kOk) {
        failed = true;
        break;
      }
      Paint(inputs_, run, packed);
    }
    // Failed inputs also skip this page's outputs; lamps not painted keep their state from an
    // earlier tick.
    if (failed) continue;
    for (const BitRun& run : page.outputs) {
      std::uint8_t packed = 0;
      ++reads;
      if (link.ReadOutputBits(run.first, run.first + kIoRunLength - 1, &packed) != link::kOk) break;
      Paint(outputs_, run, packed);
    }
  }
  return reads;
}

void ToggleOutput(link::ControllerLink& link, int n) {
  if (!IsSwitchableOutput(n)) return;
  std::uint32_t value = 0;
  if (link.GetOutput(static_cast<std::uint32_t>(n), &value) != link::kOk) return;
  // Any nonzero value counts as on and is switched to 0.
  link.SetOutput(static_cast<std::uint32_t>(n), value == 0 ? 1u : 0u);
}

}  // namespace tolmek::io
