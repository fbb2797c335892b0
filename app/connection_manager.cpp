/*
 * Carries out the connect bar's work: fills the port and address lists as they drop down, and
 * opens, probes and closes the controller link on its buttons. A link attempt first closes a link
 * that is open, then opens the new one and goes through FinishOpen, where the host's setup must
 * succeed before the state becomes Linked. A failed probe, open or setup ends in Fail. The
 * selectors' text is the input, and a new text joins its list only once the link stands.
 */
#include "app/connection_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPushButton>
#include <string>
#include <vector>

#include "app/connect_bar.h"
#include "link/contract.h"
#include "link/controller_link.h"
#include "link/transport_posix.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

// The cut counts UTF-16 units before the conversion, so text outside ASCII can give more than
// kMaxSelectorText bytes.
QByteArray SelectorBytes(const RefreshingComboBox& selector) {
  return selector.currentText().left(kMaxSelectorText).toUtf8();
}

}  // namespace

// Only the low byte of the number is kept: "3" gives 3, "300" gives 44 (300 - 256) and "-1" gives
// 255. Reading stops at the first character that is no digit, so "COM3" gives 0.
std::uint32_t PortNumberOfText(const QString& text) {
  // Leading blanks and a sign as the C library's number reading takes them;
  // digits beyond what fits are dropped rather than overflowing.
  const QString cut = text.left(kMaxSelectorText);
  int i = 0;
  while (i < cut.size() && (cut[i] == QLatin1Char(' ') || cut[i] == QLatin1Char('\t'))) ++i;
  bool negative = false;
  if (i < cut.size() && (cut[i] == QLatin1Char('+') || cut[i] == QLatin1Char('-'))) {
    negative = cut[i] == QLatin1Char('-');
    ++i;
  }
  // Unsigned arithmetic wraps modulo 2^32, which leaves the low byte exact however many digits
  // follow; a signed value could overflow, which is undefined.
  std::uint32_t value = 0;
  for (; i < cut.size() && cut[i] >= QLatin1Char('0') && cut[i] <= QLatin1Char('9'); ++i) {
    value = value * 10u + static_cast<std::uint32_t>(cut[i].unicode() - '0');
  }
  if (negative) value = 0u - value;
  return value & 0xFFu;
}

