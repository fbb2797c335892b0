#pragma once
// RunListing: draws the run page's program list from what the session's
// listing loader read: the header line and the lines of the shared program.
#include "run/listing_loader.h"

class QLabel;
class QListWidget;

namespace tolmek::io {
class IoNameTable;
}

namespace tolmek::app {

struct SharedState;

using session::kListingChunk;
// Measures of the list: font height, item height, and what the horizontal
// scroll extent adds to the widest line.
inline constexpr int kListingFontPixels = 16;
inline constexpr int kListingItemHeight = 24;
inline constexpr int kListingScrollMargin = 4;

class RunListing {
 public:
  RunListing(const SharedState& state, const session::ListingLoader& loader, const io::IoNameTable& names,
             QListWidget& list, QLabel& header);

  // Draws what the listing's tick read.
  void Apply(const session::ListingUpdate& update);

  int LoadedLines() const { return loader_.LoadedLines(); }
  // The horizontal scroll extent: the widest line plus the margin.
  int ScrollExtent() const { return widest_ + kListingScrollMargin; }

 private:
  void RenderLines(int start, int end);
  void SetHeaderLabel();
  void ClearList();

  const SharedState& state_;
  const session::ListingLoader& loader_;
  const io::IoNameTable& names_;
  QListWidget& list_;
  QLabel& header_;
  int widest_ = 0;
};

}  // namespace tolmek::app
