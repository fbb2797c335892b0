#pragma once
// ListingLoader: the reading side of the run page's program list. Each tick
// it follows the shared ListingSync value (watch the controller's current
// file, reload it, read the next lines, or show the program in memory again)
// and says which lines the list must show; the page only draws them.
#include <string>

namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::app {
struct SharedState;
}

namespace tolmek::session {

// Program lines read from the controller in one tick.
inline constexpr int kListingChunk = 12;

struct ListingUpdate {
  bool changed = false;  // anything to draw at all
  bool clear = false;    // empty the list first
  int renderFrom = 0;    // then add the lines renderFrom .. renderTo-1 of the shared program
  int renderTo = 0;
};

class ListingLoader {
 public:
  ListingLoader(link::ControllerLink& link, app::SharedState& state);

  // One tick of the listing.
  ListingUpdate Tick();
  // Lines of the shared program that the list holds.
  int LoadedLines() const { return loadedLines_; }

 private:
  ListingUpdate RenderLocal();
  ListingUpdate Incremental();
  ListingUpdate WatchOrReload();
  // Reads the type and the ten parameter columns of rows start .. end-1 into
  // the shared block; false when any query fails or answers a short count.
  bool ReadColumns(int start, int end);
  bool ReadColumn(int column, int start, int end);
  // The lines start .. end-1 are shown: what is still unread decides the next tick.
  ListingUpdate Rendered(bool clear, int start, int end);

  link::ControllerLink& link_;
  app::SharedState& state_;
  int loadedLines_ = 0;
  std::string query_;  // reused query text
};

}  // namespace tolmek::session
