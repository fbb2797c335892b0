#pragma once
// One of the programs run to its end as a child process, with its standard
// input given and its standard output and error collected. Bounded: a
// program that does not end within 10 s is killed and counts as failed.
#include <string>
#include <utility>
#include <vector>

namespace tolmek::testing {

struct ProgramRun {
  int exit = -1;  // the exit code; -1 when it did not end by itself
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input = "",
                      const std::vector<std::pair<std::string, std::string>>& env = {});

}  // namespace tolmek::testing
