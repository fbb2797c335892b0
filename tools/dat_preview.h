#pragma once
// `tolmekctl dat preview FILE.dat [--axes N] [--svg OUT.svg]`: the dry run
// of an exchange file's program at the factory parameters of an N-axis
// machine (6 unless given), from every axis at 0. Prints the estimated time
// of the first cycle and of the repeating cycle (from where the one before
// ended), the spindle turns, the segment count, how the run ended and every
// step whose effect was only assumed; --svg writes the drawing of the path.
// Exit codes: 0 the cycle ran to its end (and repeats), 1 the file could not
// be read or the drawing not written, 2 usage error, 3 the program stops with
// a fault in its first or repeating cycle, holds a number that is no finite
// number, or a budget of the dry run (steps, machine time, the path's
// memory) stops it before its end.
#include <iosfwd>
#include <string>

#include "cli/command_line.h"

namespace tolmek::tools {

struct DatPreviewArgs {
  std::string file;
  std::string svg;  // empty: no drawing
  int axes = 6;
};

// Adds "preview" with its operands to dat and returns it.
CLI::App* AddDatPreviewCommand(CLI::App& dat, DatPreviewArgs& args);
int RunDatPreview(const DatPreviewArgs& args, std::ostream& out, std::ostream& err);

// Parses and runs one preview command line: argv[0] is "dat", argv[1] "preview".
int RunDatPreview(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools
