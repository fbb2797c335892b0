/*
 * Runs the two command-line subcommands that copy a controller's contents into a backup file and
 * write such a file back. The subcommand callbacks only record the choice and options in a
 * BackupCommand; the work starts when RunBackupCommand picks one of the two paths. A backup reads
 * the whole controller into an image and then writes the file. A restore checks the file and the
 * axis count, reads the controller's present contents, prints the plan and only then writes.
 * Results go to out, while progress and errors go to err, so redirected output holds the results
 * alone.
 */
#include "tools/backup_command.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "backup/backup_file.h"
#include "backup/controller_reader.h"
#include "backup/messages.h"
#include "backup/restore.h"
#include "text/translation.h"
#include "tools/terminal_text.h"

namespace tolmek::tools {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kExitFailed = 1;

std::string Seconds(Clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(d).count());
  return text;
}

// Every text that carries something from outside (the file, the
// controller, SQLite) goes to the terminal inert.
std::string Inert(std::string_view text) { return TerminalText(text); }

// The callback keeps a reference to err and the bare pointer what, so both must outlive it; the
// callers pass string literals. The carriage return redraws one line, and the newline comes only
// when done equals total, as at 120/120.
backup::Progress ShowProgress(std::ostream& err, bool on, const char* what) {
  if (!on) return {};
  return [&err, what](int done, int total) {
    err << "\r" << what << " " << done << "/" << total << (done == total ? "\n" : "") << std::flush;
  };
}

int Backup(const BackupCommand& c, link::ControllerLink& link, std::ostream& out, std::ostream& err,
           bool progress) {
  const auto start = Clock::now();
  backup::ControllerImage image;
  const backup::ReadOutcome read = backup::ReadController(link, &image, ShowProgress(err, progress, "reading blocks"));
  if (read.status != link::kOk) {
    err << "tolmekctl backup: " << Inert(read.message) << "; no file written\n";
    return kExitFailed;
  }
  std::string error;
  // Reached only after a complete read, so a failed read never touches the target file.
  if (!backup::WriteBackupFile(c.file, image, &error)) {
    err << "tolmekctl backup: " << Inert(error) << "\n";
    return kExitFailed;
  }
  out << "backup " << Inert(c.file) << ": " << image.ProgramFiles() << " program files, " << image.blocks.size()
      << " blocks, " << image.DataBytes() << " bytes, " << image.manifest.axisCount << " axes, in "
      << Seconds(Clock::now() - start) << "\n";
  return 0;
}

int Restore(const BackupCommand& c, link::ControllerLink& link, std::ostream& out, std::ostream& err,
            bool progress) {
  const auto start = Clock::now();
  // The whole file is checked before anything else happens.
  backup::ControllerImage saved;
  std::string error;
  if (!backup::ReadBackupFile(c.file, &saved, &error)) {
    err << "tolmekctl restore: " << Inert(c.file) << " is refused: " << Inert(error) << "; nothing written\n";
    return kExitFailed;
  }
  int axes = 0;
  if (const link::Status s = backup::ReadAxisCount(link, &axes); s != link::kOk) {
    err << "tolmekctl restore: cannot read the axis count (status " << s << "); nothing written\n";
    return kExitFailed;
  }
  // Only the two axis counts are filled in here, enough to refuse a mismatch before the whole
  // controller is read. The plan that gets written is built separately below.
  backup::RestorePlan check;
  check.backupAxes = saved.manifest.axisCount;
  check.controllerAxes = axes;
  if (const auto refusal = backup::AxisRefusal(check, c.force)) {
    err << "tolmekctl restore: " << *refusal << " (--force restores it all the same; the controller then refuses the "
        << check.backupAxes << "-axis parameter block at its next start); nothing written\n";
    return kExitFailed;
  }
  backup::ControllerImage current;
  const backup::ReadOutcome read =
      backup::ReadController(link, &current, ShowProgress(err, progress, "reading the controller"));
  if (read.status != link::kOk) {
    err << "tolmekctl restore: " << Inert(read.message) << "; nothing written\n";
    return kExitFailed;
  }
  // Compares the file with what the controller holds now. The same plan is printed and then handed
  // to the restore, so the listing and the writes share one source.
  const backup::RestorePlan plan = backup::MakePlan(saved, current, c.prune);
  out << "restore " << Inert(c.file) << " (" << Inert(saved.manifest.controllerText) << ", "
      << saved.manifest.axisCount << " axes, " << Inert(saved.manifest.createdUtc) << ", written by "
      << Inert(saved.manifest.programVersion) << ")\n";
  for (const std::string& line : backup::PlanLines(plan, c.all)) out << Inert(line) << "\n";
  // A dry run still needs a working link, because the axis count and the controller's blocks have
  // been read by this point.
  if (c.dryRun) {
    out << "dry run: nothing written\n";
    return 0;
  }
  const backup::RestoreOutcome outcome =
      backup::Restore(link, plan, saved, ShowProgress(err, progress, "writing blocks"));
  // Writing may have stopped partway, so the message adds the summary of what was written; nothing
  // here rolls it back.
  if (outcome.status != link::kOk) {
    err << "tolmekctl restore: " << Inert(outcome.message) << "; " << backup::WrittenSummary(outcome) << "\n";
    return kExitFailed;
  }
  out << backup::WrittenSummary(outcome) << ", each read back equal";
  if (outcome.parametersReloaded) out << "; parameter reload posted";
  if (outcome.parametersPending) {
    out << "; the controller rereads the parameter block when its parameter screens are left, or at its next start";
  }
  out << "; in " << Seconds(Clock::now() - start) << "\n";
  return 0;
}

}  // namespace

// The callbacks and options hold references into c, so it must outlive the parsing of app. Both
// subcommands fill the same file field, and kind tells them apart.
void AddBackupCommands(CLI::App& app, BackupCommand& c) {
  auto* backup = app.add_subcommand("backup", "Read the whole controller (program files, parameter block, IO names) "
                                              "into one backup FILE");
  backup->add_option("FILE", c.file, "the backup file to write (an SQLite database)")->required();
  backup->callback([&c] {
    c.kind = BackupCommand::Kind::kBackup;
    c.chosen = true;
  });
  auto* restore = app.add_subcommand("restore", "Check backup FILE, print what it changes and write the "
                                                "blocks that differ, each read back");
  restore->add_option("FILE", c.file, "the backup file to restore")->required();
  restore->add_flag("--dry-run", c.dryRun, "Print the plan and write nothing");
  restore->add_flag("--prune", c.prune, "Erase the program files on the controller that the backup does not hold");
  restore->add_flag("--force", c.force,
                    "Restore a backup made for another axis count (the controller then refuses its parameter block "
                    "at its next start)");
  restore->add_flag("--all", c.all, "List the unchanged blocks in the plan too");
  restore->callback([&c] {
    c.kind = BackupCommand::Kind::kRestore;
    c.chosen = true;
  });
}

// Installing the lookup invalidates every pointer Tr returned earlier, so callers must not keep
// one across this call. It has to come before either path builds its messages. The chosen flag is
// not checked here, and any kind other than kBackup runs a restore.
int RunBackupCommand(const BackupCommand& c, link::ControllerLink& link, std::ostream& out, std::ostream& err,
                     bool progress) {
  // The command line speaks English.
  text::SetTextLookup(&backup::EnglishText);
  return c.kind == BackupCommand::Kind::kBackup ? Backup(c, link, out, err, progress)
                                                : Restore(c, link, out, err, progress);
}

}  // namespace tolmek::tools
