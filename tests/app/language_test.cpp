// The window's language: which one a locale or --lang value names, and what
// the main window shows in each.
#include <QAbstractButton>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QListWidget>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include <sstream>

#include "app/command_line.h"
#include "app/connect_bar.h"
#include "app/application_setup.h"
#include "app/language.h"
#include "program/instruction.h"
#include "editor/dialog/instruction_dialog.h"
#include "prompts/ui/confirm_dialog.h"
#include "prompts/ui/tape_wire_dialog.h"
#include "prompts/ui/warning_dialog.h"
#include "access/password_dialog.h"
#include "io/io_name_table.h"
#include "io/io_names_storage.h"
#include "io/ui/io_test_dialog.h"
#include "alarm/ui/input_wait_page.h"
#include <QLineEdit>
#include "params/ui/parameter_dialog.h"
#include "run/ui/run_page.h"
#include "io/ui/io_selector.h"
#include "tests/app/app_rig.h"
#include "tests/run/run_fixture.h"
#include "tests/support/records.h"
#include "text/captions.h"
#include "text/gbk.h"
#include "text/translation.h"
#include "tests/support/temp_dir.h"

using namespace tolmek;

// Lets the test tables hold a column of Language values, which QFETCH reads back by type. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(tolmek::app::Language)

namespace {

// True when one character lies in the ranges of CJK ideographs, CJK punctuation or full-width
// forms. A full-width colon (U+FF1A) left behind in an otherwise English text is therefore found
// as well.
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

// A program of several kinds of step: the run page lists them in the
// window's language.
program::ProgramBlock DemoProgram() {
  using program::InstructionType;
  using testing::Step;
  program::InstructionRecord move = program::InstructionRecord::Of(InstructionType::Move);
  move.para(program::MoveFields::speed) = 50;
  // The flags are joined as integers first, since a float has no bitwise or, and the result is
  // stored as a float like the other parameters.
  move.para(program::MoveFields::axisMask) = static_cast<float>(program::kAxisX | program::kAxisY);
  move.para(program::MoveFields::x) = 12.5f;
  move.para(program::MoveFields::y) = 3;
  // The order fixes the row numbers the run page test expects: Move is 001, WaitInput 002 and
  // Output 004. In the Output step 101 stands for output 10 with state 1, listed as "ON", and 110
  // for output 11 with state 0.
  const std::vector<program::InstructionRecord> steps = {
      move,
      // Inputs 32 and 5 keep their default names: the program's data, shown
      // in the window's language.
      Step(InstructionType::WaitInput, {32, 5, -1, -1, -1}),
      Step(InstructionType::Wind, {120, 0.35f, 90, 80, 0, 0, 10, 0.2f, 0.2f}),
      // Outputs 10 and 11 have no name slot: the listing shows them by its
      // own text, not by a name of the IO name table (data, never translated).
      Step(InstructionType::Output, {101, 110, -10, -10, -10, 0.5f, 0.2f}),
      Step(InstructionType::Delay, {1.5f}),
      Step(InstructionType::Loop, {1, 5}),
      Step(InstructionType::End),
  };
  program::ProgramBlock block;
  block.InitHeader(6, "DEMO");
  block.setTotalLines(static_cast<int>(steps.size()));
  // SetStep counts from 0 and the listing from 001, so steps[3], the Output step, is shown as row
  // 004.
  for (std::size_t r = 0; r < steps.size(); ++r) block.SetStep(static_cast<int>(r), steps[r]);
  return block;
}

// The texts a page shows: buttons, labels, group titles and list rows.
QStringList PageTexts(QWidget& page) {
  // findChildren goes down through all levels and does not ask whether a widget is visible, so
  // texts of hidden parts are collected too.
  QStringList texts;
  for (auto* button : page.findChildren<QAbstractButton*>()) texts << button->text();
  for (auto* label : page.findChildren<QLabel*>()) texts << label->text();
  for (auto* group : page.findChildren<QGroupBox*>()) texts << group->title();
  for (auto* list : page.findChildren<QListWidget*>())
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Every text a widget and the widgets inside it show or read out: window
// titles, buttons, labels, group titles, tabs, list and header items,
// accessible names and tool tips. The items of the IO selectors are IO
// names, data the window shows as stored, and are left out.
QStringList AllTexts(QWidget& top) {
  QList<QWidget*> widgets = top.findChildren<QWidget*>();
  // findChildren leaves out the widget it is called on; without this line the window's own title
  // and tool tip would go unchecked.
  widgets.prepend(&top);
  QStringList texts;
  for (QWidget* w : widgets) {
    // The class name goes before each text so that a failure message tells which kind of widget
    // holds it. It is plain Latin text and cannot make HasChinese true.
    const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ');
    if (w->isWindow()) texts << where + w->windowTitle();
    texts << where + w->accessibleName() << where + w->toolTip();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << where + button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << where + label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts << where + group->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << where + tabs->tabText(i);
    if (auto* tree = qobject_cast<QTreeWidget*>(w))
      for (int i = 0; i < tree->columnCount(); ++i) texts << where + tree->headerItem()->text(i);
    auto* combo = qobject_cast<QComboBox*>(w);
    // The combo box of an IO selector is known by its direct parent. For the others every item is
    // taken, not just the current one, because an untranslated item would otherwise stay unseen
    // until it is picked.
    if (combo && !qobject_cast<io::IoSelector*>(combo->parentWidget()))
      for (int i = 0; i < combo->count(); ++i) texts << where + combo->itemText(i);
  }
  return texts;
}

}  // namespace

// Follows the choice from a locale or option to a Language, and from there to the texts on the
// screen. The installed language belongs to the whole application, so each test that builds a Rig
// installs its language first and the widgets are made with the translations in place. Functions
// ending in _data fill the table for the test of the same name, which runs once for each row.
class LanguageTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs after each test and each data row, after a failed one too, so that no language is carried
  // into the next.
  void cleanup() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese));
  }

  // The rows cover the parts of a locale name. The encoding after the dot and the modifier after @
  // do not change the result, the region decides between the two Chinese forms, and names that fit
  // neither Chinese nor English give Traditional Chinese.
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
    // The language part has to match as a whole: "eng" begins with "en" but is not taken for
    // English.
    QTest::newRow("eng_not_en") << "eng" << app::Language::TraditionalChinese;
    QTest::newRow("empty") << "" << app::Language::TraditionalChinese;
  }
  void localeNamesALanguage() {
    QFETCH(QString, locale);
    QFETCH(app::Language, language);
    QCOMPARE(app::LanguageOfLocale(locale), language);
  }

  void messagesLocaleFollowsThePosixOrder() {
    // The test changes the variables of its own process, so the values found are kept and put back
    // at the end.
    const QByteArray all = qgetenv("LC_ALL"), messages = qgetenv("LC_MESSAGES"), lang = qgetenv("LANG");
    // All three are emptied first, whatever the environment brought along. Empty variables name no
    // locale, and the result is then "C".
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "");
    QCOMPARE(app::MessagesLocaleName(), QStringLiteral("C"));
    // Each step sets a variable that outranks the one before and leaves the weaker ones in place.
    // At the end LC_ALL=C wins although LC_MESSAGES still says zh_CN.UTF-8 and LANG en_US.UTF-8.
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
    // The two functions have to undo each other for all three languages. The fixed spellings are
    // compared separately below, since a round trip would also pass with other names.
    for (app::Language language :
         {app::Language::TraditionalChinese, app::Language::SimplifiedChinese, app::Language::English}) {
      QCOMPARE(app::LanguageOfOption(app::OptionOfLanguage(language)), std::optional<app::Language>(language));
    }
    QCOMPARE(app::OptionOfLanguage(app::Language::SimplifiedChinese), QStringLiteral("zh_CN"));
    QCOMPARE(app::OptionOfLanguage(app::Language::English), QStringLiteral("en"));
    QCOMPARE(app::OptionOfLanguage(app::Language::TraditionalChinese), QStringLiteral("zh_TW"));
    // An option value must match exactly, unlike a locale: "zh_SG" is a locale that gives
    // Simplified Chinese, yet it is no option, and "EN" fails by its case alone.
    for (const char* other : {"", "zh", "zh_SG", "EN", "en_US", "fr"})
      QVERIFY2(!app::LanguageOfOption(QString::fromLatin1(other)).has_value(), other);
  }

  void simplifiedChineseWindow() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::SimplifiedChinese));
    testing::Rig rig;
    const QStringList texts = ConnectBarTexts(*rig.window);
    // The simplified 链 and the traditional 鏈 are different characters, so a window left with its
    // Traditional Chinese texts does not pass.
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
    // "Open" is also the text in Qt's own source, so this holds when no Chinese catalogue of Qt is
    // still answering.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
    // This caption reads the same in both Chinese forms, so it is the English text that shows
    // text::Tr following the installed language.
    QCOMPARE(QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), QStringLiteral("Notice"));
  }

  void traditionalChineseWindowIsAsWritten() {
    // Simplified Chinese goes in first so that there is something to take out again: a catalogue
    // that stayed installed would show up as 链 in the buttons or as 打开 below.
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
  // Takes the same path as a start from the command line: parse the arguments, choose between
  // option and locale, install, then look at the window. The caption of the link button tells the
  // three languages apart.
  void langOptionChoosesTheWindowLanguage() {
    QFETCH(QByteArray, option);
    QFETCH(QString, locale);
    QFETCH(QString, link);
    // Qt's own -platform option is among the arguments because the parser has to let it pass.
    std::vector<const char*> argv{"tolmek", "-platform", "offscreen"};
    // An empty value in the table means that --lang is not given at all. The pointer stays valid
    // because option lives until the end of the function.
    if (!option.isEmpty()) {
      argv.push_back("--lang");
      argv.push_back(option.constData());
    }
    app::CommandLine line;
    std::ostringstream out, err;
    // An empty optional means that the start goes on; a number would be the exit code to end with.
    QCOMPARE(app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err), std::optional<int>());
    QCOMPARE(QString::fromStdString(line.language), QString::fromLatin1(option));
    // When line.language is empty the locale decides, as in the row none_follows_zh_CN.
    const app::Language language = app::WindowLanguage(QString::fromStdString(line.language), locale);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    testing::Rig rig;
    QVERIFY2(ConnectBarTexts(*rig.window).contains(link), qPrintable(ConnectBarTexts(*rig.window).join(' ')));
  }

  void langOptionRefusesAnyOtherValue() {
    // The empty value is refused as well. It must not pass for a missing option, which also leaves
    // the language empty but is no error.
    for (const char* value : {"fr", "zh", "EN", ""}) {
      const char* argv[] = {"tolmek", "--lang", value};
      app::CommandLine line;
      std::ostringstream out, err;
      // Exit code 2 comes with a message on the error stream that has to name the option, while
      // --help below ends with 0 and writes to the output stream.
      QCOMPARE(app::ParseCommandLine(3, argv, line, out, err), std::optional<int>(2));
      QVERIFY2(err.str().find("--lang") != std::string::npos, err.str().c_str());
    }
    const char* help[] = {"tolmek", "--help"};
    app::CommandLine line;
    std::ostringstream out, err;
    QCOMPARE(app::ParseCommandLine(2, help, line, out, err), std::optional<int>(0));
    QVERIFY2(out.str().find("--lang zh_TW|zh_CN|en") != std::string::npos, out.str().c_str());
  }

  // The linked run page with a program of several kinds of step. With
  // TOLMEK_LANGUAGE_SHOTS set to a folder the window's picture is saved
  // there (scripts/language-screenshots.sh).
  void runPageReadsInTheLanguage_data() {
    QTest::addColumn<app::Language>("language");
    // These are beginnings of texts, compared with startsWith, because a listing row goes on with
    // its parameters. The spaces inside them count.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("zh_CN") << app::Language::SimplifiedChinese
                           << QStringList{"启动", "复位", "产量清零", "001 移动     速度:", "002 等待输入 输入32 输入5 ",
                                          "004 输出     输出10 ON", "系统状态:"};
    QTest::newRow("en") << app::Language::English
                        << QStringList{"Start", "Reset", "Clear count", "001 Move     speed:",
                                       "002 Wait input Input 32 Input 5 ", "004 Output   Output 10 ON", "System state:"};
  }
  void runPageReadsInTheLanguage() {
    QFETCH(app::Language, language);
    QFETCH(QStringList, expected);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    // Installing a language is a separate step from choosing its font; the picture saved at the
    // end needs both.
    app::UseFontFor(language);
    testing::Rig rig;
    // The program is stored and selected before the link, so the controller already holds it when
    // the window connects.
    testing::StoreAndSelect(rig.controller, 1, DemoProgram());
    QVERIFY(rig.Link());
    rig.controller.SetRegister(contract::kRegSystemState, contract::kStateIdle);
    rig.TickOn(contract::kScreenRun);
    rig.window->PollTick();
    rig.window->resize(1024, 720);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    // One row for each of the seven steps of DemoProgram. Checked first, so that an empty or short
    // listing is reported as such and not as a missing text.
    QCOMPARE(rig.window->runPage()->programList()->count(), 7);
    const QStringList texts = PageTexts(*rig.window->runPage());
    for (const QString& text : expected) {
      const bool shown = std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(text); });
      QVERIFY2(shown, qPrintable(text + QStringLiteral(" not in: ") + texts.join(QLatin1Char('|'))));
    }
    // Only the English page can be searched for leftovers this way, since HasChinese is true for
    // proper texts of both Chinese forms.
    if (language == app::Language::English) {
      for (const QString& text : texts) QVERIFY2(!HasChinese(text), qPrintable(text));
    }
    const QString folder = qEnvironmentVariable("TOLMEK_LANGUAGE_SHOTS");
    if (!folder.isEmpty()) {
      const QString file = QDir(folder).filePath(QStringLiteral("screenshot-run-%1.png").arg(app::OptionOfLanguage(language)));
      QVERIFY2(rig.window->grab().save(file), qPrintable(file));
    }
  }

  // The English window with every page and prompt built, before a link:
  // no text of any of them is left in Chinese.
  void everyPageAndPromptReadsInEnglish() {
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    testing::Rig rig;
    QStringList texts = AllTexts(*rig.window);
    // Some dialogs come as references and are always there; those that come as pointers may be
    // null and are passed over in the loop.
    const QList<QWidget*> prompts = {
        &rig.window->tapeWireDialog(),    &rig.window->warningDialog(),      &rig.window->confirmDialog(),
        &rig.window->passwordDialog(),    rig.window->instructionDialog(), rig.window->ioTestDialog(),
        rig.window->parameterDialog()};
    for (QWidget* prompt : prompts)
      if (prompt != nullptr) texts += AllTexts(*prompt);
    // All leftovers are gathered before the check, so that one run names every one of them and not
    // just the first.
    QStringList chinese;
    for (const QString& text : texts)
      if (HasChinese(text)) chinese << text;
    // The same text can be met more than once, for example on several widgets of one class; the
    // message lists it once.
    chinese.removeDuplicates();
    QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
  }

  // A default IO name is data the program made: the IO test screen and the
  // input wait page show it in the window's language, a name that was set
  // as it is stored; a save that leaves a default as shown keeps its bytes.
  void defaultIoNamesReadInTheLanguage_data() {
    QTest::addColumn<app::Language>("language");
    QTest::addColumn<QString>("input32");
    QTest::addColumn<QString>("output7");
    QTest::newRow("zh_TW") << app::Language::TraditionalChinese << QStringLiteral("輸入32") << QStringLiteral("輸出7");
    QTest::newRow("zh_CN") << app::Language::SimplifiedChinese << QStringLiteral("输入32") << QStringLiteral("输出7");
    QTest::newRow("en") << app::Language::English << QStringLiteral("Input 32") << QStringLiteral("Output 7");
  }
  // Follows three kinds of name through display, edit and save: defaults (input 32, output 7), a
  // name set beforehand (input 33) and one typed on the screen (input 34).
  void defaultIoNamesReadInTheLanguage() {
    QFETCH(app::Language, language);
    QFETCH(QString, input32);
    QFETCH(QString, output7);
    testing::TempDir dir;
    testing::UseTestSerialDirectory(dir);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    testing::Rig rig;
    io::IoNameTable& names = rig.window->state().ioNames;
    // The table keeps names as GBK bytes, so the text is converted before it is set. It is in
    // Traditional Chinese, and the screen must show it unchanged in the other two languages too.
    const std::string given = text::Utf8ToGbk("夾線氣缸");
    names.SetInputName(33, given);
    QVERIFY(rig.Link());
    rig.window->show();

    // The input wait page takes the input's number from this register and looks up its name, here
    // the default one of input 32.
    rig.controller.SetRegister(contract::kRegMissingInput, 32);
    rig.TickOn(contract::kScreenInputWait);
    // The label ends in a space, which belongs to the expected text.
    QCOMPARE(rig.window->inputWaitPage()->nameLabel()->text(), input32 + QLatin1Char(' '));

    rig.TickOn(contract::kScreenIoTest);
    app::IoTestDialog* io = rig.window->ioTestDialog();
    QVERIFY(io != nullptr);
    QCOMPARE(io->inputName(32)->text(), input32);
    QCOMPARE(io->outputName(7)->text(), output7);
    QCOMPARE(io->inputName(33)->text(), QStringLiteral("夾線氣缸"));
    // Only input 34 is changed between edit and save. The fields of the defaults hold translated
    // text such as "Input 32" at that moment, and the save must not store that text as a name.
    QTest::mouseClick(io->editButton(), Qt::LeftButton);
    io->inputName(34)->setText(QStringLiteral("ABC"));
    QTest::mouseClick(io->saveButton(), Qt::LeftButton);
    QVERIFY(!io->editMode());
    // In English the field showed "Input 32", yet the table must still hold the default's own
    // bytes. If it did not, the name would stay English after a change of language.
    QVERIFY(names.InputName(32) == io::DefaultInputName(32));
    QVERIFY(names.OutputName(7) == io::DefaultOutputName(7));
    QVERIFY(names.InputName(33) == given);
    QVERIFY(names.InputName(34) == "ABC");
    // The file is read into a fresh table and both areas are compared as a whole, which also
    // covers the names not checked one by one above.
    io::IoNameTable fromFile;
    QVERIFY(io::ReadNamesFile(io::NamesFilePath(), fromFile));
    QCOMPARE(fromFile.inputArea(), names.inputArea());
    QCOMPARE(fromFile.outputArea(), names.outputArea());
  }

  // The controller's confirmation keeps one Chinese caption for both of its
  // questions; in English the caption names what is asked.
  void confirmationCaptionSaysWhatIsAsked_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::newRow("production_clear") << 53 << QStringLiteral("Clear count") << QStringLiteral("Clear the production count?");
    QTest::newRow("delete_file") << 29 << QStringLiteral("Delete file") << QStringLiteral("Delete the selected file?");
  }
  void confirmationCaptionSaysWhatIsAsked() {
    QFETCH(int, request);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), app::Language::English));
    testing::Rig rig;
    QVERIFY(rig.Link());
    // Set after the link and before the tick, so that the PollTick below is the one that finds the
    // request and opens the prompt.
    rig.controller.SetRegister(contract::kRegPromptRequest, static_cast<std::uint16_t>(request));
    app::ConfirmDialog& confirm = rig.window->confirmDialog();
    // The texts are copied out and compared after the cancel click. A QCOMPARE failing inside the
    // lambda would return from the lambda alone, before the click, and leave the prompt
    // unanswered.
    QString shownCaption, shownQuestion;
    testing::WhileOpen([&] { rig.window->PollTick(); },
                       [&] {
                         shownCaption = confirm.windowTitle();
                         shownQuestion = confirm.questionLabel()->text();
                         confirm.cancelButton()->click();
                       });
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownQuestion, question);
  }

  void localeChoosesTheWindowLanguage_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("link");
    QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8") << QStringLiteral("IP链接");
    QTest::newRow("C") << QByteArray("C") << QStringLiteral("IP鏈接");
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QStringLiteral("IP link");
  }
  // Like the option test, but the choice comes from the environment alone, through
  // MessagesLocaleName and LanguageOfLocale.
  void localeChoosesTheWindowLanguage() {
    QFETCH(QByteArray, lang);
    QFETCH(QString, link);
    const QByteArray all = qgetenv("LC_ALL");
    // LC_ALL outranks LC_MESSAGES and LANG, so the result does not depend on what those hold where
    // the test runs.
    qputenv("LC_ALL", lang);
    const app::Language language = app::LanguageOfLocale(app::MessagesLocaleName());
    // Put back before the first QVERIFY, which would leave the function on failure.
    qputenv("LC_ALL", all);
    QVERIFY(app::InstallLanguage(*QCoreApplication::instance(), language));
    testing::Rig rig;
    QVERIFY(ConnectBarTexts(*rig.window).contains(link));
  }
};

// Makes the main function with its application object and runs the private slots. The class with
// Q_OBJECT stands in a .cpp file, so its generated .moc has to be included after it.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
