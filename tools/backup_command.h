#pragma once
// `tolmekctl … backup FILE` and `tolmekctl … restore FILE [--dry-run]
// [--prune] [--force]`: a whole controller to one backup file and back.
// Exit codes: 0 done, 1 refused or failed (the message says what, and for a
// restore which blocks were written), 2 usage error.
#include <iosfwd>
#include <string>

#include "cli/command_line.h"
#include "link/controller_link.h"

namespace tolmek::tools {

struct BackupCommand {
  enum class Kind { kBackup, kRestore };
  Kind kind = Kind::kBackup;
  bool chosen = false;
  std::string file;
  bool dryRun = false;  // restore: print the plan, write nothing
  bool prune = false;   // restore: erase the program files the backup does not hold
  bool force = false;   // restore: a backup of another axis count too
  bool all = false;     // restore: list the unchanged blocks in the plan too
};

// Adds "backup" and "restore" to app; the one parsed fills c.
void AddBackupCommands(CLI::App& app, BackupCommand& c);

// Runs the command on an open link, its messages in English (it installs
// that text lookup); every text from the file or the controller is printed
// inert (TerminalText). progress: show the blocks read and
// written on err as they go (for a terminal).
int RunBackupCommand(const BackupCommand& c, link::ControllerLink& link, std::ostream& out, std::ostream& err,
                     bool progress);

}  // namespace tolmek::tools
