/*
 * Builds the message for a refused number field and finds the first such field, in list order,
 * without changing any field.
 */
#include "widgets/number_check.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "text/number.h"

namespace tolmek::widgets {

QString BeyondRangeMessage(const QString& caption) {
  QString name = caption.trimmed();
  while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) name.chop(1);
  return QCoreApplication::translate("tolmek::widgets", "%1：數值超出範圍。").arg(name);
}

QLineEdit* FirstBeyondFloatRange(const QList<QLineEdit*>& fields) {
  for (QLineEdit* field : fields)
    if (text::BeyondFloatRange(field->text().toStdString())) return field;
  return nullptr;
}

}  // namespace tolmek::widgets
