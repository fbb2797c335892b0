#pragma once
// Settings files and what their [controller] section names, for the plain
// reader of tolmekctl (tests/link/library_choice_test.cpp) and for the
// window's QSettings (tests/app/library_setting_test.cpp): both must read
// each the same.
namespace tolmek::testing {

struct FileCase {
  const char* name;
  const char* text;
  const char* library;
  const char* prefix;
};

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
    {"Empty", "", "", ""},
};


}  // namespace tolmek::testing
