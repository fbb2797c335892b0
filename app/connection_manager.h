#pragma once
// ConnectionManager: the connect bar's behaviour. It finds serial ports and
// controllers, opens and closes the one link, runs the link setup and tells
// the link state in the window caption.
#include <QObject>
#include <string>

#include "app/captions.h"
#include "link/contract.h"
#include "link/status.h"

namespace tolmek::link {
class ControllerLink;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

class ConnectBar;

// What the connection manager needs from the main window.
class ConnectionHost {
 public:
  virtual ~ConnectionHost() = default;
  virtual link::Status ConnectSetup() = 0;
  virtual void ShowScreen() = 0;
  virtual void SetLinkState(LinkState state) = 0;
  virtual void RequestListingReload() = 0;  // ListingSync := 1
  virtual QWidget* DialogParent() = 0;
  // The open link is about to close: what must still reach the controller
  // (a held jog's release) is written now.
  virtual void LinkClosing() {}
};

inline constexpr int kLastListedPort = 49;
inline constexpr int kLastProbedPort = 48;
inline constexpr std::uint32_t kProbeWaitMs = 300;
inline constexpr std::uint32_t kSearchBufferSize = contract::kSearchBufferSize;
inline constexpr std::uint32_t kSearchWaitMs = 100;
inline constexpr int kMaxSearchWords = 20;
inline constexpr int kMaxSelectorText = 255;

// The port number of a port selector text: its leading decimal digits, low
// 8 bits kept; 0 when there are none.
std::uint32_t PortNumberOfText(const QString& text);

// Whether serial port n is present here (its device opens for reading).
bool SerialPortPresent(int port);

class ConnectionManager final : public QObject {
  Q_OBJECT
 public:
  ConnectionManager(ConnectBar& bar, link::ControllerLink& link, widgets::UserDialogs& dialogs,
                    ConnectionHost& host, QObject* parent = nullptr);

  void RefreshPortList();
  void RefreshAddressList();
  void SerialLink();
  void AutoSerialLink();
  void EthernetLink();
  void CloseLink();
  // The link last opened, as the production record names its station: the
  // address as the operator gave it, or "COMn".
  const std::string& station() const { return station_; }

 private:
  void CloseOpenLink();
  void SetSerialLine();
  void Fail();
  // After the open: run the setup; false (and the failure reported) when it fails.
  bool FinishOpen();

  ConnectBar& bar_;
  link::ControllerLink& link_;
  widgets::UserDialogs& dialogs_;
  ConnectionHost& host_;
  std::string station_;
};

}  // namespace tolmek::app
