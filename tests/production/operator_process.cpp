/*
 * Drives the operator window as a child process and watches it from outside: its count comes from
 * the lines it prints, its committed cycles from the record file. The controller is commanded over
 * a separate link that lasts for one call.
 */
#include "tests/production/operator_process.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "sqlite/database.h"

namespace tolmek::testing {

bool OperatorProcess::Start(const std::string& address) {
  return Spawn({TOLMEK_OPERATOR_CHILD, address}) && WaitForLine("linked", std::chrono::seconds(10));
}

long OperatorProcess::LastCount() const {
  const std::string& said = output();
  // The last match wins, and it must open a line: after "count 7" and "count 12" the parse starts
  // 6 characters on and gives 12.
  const std::size_t at = said.rfind("count ");
  if (at == std::string::npos || (at > 0 && said[at - 1] != '\n')) return -1;
  return std::strtol(said.c_str() + at + 6, nullptr, 10);
}

int OperatorProcess::Kill() { return End(SIGKILL); }

bool ResetAndStart(const std::string& address) {
  link::WireClientLibrary library;
  link::ControllerLink commands(library);
  if (commands.OpenEthernet(address.c_str()) != link::kOk) return false;
  if (commands.PostCommand(contract::kCmdReset) != link::kOk) return false;
  std::uint16_t state = 0;
  // Gives the reset at most 200 waits of 20 ms, about 4 s; only the low byte holds the state.
  for (int i = 0; i < 200 && (state & 0xFF) != contract::kStateIdle; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    commands.ReadRegister(contract::kRegSystemState, state);
  }
  return (state & 0xFF) == contract::kStateIdle && commands.PostCommand(contract::kCmdStart) == link::kOk;
}

std::vector<CommittedCycle> CommittedCycles(const std::string& path) {
  std::vector<CommittedCycle> rows;
  sqlite::Database db;
  if (!db.Open(path, sqlite::kOpenReadOnly).ok()) return rows;
  db.SetBusyTimeout(1000);
  sqlite::Statement select;
  // Ordering by id lets a caller compare an earlier result with the beginning of a later one.
  if (!db.Prepare("SELECT id, ended_at, count, pieces, seen_singly FROM cycles ORDER BY id", select).ok()) return rows;
  while (select.Step().row()) {
    rows.push_back({select.ColumnInt64(0), std::string(select.ColumnText(1)), select.ColumnInt64(2),
                    select.ColumnInt64(3), select.ColumnInt64(4) != 0});
  }
  return rows;
}

}  // namespace tolmek::testing
