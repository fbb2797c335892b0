// The connect bar: port and address lists, the link buttons and their
// failures.
#include <QPushButton>
#include <QTest>

#include "app/connect_bar.h"
#include "app/connection_manager.h"
#include "run/ui/run_page.h"
#include "app_rig.h"
#include "params/parameter_block.h"

using namespace tolmek;
using testing::Rig;

namespace {

// Returns the entries in display order, so one comparison covers their order, number and
// duplicates together. A box with no entries gives an empty list.
QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Captions are compared as whole strings, so a change to the version text or the dash breaks these
// tests even when the link state is right.
const QString kFailedCaption = QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接失敗");
const QString kLinkedCaption = QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功");

// Forwards every call to another library and notes the opens, probes and
// closes, in order.
class OpenLog final : public link::ClientLibrary {
 public:
  // Keeps only a reference, so the wrapped library must outlive this object, and this object must
  // outlive any window built on it.
  explicit OpenLog(link::ClientLibrary& inner) : inner_(inner) {}
  // Public so that a test can clear it after its setup. An entry is written before the call is
  // forwarded, so a call that fails is still noted.
  QStringList events;

  link::Status MC_SetComDefaultBaud(std::uint32_t b, std::uint32_t d, std::uint32_t p, std::uint32_t s) override {
    return inner_.MC_SetComDefaultBaud(b, d, p, s);
  }
  link::Status MC_OpenCom(std::uint32_t port, link::ControllerHandle* h) override {
    events << QStringLiteral("open %1").arg(port);
    return inner_.MC_OpenCom(port, h);
  }
  link::Status MC_ProbeCom(std::uint32_t port, std::uint32_t waitMs, link::ControllerHandle* h) override {
    // Port first, then the wait: probing port 1 with a wait of 300 gives "probe 1 300".
    events << QStringLiteral("probe %1 %2").arg(port).arg(waitMs);
    return inner_.MC_ProbeCom(port, waitMs, h);
  }
  link::Status MC_OpenEth(const char* address, link::ControllerHandle* h) override {
    events << QStringLiteral("eth");
    return inner_.MC_OpenEth(address, h);
  }
  link::Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t waitMs) override {
    return inner_.MC_SearchEth(buffer, size, waitMs);
  }
  link::Status MC_Close(link::ControllerHandle h) override {
    // The handle is not noted, so two closes in one log can only be told apart by their position
    // among the other events.
    events << QStringLiteral("close");
    return inner_.MC_Close(h);
  }
  // Register, bit, flash and command traffic is forwarded without an entry. That lets an expected
  // list end with the open, whatever the link setup reads afterwards.
  link::Status MC_Execute(link::ControllerHandle h, const char* c, std::uint32_t t, char* r,
                          std::uint32_t n) override {
    return inner_.MC_Execute(h, c, t, r, n);
  }
  link::Status MC_ExecuteNoAck(link::ControllerHandle h, const char* c, std::uint32_t t) override {
    return inner_.MC_ExecuteNoAck(h, c, t);
  }
  link::Status MC_GetRegisters(link::ControllerHandle h, std::uint32_t s, std::uint32_t n, std::uint16_t* w) override {
    return inner_.MC_GetRegisters(h, s, n, w);
  }
  link::Status MC_SetRegisters(link::ControllerHandle h, std::uint32_t s, std::uint32_t n,
                               const std::uint16_t* w) override {
    return inner_.MC_SetRegisters(h, s, n, w);
  }
  link::Status MC_GetBits(link::ControllerHandle h, std::uint32_t s, std::uint32_t n, std::uint8_t* b) override {
    return inner_.MC_GetBits(h, s, n, b);
  }
  link::Status MC_SetBits(link::ControllerHandle h, std::uint32_t s, std::uint32_t n, const std::uint8_t* b) override {
    return inner_.MC_SetBits(h, s, n, b);
  }
  link::Status MC_FlashReadFloats(link::ControllerHandle h, std::uint32_t block, std::uint32_t m, float* f,
                                  std::uint32_t* n) override {
    return inner_.MC_FlashReadFloats(h, block, m, f, n);
  }
  link::Status MC_FlashWriteFloats(link::ControllerHandle h, std::uint32_t block, std::uint32_t n,
                                   const float* f) override {
    return inner_.MC_FlashWriteFloats(h, block, n, f);
  }
  link::Status MC_GetOutput(link::ControllerHandle h, std::uint32_t o, std::uint32_t* v) override {
    return inner_.MC_GetOutput(h, o, v);
  }
  link::Status MC_SetOutput(link::ControllerHandle h, std::uint32_t o, std::uint32_t v) override {
    return inner_.MC_SetOutput(h, o, v);
  }

