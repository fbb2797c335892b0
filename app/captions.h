/*
 * Maps the link state to a window caption, looked up anew on each call, so a caption fetched after
 * a language change comes in the new language.
 */
#pragma once
// Window captions that tell the link state, and the application's title.
#include <QCoreApplication>
#include <QString>

namespace tolmek::app {

inline QString ApplicationTitle() { return QStringLiteral("Tolmek"); }

enum class LinkState { NotLinked, Linked, Failed, Lost };

inline QString LinkCaption(LinkState state) {
  switch (state) {
    case LinkState::Linked: return QCoreApplication::translate("Captions", "繞線控制系統新IO—V2.0(20180305)-鏈接成功");
    case LinkState::Failed: return QCoreApplication::translate("Captions", "繞線控制系統新IO—V2.0(20180305)-鏈接失敗");
    case LinkState::Lost: return QCoreApplication::translate("Captions", "繞線控制系統新IO—V2.0(20180305)-鏈接出錯");
    // NotLinked leaves the switch and shares the last return with any value outside the
    // enumeration.
    case LinkState::NotLinked: break;
  }
  return QCoreApplication::translate("Captions", "繞線控制系統新IO—V2.0(20180305)-未鏈接");
}

inline QString LinkFailedMessage() { return QCoreApplication::translate("Captions", "鏈接失敗"); }

}  // namespace tolmek::app
