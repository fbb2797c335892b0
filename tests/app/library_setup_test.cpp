// The window's choice of client library: its settings file read through
// QSettings exactly as tolmekctl's plain reader reads it (the plant link's
// section too), the command line
// over the environment over the file, a library refused before the window,
// and the About box and --version naming the library in use.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <sstream>
#include <string>

#include "app/about_dialog.h"
#include "app/command_line.h"
#include "app/library_setup.h"
#include "link/loaded_library.h"
#include "plant/plant_settings.h"
#include "tests/link/settings_file_cases.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

// Checks that the window and the plain reader agree on the library and plant settings, and that
// the resulting library choice is ranked, opened, refused and reported as expected. QTest calls
// init() before every slot and every data row, so each one starts with no settings file and no
// library variables. The slots share one temporary directory and the process environment; what one
// leaves there stays until init() clears it. The two _data slots supply row indexes into the
// shared case tables, and the slots of the same name turn each row into a file and compare both
// readers on it.
class LibrarySetupTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    QVERIFY(dir_.valid());
    // Write() opens files but makes no directories, so the settings directory has to exist first.
    QDir().mkpath(QString::fromStdString(dir_ / "config/tolmek"));
    qputenv("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    // qputenv lasts for the whole process, so the variables set by
    // commandLineOverEnvironmentOverFile would otherwise outrank the file in later slots.
    qunsetenv("TOLMEK_LIBRARY");
    qunsetenv("TOLMEK_LIBRARY_PREFIX");
    // dir_ outlives each slot, so a settings file written by an earlier one is still here; when
    // there is none, the failed removal is ignored.
    QFile::remove(QString::fromStdString(file()));
  }

  void settingsFileReadsAsTolmekctlReadsIt_data() {
    QTest::addColumn<int>("index");
    int i = 0;
    // The row carries only its position in the table, so i must advance once for every row added.
    for (const testing::FileCase& c : testing::kSettingsFileCases) QTest::newRow(c.name) << i++;
  }
  void settingsFileReadsAsTolmekctlReadsIt() {
    QFETCH(int, index);
    const testing::FileCase& c = testing::kSettingsFileCases[index];
    // A file of its own: QSettings keeps what it read of a path.
    const std::string path = dir_ / ("case" + std::to_string(index) + ".conf");
    Write(path, c.text);
    const link::LibrarySetting window = app::SettingsFileLibrary(path);
    const link::LibrarySetting plain = link::ReadSettingsFile(path);
    QCOMPARE(QString::fromStdString(window.library), QString::fromUtf8(c.library));
    QCOMPARE(QString::fromStdString(window.prefix), QString::fromUtf8(c.prefix));
    // The window's values have already matched the table, so comparing the plain reader with them
    // ties both readers to the same expected text.
    QCOMPARE(plain.library, window.library);
    QCOMPARE(plain.prefix, window.prefix);
  }

  void plantSectionReadsAsThePlantLinkReadsIt_data() {
    QTest::addColumn<int>("index");
    int i = 0;
    for (const testing::PlantFileCase& c : testing::kPlantFileCases) QTest::newRow(c.name) << i++;
  }
  void plantSectionReadsAsThePlantLinkReadsIt() {
    QFETCH(int, index);
    const testing::PlantFileCase& c = testing::kPlantFileCases[index];
    const std::string path = dir_ / ("plant" + std::to_string(index) + ".conf");
    Write(path, c.text);
    // In an INI file the key plant/broker is the entry broker under the section [plant].
    QSettings window(QString::fromStdString(path), QSettings::IniFormat);
    QCOMPARE(window.value(QStringLiteral("plant/broker")).toString(), QString::fromUtf8(c.broker));
    QCOMPARE(window.value(QStringLiteral("plant/machine")).toString(), QString::fromUtf8(c.machine));
    plant::PlantConfig plain;
    std::string problem;
    // The plain parser takes the text itself rather than the path, so both readers start from the
    // same c.text.
    QVERIFY2(plant::ParsePlantConfig(c.text, plain, problem), problem.c_str());
    QCOMPARE(QString::fromStdString(plain.broker), QString::fromUtf8(c.broker));
    QCOMPARE(QString::fromStdString(plain.machine), QString::fromUtf8(c.machine));
  }

  void commandLineOverEnvironmentOverFile() {
    QCOMPARE(app::WindowLibraryChoice("", "").builtIn(), true);
    Write(file(), "[controller]\nlibrary=/opt/qx/libqx.so\nprefix=QX_\n");
    link::LibraryChoice choice = app::WindowLibraryChoice("", "");
    QCOMPARE(choice.library, std::string("/opt/qx/libqx.so"));
    QCOMPARE(choice.prefix, std::string("QX_"));
    // The choice also records its source: the file's path here, the option name --library further
    // down.
    QCOMPARE(choice.from, file());
    qputenv("TOLMEK_LIBRARY", "/env/libeb.so");
    qputenv("TOLMEK_LIBRARY_PREFIX", "EB_");
    choice = app::WindowLibraryChoice("", "");
    QCOMPARE(choice.library, std::string("/env/libeb.so"));
    QCOMPARE(choice.prefix, std::string("EB_"));
    choice = app::WindowLibraryChoice("/cli/libcc.so", "");
    QCOMPARE(choice.library, std::string("/cli/libcc.so"));
    // The prefix goes with the source that names the library: the environment still holds EB_ and
    // the file QX_, yet a command line library given without a prefix gets MC_.
    QCOMPARE(choice.prefix, std::string("MC_"));
    QCOMPARE(choice.from, std::string("--library"));
  }

  // Written by the window's own settings class, read by the plain reader:
  // a path with blanks, a comma, quotes and Chinese.
  void aFileWrittenByQSettingsReadsTheSame() {
    const QString path = QString::fromUtf8("/opt/廠商 a,b/lib\"q\".so");
    {
      // The inner block matters: QSettings writes pending changes at the latest when it is
      // destroyed, so the file is complete before the plain reader opens it.
      QSettings settings(QString::fromStdString(file()), QSettings::IniFormat);
      settings.setValue(QStringLiteral("controller/library"), path);
      settings.setValue(QStringLiteral("controller/prefix"), QStringLiteral("QX_"));
    }
    const link::LibrarySetting plain = link::ReadSettingsFile(file());
    QCOMPARE(QString::fromStdString(plain.library), path);
    QCOMPARE(plain.prefix, std::string("QX_"));
  }

  void aLibraryThatDoesNotLoadOrLacksACallIsRefusedBeforeTheWindow() {
    widgets::ScriptedDialogs dialogs;
    std::ostringstream err;
    const link::LibraryChoice choice{"/nonexistent/libqx.so", "QX_", "--library"};
    QVERIFY(app::OpenWindowLibrary(choice, dialogs, err) == nullptr);
    // The part after the second colon is the dynamic loader's own wording, so this comparison
    // depends on its exact English text.
    const std::string reason =
        "client library /nonexistent/libqx.so does not load: /nonexistent/libqx.so: cannot open shared object file: "
        "No such file or directory";
    QCOMPARE(err.str(), "tolmek: " + reason + "\n");
    QCOMPARE(dialogs.shown.size(), std::size_t{1});
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Tolmek"));
    // The error stream is compared whole, but the box only by its ending, which leaves it free to
    // put words of its own before the reason.
    QVERIFY(dialogs.shown[0].text.endsWith(QString::fromStdString(reason)));

    // Both records accumulate, so they are emptied before each attempt; otherwise the count of one
    // box and the exact error text would include the previous refusal.
    dialogs.shown.clear();
    err.str("");
    const link::LibraryChoice lacking{TOLMEK_QX_WITHOUT_FLASH_WRITE, "QX_", "--library"};
    QVERIFY(app::OpenWindowLibrary(lacking, dialogs, err) == nullptr);
    // The missing call is reported under its full symbol name, prefix included: QX_ and
    // FlashWriteFloats give QX_FlashWriteFloats.
    const std::string lacks = std::string("client library ") + TOLMEK_QX_WITHOUT_FLASH_WRITE + " lacks QX_FlashWriteFloats";
    QCOMPARE(err.str(), "tolmek: " + lacks + "\n");
    QCOMPARE(dialogs.shown.size(), std::size_t{1});
    QVERIFY(dialogs.shown[0].text.endsWith(QString::fromStdString(lacks)));

    dialogs.shown.clear();
    err.str("");
    auto loaded = app::OpenWindowLibrary(link::LibraryChoice{TOLMEK_QX_LIBRARY, "QX_", "--library"}, dialogs, err);
    // The cast yields null for a null result as well as for another client type, so this one check
    // covers both a refusal and a fall back to the built-in client.
    QVERIFY(dynamic_cast<link::LoadedClientLibrary*>(loaded.get()) != nullptr);
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(err.str(), std::string());
  }

  void aboutBoxNamesTheLibrary() {
    // A default LibraryChoice stands for the built-in client, so the label shows no path, prefix
    // or source.
    app::AboutDialog builtIn(nullptr, link::LibraryChoice{});
    QCOMPARE(builtIn.libraryLabel()->text(), QStringLiteral("控制器函式庫：內建線路客戶端"));
    QCOMPARE(builtIn.libraryLabel()->accessibleName(), builtIn.libraryLabel()->text());
    app::AboutDialog loaded(nullptr, link::LibraryChoice{"/opt/qx/libqx.so", "QX_", "TOLMEK_LIBRARY"});
    QCOMPARE(loaded.libraryLabel()->text(),
             QStringLiteral("控制器函式庫：/opt/qx/libqx.so，前綴 QX_（來自 TOLMEK_LIBRARY）"));
    QCOMPARE(loaded.libraryLabel()->accessibleName(), loaded.libraryLabel()->text());
  }

  void commandLineTakesTheLibraryAndVersionNamesIt() {
    app::CommandLine line;
    std::ostringstream out;
    std::ostringstream err;
    const char* args[] = {"tolmek", "--library", "/opt/qx/libqx.so", "--library-prefix", "QX_"};
    // No value means the program should go on and start; a value is the exit status to end with, 0
    // after --version and 2 for the misuse below.
    QVERIFY(!app::ParseCommandLine(5, args, line, out, err).has_value());
    QCOMPARE(line.library, std::string("/opt/qx/libqx.so"));
    QCOMPARE(line.libraryPrefix, std::string("QX_"));

    // --version first: the library given after it is named all the same.
    const char* version[] = {"tolmek", "--version", "--library", "/opt/qx/libqx.so", "--library-prefix", "QX_"};
    app::CommandLine other;
    QCOMPARE(app::ParseCommandLine(6, version, other, out, err), std::optional<int>(0));
    // The whole stream is compared, so this also shows that the ordinary parse before it printed
    // nothing.
    QCOMPARE(out.str(), std::string("tolmek 1.0\nclient library: /opt/qx/libqx.so, prefix QX_ (from --library)\n"));

    const char* alone[] = {"tolmek", "--library-prefix", "QX_"};
    // A fresh CommandLine keeps the library parsed earlier from counting as the one missing here.
    app::CommandLine third;
    QCOMPARE(app::ParseCommandLine(3, alone, third, out, err), std::optional<int>(2));
    QCOMPARE(err.str(), std::string("tolmek: --library-prefix QX_ names no library: give --library PATH as well\n"));
  }

 private:
  // Must stay in step with the directory made in init() and with the place the window looks under
  // XDG_CONFIG_HOME.
  std::string file() const { return dir_ / "config/tolmek/tolmek.conf"; }
  void Write(const std::string& path, const char* text) {
    QFile out(QString::fromStdString(path));
    // A failed QVERIFY returns from this helper only; the failure is recorded, but the calling
    // slot runs on.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
  }
  testing::TempDir dir_;
};

// Creates the application object before any slot runs, which the AboutDialog widgets need.
QTEST_MAIN(LibrarySetupTest)
#include "library_setup_test.moc"
