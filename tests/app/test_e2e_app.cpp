// End to end: the real main window over the wire client, linked to a
// tolmek-sim process over TCP and over a pseudo-terminal, following screen
// changes made from the simulator's console and answering a password
// request. Every wait is bounded.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "access/password_dialog.h"
#include "app/connect_bar.h"
#include "app/main_window.h"
#include "app/manual_page.h"
#include "app/parameter_dialog.h"
#include "app/run_page.h"
#include "link/wire_client.h"
#include "widgets/user_dialogs.h"

using namespace tolmek;

namespace {

// One console line to the simulator's control socket; the reply line, or
// an empty text when it did not answer within 2 s.
QString Console(const QString& socketPath, const QString& line) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return {};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = socketPath.toUtf8();
  if (path.size() >= static_cast<int>(sizeof address.sun_path)) {
    ::close(fd);
    return {};
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  QString reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const QByteArray text = line.toUtf8() + '\n';
    if (::send(fd, text.constData(), static_cast<std::size_t>(text.size()), MSG_NOSIGNAL) == text.size()) {
      QByteArray got;
      QElapsedTimer clock;
      clock.start();
      while (!got.contains('\n') && clock.elapsed() < 2000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<int>(n));
      }
      reply = QString::fromUtf8(got).trimmed();
    }
  }
  ::close(fd);
  return reply;
}

// Ticks until condition holds, at most about 5 s.
bool TickUntil(app::MainWindow& window, const std::function<bool()>& condition) {
  for (int i = 0; i < 100; ++i) {
    window.PollTick();
    if (condition()) return true;
    QTest::qWait(50);
  }
  return false;
}

class Simulator {
 public:
  explicit Simulator(const QTemporaryDir& dir) : dir_(dir) {}
  ~Simulator() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool Start() {
    controlPath_ = dir_.path() + "/control";
    const QStringList arguments{"--listen", "127.0.0.1:0",
                                "--pty", dir_.path() + "/com5",
                                "--control", controlPath_,
                                "--flash", dir_.path() + "/flash.bin"};
    process_.setProgram(QStringLiteral(TOLMEK_SIM_PATH));
    process_.setArguments(arguments);
    process_.start();
    if (!process_.waitForStarted(5000)) return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    static const QRegularExpression listening(QStringLiteral("^listening (\\S+):(\\d+)$"),
                                              QRegularExpression::MultilineOption);
    while (clock.elapsed() < 5000) {
      process_.waitForReadyRead(200);
      out += process_.readAllStandardOutput();
      const auto match = listening.match(QString::fromUtf8(out));
      if (match.hasMatch() && out.contains("pty ")) {
        address_ = match.captured(1) + ":" + match.captured(2);
        break;
      }
    }
    if (address_.isEmpty()) return false;
    // The control socket is there once the console answers.
    while (clock.elapsed() < 5000) {
      if (Console(controlPath_, QStringLiteral("help")).size() > 0) return true;
      QTest::qWait(50);
    }
    return false;
  }

  QString address() const { return address_; }
  QString Command(const QString& line) const { return Console(controlPath_, line); }

 private:
  const QTemporaryDir& dir_;
  QProcess process_;
  QString address_;
  QString controlPath_;
};

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QDir(dir_->path()).mkpath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", (dir_->path() + "/config").toUtf8());
    qputenv("TOLMEK_COM_PATTERN", (dir_->path() + "/com%d").toUtf8());
  }

  void linksOverTcpFollowsTheConsoleAndAnswersAPassword() {
    Simulator sim(*dir_);
    QVERIFY2(sim.Start(), "tolmek-sim did not start");
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    window.show();
    window.connectBar()->addressSelector()->setEditText(sim.address());
    window.connection().EthernetLink();
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil(window, [&] { return window.runPage()->isVisible(); }));
    QCOMPARE(window.runPage()->controllerText()->text(), QStringLiteral("TOLMEK VC-6"));
    if (qEnvironmentVariableIsSet("TOLMEK_SCREENSHOT")) {
      window.resize(1024, 720);
      QTest::qWait(200);
      window.grab().save(qEnvironmentVariable("TOLMEK_SCREENSHOT"));
    }

    QVERIFY(sim.Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil(window, [&] { return window.manualPage()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 30);

    QVERIFY(sim.Command(QStringLiteral("request 125 1")).startsWith(QStringLiteral("ok")));
    access::PasswordDialog& password = window.passwordDialog();
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (!password.isVisible() || asked) return;
      asked = true;
      QCOMPARE(password.promptField()->text(), QStringLiteral("請輸入參數設置密碼"));
      password.entryField()->setText(QStringLiteral("0"));  // the simulator's default password
      password.okButton()->click();
    });
    answer.start(20);
    QVERIFY(TickUntil(window, [&] { return asked && !password.IsRunning(); }));
    answer.stop();
    // The controller took the password and switched to the parameter screen.
    QVERIFY(TickUntil(window, [&] { return window.parameterDialog()->isVisible(); }));
    QCOMPARE(int(window.state().screenCode), 13);
  }

  void linksOverAPseudoTerminal() {
    Simulator sim(*dir_);
    QVERIFY2(sim.Start(), "tolmek-sim did not start");
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    window.show();
    window.connectBar()->portSelector()->setEditText(QStringLiteral("5"));
    window.connection().SerialLink();
    QVERIFY(dialogs.shown.empty());
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功"));
    QVERIFY(TickUntil(window, [&] { return window.runPage()->isVisible(); }));
    QVERIFY(sim.Command(QStringLiteral("screen 30")).startsWith(QStringLiteral("ok")));
    QVERIFY(TickUntil(window, [&] { return window.manualPage()->isVisible(); }));
  }

  void stoppedSimulatorIsALostLink() {
    link::WireClientLibrary library;
    widgets::ScriptedDialogs dialogs;
    app::MainWindow window(library, dialogs, app::MainWindowOptions{false});
    {
      Simulator sim(*dir_);
      QVERIFY2(sim.Start(), "tolmek-sim did not start");
      window.connectBar()->addressSelector()->setEditText(sim.address());
      window.connection().EthernetLink();
      QVERIFY(window.controllerLink().linked());
    }
    window.PollTick();
    QCOMPARE(window.windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯"));
    QVERIFY(!window.controllerLink().linked());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(EndToEndTest)
#include "test_e2e_app.moc"
