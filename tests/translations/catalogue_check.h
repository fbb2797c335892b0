#pragma once
// What is wrong with a translation catalogue (.ts): texts without a
// translation, texts no source has any more, translations whose number
// placeholders differ from the source's, and Chinese left in English.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tolmek::testing {

struct CatalogueFault {
  QString kind;  // "unfinished", "vanished", "placeholders", "chinese"
  QString context;
  QString source;
  QString translation;
};

// The faults of the catalogue text ts, whose language attribute says which
// checks apply ("en*": no Chinese character in a translation).
std::vector<CatalogueFault> CheckCatalogue(const QByteArray& ts);

// The placeholders of a text in their order: printf conversions ("%03d",
// "%.3f", "%-8s", "%%") and Qt's numbered arguments ("%1", "%L2"); Qt's
// are sorted, since a translation may reorder them.
QStringList Placeholders(const QString& text);

// One line per fault, for a failure message.
QString Describe(const std::vector<CatalogueFault>& faults);

}  // namespace tolmek::testing
