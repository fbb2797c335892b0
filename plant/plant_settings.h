#pragma once
// The plant link's settings: where the shop's MQTT broker is, the name this
// machine publishes under, and the login and TLS files. They come from the
// command line (--plant-broker, --machine) over the [plant] section of
// $XDG_CONFIG_HOME/tolmek/tolmek.conf:
//
//   [plant]
//   broker = mqtt.shop.lan:1883
//   machine = W07
//   username = w07
//   password-file = /home/op/.config/tolmek/plant-password
//   ca-file = /etc/ssl/shop-ca.pem
//   cert-file = ...
//   key-file = ...
//
// The password file must be a regular file that its owner alone may read
// (no permission for group or others); anything else is refused. The
// password itself is never part of a message, a log line or a problem text.
#include <optional>
#include <string>
#include <string_view>

namespace tolmek::plant {

inline constexpr int kDefaultBrokerPort = 1883;
// The longest machine name, in bytes.
inline constexpr std::size_t kMaxMachineNameBytes = 64;

struct PlantSettings {
  std::string host;  // empty: no plant link
  int port = kDefaultBrokerPort;
  std::string machine;
  std::string username;
  std::string password;  // read from the password file; never shown
  std::string caFile;
  std::string certFile;
  std::string keyFile;

  bool enabled() const { return !host.empty(); }
  bool tls() const { return !caFile.empty(); }
  // "host:port" for messages (never the login).
  std::string BrokerText() const;
};

// HOST[:PORT] (an IPv6 address in brackets: [::1]:1883). False, with the
// reason in problem, for an empty host or a port that is not 1 to 65535.
bool ParseBrokerAddress(std::string_view text, std::string& host, int& port, std::string& problem);

// Whether name can stand as one level of a topic: 1 to 64 bytes, none of
// '/', '+', '#', no control characters. The reason in problem otherwise.
bool CheckMachineName(std::string_view name, std::string& problem);

// The values of the [plant] section as written (paths unexpanded).
struct PlantConfig {
  std::string broker;
  std::string machine;
  std::string username;
  std::string passwordFile;
  std::string caFile;
  std::string certFile;
  std::string keyFile;
};

// Reads the [plant] section of the configuration text, read as every
// section of the settings file is (link/settings_file.h): key = value lines,
// lines that begin with '#' or ';' are comments, other sections are skipped.
// False, with the line and reason in problem, for an unknown key, a line
// that is no key = value, a value that is a list (an unquoted ',') or a
// section header without its ']'.
bool ParsePlantConfig(std::string_view text, PlantConfig& config, std::string& problem);

// Reads the password from path: the file's first line without its line
// end. Refused (false, the reason in problem) unless it is a regular file
// owned by this user with no permission for group or others.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& problem);

// The machine's host name, the machine name when none is set.
std::string HostName();

// The settings from the command line's broker and machine (empty when not
// given) over the configuration file at configPath, link::SettingsFilePath()
// for the user's own (a missing file, or an empty path, is no configuration). Without a broker anywhere the result is not enabled.
// False, with the reason in problem, when something given is wrong.
bool ResolvePlantSettings(const std::string& broker, const std::string& machine, const std::string& configPath,
                          PlantSettings& settings, std::string& problem);

}  // namespace tolmek::plant
