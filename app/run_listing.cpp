/*
 * Fills the list widget a few rows per poll tick from a block of floats that is shared through
 * program_. A tick enters at RefreshListing, which branches on state_.listingSync; the reading
 * paths query the controller by variable name straight into program_.block and then render from
 * it. RenderLines chooses the next listingSync value and so steers the following tick, while
 * loadedLines_ marks the row where an incremental read resumes. Reading has to come before
 * rendering, because the lines are formatted from the shared block and not from the replies.
 */
#include "app/run_listing.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <cstdio>

#include "app/shared_state.h"
#include "io/io_name_table.h"
#include "link/controller_link.h"
#include "program/listing.h"
#include "program/program_block.h"
#include "program/program_storage.h"

namespace tolmek::app {
namespace {

// The twelve header values, in the order of the ProgramHeader floats.
constexpr const char* kHeaderQuery =
    "g_fileflag,g_filevesion,g_fileaxisnum,g_totallines,g_curfilename(0),g_curfilename(1),"
    "g_curfilename(2),g_curfilename(3),g_curfilename(4),g_curfilename(5),g_curfilename(6),"
    "g_curfilename(7)";
constexpr const char* kFileIdQuery = "g_curfileid";
constexpr int kParameterColumns = 10;

// Every item ends in a comma, the last one of a query too. Column 0 is the step type and columns 1
// to 10 are parameters, so column 3 of row 12 gives "g_apara3(12),".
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

RunListing::RunListing(link::ControllerLink& link, SharedState& state, program::CurrentProgram& program,
                       const io::IoNameTable& names, QListWidget& list, QLabel& header)
    : link_(link), state_(state), program_(program), names_(names), list_(list), header_(header) {
  // The longest item, "g_apara10(999),", has 15 characters, so twelve of them take 180 of the 192
  // reserved and the text is built without growing the string.
  query_.reserve(kListingChunk * 16);
}

void RunListing::RefreshListing() {
  switch (state_.listingSync) {
    case kListingRenderLocal:
      SetHeaderLabel();
      RenderLines(0, program_.stepCount);
      loadedLines_ = program_.stepCount;
      break;
    case kListingIncremental:
      RefreshIncremental();
      break;
    default:
      RefreshWatchOrReload();
      break;
  }
}

void RunListing::RefreshIncremental() {
  const int start = loadedLines_;
  const int end = std::min(start + kListingChunk, static_cast<int>(program_.stepCount));
  // A failed read returns before loadedLines_ and listingSync change, so the next tick asks for
  // the same rows again. With 30 lines the ticks end at rows 12, 24 and 30.
  if (start < end && !ReadColumns(start, end)) return;
  SetHeaderLabel();
  RenderLines(start, end);
  loadedLines_ = end;
}

void RunListing::RefreshWatchOrReload() {
  int fileId = 0;
  if (link_.QueryInt(kFileIdQuery, fileId) != link::kOk) return;
  if (fileId == program_.fileId && state_.listingSync == kListingIdle) return;

  program_.fileId = static_cast<std::uint16_t>(fileId);
  program_.stepCount = 0;
  program_.name.clear();
  SetHeaderLabel();
  ClearList();
  loadedLines_ = 0;

  int delivered = 0;
  const int headerFloats = static_cast<int>(program::kHeaderFloats);
  if (link_.QueryFloats(kHeaderQuery, program_.block.floats.data(), headerFloats, delivered) != link::kOk ||
      delivered != headerFloats) {
    return;
  }
  // A header beyond the table's 1000 rows is read as far as the table goes.
  const int totalLines = program::StepCountOf(program_.block.totalLines());
  const int count = std::min(totalLines, kListingChunk);
  if (count > 0 && !ReadColumns(0, count)) return;

  // The step count is stored only once the first rows have arrived. Until then it stays 0, and the
  // label shows the new file number without steps.
  program_.stepCount = static_cast<std::uint16_t>(totalLines);
  program_.name = program_.block.Name();
  SetHeaderLabel();
  RenderLines(0, count);
  loadedLines_ = count;
}

bool RunListing::ReadColumns(int start, int end) {
  for (int column = 0; column <= kParameterColumns; ++column) {
    if (!ReadColumn(column, start, end)) return false;
  }
  return true;
}

bool RunListing::ReadColumn(int column, int start, int end) {
  query_.clear();
  for (int row = start; row < end; ++row) AppendItem(query_, column, row);
  const int wanted = end - start;
  int delivered = 0;
  // The reply lands in the block without a copy. This relies on the rows of one column lying next
  // to each other, which is why each column needs its own query.
  float* target = &program_.block.floats[program::FieldIndex(column, start)];
  return link_.QueryFloats(query_.c_str(), target, wanted, delivered) == link::kOk && delivered == wanted;
}

void RunListing::RenderLines(int start, int end) {
  if (start == 0) ClearList();
  const QFontMetrics metrics(list_.font());
  for (int row = start; row < end; ++row) {
    // A step whose type has no text still gets its (empty) entry, so that
    // entry r stays step r and the running line is highlighted where it is.
    const std::string line = program::FormatStep(program_.block, row, state_.axisCount, names_);
    const QString text = QString::fromStdString(line);
    const int width = metrics.horizontalAdvance(text);
    widest_ = std::max(widest_, width);
    auto* item = new QListWidgetItem(text, &list_);
    // Every item is as wide as its text plus the margin, so the list's
    // contents (and its horizontal scroll range) end at the widest line + 4.
    item->setSizeHint(QSize(width + kListingScrollMargin, kListingItemHeight));
  }
  const int totalLines = program::StepCountOf(program_.block.totalLines());
  // The total comes from the block's header and not from stepCount, so the header must be in the
  // block before any rows are rendered.
  state_.listingSync = end < totalLines ? kListingIncremental : kListingIdle;
}

void RunListing::SetHeaderLabel() {
  header_.setText(QString::fromStdString(
      program::FormatHeaderLine(program_.fileId, program_.name, program_.stepCount)));
}

void RunListing::ClearList() {
  list_.clear();
  widest_ = 0;
}

}  // namespace tolmek::app
