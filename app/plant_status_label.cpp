/*
 * Turns a plant link state and its settings into one line of status text and puts it on the label.
 * Show drops repeats by serial, Text builds the line from the phase and appends what TroubleText
 * returns, and SetLine writes it. Text and TroubleText touch no member, so a line can be built for
 * any given time without a label.
 */
#include "app/plant_status_label.h"

#include <QDateTime>

#include "production/iso_time.h"

namespace tolmek::app {

PlantStatusLabel::PlantStatusLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("plantStatus"));
}

void PlantStatusLabel::SetLine(const QString& text) {
  // Show can arrive here with an unchanged line while the link is away; returning early spares the
  // label and its accessible name a needless update.
  if (this->text() == text) return;
  setText(text);
  setAccessibleName(text);
}

void PlantStatusLabel::ShowOff(const QString& problem) {
  SetLine(problem.isEmpty() ? tr("工廠連線: 關閉") : tr("工廠連線: 關閉 (%1)").arg(problem));
}

void PlantStatusLabel::Show(const plant::PlantLinkState& state, const plant::PlantSettings& settings) {
  // An away line depends on the clock as well as the state, so it is rebuilt even when the serial
  // is unchanged.
  if (state.serial == serial_ && state.phase != plant::LinkPhase::kAway) return;
  serial_ = state.serial;
  SetLine(Text(state, settings, production::NowMs()));
}

QString PlantStatusLabel::TroubleText(const plant::PlantLinkState& state, const plant::PlantSettings& settings) {
  const QString broker = QString::fromStdString(settings.BrokerText());
  const QString detail = QString::fromStdString(state.detail);
  switch (state.trouble) {
    case plant::LinkTrouble::kNone: return {};
    case plant::LinkTrouble::kSettings: return tr("設定有誤: %1").arg(detail);
    case plant::LinkTrouble::kUnreachable: return tr("無法連到代理伺服器 %1: %2").arg(broker, detail);
    case plant::LinkTrouble::kLoginRefused: return tr("代理伺服器 %1 拒絕登錄 (用戶名或密碼錯誤)").arg(broker);
    case plant::LinkTrouble::kRefused: return tr("代理伺服器 %1 拒絕連接: %2").arg(broker, detail);
    case plant::LinkTrouble::kTls: return tr("與代理伺服器 %1 的 TLS 連接被拒絕: %2").arg(broker, detail);
    case plant::LinkTrouble::kRecord: return tr("生產記錄無法讀取: %1").arg(detail);
  }
  return {};
}

QString PlantStatusLabel::Text(const plant::PlantLinkState& state, const plant::PlantSettings& settings,
                               std::int64_t nowMs) {
  const QString broker = QString::fromStdString(settings.BrokerText());
  const QString trouble = TroubleText(state, settings);
  QString line;
  switch (state.phase) {
    // Returns at once, so trouble text is never appended to the off line.
    case plant::LinkPhase::kOff: return tr("工廠連線: 關閉");
    case plant::LinkPhase::kConnecting: line = tr("工廠連線: 正在連接 %1").arg(broker); break;
    case plant::LinkPhase::kConnected:
      line = state.waiting == 0 ? tr("工廠連線: 已連接 %1").arg(broker)
                                : tr("工廠連線: 已連接 %1, %2 條記錄待發送").arg(broker).arg(state.waiting);
      break;
    case plant::LinkPhase::kAway: {
      const QDateTime since = QDateTime::fromMSecsSinceEpoch(state.awaySinceMs);
      // Both dates are in local time: a break at 23:50:00 shows as "23:50:00" until midnight, then
      // with its date in front.
      const bool today = since.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
      const QString when = since.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      line = tr("工廠連線: 自 %1 起中斷, %2 條記錄待發送").arg(when).arg(state.waiting);
      break;
    }
  }
  return trouble.isEmpty() ? line : line + QStringLiteral(" — ") + trouble;
}

}  // namespace tolmek::app
