#pragma once
// The rows of the record as a table model: cycles, alarms or run events of
// the loaded range, read straight from the loaded rows (no item per cell,
// so a year of cycles opens as fast as a day).
#include <QAbstractTableModel>

#include "production/record_query.h"

namespace tolmek::production {

class RecordTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum class Kind { kCycles, kAlarms, kEvents };
  RecordTableModel(Kind kind, QObject* parent = nullptr) : QAbstractTableModel(parent), kind_(kind) {}

  // The rows to show; they must stay alive while the model shows them.
  void SetRows(const RecordRows* rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // A time of the record as the window shows it: local time, to the second.
  static QString LocalTime(std::int64_t ms);

 private:
  QString Cell(int row, int column) const;
  static QString Station(const std::string& station, const std::string& machine);

  Kind kind_;
  const RecordRows* rows_ = nullptr;
};

}  // namespace tolmek::production
