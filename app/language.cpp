/*
 * Chooses the window's language and swaps the installed translations to match. WindowLanguage
 * takes a valid option first and otherwise judges the locale name; InstallLanguage removes the
 * earlier translators, installs the new ones and points the plain C++ texts at the same catalogue.
 * The translators live in one function-local static, so that each call can undo the one before.
 * InstallLanguage needs the application object to exist.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QRegularExpression>
#include <QtGlobal>
#include <memory>
#include <string>

#include "text/translation.h"

namespace tolmek::app {
namespace {

// The translators of the last InstallLanguage, kept so that the next call
// can take them out again.
struct Installed {
  std::unique_ptr<QTranslator> program;
  std::unique_ptr<QTranslator> qt;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  // Qt holds a plain pointer to the translator, so it is taken out before it is destroyed.
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

// Loads name from folder and installs it; false when it is not there.
bool Install(std::unique_ptr<QTranslator>& slot, const QString& name, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator.get())) return false;
  // Filled only after both steps have succeeded, so a filled slot means an installed translator.
  // The move leaves the object where it is, and Qt's pointer stays valid.
  slot = std::move(translator);
  return true;
}

// The plain C++ texts through the same catalogue as the window's own. An
// empty answer keeps the text as written.
std::string LookUpWindowText(const char* context, const char* source) {
  if (!QCoreApplication::instance()) return {};
  const QString translated = QCoreApplication::translate(context, source);
  const QByteArray utf8 = translated.toUtf8();
  // Qt hands back the source text when it finds no translation, so equality means there is nothing
  // to replace.
  if (utf8 == source) return {};
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

Language LanguageOfLocale(const QString& localeName) {
  QString name = localeName;
  // Drops the encoding and the modifier: "zh-CN.UTF-8" becomes "zh-CN" here and "zh_CN" after the
  // replacement below.
  const int cut = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
  if (cut >= 0) name.truncate(cut);
  name.replace(QLatin1Char('-'), QLatin1Char('_'));
  if (name == QLatin1String("zh_CN") || name == QLatin1String("zh_SG")) return Language::SimplifiedChinese;
  if (name == QLatin1String("en") || name.startsWith(QLatin1String("en_"))) return Language::English;
  return Language::TraditionalChinese;
}

QString MessagesLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return QStringLiteral("C");
}

std::optional<Language> LanguageOfOption(const QString& value) {
  // Compares with OptionOfLanguage, so each name is spelled in one place. The match is exact:
  // "ZH_TW" and an empty value give nothing.
  for (Language language : {Language::TraditionalChinese, Language::SimplifiedChinese, Language::English}) {
    if (value == OptionOfLanguage(language)) return language;
  }
  return std::nullopt;
}

QString OptionOfLanguage(Language language) {
  switch (language) {
    case Language::SimplifiedChinese: return QStringLiteral("zh_CN");
    case Language::English: return QStringLiteral("en");
    case Language::TraditionalChinese: break;
  }
  return QStringLiteral("zh_TW");
}

Language WindowLanguage(const QString& option, const QString& localeName) {
  if (const auto named = LanguageOfOption(option)) return *named;
  return LanguageOfLocale(localeName);
}

bool InstallLanguage(QCoreApplication& application, Language language) {
  Q_UNUSED(application);
  Installed& installed = Current();
  Remove(installed.program);
  Remove(installed.qt);
  // Back to the texts as written, which remain in use if the new program catalogue cannot be
  // loaded.
  text::SetTextLookup(nullptr);

  bool complete = true;
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  switch (language) {
    case Language::TraditionalChinese:
      complete = Install(installed.qt, QStringLiteral("qtbase_zh_TW"), qtFolder);
      break;
    case Language::SimplifiedChinese:
      complete = Install(installed.program, QStringLiteral("tolmek_zh_CN"), QStringLiteral(":/translations"));
      // Install stands to the left of &&, so Qt's catalogue is tried even when the program's own
      // has failed.
      complete = Install(installed.qt, QStringLiteral("qtbase_zh_CN"), qtFolder) && complete;
      break;
    case Language::English:
      // Qt's own texts are written in English.
      complete = Install(installed.program, QStringLiteral("tolmek_en"), QStringLiteral(":/translations"));
      break;
  }
  // Traditional Chinese fills no program slot, so the lookup stays off and the plain C++ texts
  // appear as written.
  if (installed.program) text::SetTextLookup(&LookUpWindowText);
  return complete;
}

}  // namespace tolmek::app
