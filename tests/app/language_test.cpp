// The window's language: which one a locale or --lang value names, and what
// the main window shows in each.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <sstream>

#include "app/command_line.h"
#include "app/connect_bar.h"
#include "app/language.h"
#include "tests/app/app_rig.h"
#include "text/captions.h"
#include "text/translation.h"

using namespace tolmek;

Q_DECLARE_METATYPE(tolmek::app::Language)

namespace {

bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

// The texts the connect bar shows: its buttons and labels.
QStringList ConnectBarTexts(app::MainWindow& window) {
  QStringList texts;
  for (auto* button : window.connectBar()->findChildren<QAbstractButton*>()) texts << button->text();
  for (auto* label : window.connectBar()->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

class LanguageTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
  }

  void localeNamesALanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<app::Language>("language");
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8" << app::Language::SimplifiedChinese;
    QTest::newRow("zh_CN") << "zh_CN" << app::Language::SimplifiedChinese;
    QTest::newRow("zh_SG.GB2312") << "zh_SG.GB2312" << app::Language::SimplifiedChinese;
    QTest::newRow("zh_TW.UTF-8") << "zh_TW.UTF-8" << app::Language::TraditionalChinese;
    QTest::newRow("zh_HK.UTF-8") << "zh_HK.UTF-8" << app::Language::TraditionalChinese;
    QTest::newRow("en_US.UTF-8") << "en_US.UTF-8" << app::Language::English;
    QTest::newRow("en_GB@euro") << "en_GB@euro" << app::Language::English;
    QTest::newRow("en") << "en" << app::Language::English;
    QTest::newRow("C") << "C" << app::Language::TraditionalChinese;
    QTest::newRow("C.UTF-8") << "C.UTF-8" << app::Language::TraditionalChinese;
    QTest::newRow("POSIX") << "POSIX" << app::Language::TraditionalChinese;
    QTest::newRow("de_DE.UTF-8") << "de_DE.UTF-8" << app::Language::TraditionalChinese;
    QTest::newRow("eng_not_en") << "eng" << app::Language::TraditionalChinese;
    QTest::newRow("empty") << "" << app::Language::TraditionalChinese;
  }
  void localeNamesALanguage() {
    QFETCH(QString, locale);
    QFETCH(app::Language, language);
    QCOMPARE(app::LanguageOfLocale(locale), language);
  }

