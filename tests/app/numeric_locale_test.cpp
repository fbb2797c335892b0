// The operator program under a locale with a decimal comma: QApplication
// takes the environment's locale, and the program's numbers must still be
// written and read with a decimal point, in the fields and on the wire.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/application_setup.h"
#include "link/controller_link.h"
#include "text/format.h"
#include "text/number.h"

using namespace tolmek;

namespace {

std::string Printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

class NumericLocaleTest : public QObject {
  Q_OBJECT
 private slots:
  void theEnvironmentsLocaleHasADecimalComma() {
    // The fault this program guards against: without its set-up the C
    // library writes a comma.
    QCOMPARE(QString::fromStdString(Printed("%.1f", 1.5)), QStringLiteral("1,5"));
  }

  void numbersKeepTheirDecimalPoint() {
    app::UseCNumbers();
    QCOMPARE(text::FormatNumber("%.3f", 1.5), std::string("1.500"));
    QCOMPARE(text::ReadLeadingNumber(text::FormatNumber("%.3f", -1234.567f)), -1234.567f);
    char command[64];
    std::snprintf(command, sizeof command, "modbus_ieee(%d)=%f", 810, 12.25);
    QCOMPARE(std::string(command), std::string("modbus_ieee(810)=12.250000"));
    float value = 0.0f;
    QVERIFY(link::ParseLeadingFloat("12.25\t", value));
    QCOMPARE(value, 12.25f);
    // Messages keep the environment's language.
    QCOMPARE(QString::fromLatin1(std::setlocale(LC_MESSAGES, nullptr)), QStringLiteral("de_DE.UTF-8"));
  }
};

// A German locale built for this run only (the locales package's sources),
// named by the environment before the application takes it.
int main(int argc, char** argv) {
  QTemporaryDir locales;
  if (!locales.isValid()) return 2;
  const int built = std::system(
      ("localedef -i de_DE -f UTF-8 " + locales.filePath(QStringLiteral("de_DE.UTF-8")).toStdString() +
       " >/dev/null 2>&1")
          .c_str());
  if (built != 0) {
    std::fprintf(stderr, "localedef could not build de_DE.UTF-8\n");
    return 2;
  }
  qputenv("LOCPATH", locales.path().toLocal8Bit());
  qputenv("LC_ALL", "de_DE.UTF-8");
  QApplication application(argc, argv);
  NumericLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "numeric_locale_test.moc"