 private:
  link::ClientLibrary& inner_;
};

// The common end state of a failed link: no handle, the failure caption and a single notice. A
// failed check here returns from this helper only; the test is marked as failed but its remaining
// lines still run.
void ExpectFailure(const Rig& rig) {
  QVERIFY(!rig.window->controllerLink().linked());
  // Some callers fail after the port was opened, so an unlinked window is not enough; the handle
  // must have been given back as well.
  QCOMPARE(rig.library.openHandles(), std::size_t{0});
  QCOMPARE(rig.window->windowTitle(), kFailedCaption);
  // Must come before the reads of shown[0]: when the count is not 1 the macro returns, so an empty
  // list is never indexed.
  QCOMPARE(rig.dialogs.shown.size(), std::size_t{1});
  QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("inform"));
  QCOMPARE(rig.dialogs.shown[0].caption, QStringLiteral("Tolmek"));
  QCOMPARE(rig.dialogs.shown[0].text, QStringLiteral("鏈接失敗"));
}

}  // namespace

// Each test builds its own Rig on a fresh serial directory, types into the connect bar and calls
// the connection manager directly. Only closeLink() goes through a button.
class ConnectionTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before each test function and each data row, so devices added by one test
  // never show up in the next. It has to run before a Rig is built, because the window reads the
  // port list when it starts.
  void init() {
    dir_ = std::make_unique<testing::TempDir>();
    testing::UseTestSerialDirectory(*dir_);
  }

  void portNumberOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("port");
    QTest::newRow("3abc") << "3abc" << 3u;
    QTest::newRow("empty") << "" << 0u;
    // Parsing stops at the first character that is not a digit. Here that is the first one, which
    // leaves 0, the same result as empty text.
    QTest::newRow("letters") << "COM3" << 0u;
    // 259 is 256 + 3, so dropping everything above the low 8 bits leaves 3.
    QTest::newRow("low 8 bits") << "259" << 3u;
    QTest::newRow("blank and sign") << " +7x" << 7u;
  }
  void portNumberOfText() {
    QFETCH(QString, text);
    QFETCH(uint, port);
    QCOMPARE(app::PortNumberOfText(text), port);
  }

  // Only port 3 exists, so a row links exactly when its text comes down to 3. "abc" and "" give
  // port 0, while "4" is a proper number whose port is absent.
  void serialLinkTakesTheLeadingDigits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("links");
    QTest::newRow("3abc") << "3abc" << true;
    QTest::newRow("3") << "3" << true;
    QTest::newRow("259 is port 3") << "259" << true;
    QTest::newRow("no number") << "abc" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other port") << "4" << false;
  }
  void serialLinkTakesTheLeadingDigits() {
    QFETCH(QString, text);
    QFETCH(bool, links);
    Rig rig;
    rig.library.SetPresentPorts(std::set<std::uint32_t>{3});
    rig.window->connectBar()->portSelector()->setEditText(text);
    rig.window->connection().SerialLink();
    // Checked ahead of the branch, so the baud rate must have been set in the failing rows too.
    QCOMPARE(rig.library.lastBaud(), 38400u);
    if (links) {
      QVERIFY(rig.window->controllerLink().linked());
      QCOMPARE(rig.window->windowTitle(), kLinkedCaption);
      QVERIFY(rig.dialogs.shown.empty());
      // The list was empty at the start, so a successful link must have added the text as typed.
      // For "259" an entry "3" would not match.
      QVERIFY(rig.window->connectBar()->portSelector()->FindPrefix(text) >= 0);
    } else {
      ExpectFailure(rig);
    }
  }

  void portListRefresh() {
    Rig rig;
    app::RefreshingComboBox& ports = *rig.window->connectBar()->portSelector();
    QCOMPARE(ports.count(), 0);  // no device at start
    // This entry must exist before the refresh. Looking up "1" then finds "12", so port 1 gets no
    // entry of its own, which also shows that a refresh adds to the list and does not rebuild it.
    ports.AddSorted(QStringLiteral("12"));
    for (int port : {1, 12, 2, 49, 50}) testing::AddSerialDevice(*dir_, port);
    rig.window->connection().RefreshPortList();
    // "12" stands for "1" (prefix lookup); 49 is listed, 50 is beyond the range.
    QCOMPARE(Items(ports), (QStringList{"12", "2", "49"}));
  }

  void portListRefreshSelectsTheRememberedItem() {
    testing::AddSerialDevice(*dir_, 7);
    testing::AddSerialDevice(*dir_, 3);
    Rig rig;
    app::RefreshingComboBox& ports = *rig.window->connectBar()->portSelector();
    QCOMPARE(Items(ports), (QStringList{"3", "7"}));
    QCOMPARE(ports.currentIndex(), 0);
    // Item "7" sits at index 1 now. The refresh inserts "5" there and pushes "7" to index 2, so
    // the selection has to be restored by text; keeping the index would select "5".
    ports.setCurrentIndex(1);
    testing::AddSerialDevice(*dir_, 5);
    rig.window->connection().RefreshPortList();
    QCOMPARE(Items(ports), (QStringList{"3", "5", "7"}));
    QCOMPARE(ports.currentText(), QStringLiteral("7"));
  }

  void portListRefreshRunsWhenTheListDropsDown() {
    Rig rig;
    rig.window->show();
    app::RefreshingComboBox& ports = *rig.window->connectBar()->portSelector();
    testing::AddSerialDevice(*dir_, 4);
    // There is no direct refresh call in this test; opening the list has to trigger it.
    ports.showPopup();
    ports.hidePopup();
    QCOMPARE(Items(ports), (QStringList{"4"}));
  }

  void automaticLinkFindsTheAnsweringPort() {
    Rig rig;
    // Two ports answer, and the scan goes upwards and stops at the first, so 5 is chosen and 9 is
    // not.
    rig.library.SetAnsweringPorts(std::set<std::uint32_t>{5, 9});
    rig.window->connection().AutoSerialLink();
    QVERIFY(rig.window->controllerLink().linked());
    QCOMPARE(rig.window->connectBar()->portSelector()->currentText(), QStringLiteral("5"));
    QCOMPARE(rig.library.openHandles(), std::size_t{1});  // the probe's link was closed again
    QCOMPARE(rig.window->windowTitle(), kLinkedCaption);
  }

  // The probe that answers is closed again and its port opened anew; a link
  // that was open before is closed first.
  void automaticLinkOpensTheFoundPortAgain() {
    Rig rig;
    rig.library.SetAnsweringPorts(std::set<std::uint32_t>{3});
    OpenLog log(rig.library);
    // A second window on the logging wrapper. Both windows share rig.library, but the rig's own
    // window never links here, so the handle count below belongs to this one alone.
    app::MainWindow window(log, rig.dialogs, app::MainWindowOptions{false});
    window.connectBar()->addressSelector()->setEditText(QStringLiteral("127.0.0.1"));
    window.connection().EthernetLink();
    QVERIFY(window.controllerLink().linked());
    // Drops the "eth" entry, so that the list starts with the automatic link.
    log.events.clear();
    window.connection().AutoSerialLink();
    // The first close ends the Ethernet link before any port is probed. The second gives back the
    // handle from the probe of port 3, which must happen before that port is opened for good.
    QCOMPARE(log.events, (QStringList{"close", "probe 1 300", "probe 2 300", "probe 3 300", "close", "open 3"}));
    QVERIFY(window.controllerLink().linked());
    QCOMPARE(rig.library.openHandles(), std::size_t{1});
    QCOMPARE(window.windowTitle(), kLinkedCaption);
  }

  void automaticLinkNeverProbesPort49() {
    Rig rig;
    // Port 49 can appear in the port list, yet the scan ends before it, so a controller that
    // answers only there is not found.
    rig.library.SetAnsweringPorts(std::set<std::uint32_t>{49});
    rig.window->connection().AutoSerialLink();
    ExpectFailure(rig);
  }

  void ethernetLink_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("links");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    // Only a dotted address with four parts is taken; host names are not resolved.
    QTest::newRow("not IPv4") << "localhost" << false;
    QTest::newRow("garbage") << "1.2.3" << false;
    QTest::newRow("empty") << "" << false;
  }
  void ethernetLink() {
    QFETCH(QString, address);
    QFETCH(bool, links);
    Rig rig;
    rig.window->connectBar()->addressSelector()->setEditText(address);
    rig.window->connection().EthernetLink();
    if (!links) {
      ExpectFailure(rig);
      return;
    }
    QVERIFY(rig.window->controllerLink().linked());
    QCOMPARE(rig.window->windowTitle(), kLinkedCaption);
    QCOMPARE(rig.window->state().listingSync, app::ListingSync::Reload);
    // The address list starts empty, so the entry found here came from the successful link.
    QVERIFY(rig.window->connectBar()->addressSelector()->FindPrefix(address) >= 0);
  }

  void setupFailureEndsTheLink_data() {
    QTest::addColumn<int>("what");
    QTest::newRow("axis coils unreadable") << 0;
    QTest::newRow("parameter block unreadable") << 1;
    QTest::newRow("parameter block for another machine") << 2;
  }
  // In all three rows the port opens and a later setup step fails, so the link must be undone, not
  // merely refused.
  void setupFailureEndsTheLink() {
    QFETCH(int, what);
    Rig rig;
    sim::Fault fault;
    fault.status = link::ERR_TIMEOUT;
    if (what == 0) {
      fault.kind = sim::CallKind::GetBits;
      fault.start = contract::kBitAxisConfig;
      rig.controller.AddFault(fault);
    } else if (what == 1) {
      fault.kind = sim::CallKind::FlashRead;
      fault.start = contract::kBlockParameters;
      rig.controller.AddFault(fault);
    } else {
      // This block can be read without error; it is its content, made for 5 axes, that does not
      // suit the rig's default machine and must end the link.
      const params::ParameterBlock five = params::MakeDefaultParameterBlock(5, 0, 0, 0);
      rig.controller.flashForSetup().Write(contract::kBlockParameters, params::kBlockFloats, five.data());
    }
    QVERIFY(!rig.Link());
    ExpectFailure(rig);
    // A link that failed in setup must not leave the poll running.
    QVERIFY(!rig.window->pollTimer().isActive());
  }

  void relinkClosesThePresentLinkFirst() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    // Linking alone shows no page. This tick brings up the run page, so that the second link has
    // something to hide.
    rig.window->PollTick();
    QVERIFY(rig.window->runPage()->isVisible());
    QVERIFY(rig.Link());
    // A count of 2 would mean that the first link's handle was left open.
    QCOMPARE(rig.library.openHandles(), std::size_t{1});
    QVERIFY(!rig.window->runPage()->isVisible());  // shown again on the next tick
    // Linking sets the screen code back to 10, its value at start, so the next tick sees a change
    // and shows the page again.
    QCOMPARE(int(rig.window->state().screenCode), 10);
  }

  void closeLink() {
    Rig rig;
    rig.window->show();
    QVERIFY(rig.Link());
    rig.window->PollTick();
    rig.window->connectBar()->closeLinkButton()->click();
    QVERIFY(!rig.window->controllerLink().linked());
    QCOMPARE(rig.library.openHandles(), std::size_t{0});
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("繞線控制系統新IO—V2.0(20180305)-未鏈接"));
    QVERIFY(!rig.window->runPage()->isVisible());
    QVERIFY(rig.window->openFileButton()->isVisible());
  }

  // A failed attempt leaves nothing open, so closing afterwards has no work to do and must not
  // replace the failure caption with the unlinked one.
  void closeWhileNotLinkedKeepsTheCaption() {
    Rig rig;
    rig.window->show();
    rig.window->connectBar()->addressSelector()->setEditText(QStringLiteral("nonsense"));
    rig.window->connection().EthernetLink();
    QCOMPARE(rig.window->windowTitle(), kFailedCaption);
    rig.window->connection().CloseLink();
    QCOMPARE(rig.window->windowTitle(), kFailedCaption);
    QVERIFY(rig.window->openFileButton()->isVisible());
    QCOMPARE(int(rig.window->state().screenCode), 10);
  }

  void addressListRefresh() {
    Rig rig;
    app::RefreshingComboBox& addresses = *rig.window->connectBar()->addressSelector();
    QCOMPARE(addresses.count(), 0);
    rig.library.SetSearchResult("  192.168.1.20 10.0.0.5\t 10.0.0.5 ");
    rig.window->connection().RefreshAddressList();
    QCOMPARE(Items(addresses), (QStringList{"10.0.0.5", "127.0.0.1", "192.168.1.20"}));
    QCOMPARE(addresses.currentText(), QStringLiteral("127.0.0.1"));  // typed text kept
    std::string many;
    for (int i = 1; i <= 25; ++i) many += "10.1.0." + std::to_string(i) + " ";
    rig.library.SetSearchResult(many);
    rig.window->connection().RefreshAddressList();
    QCOMPARE(addresses.count(), 3 + 20);  // 20 words at most
    QVERIFY(addresses.FindPrefix(QStringLiteral("10.1.0.20")) >= 0);
    QVERIFY(addresses.FindPrefix(QStringLiteral("10.1.0.21")) < 0);
  }

 private:
  // Held by pointer so that init() can replace it. The Rigs are local to the tests and are gone by
  // then.
  std::unique_ptr<testing::TempDir> dir_;
};

QTEST_MAIN(ConnectionTest)
#include "test_connection.moc"
