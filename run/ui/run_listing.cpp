#include "run/ui/run_listing.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

#include "session/shared_state.h"
#include "io/io_name_table.h"
#include "program/listing.h"
#include "program/program_storage.h"

namespace tolmek::app {

RunListing::RunListing(const SharedState& state, const session::ListingLoader& loader,
                       const io::IoNameTable& names, QListWidget& list, QLabel& header)
    : state_(state), loader_(loader), names_(names), list_(list), header_(header) {}

void RunListing::Apply(const session::ListingUpdate& update) {
  if (!update.changed) return;
  if (update.clear) ClearList();
  RenderLines(update.renderFrom, update.renderTo);
  SetHeaderLabel();
}

void RunListing::RenderLines(int start, int end) {
  const QFontMetrics metrics(list_.font());
  for (int row = start; row < end; ++row) {
    // A step whose type has no text still gets its (empty) entry, so that
    // entry r stays step r and the running line is highlighted where it is.
    const std::string line = program::FormatStep(state_.currentProgram.block, row, state_.axisCount, names_);
    const QString text = QString::fromStdString(line);
    const int width = metrics.horizontalAdvance(text);
    widest_ = std::max(widest_, width);
    auto* item = new QListWidgetItem(text, &list_);
    // Every item is as wide as its text plus the margin, so the list's
    // contents (and its horizontal scroll range) end at the widest line + 4.
    item->setSizeHint(QSize(width + kListingScrollMargin, kListingItemHeight));
  }
}

void RunListing::SetHeaderLabel() {
  const program::CurrentProgram& program = state_.currentProgram;
  header_.setText(QString::fromStdString(program::FormatHeaderLine(program.fileId, program.name, program.stepCount)));
}

void RunListing::ClearList() {
  list_.clear();
  widest_ = 0;
}

}  // namespace tolmek::app
