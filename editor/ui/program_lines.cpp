/*
 * Shows a program's step lines as list items and reads their selection, colours and scroll
 * position back by row index. AddLine is where texts and colours enter: it flattens the text to
 * one row and stores the palette indexes with the item, so that the colour getters can return an
 * index instead of a QColor. The other methods take plain row numbers and tolerate ones that have
 * no item.
 */
#include "editor/ui/program_lines.h"

#include <QScrollBar>
#include <algorithm>

namespace tolmek::editor {
namespace {

constexpr int kForegroundRole = Qt::UserRole + 1;
constexpr int kBackgroundRole = Qt::UserRole + 2;

constexpr QRgb kPalette[kPaletteSize] = {
    qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0), qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),
    qRgb(255, 255, 0), qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
};

// An index outside 0 to 15 becomes black, not the nearest entry: both -1 and 16 give 0.
int Clamp(int index) { return index >= 0 && index < kPaletteSize ? index : kColourBlack; }

}  // namespace

QColor PaletteColour(int index) { return QColor(kPalette[Clamp(index)]); }

ProgramLines::ProgramLines(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setAccessibleName(tr("指令"));
}

void ProgramLines::AddLine(const QString& text, int foreground, int background) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  auto* item = new QListWidgetItem(line);
  const int fg = Clamp(foreground);
  const int bg = Clamp(background);
  // The clamped index is stored, so foregroundOf returns 0 for a line that was added with 99.
  item->setData(kForegroundRole, fg);
  item->setData(kBackgroundRole, bg);
  item->setForeground(PaletteColour(fg));
  item->setBackground(PaletteColour(bg));
  item->setSizeHint(QSize(fontMetrics().horizontalAdvance(line) + 4, kLineHeight));
  addItem(item);
}

void ProgramLines::RemoveFrom(int k) {
  // Counting down keeps the remaining indexes valid while items go. takeItem gives up ownership,
  // hence the delete. A negative k empties the list.
  for (int i = count() - 1; i >= std::max(k, 0); --i) delete takeItem(i);
}

std::vector<int> ProgramLines::SelectedLines() const {
  std::vector<int> lines;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) lines.push_back(index.row());
  // The selection model promises no row order, so the ascending order comes from this sort.
  std::sort(lines.begin(), lines.end());
  return lines;
}

void ProgramLines::SelectLines(const std::vector<int>& lines) {
  clearSelection();
  bool first = true;
  for (int line : lines) {
    QListWidgetItem* entry = item(line);
    if (entry == nullptr) continue;
    if (first) {
      // NoUpdate moves the current item without touching the selection, which setSelected below
      // builds up line by line.
      setCurrentItem(entry, QItemSelectionModel::NoUpdate);
      first = false;
    }
    entry->setSelected(true);
  }
  // When no index had an item, first is still true and the view stays where it is.
  if (!first) scrollToItem(currentItem());
}

void ProgramLines::ScrollToTop(int line) {
  if (line < 0 || line >= count()) return;
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  scrollToItem(item(line), QAbstractItemView::PositionAtTop);
}

int ProgramLines::FirstVisibleLine() const {
  // Probes just inside the top left corner of the viewport. An empty list also gives 0, so the
  // result does not prove that a line exists.
  const QModelIndex index = indexAt(QPoint(2, 2));
  return index.isValid() ? index.row() : 0;
}

int ProgramLines::foregroundOf(int line) const {
  // -1 marks a row without an item, since 0 is a real colour (black).
  const QListWidgetItem* entry = item(line);
  return entry ? entry->data(kForegroundRole).toInt() : -1;
}

int ProgramLines::backgroundOf(int line) const {
  const QListWidgetItem* entry = item(line);
  return entry ? entry->data(kBackgroundRole).toInt() : -1;
}

}  // namespace tolmek::editor
