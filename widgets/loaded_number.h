#pragma once
// A field that shows a stored float in a display format ("%.3f", "%g", a
// whole number) shows it rounded; read back from its text, the value would
// change although nobody edited it. The field therefore remembers the float
// it was loaded with: as long as it still shows the text it was loaded
// with, reading it gives that float itself. An edit that leads to another
// text, or another text the program puts there, lets the text count again.
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace tolmek::widgets {

// Puts text into the field as the display of value.
void ShowLoadedNumber(QLineEdit* field, const QString& text, float value);

// The float the field was loaded with while it shows the text it was loaded
// with; nothing when it was not loaded so, or shows another text now.
std::optional<float> UnchangedNumber(const QLineEdit* field);

// Every field under root forgets its loaded float: what the program puts
// there next is a default, not a stored value (the same text included).
void ForgetLoadedNumbers(QWidget* root);

}  // namespace tolmek::widgets