  void messagesLocaleFollowsThePosixOrder() {
    const QByteArray all = qgetenv("LC_ALL"), messages = qgetenv("LC_MESSAGES"), lang = qgetenv("LANG");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "");
    QCOMPARE(app::MessagesLocaleName(), QStringLiteral("C"));
    qputenv("LANG", "en_US.UTF-8");
    QCOMPARE(app::MessagesLocaleName(), QStringLiteral("en_US.UTF-8"));
    qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    QCOMPARE(app::MessagesLocaleName(), QStringLiteral("zh_CN.UTF-8"));
    qputenv("LC_ALL", "C");
    QCOMPARE(app::MessagesLocaleName(), QStringLiteral("C"));
    qputenv("LC_ALL", all);
    qputenv("LC_MESSAGES", messages);
    qputenv("LANG", lang);
  }

  void optionNamesALanguage() {
    for (app::Language language :
         {app::Language::TraditionalChinese, app::Language::SimplifiedChinese, app::Language::English}) {
      QCOMPARE(app::LanguageOfOption(app::OptionOfLanguage(language)), std::optional<app::Language>(language));
    }
    QCOMPARE(app::OptionOfLanguage(app::Language::SimplifiedChinese), QStringLiteral("zh_CN"));
    QCOMPARE(app::OptionOfLanguage(app::Language::English), QStringLiteral("en"));
    QCOMPARE(app::OptionOfLanguage(app::Language::TraditionalChinese), QStringLiteral("zh_TW"));
    for (const char* other : {"", "zh", "zh_SG", "EN", "en_US", "fr"})
      QVERIFY2(!app::LanguageOfOption(QString::fromLatin1(other)).has_value(), other);
  }

  void simplifiedChineseWindow() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::SimplifiedChinese));
    testing::Rig rig;
    const QStringList texts = ConnectBarTexts(*rig.window);
    QVERIFY2(texts.contains(QStringLiteral("IP链接")), qPrintable(texts.join(QLatin1Char(' '))));
    QVERIFY(texts.contains(QStringLiteral("关闭链接")));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("绕线控制系统新IO—V2.0(20180305)-未链接"));
    // Qt's own texts and the texts written in plain C++ follow.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
    QCOMPARE(QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QStringLiteral("提示"));
  }

  void englishWindowShowsNoChineseOnTheConnectBar() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    testing::Rig rig;
    const QStringList texts = ConnectBarTexts(*rig.window);
    QVERIFY(texts.contains(QStringLiteral("IP link")));
    for (const QString& text : texts) QVERIFY2(!HasChinese(text), qPrintable(text));
    QVERIFY(!HasChinese(rig.window->windowTitle()));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
    QCOMPARE(QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QStringLiteral("Notice"));
  }

  void traditionalChineseWindowIsAsWritten() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::SimplifiedChinese));
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
    testing::Rig rig;
    const QStringList texts = ConnectBarTexts(*rig.window);
    QVERIFY(texts.contains(QStringLiteral("IP鏈接")));
    QVERIFY(texts.contains(QStringLiteral("關閉鏈接")));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("開啟"));
    QCOMPARE(QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QStringLiteral("提示"));
  }

  // The option wins over the locale, whichever that is.
  void langOptionChoosesTheWindowLanguage_data() {
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("link");
    QTest::newRow("zh_CN_over_en_US") << QByteArray("zh_CN") << QStringLiteral("en_US.UTF-8") << QStringLiteral("IP链接");
    QTest::newRow("en_over_C") << QByteArray("en") << QStringLiteral("C") << QStringLiteral("IP link");
    QTest::newRow("zh_TW_over_zh_CN") << QByteArray("zh_TW") << QStringLiteral("zh_CN.UTF-8") << QStringLiteral("IP鏈接");
    QTest::newRow("none_follows_zh_CN") << QByteArray() << QStringLiteral("zh_CN.UTF-8") << QStringLiteral("IP链接");
  }
  void langOptionChoosesTheWindowLanguage() {
    QFETCH(QByteArray, option);
    QFETCH(QString, locale);
    QFETCH(QString, link);
    std::vector<const char*> argv{"tolmek", "-platform", "offscreen"};
    if (!option.isEmpty()) {
      argv.push_back("--lang");
      argv.push_back(option.constData());
    }
    app::CommandLine line;
    std::ostringstream out, err;
    QCOMPARE(app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err), std::optional<int>());
    QCOMPARE(QString::fromStdString(line.language), QString::fromLatin1(option));
    const app::Language language = app::WindowLanguage(QString::fromStdString(line.language), locale);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    testing::Rig rig;
    QVERIFY2(ConnectBarTexts(*rig.window).contains(link), qPrintable(ConnectBarTexts(*rig.window).join(' ')));
  }

  void langOptionRefusesAnyOtherValue() {
    for (const char* value : {"fr", "zh", "EN", ""}) {
      const char* argv[] = {"tolmek", "--lang", value};
      app::CommandLine line;
      std::ostringstream out, err;
      QCOMPARE(app::ParseCommandLine(3, argv, line, out, err), std::optional<int>(2));
      QVERIFY2(err.str().find("--lang") != std::string::npos, err.str().c_str());
    }
    const char* help[] = {"tolmek", "--help"};
    app::CommandLine line;
    std::ostringstream out, err;
    QCOMPARE(app::ParseCommandLine(2, help, line, out, err), std::optional<int>(0));
    QVERIFY2(out.str().find("--lang zh_TW|zh_CN|en") != std::string::npos, out.str().c_str());
  }

  void localeChoosesTheWindowLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("link");
    QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8") << QStringLiteral("IP链接");
    QTest::newRow("C") << QByteArray("C") << QStringLiteral("IP鏈接");
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QStringLiteral("IP link");
  }
  void localeChoosesTheWindowLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(QString, link);
    const QByteArray all = qgetenv("LC_ALL");
    qputenv("LC_ALL", lang);
    const app::Language language = app::LanguageOfLocale(app::MessagesLocaleName());
    qputenv("LC_ALL", all);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    testing::Rig rig;
    QVERIFY(ConnectBarTexts(*rig.window).contains(link));
  }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
