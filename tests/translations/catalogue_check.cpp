/*
 * Checks a Qt translation catalogue held in memory in two steps: the XML is flattened into a list
 * of messages, then each message is judged on its own. A parse error cuts this short, and the
 * result is then one fault instead of anything about the messages read so far. Placeholders
 * supplies the lists that are compared between source and translation, and Describe turns the
 * resulting faults into text for a failure message.
 */
#include "tests/translations/catalogue_check.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

namespace tolmek::testing {
namespace {

// Fullwidth forms and CJK punctuation count as well, so "Delete？" is reported for its question
// mark alone. Any surrogate counts too, because ideographs outside the basic plane arrive as
// surrogate pairs; an emoji is therefore reported as Chinese.
bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0x3000 && u <= 0x303F) ||
        (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate())
      return true;
  }
  return false;
}

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;
};

}  // namespace

QStringList Placeholders(const QString& text) {
  static const QRegularExpression printf(QStringLiteral("%(%|[-+0#]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l|z)?[diouxXeEfFgGcs])"));
  static const QRegularExpression qt(QStringLiteral("%L?[0-9]{1,2}"));
  QStringList ordered;
  QStringList numbered;
  int at = 0;
  while (at < text.size()) {
    // Anchoring the match at this offset lets the scan decide position by position, with printf
    // tried first: "%1d" is one printf conversion, not "%1" followed by a letter.
    const auto p = printf.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (p.hasMatch()) {
      ordered << p.captured(0);
      // Jumping past the whole match keeps "%%1" as "%%" and a plain digit, so its second percent
      // sign never starts a "%1".
      at = p.capturedEnd();
      continue;
    }
    const auto q = qt.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (q.hasMatch()) {
      numbered << q.captured(0);
      at = q.capturedEnd();
      continue;
    }
    ++at;
  }
  numbered.sort();
  return ordered + numbered;
}

std::vector<CatalogueFault> CheckCatalogue(const QByteArray& ts) {
  QXmlStreamReader xml(ts);
  QString language;
  QString context;
  std::vector<Message> messages;
  Message current;
  bool inMessage = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const auto name = xml.name();
      if (name == QLatin1String("TS")) {
        language = xml.attributes().value(QLatin1String("language")).toString();
      } else if (name == QLatin1String("name") && !inMessage) {
        context = xml.readElementText();
      } else if (name == QLatin1String("message")) {
        inMessage = true;
        // Starting from empty fields keeps a message without a source or translation from
        // inheriting the previous one's.
        current = Message{context, {}, {}, {}};
      } else if (name == QLatin1String("source") && inMessage) {
        current.source = xml.readElementText();
      } else if (name == QLatin1String("translation") && inMessage) {
        // The type has to be read first, since readElementText moves the reader on to the end tag,
        // which has no attributes.
        current.type = xml.attributes().value(QLatin1String("type")).toString();
        current.translation = xml.readElementText();
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
      inMessage = false;
      messages.push_back(current);
    }
  }
  std::vector<CatalogueFault> faults;
  if (xml.hasError()) {
    faults.push_back({QStringLiteral("unreadable"), {}, xml.errorString(), {}});
    return faults;
  }
  const bool english = language.startsWith(QLatin1String("en"));
  for (const Message& m : messages) {
    auto fault = [&](const char* kind) { faults.push_back({QString::fromLatin1(kind), m.context, m.source, m.translation}); };
    // Tested before the other kinds, so a text that has left the sources yields this one fault,
    // whatever its translation looks like.
    if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete")) {
      fault("vanished");
      continue;
    }
    if (m.type == QLatin1String("unfinished") || m.translation.isEmpty()) {
      fault("unfinished");
      continue;
    }
    // These two checks are independent, so one message can yield both faults.
    if (Placeholders(m.source) != Placeholders(m.translation)) fault("placeholders");
    if (english && HasChinese(m.translation)) fault("chinese");
  }
  return faults;
}

QString Describe(const std::vector<CatalogueFault>& faults) {
  QString text;
  for (const CatalogueFault& f : faults)
    text += QStringLiteral("\n  %1 [%2] \"%3\" -> \"%4\"").arg(f.kind, f.context, f.source, f.translation);
  return text;
}

}  // namespace tolmek::testing
