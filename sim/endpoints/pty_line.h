#pragma once
// The pseudo-terminal that stands for the controller's serial port: raw mode,
// a symbolic link to its device, and a slave side held open so that a client
// closing and reopening the device does not end the line.
#include <string>

#include "link/status.h"

namespace tolmek::sim {

class PtyLine {
 public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Opens the pseudo-terminal and points linkPath at its device. An existing
  // symbolic link there is replaced; any other file there is an error.
  link::Status Open(const std::string& linkPath, std::string* error);
  void Close();  // also removes the link when it still points at this device
  // Drops what was written to the line and not yet read by the client.
  void DiscardUnread();

  int master() const { return master_; }
  const std::string& device() const { return device_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
  std::string linkPath_;
};

}  // namespace tolmek::sim
