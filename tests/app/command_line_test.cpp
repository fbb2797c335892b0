// The operator program's command line: Qt's own options go to Qt with their
// values, the program's own are read, and anything else is refused with a
// message and exit 2 before a window opens. The QApplication of this test
// is started with every Qt option that Qt reads on any platform, so that
// the program's list of them is checked against the Qt it runs with.
#include <QApplication>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/qt_options.h"

using namespace tolmek;

namespace {

// The arguments this test's QApplication was given, and what Qt left of them.
std::vector<std::string> gOffered;
std::vector<std::string> gLeftByQt;

// A value Qt takes for each option without trouble on the offscreen platform.
std::string ValueFor(const std::string& name, const std::string& styleSheet) {
  if (name == "platform") return "offscreen";
  if (name == "platformpluginpath") return "/nonexistent";
  if (name == "platformtheme") return "none";
  if (name == "plugin") return "none";
  if (name == "qwindowgeometry") return "200x100+0+0";
  if (name == "qwindowtitle") return "title";
  if (name == "qwindowicon") return "/nonexistent.png";
  if (name == "session") return "s1";
  if (name == "qmljsdebugger") return "port:0";
  if (name == "style") return "fusion";
  if (name == "stylesheet") return styleSheet;
  return "value";
}

// Every Qt option that Qt reads on every platform, each with its value, in
// the forms Qt knows: one dash or two, the value after it or after '='.
std::vector<std::string> EveryPlatformQtArguments(const std::string& styleSheet) {
  std::vector<std::string> args;
  bool twoDashes = false;
  bool attached = false;
  for (const app::QtOption& option : app::QtOptions()) {
    if (option.x11Only) continue;
    const std::string dash = (twoDashes = !twoDashes) ? "--" : "-";
    const std::string value = ValueFor(option.name, styleSheet);
    switch (option.value) {
      case app::QtOption::Value::kNone:
        args.push_back(dash + option.name);
        break;
      case app::QtOption::Value::kNext:
        args.push_back(dash + option.name);
        args.push_back(value);
        break;
      case app::QtOption::Value::kNextOrAttached:
        if ((attached = !attached)) {
          args.push_back(dash + option.name + "=" + value);
        } else {
          args.push_back(dash + option.name);
          args.push_back(value);
        }
        break;
    }
  }
  return args;
}

struct Outcome {
  std::optional<int> exit;
  std::string language;
  std::string err;
};

Outcome Parse(const QStringList& args) {
  std::vector<std::string> text{"tolmek"};
  for (const QString& a : args) text.push_back(a.toStdString());
  std::vector<const char*> argv;
  for (const std::string& t : text) argv.push_back(t.c_str());
  app::CommandLine line;
  std::ostringstream out, err;
  Outcome o;
  o.exit = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err);
  o.language = line.language;
  o.err = err.str();
  return o;
}

}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void qtOptionsPassAndOursAreRead_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("language");
    QTest::newRow("platform_and_lang") << QStringList{"-platform", "offscreen", "--lang", "en"} << "en";
    QTest::newRow("two_dashes_as_qt_takes_them") << QStringList{"--platform", "offscreen", "--reverse"} << "";
    QTest::newRow("style_after_equals") << QStringList{"-style=fusion", "--lang", "zh_CN"} << "zh_CN";
    QTest::newRow("style_as_next_argument") << QStringList{"-style", "fusion"} << "";
    QTest::newRow("x11_display_and_switches") << QStringList{"-display", ":0", "-nograb", "-sync"} << "";
    // What follows a Qt option that takes a value is Qt's, whatever it reads like.
    QTest::newRow("qt_value_that_reads_like_ours") << QStringList{"-qwindowtitle", "--lang", "--lang", "en"} << "en";
  }
  void qtOptionsPassAndOursAreRead() {
    QFETCH(QStringList, args);
    QFETCH(QString, language);
    const Outcome o = Parse(args);
    QVERIFY2(!o.exit.has_value(), o.err.c_str());
    QCOMPARE(QString::fromStdString(o.language), language);
  }

  void anythingElseIsRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("misspelt_lang") << QStringList{"--lnag", "en"} << "--lnag";
    QTest::newRow("unknown_single_dash") << QStringList{"-platform", "offscreen", "-frobnicate"} << "-frobnicate";
    QTest::newRow("stray_word") << QStringList{"window"} << "window";
    QTest::newRow("qt_switch_given_a_value") << QStringList{"-reverse=1"} << "-reverse=1";
    QTest::newRow("qt_option_qt_reads_without_equals") << QStringList{"-platform=offscreen"} << "-platform=offscreen";
    QTest::newRow("qt_option_without_its_value") << QStringList{"--lang", "en", "-platform"}
                                                 << "Qt's option -platform needs a value";
    QTest::newRow("after_double_dash_nothing_is_qt_s") << QStringList{"--", "-reverse"} << "-reverse";
  }
  void anythingElseIsRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const Outcome o = Parse(args);
    QCOMPARE(o.exit, std::optional<int>(2));
    QVERIFY2(o.err.find(says.toStdString()) != std::string::npos, o.err.c_str());
  }

  // Qt took every option the list names for every platform, with its
  // value, out of this test's arguments, and the command line lets the
  // same arguments through: the list holds no name Qt does not read, and
  // no value is miscounted. (The X11 platform's own options are read only
  // when that platform runs.)
  void everyQtOptionOfEveryPlatformIsTakenByQt() {
    QVERIFY(gOffered.size() > 20);
    QCOMPARE(gLeftByQt, std::vector<std::string>{"tolmek"});
    QStringList args;
    for (std::size_t i = 1; i < gOffered.size(); ++i) args << QString::fromStdString(gOffered[i]);
    const Outcome o = Parse(args);
    QVERIFY2(!o.exit.has_value(), o.err.c_str());
  }
};

int main(int argc, char** argv) {
  const std::string styleSheet = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                                 "/tolmek-command-line-test-" + std::to_string(::getpid()) + ".qss";
  if (std::FILE* f = std::fopen(styleSheet.c_str(), "w")) std::fclose(f);
  gOffered = {"tolmek"};
  for (const std::string& a : EveryPlatformQtArguments(styleSheet)) gOffered.push_back(a);
  std::vector<std::string> storage = gOffered;
  std::vector<char*> qtArgv;
  for (std::string& s : storage) qtArgv.push_back(s.data());
  qtArgv.push_back(nullptr);
  static int qtArgc = static_cast<int>(storage.size());
  int status = 0;
  {
    QApplication application(qtArgc, qtArgv.data());
    for (int i = 0; i < qtArgc; ++i) gLeftByQt.push_back(qtArgv[static_cast<std::size_t>(i)]);
    CommandLineTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  std::remove(styleSheet.c_str());
  return status;
}

#include "command_line_test.moc"
