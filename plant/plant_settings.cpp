/*
 * Builds the plant link's settings from the command line and the configuration file, and refuses
 * the whole set when one part is wrong. ResolvePlantSettings drives the rest: it reads the [plant]
 * section into a PlantConfig, splits the broker address, settles and checks the machine name, then
 * reads the password file and pairs up the TLS paths. A failure travels up as false with its
 * reason in problem. The functions share no state.
 */
#include "plant/plant_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "link/settings_file.h"

namespace tolmek::plant {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The [plant] section of settings into config: every line of it a known
// key = value with a text for its value.
bool ReadPlantSection(const link::SettingsText& settings, PlantConfig& config, std::string& problem) {
  // Starting from an empty config keeps values of an earlier call out. On a refusal config holds
  // what the lines before the bad one set, so it counts only when true comes back.
  config = {};
  if (const int line = settings.UnclosedSectionLine(); line != 0) {
    problem = "line " + std::to_string(line) + ": a section name ends with ']'";
    return false;
  }
  for (const link::SettingsEntry& entry : settings.Section("plant")) {
    const std::string where = "line " + std::to_string(entry.line) + ": ";
    if (!entry.hasEquals) {
      problem = where + "not key = value";
      return false;
    }
    // The key picks the member to fill, so one assignment at the loop's end serves every known
    // key.
    std::string* field = entry.key == "broker"          ? &config.broker
                         : entry.key == "machine"       ? &config.machine
                         : entry.key == "username"      ? &config.username
                         : entry.key == "password-file" ? &config.passwordFile
                         : entry.key == "ca-file"       ? &config.caFile
                         : entry.key == "cert-file"     ? &config.certFile
                         : entry.key == "key-file"      ? &config.keyFile
                                                        : nullptr;
    // field is null for this key too, so the test must come before the one for unknown keys, or
    // its advice would never be shown.
    if (entry.key == "password") {
      // A password written into the shared configuration is readable by
      // whoever reads the file; it belongs in a file of its own.
      problem = where + "the password goes in a file of its own (password-file =)";
      return false;
    }
    if (field == nullptr) {
      problem = where + "unknown key \"" + entry.key + "\" in [plant]";
      return false;
    }
    if (!entry.value) {
      problem = where + "the value of " + entry.key + " is a list (a ',' outside quotes): put it in quotes";
      return false;
    }
    *field = *entry.value;
  }
  return true;
}

// The longest password file read, in bytes: a password, not a document.
constexpr std::size_t kMaxPasswordFileBytes = 4096;

}  // namespace

// The host is stored without brackets, so a colon in it marks an IPv6 address: "::1" and 1883 give
// "[::1]:1883", which ParseBrokerAddress reads back.
std::string PlantSettings::BrokerText() const {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// host and port are written only after the last check, so a refused address leaves both as they
// were.
bool ParseBrokerAddress(std::string_view text, std::string& host, int& port, std::string& problem) {
  text = Trim(text);
  std::string_view hostPart = text;
  std::string_view portPart;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) {
      problem = "the broker address \"" + std::string(text) + "\" lacks its closing ']'";
      return false;
    }
    hostPart = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        problem = "the broker address \"" + std::string(text) + "\" has text after its ']'";
        return false;
      }
      portPart = rest.substr(1);
      if (portPart.empty()) {
        problem = "the broker address \"" + std::string(text) + "\" has no port after its ':'";
        return false;
      }
    }
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    if (text.find(':') != colon) {
      problem = "an IPv6 broker address goes in brackets: [" + std::string(text) + "]";
      return false;
    }
    hostPart = text.substr(0, colon);
    portPart = text.substr(colon + 1);
    if (portPart.empty()) {
      problem = "the broker address \"" + std::string(text) + "\" has no port after its ':'";
      return false;
    }
  }
  if (hostPart.empty()) {
    problem = "the broker address \"" + std::string(text) + "\" names no host";
    return false;
  }
  for (const char c : hostPart) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and be refused
    // like control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == '/') {
      problem = "the broker host \"" + std::string(hostPart) + "\" is no host name or address";
      return false;
    }
  }
  int value = kDefaultBrokerPort;
  if (!portPart.empty()) {
    // from_chars stops at the first character that does not fit, so "18x3" is caught by end. On
    // overflow it leaves value at the default 1883, which would pass the range test, so ec has to
    // be checked as well.
    const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
    if (ec != std::errc() || end != portPart.data() + portPart.size() || value < 1 || value > 65535) {
      problem = "the broker port \"" + std::string(portPart) + "\" is not a number from 1 to 65535";
      return false;
    }
  }
  host = std::string(hostPart);
  port = value;
  return true;
}

