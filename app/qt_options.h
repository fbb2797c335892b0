#pragma once
// Qt's own command-line options: QGuiApplication, QApplication and the
// platform plugins read them from argv themselves. The operator program
// leaves them, with their values, to Qt and reads the rest as its own.
#include <span>
#include <string>
#include <vector>

namespace tolmek::app {

struct QtOption {
  const char* name;  // without its leading dash: "platform"
  enum class Value {
    kNone,            // a switch: -reverse
    kNext,            // the next argument: -platform offscreen
    kNextOrAttached,  // the next argument, or after '=': -style fusion, -style=fusion
  } value;
  bool x11Only;  // read by the X11 platform only
};

// Every option of Qt 6 that Qt itself reads. Qt also takes each with two
// leading dashes.
std::span<const QtOption> QtOptions();

struct ArgumentSplit {
  std::vector<const char*> own;  // the program name and the program's own arguments
  std::string problem;           // a Qt option without its value; empty when none
};

// Takes Qt's options and their values out of argv; argv itself is left as
// it is for QApplication.
ArgumentSplit SplitOffQtOptions(int argc, const char* const* argv);

}  // namespace tolmek::app
