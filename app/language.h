#pragma once
// The language of the window: Traditional Chinese (the texts as written),
// Simplified Chinese or English. It follows the locale unless the command
// line names one; the program's own texts and Qt's (standard buttons, file
// dialogs) are loaded together. Program names, IO names and whatever the
// controller stores are data and are never translated.
#include <QString>
#include <optional>

class QCoreApplication;

namespace tolmek::app {

enum class Language { TraditionalChinese, SimplifiedChinese, English };

// The language of a locale name as the environment gives it ("zh_CN.UTF-8",
// "en_GB@euro", "C"): zh_CN and zh_SG are Simplified Chinese, en and en_*
// English, anything else (C and POSIX included) Traditional Chinese.
Language LanguageOfLocale(const QString& localeName);

// The locale the window's texts follow: LC_ALL, else LC_MESSAGES, else
// LANG, the first that is set and not empty; "C" when none is.
QString MessagesLocaleName();

// The language a --lang value names ("zh_TW", "zh_CN", "en"); nothing for
// any other value.
std::optional<Language> LanguageOfOption(const QString& value);
// The --lang value of a language, the inverse of LanguageOfOption.
QString OptionOfLanguage(Language language);

// The window's language: the one option names (a --lang value), or when
// option is empty the one of localeName.
Language WindowLanguage(const QString& option, const QString& localeName);

// Installs the translations of language into application: the program's
// own catalogue (built into the program) and Qt's (qtbase_zh_CN,
// qtbase_zh_TW from Qt's translations folder; English needs none), and the
// lookup of the texts written in plain C++. The ones installed by an earlier
// call are removed first. False when a catalogue that language needs could
// not be loaded; what could be loaded is installed all the same.
bool InstallLanguage(QCoreApplication& application, Language language);

}  // namespace tolmek::app