// The limit counts bytes, not characters. '/' would split the name into two levels, and '+' and
// '#' are MQTT's wildcards; bytes from 0x80 up pass, so UTF-8 names are possible.
bool CheckMachineName(std::string_view name, std::string& problem) {
  if (name.empty()) {
    problem = "the machine name is empty";
    return false;
  }
  if (name.size() > kMaxMachineNameBytes) {
    problem = "the machine name is longer than " + std::to_string(kMaxMachineNameBytes) + " bytes";
    return false;
  }
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '+' || c == '#' || byte < 0x20 || byte == 0x7f) {
      problem = "the machine name \"" + std::string(name) +
                "\" holds a character a topic level cannot ('/', '+', '#' or a control character)";
      return false;
    }
  }
  return true;
}

bool ParsePlantConfig(std::string_view text, PlantConfig& config, std::string& problem) {
  return ReadPlantSection(link::SettingsText::Parse(std::string(text)), config, problem);
}

// A refusal after the open only sets ok to false, so that the one close below is always reached.
// password is emptied first and filled last: it is empty whenever false is returned.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& problem) {
  password.clear();
  // Opened without following a link and checked through the descriptor, so
  // that what was checked is what is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = "the password file " + path + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    problem = "the password file " + path + " cannot be read: " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    // O_NONBLOCK above lets the open of a FIFO return without waiting for a writer, so that it
    // gets as far as this refusal.
    problem = "the password file " + path + " is not a regular file";
    ok = false;
  } else if (info.st_uid != ::geteuid()) {
    problem = "the password file " + path + " belongs to another user";
    ok = false;
  } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Mode 0640 leaves 040 under the group and other mask and is refused, shown as 640; 0600 and
    // 0400 pass.
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
    problem = "the password file " + path + " may be read by others (mode " + mode + "); its owner alone may (chmod 600)";
    ok = false;
  }
  std::string bytes;
  if (ok) {
    char buffer[512];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = "the password file " + path + " cannot be read: " + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.size() > kMaxPasswordFileBytes) {
        problem = "the password file " + path + " is longer than a password";
        ok = false;
        break;
      }
    }
  }
  ::close(fd);
  if (!ok) return false;
  // Only the first line counts: "abc\r\nxyz" gives "abc", and a file that begins with an empty
  // line is refused even with text below. Spaces are kept as part of the password.
  const std::size_t end = bytes.find('\n');
  if (end != std::string::npos) bytes.resize(end);
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  if (bytes.empty()) {
    problem = "the password file " + path + " holds no password";
    return false;
  }
  password = std::move(bytes);
  return true;
}

std::string HostName() {
  // One byte less than the array is offered and the array is zeroed, so the name is terminated
  // even when the system cuts it short.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "tolmek";
  std::string text(name);
  // The short name: a topic level without the domain.
  if (const std::size_t dot = text.find('.'); dot != std::string::npos && dot > 0) text.resize(dot);
  return text;
}

bool ResolvePlantSettings(const std::string& broker, const std::string& machine, const std::string& configPath,
                          PlantSettings& settings, std::string& problem) {
  settings = {};
  PlantConfig config;
  // The file is read even when the command line names the broker, since the login and TLS paths
  // come from it alone; a bad section therefore refuses the settings either way.
  if (std::string reason; !ReadPlantSection(link::SettingsText::Read(configPath), config, reason)) {
    problem = configPath + ": " + reason;
    return false;
  }
  const std::string& address = broker.empty() ? config.broker : broker;
  if (address.empty()) return true;  // no plant link
  if (!ParseBrokerAddress(address, settings.host, settings.port, problem)) return false;
  settings.machine = !machine.empty() ? machine : !config.machine.empty() ? config.machine : HostName();
  if (!CheckMachineName(settings.machine, problem)) {
    // enabled() looks at host alone, and host is set by now, so each refusal from here on has to
    // empty settings.
    settings = {};
    return false;
  }
  settings.username = config.username;
  if (!config.passwordFile.empty()) {
    if (config.username.empty()) {
      problem = configPath + ": a password-file needs a username";
      settings = {};
      return false;
    }
    if (!ReadPasswordFile(config.passwordFile, settings.password, problem)) {
      settings = {};
      return false;
    }
  }
  settings.caFile = config.caFile;
  settings.certFile = config.certFile;
  settings.keyFile = config.keyFile;
  if (settings.certFile.empty() != settings.keyFile.empty()) {
    problem = configPath + ": cert-file and key-file go together";
    settings = {};
    return false;
  }
  // tls() looks at caFile alone, so with only the client's pair the settings would count as
  // without TLS.
  if (!settings.certFile.empty() && settings.caFile.empty()) {
    problem = configPath + ": a client certificate needs the ca-file of the broker's certificate";
    settings = {};
    return false;
  }
  return true;
}

}  // namespace tolmek::plant