bool SerialPortPresent(int port) {
  std::string path;
  if (link::transport::ComDevicePath(static_cast<std::uint32_t>(port), &path) != link::kOk) return false;
  // A port counts as present only if this user can open it. O_NONBLOCK keeps the open from waiting
  // for a carrier, and O_NOCTTY keeps the port from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

ConnectionManager::ConnectionManager(ConnectBar& bar, link::ControllerLink& link, widgets::UserDialogs& dialogs,
                                     ConnectionHost& host, QObject* parent)
    : QObject(parent), bar_(bar), link_(link), dialogs_(dialogs), host_(host) {
  connect(bar.portSelector(), &RefreshingComboBox::popupAboutToShow, this, &ConnectionManager::RefreshPortList);
  connect(bar.addressSelector(), &RefreshingComboBox::popupAboutToShow, this,
          &ConnectionManager::RefreshAddressList);
  connect(bar.serialLinkButton(), &QPushButton::clicked, this, &ConnectionManager::SerialLink);
  connect(bar.autoLinkButton(), &QPushButton::clicked, this, &ConnectionManager::AutoSerialLink);
  connect(bar.ethernetLinkButton(), &QPushButton::clicked, this, &ConnectionManager::EthernetLink);
  connect(bar.closeLinkButton(), &QPushButton::clicked, this, &ConnectionManager::CloseLink);
}

// A refresh only adds items: a port that has gone away stays listed.
void ConnectionManager::RefreshPortList() {
  RefreshingComboBox& ports = *bar_.portSelector();
  const int remembered = ports.currentIndex() >= 0 ? ports.currentIndex() : 0;
  for (int n = 1; n <= kLastListedPort; ++n) {
    const QString text = QString::number(n);
    if (ports.FindPrefix(text) >= 0) continue;
    if (SerialPortPresent(n)) ports.AddSorted(text);
  }
  if (ports.currentIndex() < 0 && remembered < ports.count()) ports.setCurrentIndex(remembered);
}

void ConnectionManager::RefreshAddressList() {
  std::vector<char> found(kSearchBufferSize, '\0');
  // A failed search leaves the list as it was; even the local address is added only after a search
  // that succeeded.
  if (link_.library().MC_SearchEth(found.data(), kSearchBufferSize, kSearchWaitMs) != link::kOk) return;
  // Gives the scan below its terminator even when the search filled the whole buffer.
  found.back() = '\0';
  RefreshingComboBox& addresses = *bar_.addressSelector();
  const QString local = QStringLiteral("127.0.0.1");
  if (addresses.FindPrefix(local) < 0) addresses.AddSorted(local);
  const char* cursor = found.data();
  // Blanks or a tab end a word: "a b\tc" gives a, b and c. The count bounds the loop whatever the
  // reply holds.
  for (int words = 0; words < kMaxSearchWords; ++words) {
    while (*cursor == ' ') ++cursor;
    if (*cursor == '\0') break;
    const char* end = cursor;
    while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
    const QString word = QString::fromUtf8(cursor, static_cast<int>(end - cursor));
    if (addresses.FindPrefix(word) < 0) addresses.AddSorted(word);
    cursor = end;
    if (*cursor == '\t') ++cursor;
  }
}

void ConnectionManager::CloseOpenLink() {
  // The host is told while the link is still open. Unlike CloseLink, the link state is not set
  // here, because each caller goes on to set Linked or Failed.
  if (!link_.linked()) return;
  host_.LinkClosing();
  link_.Close();
  host_.ShowScreen();
}

void ConnectionManager::SetSerialLine() {
  link_.library().MC_SetComDefaultBaud(contract::kSerialBaud, contract::kSerialDataBits, contract::kSerialParity,
                                       contract::kSerialStopBits);
}

void ConnectionManager::Fail() {
  // FinishOpen comes here with the link open; without this Close, a link whose setup failed would
  // stay open behind the Failed state.
  link_.Close();
  dialogs_.Inform(host_.DialogParent(), ApplicationTitle(), LinkFailedMessage());
  host_.SetLinkState(LinkState::Failed);
}

bool ConnectionManager::FinishOpen() {
  if (host_.ConnectSetup() != link::kOk) {
    Fail();
    return false;
  }
  host_.SetLinkState(LinkState::Linked);
  host_.RequestListingReload();
  return true;
}

void ConnectionManager::SerialLink() {
  CloseOpenLink();
  SetSerialLine();
  RefreshingComboBox& ports = *bar_.portSelector();
  const QString text = ports.currentText().left(kMaxSelectorText);
  // Set before the open, so it is in place when FinishOpen calls the host, and it names the port
  // of a failed attempt too. It holds the reduced number: "300" gives "COM44".
  station_ = "COM" + std::to_string(PortNumberOfText(text));
  if (link_.OpenSerial(PortNumberOfText(text)) != link::kOk) {
    Fail();
    return;
  }
  if (!FinishOpen()) return;
  if (ports.FindPrefix(text) < 0) ports.AddSorted(text);
}

void ConnectionManager::AutoSerialLink() {
  CloseOpenLink();
  SetSerialLine();
  int found = 0;
  for (int port = 1; port <= kLastProbedPort; ++port) {
    if (link_.ProbeSerial(static_cast<std::uint32_t>(port), kProbeWaitMs) == link::kOk) {
      found = port;
      break;
    }
  }
  if (found == 0) {
    Fail();
    return;
  }
  // SerialLink takes its port from the selector's text, so the port found has to be put there
  // first.
  bar_.portSelector()->setEditText(QString::number(found));
  SerialLink();
}

void ConnectionManager::EthernetLink() {
  CloseOpenLink();
  RefreshingComboBox& addresses = *bar_.addressSelector();
  // Held in a variable because OpenEthernet gets a pointer into these bytes.
  const QByteArray address = SelectorBytes(addresses);
  station_ = address.toStdString();
  if (link_.OpenEthernet(address.constData()) != link::kOk) {
    Fail();
    return;
  }
  if (!FinishOpen()) return;
  const QString text = addresses.currentText().left(kMaxSelectorText);
  if (addresses.FindPrefix(text) < 0) addresses.AddSorted(text);
}

void ConnectionManager::CloseLink() {
  if (link_.linked()) {
    host_.LinkClosing();
    link_.Close();
    host_.SetLinkState(LinkState::NotLinked);
  }
  // The screen is shown again even when no link was open, where CloseOpenLink would do nothing.
  host_.ShowScreen();
}

}  // namespace tolmek::app
