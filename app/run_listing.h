#pragma once
// RunListing: the run page's program list, kept in step with the program the
// controller runs. The shared ListingSync value says what the next tick does:
// 0 watch the controller's current file number, 1 reload from the start,
// 2 render the shared program from memory, 3 read the next lines.
#include <QString>
#include <cstdint>
#include <string>

class QLabel;
class QListWidget;

namespace tolmek::io {
class IoNameTable;
}
namespace tolmek::link {
class ControllerLink;
}
namespace tolmek::program {
struct CurrentProgram;
}

namespace tolmek::app {

struct SharedState;

inline constexpr std::uint8_t kListingIdle = 0;
inline constexpr std::uint8_t kListingIncremental = 3;
// Program lines read from the controller in one tick.
inline constexpr int kListingChunk = 12;
// Measures of the list: font height, item height, and what the horizontal
// scroll extent adds to the widest line.
inline constexpr int kListingFontPixels = 16;
inline constexpr int kListingItemHeight = 24;
inline constexpr int kListingScrollMargin = 4;

class RunListing {
 public:
  RunListing(link::ControllerLink& link, SharedState& state, program::CurrentProgram& program,
             const io::IoNameTable& names, QListWidget& list, QLabel& header);

  // One tick of the listing, by the shared ListingSync value.
  void RefreshListing();
  // Adds the lines start .. end-1 of the shared program to the list (start 0
  // empties it first) and sets ListingSync from what is still unread.
  void RenderLines(int start, int end);

  int LoadedLines() const { return loadedLines_; }
  // The horizontal scroll extent: the widest line plus the margin.
  int ScrollExtent() const { return widest_ + kListingScrollMargin; }

 private:
  void RefreshIncremental();
  void RefreshWatchOrReload();
  // Reads the type and the ten parameter columns of rows start .. end-1 into
  // the shared block; false when any query fails or answers a short count.
  bool ReadColumns(int start, int end);
  bool ReadColumn(int column, int start, int end);
  void SetHeaderLabel();
  void ClearList();

  link::ControllerLink& link_;
  SharedState& state_;
  program::CurrentProgram& program_;
  const io::IoNameTable& names_;
  QListWidget& list_;
  QLabel& header_;
  int loadedLines_ = 0;
  int widest_ = 0;
  std::string query_;  // reused query text
};

}  // namespace tolmek::app
