// The typing limit of a field: the operator's keys and pastes are held to
// it, a text the program puts there is shown whole.
#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

#include "widgets/typing_limit.h"

using tolmek::widgets::LimitTyping;
using tolmek::widgets::TypingLimit;

class TypingLimitTest : public QObject {
  Q_OBJECT
 private slots:
  void typedTextStopsAtTheLimit() {
    QLineEdit field;
    LimitTyping(&field, 5);
    QCOMPARE(TypingLimit(&field), 5);
    QTest::keyClicks(&field, QStringLiteral("-12.3456"));
    QCOMPARE(field.text(), QStringLiteral("-12.3"));
  }

  void aProgramTextIsShownWhole() {
    QLineEdit field;
    LimitTyping(&field, 5);
    field.setText(QStringLiteral("-180.5"));
    QCOMPARE(field.text(), QStringLiteral("-180.5"));
    QVERIFY(field.hasAcceptableInput());
    field.setText(QStringLiteral("12345.678"));
    QCOMPARE(field.text(), QStringLiteral("12345.678"));
  }

  // A long loaded text can be changed in place, shortened and typed back to
  // its own length, never made longer. Keys: \b is a backspace, < selects
  // the character before the cursor.
  void editsOfALongTextStayWithinItsLength_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed at the end") << QStringLiteral("9") << QStringLiteral("-1234.567");
    QTest::newRow("last digit overtyped") << QStringLiteral("<8") << QStringLiteral("-1234.568");
    QTest::newRow("last digit deleted then typed") << QStringLiteral("\b8") << QStringLiteral("-1234.568");
    QTest::newRow("last digit deleted then two typed") << QStringLiteral("\b89") << QStringLiteral("-1234.568");
    QTest::newRow("shortened then typed past its length") << QStringLiteral("\b\b123")
                                                          << QStringLiteral("-1234.512");
    QTest::newRow("all deleted then typed") << QStringLiteral("\b\b\b\b\b\b\b\b\b1234567890")
                                            << QStringLiteral("123456789");
  }
  void editsOfALongTextStayWithinItsLength() {
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QLineEdit field;
    LimitTyping(&field, 8);
    field.setText(QStringLiteral("-1234.567"));
    field.setCursorPosition(static_cast<int>(field.text().size()));
    for (QChar c : keys) {
      if (c == QLatin1Char('\b')) {
        QTest::keyClick(&field, Qt::Key_Backspace);
      } else if (c == QLatin1Char('<')) {
        QTest::keyClick(&field, Qt::Key_Left, Qt::ShiftModifier);  // selects the character before the cursor
      } else {
        QTest::keyClicks(&field, QString(c));
      }
    }
    QCOMPARE(field.text(), expected);
  }

  // The room is the length of the text the program put there last: a
  // shorter text loaded later leaves the operator the limit again.
  void aShorterLoadedTextGivesBackTheLimit() {
    QLineEdit field;
    LimitTyping(&field, 5);
    field.setText(QStringLiteral("-1234.567"));
    field.setText(QStringLiteral("1.5"));
    field.end(false);
    QTest::keyClicks(&field, QStringLiteral("678"));
    QCOMPARE(field.text(), QStringLiteral("1.567"));
  }

  void aPasteBeyondTheLimitIsRefused() {
    QLineEdit field;
    LimitTyping(&field, 4);
    field.setText(QStringLiteral("1"));
    QApplication::clipboard()->setText(QStringLiteral("2345"));
    field.end(false);
    field.paste();
    QCOMPARE(field.text(), QStringLiteral("1"));
    QApplication::clipboard()->setText(QStringLiteral("234"));
    field.paste();
    QCOMPARE(field.text(), QStringLiteral("1234"));
  }

  void aValidatorAlreadySetStillChecksTheKeys() {
    QLineEdit field;
    field.setValidator(new QIntValidator(0, 999999, &field));
    LimitTyping(&field, 3);
    QTest::keyClicks(&field, QStringLiteral("1a2b34"));
    QCOMPARE(field.text(), QStringLiteral("123"));
  }

  void aFieldWithoutALimitHasNone() {
    QLineEdit field;
    QCOMPARE(TypingLimit(&field), 0);
  }
};

QTEST_MAIN(TypingLimitTest)
#include "typing_limit_test.moc"
