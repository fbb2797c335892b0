// The plant link's piece of the window's status bar: off (and why, when
// the settings were refused), connected, and away since when with the rows
// waiting and why: a wrong password and a refused TLS connection each show
// as the line, read through the accessibility tree too.
#include <QDateTime>
#include <QTest>
#include <thread>

#include "app/main_window.h"
#include "app/plant_status_label.h"
#include "link/wire_client.h"
#include "tests/plant/broker.h"
#include "tests/support/temp_dir.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

// The window tests each build a MainWindow on the shared library_ and dialogs_ and read the line
// it shows. The last test calls PlantStatusLabel::Text directly, with a chosen time as now.
class PlantStatusBarTest : public QObject {
  Q_OBJECT
 private:
  tolmek::testing::TempDir dir_;
  link::WireClientLibrary library_;
  widgets::ScriptedDialogs dialogs_;

  // Each test passes a different name, so no window opens the record of an earlier one and finds
  // rows waiting there. No plant host is set here; a test that wants the link fills options.plant
  // itself.
  app::MainWindowOptions Options(const std::string& name) {
    app::MainWindowOptions options{false};
    options.productionRecordPath = dir_ / (name + ".sqlite");
    return options;
  }
  // Shows the line until it holds text (the publisher works on its thread).
  static bool ShowsWithin(app::MainWindow& window, const QString& text) {
    // 200 tries with 50 ms between them give the link about 10 s. qWait keeps the event loop
    // running meanwhile, and the first match ends the wait.
    for (int i = 0; i < 200; ++i) {
      window.ShowPlantStatus();
      if (window.plantStatus()->text().contains(text)) return true;
      QTest::qWait(50);
    }
    return false;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.valid());
    // QtTest runs initTestCase once before the tests, so the variable is set before the first
    // window exists, and a lookup through it ends in the temporary directory, not in the user's
    // settings.
    qputenv("XDG_CONFIG_HOME", (dir_ / "config").c_str());
  }

  void offWithoutABroker() {
    app::MainWindow window(library_, dialogs_, Options("off"));
    QVERIFY(window.plant() == nullptr);
    window.ShowPlantStatus();
    QCOMPARE(window.plantStatus()->text(), QStringLiteral("工廠連線: 關閉"));
    QCOMPARE(window.plantStatus()->accessibleName(), window.plantStatus()->text());
  }

  void offWithTheReasonWhenTheSettingsWereRefused() {
    app::MainWindowOptions options = Options("refused");
    // The reason is handed over as finished text; no password file is read here. The line must
    // carry it in parentheses after the word for off.
    options.plantProblem = "the password file /x/password may be read by others (mode 644)";
    app::MainWindow window(library_, dialogs_, options);
    window.ShowPlantStatus();
    QVERIFY(window.plantStatus()->text().startsWith(QStringLiteral("工廠連線: 關閉 (")));
    QVERIFY(window.plantStatus()->text().contains(QStringLiteral("mode 644")));
  }

  void connectedThenAwayWithTheRowsWaiting() {
    tolmek::testing::Broker broker;
    QVERIFY2(broker.Start(dir_.path()), broker.problem().c_str());
    app::MainWindowOptions options = Options("connected");
    options.plant.host = "127.0.0.1";
    options.plant.port = broker.port();
    options.plant.machine = "W07";
    app::MainWindow window(library_, dialogs_, options);
    QVERIFY(window.plant() != nullptr);
    QVERIFY(ShowsWithin(window, QStringLiteral("工廠連線: 已連接 127.0.0.1:%1").arg(broker.port())));
    // The broker stops only after the connected line was seen, so what follows is a link that was
    // lost, not one that never came up. No row was recorded, hence the 0 waiting.
    broker.Stop();
    QVERIFY(ShowsWithin(window, QStringLiteral("起中斷, 0 條記錄待發送")));
    // No refresh and no event loop runs after ShowsWithin returns, so this check and the next read
    // the very text that matched.
    QVERIFY(window.plantStatus()->text().contains(QStringLiteral("無法連到代理伺服器 127.0.0.1:%1").arg(broker.port())));
    QCOMPARE(window.plantStatus()->accessibleName(), window.plantStatus()->text());
  }

  void aWrongPasswordShowsAsTheLine() {
    tolmek::testing::TempDir dir;
    tolmek::testing::BrokerOptions brokerOptions;
    // The user name is the one the client sends and only the password differs.
    brokerOptions.users = {{"w07", "right-password"}};
    tolmek::testing::Broker broker;
    QVERIFY2(broker.Start(dir.path(), brokerOptions), broker.problem().c_str());
    app::MainWindowOptions options = Options("password");
    options.plant.host = "127.0.0.1";
    options.plant.port = broker.port();
    options.plant.machine = "W07";
    options.plant.username = "w07";
    options.plant.password = "wrong-password";
    app::MainWindow window(library_, dialogs_, options);
    QVERIFY(ShowsWithin(window, QStringLiteral("拒絕登錄 (用戶名或密碼錯誤)")));
    QVERIFY(window.plantStatus()->text().startsWith(QStringLiteral("工廠連線: 自 ")));
    // The line names the cause but must not show the password that was tried.
    QVERIFY(!window.plantStatus()->text().contains(QStringLiteral("wrong-password")));
  }

  void aRefusedTlsConnectionShowsAsTheLine() {
    tolmek::testing::TempDir dir;
    // The broker's certificate is its own; the client trusts another CA.
    const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // With -x509 openssl writes a self-signed certificate, and -nodes leaves the key without a
    // passphrase, so it can be loaded unattended.
    QVERIFY(tolmek::testing::Shell("openssl req -x509 " + key + " -keyout " + (dir / "broker.key") + " -out " +
                                   (dir / "broker.pem") + " -days 2 -subj /CN=localhost >/dev/null 2>&1"));
    QVERIFY(tolmek::testing::Shell("openssl req -x509 " + key + " -keyout " + (dir / "other.key") + " -out " +
                                   (dir / "other.pem") + " -days 2 -subj /CN=OtherCA >/dev/null 2>&1"));
    tolmek::testing::BrokerOptions brokerOptions;
    brokerOptions.certFile = dir / "broker.pem";
    brokerOptions.keyFile = dir / "broker.key";
    tolmek::testing::Broker broker;
    QVERIFY2(broker.Start(dir.path(), brokerOptions), broker.problem().c_str());
    app::MainWindowOptions options = Options("tls");
    options.plant.host = "127.0.0.1";
    options.plant.port = broker.port();
    options.plant.machine = "W07";
    // other.pem did not sign broker.pem, so the client cannot verify the broker and the handshake
    // fails on its side.
    options.plant.caFile = dir / "other.pem";
    app::MainWindow window(library_, dialogs_, options);
    QVERIFY(ShowsWithin(window, QStringLiteral("的 TLS 連接被拒絕: ")));
    // These words are OpenSSL's own, passed on untranslated inside the line.
    QVERIFY(window.plantStatus()->text().contains(QStringLiteral("certificate verify failed")));
  }

  void awayOnAnotherDayShowsTheDate() {
    plant::PlantLinkState state;
    state.phase = plant::LinkPhase::kAway;
    // The times are built as local time, so the expected 06:15:00 holds in whichever time zone the
    // test runs.
    state.awaySinceMs = QDateTime(QDate(2026, 12, 30), QTime(6, 15, 0)).toMSecsSinceEpoch();
    state.waiting = 12;
    plant::PlantSettings settings;
    settings.host = "mqtt.shop.lan";
    const std::int64_t sameDay = QDateTime(QDate(2026, 12, 30), QTime(9, 0, 0)).toMSecsSinceEpoch();
    const std::int64_t nextDay = QDateTime(QDate(2026, 12, 31), QTime(9, 0, 0)).toMSecsSinceEpoch();
    // Seen at 09:00 on the same day the time alone is enough; seen at 09:00 the day after, the
    // line below needs the date in front.
    QCOMPARE(app::PlantStatusLabel::Text(state, settings, sameDay),
             QStringLiteral("工廠連線: 自 06:15:00 起中斷, 12 條記錄待發送"));
    QCOMPARE(app::PlantStatusLabel::Text(state, settings, nextDay),
             QStringLiteral("工廠連線: 自 2026-12-30 06:15:00 起中斷, 12 條記錄待發送"));
    // awaySinceMs stays set, yet the connected line leaves it out and still counts the 12 rows.
    // Only the host was set, so 1883 is the default port of PlantSettings.
    state.phase = plant::LinkPhase::kConnected;
    QCOMPARE(app::PlantStatusLabel::Text(state, settings, sameDay),
             QStringLiteral("工廠連線: 已連接 mqtt.shop.lan:1883, 12 條記錄待發送"));
  }
};

QTEST_MAIN(PlantStatusBarTest)
#include "status_bar_test.moc"
