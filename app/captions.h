#pragma once
// Window captions that tell the link state, and the application's title.
#include <QString>

namespace tolmek::app {

inline QString ApplicationTitle() { return QStringLiteral("Tolmek"); }

enum class LinkState { NotLinked, Linked, Failed, Lost };

inline QString LinkCaption(LinkState state) {
  switch (state) {
    case LinkState::Linked: return QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接成功");
    case LinkState::Failed: return QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接失敗");
    case LinkState::Lost: return QStringLiteral("繞線控制系統新IO—V2.0(20180305)-鏈接出錯");
    case LinkState::NotLinked: break;
  }
  return QStringLiteral("繞線控制系統新IO—V2.0(20180305)-未鏈接");
}

inline QString LinkFailedMessage() { return QStringLiteral("鏈接失敗"); }

}  // namespace tolmek::app
