#pragma once
// RestorePlanDialog: before a restore, the plan block by block (block,
// kind, name, what happens to it) with the counts, and the question whether
// to write it.
#include <QDialog>

#include "backup/restore.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace tolmek::files {

class RestorePlanDialog final : public QDialog {
  Q_OBJECT
 public:
  RestorePlanDialog(const backup::RestorePlan& plan, const QString& source, QWidget* parent);

  QTreeWidget* steps() const { return steps_; }
  QLabel* summary() const { return summary_; }
  QPushButton* restoreButton() const { return restore_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The text of an action and of a kind as the dialog shows them.
  static QString ActionText(backup::Action action);
  static QString KindText(backup::BlockKind kind);

 private:
  QTreeWidget* steps_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tolmek::files
