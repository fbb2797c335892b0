/*
 * Serves one of three record lists, cycles, alarms or run events, to a Qt view as read-only text,
 * reading each cell from the caller's rows when the view asks for it. The kind given at
 * construction selects the list, the columns and the headings. SetRows hands over the rows, data()
 * checks the index, and Cell() turns one field into text. A column is defined in three places that
 * have to agree: columnCount(), the names in headerData() and the cases in Cell().
 */
#include "production/ui/record_table_model.h"

#include <QDateTime>

#include "production/iso_time.h"

namespace tolmek::production {

// The pointer is swapped inside a model reset, so attached views drop their old indexes and ask
// for counts and cells again. If the rows behind the same pointer change, this has to be called
// again.
void RecordTableModel::SetRows(const RecordRows* rows) {
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a cell, and cells of a flat table have no children.
  if (parent.isValid() || rows_ == nullptr) return 0;
  switch (kind_) {
    case Kind::kCycles: return static_cast<int>(rows_->cycles.size());
    case Kind::kAlarms: return static_cast<int>(rows_->alarms.size());
    case Kind::kEvents: return static_cast<int>(rows_->events.size());
  }
  return 0;
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  switch (kind_) {
    case Kind::kCycles: return 7;
    case Kind::kAlarms: return 5;
    case Kind::kEvents: return 3;
  }
  return 0;
}

QString RecordTableModel::LocalTime(std::int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString RecordTableModel::Station(const std::string& station, const std::string& machine) {
  return QString::fromStdString(StationText(station, machine));
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (kind_) {
    case Kind::kCycles: {
      const QString names[] = {tr("結束時間"), tr("文件號"), tr("文件名"), tr("週期(秒)"),
                               tr("個數"),     tr("產量"),   tr("工位")};
      return section < 7 ? names[section] : QString();
    }
    case Kind::kAlarms: {
      const QString names[] = {tr("報警時間"), tr("ID"), tr("報警類型"), tr("解除時間"), tr("工位")};
      return section < 5 ? names[section] : QString();
    }
    case Kind::kEvents: {
      const QString names[] = {tr("時間"), tr("事件"), tr("工位")};
      return section < 3 ? names[section] : QString();
    }
  }
  return {};
}

QString RecordTableModel::Cell(int row, int column) const {
  const auto r = static_cast<std::size_t>(row);
  switch (kind_) {
    case Kind::kCycles: {
      const CycleRecord& c = rows_->cycles[r];
      switch (column) {
        case 0: return LocalTime(c.endedAtMs);
        case 1: return QString::number(c.fileId);
        case 2: return QString::fromStdString(c.fileName);
        case 3:
          // Without a duration only the note is shown; a duration not seen singly keeps its number
          // with the note after it.
          if (!c.seconds) return tr("未單獨記錄");
          return c.seenSingly ? QString::number(*c.seconds) : tr("%1 (未單獨記錄)").arg(*c.seconds);
        case 4: return QString::number(c.pieces);
        case 5: return QString::number(c.count);
        case 6: return Station(c.station, c.machine);
      }
      break;
    }
    case Kind::kAlarms: {
      const AlarmRecord& a = rows_->alarms[r];
      switch (column) {
        case 0: return LocalTime(a.raisedAtMs);
        // Pads to three digits with zeros: coil 7 shows as 007, while 1234 stays whole.
        case 1: return QStringLiteral("%1").arg(a.coil, 3, 10, QLatin1Char('0'));
        case 2: return QString::fromStdString(a.text);
        case 3: {
          if (!a.clearedAt) return QString();
          const std::optional<std::int64_t> ms = ParseIsoUtc(*a.clearedAt);
          // A clearing time that doesn't parse is shown as stored, so the alarm still reads as
          // cleared.
          const QString time = ms ? LocalTime(*ms) : QString::fromStdString(*a.clearedAt);
          return a.clearedAtRelink ? tr("%1 (鏈接恢復時已解除)").arg(time) : time;
        }
        case 4: return Station(a.station, a.machine);
      }
      break;
    }
    case Kind::kEvents: {
      const RunEventRecord& e = rows_->events[r];
      if (column == 0) return LocalTime(e.atMs);
      if (column == 2) return Station(e.station, e.machine);
      if (e.event == "start") return tr("啟動");
      if (e.event == "resume") return tr("繼續");
      if (e.event == "pause") return tr("暫停");
      if (e.event == "stop") return tr("停止");
      if (e.event == "link_lost") return tr("鏈接中斷");
      if (e.event == "unlinked") return tr("斷開鏈接");
      if (e.event == "relinked") return tr("重新鏈接");
      // An event code without a translation appears as recorded instead of as a blank cell.
      return QString::fromStdString(e.event);
    }
  }
  return {};
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  // Cell() indexes the rows without a check of its own and relies on this one.
  if (rows_ == nullptr || !index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Cell(index.row(), index.column());
  return {};
}

}  // namespace tolmek::production
