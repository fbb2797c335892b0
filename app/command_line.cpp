#include "app/command_line.h"

#include "cli/command_line.h"

namespace tolmek::app {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::ostream& out,
                                    std::ostream& err) {
  (void)line;
  CLI::App app{"The operator program of the coil-winding machine: it links to the machine's controller over a "
               "serial line or Ethernet and shows the screens the controller asks for.",
               "tolmek"};
  cli::Describe(app, "tolmek");
  // Qt's options are Qt's to read.
  app.allow_extras();
  app.footer("Qt's own options, such as -platform NAME, are passed to Qt. The language of the window follows the "
             "locale.\n");
  return cli::Parse(app, argc, argv, out, err);
}

}  // namespace tolmek::app
