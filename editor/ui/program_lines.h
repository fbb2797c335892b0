#pragma once
// ProgramLines: the editor's list of step lines. Several lines can be
// selected (click, shift-click, ctrl-click); each line carries its own
// foreground and background colour from a fixed 16-colour palette.
#include <QColor>
#include <QListWidget>
#include <vector>

namespace tolmek::editor {

inline constexpr int kPaletteSize = 16;
inline constexpr int kColourBlack = 0;
inline constexpr int kColourWhite = 1;
inline constexpr int kColourYellow = 12;
inline constexpr int kLineHeight = 24;

// The palette (index 0 black, 1 white, ... 12 yellow, 15 cyan).
QColor PaletteColour(int index);

class ProgramLines final : public QListWidget {
  Q_OBJECT
 public:
  explicit ProgramLines(QWidget* parent);

  // Appends a line: carriage returns and line feeds become blanks, a
  // foreground index of 16 or more becomes black.
  void AddLine(const QString& text, int foreground, int background);
  // Removes the lines from index k to the end.
  void RemoveFrom(int k);

  // The selected line indexes in ascending order.
  std::vector<int> SelectedLines() const;
  // Clears the selection, then selects the lines and makes the first the
  // current one (scrolled into view).
  void SelectLines(const std::vector<int>& lines);
  // Scrolls so that the line is the first visible one (as far as it can).
  void ScrollToTop(int line);
  int FirstVisibleLine() const;

  int foregroundOf(int line) const;
  int backgroundOf(int line) const;
};

}  // namespace tolmek::editor
