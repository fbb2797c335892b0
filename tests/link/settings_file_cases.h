/*
 * Pairs the full text of a settings file with the values a reader must take from it, so that
 * different readers can be held to one set of answers. Each row is plain constant data: a name for
 * the case, the file as one string, and the expected results. The tables are inline, so several
 * test programs or sources can include them without clashing definitions. A changed row changes
 * what is asked of each reader at once.
 */
#pragma once
// Settings files and what their [controller] and [plant] sections say, for
// the plain reader of tolmekctl and the plant link (tests/link/
// library_choice_test.cpp, tests/plant/settings_test.cpp) and for the
// window's QSettings (tests/app/library_setup_test.cpp): both must read
// each the same.
namespace tolmek::testing {

// library and prefix are the expected values, written as plain text with quotes and escapes
// already resolved.
struct FileCase {
  const char* name;
  const char* text;
  const char* library;
  const char* prefix;
};

// Backslashes are doubled for C++, so the file itself holds \x4e2d, which stands for one character
// and is expected as its three UTF-8 bytes E4 B8 AD. In the same way @@X_ yields @X_.
inline const FileCase kSettingsFileCases[] = {
    {"Plain", "[controller]\nlibrary=/opt/qx/libqx.so\nprefix=QX_\n", "/opt/qx/libqx.so", "QX_"},
    {"BlanksAroundTheEquals", "[controller]\n  library  =  /opt/a b.so  \n", "/opt/a b.so", ""},
    {"CommentsAndOtherSections", "; made by hand\n# another\n[general]\nlibrary=/wrong.so\n[controller]\nlibrary=/right.so ; the maker's\n",
     "/right.so", ""},
    {"QuotedWithAComma", "[controller]\nlibrary=\"/opt/a,b/lib.so\"\n", "/opt/a,b/lib.so", ""},
    {"QuotedWithEscapes", "[controller]\nlibrary=\"/opt/q\\\"x\\\\y.so\"\n", "/opt/q\"x\\y.so", ""},
    {"UnquotedCommaIsAList", "[controller]\nlibrary=/a.so,/b.so\nprefix=QX_\n", "", "QX_"},
    {"HexEscape", "[controller]\nlibrary=/opt/\\x4e2d.so\n", "/opt/\xE4\xB8\xAD.so", ""},
    {"LastOneWins", "[controller]\nlibrary=/a.so\n[controller]\nlibrary=/b.so\n", "/b.so", ""},
    {"KeysAndSectionsAreCaseSensitive", "[Controller]\nlibrary=/a.so\n[controller]\nLibrary=/b.so\nprefix=QX_\n", "",
     "QX_"},
    {"CrLfLines", "[controller]\r\nlibrary=/a.so\r\nprefix=QX_\r\n", "/a.so", "QX_"},
    {"LineCarriedOn", "[controller]\nlibrary=/opt/long\\\n/lib.so\n", "/opt/long/lib.so", ""},
    {"BlanksAfterAQuotedPart", "[controller]\nlibrary=  \"  x  \"  \n", "  x  ", ""},
    {"AtString", "[controller]\nlibrary=@String(/opt/a.so)\nprefix=@@X_\n", "/opt/a.so", "@X_"},
    {"KeyOutsideAnySection", "library=/a.so\n[controller]\n", "", ""},
    {"BlanksInTheSectionName", "[ controller ]\nlibrary=/a.so\n", "/a.so", ""},
    {"Empty", "", "", ""},
};

// What the [plant] section gives for broker= and machine=.
struct PlantFileCase {
  const char* name;
  const char* text;
  const char* broker;
  const char* machine;
};

// The machine name of bytes above 0x7F is split before its 7, because a C++ hex escape would
// otherwise take that digit as part of the number.
inline const PlantFileCase kPlantFileCases[] = {
    {"Plain", "[plant]\nbroker = mqtt.shop.lan:1883\nmachine = W07\n", "mqtt.shop.lan:1883", "W07"},
    {"CommentAfterTheValue", "[plant]\nbroker = mqtt.shop.lan ; the hall's\nmachine=W07\n", "mqtt.shop.lan", "W07"},
    {"Quoted", "[plant]\nbroker = \"mqtt.shop.lan\"\nmachine = \"W 07\"\n", "mqtt.shop.lan", "W 07"},
    {"QuotedWithAComma", "[plant]\nmachine = \"hall 2, W07\"\n", "", "hall 2, W07"},
    {"EscapedQuote", "[plant]\nmachine=\"W\\\"7\"\n", "", "W\"7"},
    {"AfterAnotherSection", "[controller]\nlibrary=/opt/qx.so\n[plant]\nbroker=b\n", "b", ""},
    {"CrLfAndByteOrderMark", "\xEF\xBB\xBF[plant]\r\nbroker=b:1884\r\nmachine=W07\r\n", "b:1884", "W07"},
    {"ChineseMachineName", "[plant]\nmachine=\xE7\xB9\x9E\xE7\xB7\x9A\xE6\xA9\x9F" "7\n", "",
     "\xE7\xB9\x9E\xE7\xB7\x9A\xE6\xA9\x9F" "7"},
    {"LastOneWins", "[plant]\nbroker=a\n[plant]\nbroker=b\n", "b", ""},
};

}  // namespace tolmek::testing
