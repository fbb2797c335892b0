#include "app/application_setup.h"

#include <QApplication>
#include <clocale>
#include <QFont>
#include <QFontDatabase>
#include <csignal>

#include "text/captions.h"
#include "text/translation.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {

QStringList TraditionalChineseFontFamilies() {
  return {QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans TC"), QStringLiteral("Source Han Sans TC"),
          QStringLiteral("Noto Serif CJK TC"), QStringLiteral("AR PL UMing TW"), QStringLiteral("AR PL UKai TW")};
}

QStringList SimplifiedChineseFontFamilies() {
  return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("Source Han Sans SC"),
          QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UKai CN")};
}

QString UseTraditionalChineseFont() { return UseFontFamily(TraditionalChineseFontFamilies()); }

QString UseFontFor(Language language) {
  return UseFontFamily(language == Language::SimplifiedChinese ? SimplifiedChineseFontFamilies()
                                                               : TraditionalChineseFontFamilies());
}

QString UseFontFamily(const QStringList& families) {
  QString chosen;
  for (const QString& family : families) {
    if (QFontDatabase::hasFamily(family)) {
      chosen = family;
      break;
    }
  }
  if (chosen.isEmpty()) return {};
  QFont font = QApplication::font();
  QStringList order = font.families();
  if (order.isEmpty()) order << font.family();
  order.removeAll(chosen);
  order.prepend(chosen);
  font.setFamilies(order);
  QApplication::setFont(font);
  return chosen;
}

void UseCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

bool StartSocketLayer(widgets::UserDialogs& dialogs, bool (*start)()) {
  if (start()) return true;
  dialogs.Inform(nullptr, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)),
                 QCoreApplication::translate("ApplicationSetup", "Windows 通信端口初始化失败。"));
  return false;
}

bool IgnoreBrokenPipes() { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }

bool IgnoreFileSizeLimit() { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }

}  // namespace tolmek::app
