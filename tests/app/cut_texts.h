#pragma once
// What the layout tests of the screens in English share: the language
// switched, and the check that nothing a screen shows is cut off. With
// TOLMEK_PAGE_SHOTS set to a folder, the tests save each screen's picture
// there to be looked at.
#include <QString>
#include <QStringList>

class QWidget;

namespace tolmek::testing {

// The application's texts and font in English for the test; false when the
// English catalogue does not install.
bool SwitchToEnglish();
// Back to the texts in Traditional Chinese, as the program starts.
bool SwitchBackToTraditionalChinese();

// Why w (one widget, not its children) does not show its whole text: its
// kind, text and what it needs and has; empty when it does. A label that
// does not wrap narrower than its text, one that wraps lower than its
// lines, a button narrower than its text, a drop-down list narrower than
// its widest item, a line edit whose text is wider than its room.
QString CutText(QWidget& w);

// What CutTexts looks at: every widget that shows a text, or the labels
// alone.
enum class CutCheck { kEveryText, kLabels };

// What CutText says of each shown widget of top that does not show its
// whole text (of its labels alone when so asked).
QStringList CutTexts(QWidget& top, CutCheck check = CutCheck::kEveryText);

// Saves the picture of w as name in the folder TOLMEK_PAGE_SHOTS names;
// false when it names one and the picture could not be saved there.
bool SaveShot(QWidget& w, const QString& name);

}  // namespace tolmek::testing
