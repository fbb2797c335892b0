#pragma once
// `tolmekctl dat`: offline work on program exchange files.
//   dat list FILE [--axes N] [--names NAMESFILE]
//   dat dump FILE
//   dat build JSONFILE -o FILE.dat
//   dat preview FILE.dat [--axes N] [--svg OUT.svg]   (tools/dat_preview.h)
// argv[0] is "dat". Exit codes: 0 done, 1 the file or the JSON was refused
// or could not be read or written, 2 usage error.
#include <iosfwd>

namespace tolmek::tools {

int RunDatCommand(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tolmek::tools

// Standard output and standard error.
int RunDatCommand(int argc, char** argv);
