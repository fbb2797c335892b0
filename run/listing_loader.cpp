/*
 * Copies the controller's current program into the shared block in small portions, so that one
 * tick never waits for a whole file. The shared listingSync value selects the work of a tick: a
 * reload reads the header and the first lines, later ticks add further lines, and once all are
 * read the loader only watches the file id. A successful step passes through Rendered, which
 * records the progress and chooses the next state. The returned update tells the page what to
 * draw.
 */
#include "run/listing_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "session/shared_state.h"
#include "link/controller_link.h"
#include "program/program_block.h"
#include "program/program_storage.h"

namespace tolmek::session {
namespace {

// The twelve header values, in the order of the ProgramHeader floats.
constexpr const char* kHeaderQuery =
    "g_fileflag,g_filevesion,g_fileaxisnum,g_totallines,g_curfilename(0),g_curfilename(1),"
    "g_curfilename(2),g_curfilename(3),g_curfilename(4),g_curfilename(5),g_curfilename(6),"
    "g_curfilename(7)";
constexpr const char* kFileIdQuery = "g_curfileid";
constexpr int kParameterColumns = 10;

// Builds one element of a query: column 0, row 5 gives "g_atype(5),", and column 3, row 5 gives
// "g_apara3(5),".
void AppendItem(std::string& out, int column, int row) {
  char item[32];
  if (column == 0) {
    std::snprintf(item, sizeof item, "g_atype(%d),", row);
  } else {
    std::snprintf(item, sizeof item, "g_apara%d(%d),", column, row);
  }
  out += item;
}

}  // namespace

ListingLoader::ListingLoader(link::ControllerLink& link, app::SharedState& state) : link_(link), state_(state) {
  // Enough for a full chunk without growing: the longest item, "g_apara10(999),", has 15
  // characters, and 12 * 16 reserves 192.
  query_.reserve(kListingChunk * 16);
}

ListingUpdate ListingLoader::Tick() {
  switch (state_.listingSync) {
    case app::ListingSync::RenderLocal:
      return RenderLocal();
    case app::ListingSync::Incremental:
      return Incremental();
    case app::ListingSync::Idle:
    case app::ListingSync::Reload:
      break;
  }
  return WatchOrReload();
}

ListingUpdate ListingLoader::RenderLocal() {
  // Shows the program already in memory without any query, all lines at once and not in chunks.
  const int count = state_.currentProgram.stepCount;
  return Rendered(true, 0, count);
}

ListingUpdate ListingLoader::Incremental() {
  program::CurrentProgram& program = state_.currentProgram;
  const int start = loadedLines_;
  const int end = std::min(start + kListingChunk, static_cast<int>(program.stepCount));
  // On failure neither loadedLines_ nor listingSync has changed, so the next tick asks for the
  // same lines again.
  if (start < end && !ReadColumns(start, end)) return {};
  return Rendered(false, start, end);
}

ListingUpdate ListingLoader::WatchOrReload() {
  program::CurrentProgram& program = state_.currentProgram;
  int fileId = 0;
  // Without an id nothing is known to have changed, so the list and the shared state stay as they
  // were.
  if (link_.QueryInt(kFileIdQuery, fileId) != link::kOk) return {};
  // The id is kept as the controller's 16-bit value; comparing the 16 bits
  // keeps an id outside 0 .. 65535 from reloading the listing every tick.
  const auto id = static_cast<std::uint16_t>(fileId);
  // Reload gets past this test even with an unchanged id, which is how the same file is read
  // afresh.
  if (id == program.fileId && state_.listingSync == app::ListingSync::Idle) return {};

  program.fileId = id;
  // The old program is taken down before the block is overwritten, so its name and step count
  // never stand beside data of the new one.
  program.stepCount = 0;
  program.name.clear();
  loadedLines_ = 0;
  ListingUpdate cleared;
  cleared.changed = true;
  cleared.clear = true;

  int delivered = 0;
  const int headerFloats = static_cast<int>(program::kHeaderFloats);
  if (link_.QueryFloats(kHeaderQuery, program.block.floats.data(), headerFloats, delivered) != link::kOk ||
      delivered != headerFloats) {
    // The page must still empty its list, because the lines it shows belong to the program just
    // dropped.
    return cleared;
  }
  // A header beyond the table's 1000 rows is read as far as the table goes.
  const int totalLines = program::StepCountOf(program.block.totalLines());
  const int count = std::min(totalLines, kListingChunk);
  if (count > 0 && !ReadColumns(0, count)) return cleared;

  // Step count and name are set only now, after the header and the first lines have arrived in
  // full. The count is that of the whole program, not of the lines read so far.
  program.stepCount = static_cast<std::uint16_t>(totalLines);
  program.name = program.block.Name();
  return Rendered(true, 0, count);
}

bool ListingLoader::ReadColumns(int start, int end) {
  for (int column = 0; column <= kParameterColumns; ++column) {
    // Stops at the first failing column; earlier columns of these rows are then already in the
    // block, but the rows are not reported as loaded.
    if (!ReadColumn(column, start, end)) return false;
  }
  return true;
}

bool ListingLoader::ReadColumn(int column, int start, int end) {
  query_.clear();
  for (int row = start; row < end; ++row) AppendItem(query_, column, row);
  const int wanted = end - start;
  int delivered = 0;
  // The answer goes straight into the block as consecutive floats, which relies on the rows of one
  // column lying next to each other.
  float* target = &state_.currentProgram.block.floats[program::FieldIndex(column, start)];
  return link_.QueryFloats(query_.c_str(), target, wanted, delivered) == link::kOk && delivered == wanted;
}

ListingUpdate ListingLoader::Rendered(bool clear, int start, int end) {
  loadedLines_ = end;
  const int totalLines = program::StepCountOf(state_.currentProgram.block.totalLines());
  // With 30 lines, an end of 12 or 24 keeps the loader reading and an end of 30 returns it to
  // watching.
  state_.listingSync = end < totalLines ? app::ListingSync::Incremental : app::ListingSync::Idle;
  ListingUpdate update;
  update.changed = true;
  update.clear = clear;
  update.renderFrom = start;
  update.renderTo = end;
  return update;
}

}  // namespace tolmek::session
