#pragma once
// Number fields refuse a number beyond the float range: every value is
// stored as a float, and such a number has no float to become.
#include <QList>
#include <QString>

class QLineEdit;

namespace tolmek::widgets {

// The operator's message for a field so refused, named by its caption:
// "X(mm):" gives "X(mm)：數值超出範圍。".
QString BeyondRangeMessage(const QString& caption);

// The first of the fields whose text starts with a number beyond the float
// range, or nullptr.
QLineEdit* FirstBeyondFloatRange(const QList<QLineEdit*>& fields);

}  // namespace tolmek::widgets
