#include "app/qt_options.h"

#include <cstring>
#include <string_view>

namespace tolmek::app {

namespace {

using V = QtOption::Value;

// As Qt 6 reads them: QCoreApplication (-qmljsdebugger), QGuiApplication
// (the platform, its plugins and theme, the first window's geometry, title
// and icon, the layout direction, the session), QApplication (the style,
// the style sheet, the widget count) and the X11 platform plugin.
constexpr QtOption kQtOptions[] = {
    {"platform", V::kNext, false},
    {"platformpluginpath", V::kNext, false},
    {"platformtheme", V::kNext, false},
    {"plugin", V::kNext, false},
    {"qwindowgeometry", V::kNext, false},
    {"qwindowtitle", V::kNext, false},
    {"qwindowicon", V::kNext, false},
    {"reverse", V::kNone, false},
    {"session", V::kNext, false},
    {"testability", V::kNone, false},
    {"qmljsdebugger", V::kNextOrAttached, false},
    {"style", V::kNextOrAttached, false},
    {"stylesheet", V::kNextOrAttached, false},
    {"widgetcount", V::kNone, false},
    // The X11 platform's own, and the X11 names of -qwindowgeometry,
    // -qwindowtitle and -qwindowicon.
    {"display", V::kNext, true},
    {"geometry", V::kNext, true},
    {"title", V::kNext, true},
    {"icon", V::kNext, true},
    {"name", V::kNext, true},
    {"visual", V::kNext, true},
    {"nograb", V::kNone, true},
    {"dograb", V::kNone, true},
    {"sync", V::kNone, true},
};

}  // namespace

std::span<const QtOption> QtOptions() { return kQtOptions; }

ArgumentSplit SplitOffQtOptions(int argc, const char* const* argv) {
  ArgumentSplit split;
  if (argc > 0) split.own.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // After "--" every argument is the program's (and none is Qt's option).
    if (arg == "--") {
      for (; i < argc; ++i) split.own.push_back(argv[i]);
      break;
    }
    // Qt takes "-name" and "--name" alike.
    std::string_view name = arg;
    if (name.size() > 1 && name[0] == '-') {
      name.remove_prefix(name[1] == '-' ? 2 : 1);
    } else {
      name = {};
    }
    const std::size_t equals = name.find('=');
    const std::string_view bare = name.substr(0, equals);
    const QtOption* found = nullptr;
    for (const QtOption& option : kQtOptions) {
      if (!bare.empty() && bare == option.name) found = &option;
    }
    // "-platform=xcb" is not Qt's: Qt reads only these three that way.
    if (found != nullptr && equals != std::string_view::npos && found->value != V::kNextOrAttached) found = nullptr;
    if (found == nullptr) {
      split.own.push_back(argv[i]);
      continue;
    }
    if (found->value == V::kNone || equals != std::string_view::npos) continue;
    if (i + 1 >= argc) {
      split.problem = "Qt's option " + std::string(arg) + " needs a value";
      return split;
    }
    ++i;
  }
  return split;
}

}  // namespace tolmek::app
