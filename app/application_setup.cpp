#include "app/application_setup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>

#include "text/captions.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {

QStringList TraditionalChineseFontFamilies() {
  return {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC"), QStringLiteral("Source Han Sans TC"),
          QStringLiteral("Noto Serif CJK TC"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UKai TW")};
}

QString UseTraditionalChineseFont() {
  QString chosen;
  for (const QString& family : TraditionalChineseFontFamilies()) {
    if (QFontDatabase::hasFamily(family)) {
      chosen = family;
      break;
    }
  }
  if (chosen.isEmpty()) return {};
  QFont font = QApplication::font();
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  families.removeAll(chosen);
  families.prepend(chosen);
  font.setFamilies(families);
  QApplication::setFont(font);
  return chosen;
}

bool InstallQtTranslation(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QApplication::installTranslator(translator);
}

bool StartSocketLayer(widgets::UserDialogs& dialogs, bool (*start)()) {
  if (start()) return true;
  dialogs.Inform(nullptr, QString::fromUtf8(text::kCaptionPrompt), QStringLiteral("Windows 通信端口初始化失败。"));
  return false;
}

bool IgnoreBrokenPipes() { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }

}  // namespace tolmek::app
