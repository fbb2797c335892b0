#pragma once
// The check of the screens' layout that every language must pass: nothing
// that a screen shows is cut off. With TOLMEK_PAGE_SHOTS set to a folder,
// the tests save each screen's picture there to be looked at.
#include <QString>
#include <QStringList>

class QWidget;

namespace tolmek::testing {

// What CutTexts looks at: every widget that shows a text, or the labels
// alone.
enum class CutCheck { kEveryText, kLabels };

// Shown widgets of top that do not show their whole text, each with what it
// needs and has: a label that does not wrap narrower than its text, one
// that wraps lower than its lines, and (unless only labels are checked) a
// button narrower than its text, a drop-down list narrower than its widest
// item, a line edit whose text is wider than its room.
QStringList CutTexts(QWidget& top, CutCheck check = CutCheck::kEveryText);

// Saves the picture of w as name in the folder TOLMEK_PAGE_SHOTS names;
// false when it names one and the picture could not be saved there.
bool SaveShot(QWidget& w, const QString& name);

}  // namespace tolmek::testing
