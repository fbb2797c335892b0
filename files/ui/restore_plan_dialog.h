#pragma once
// RestorePlanDialog: before a restore, what it changes, and the question
// whether to write it. The blocks that are written come first (changed,
// new; a file written over one of another name shows both names, "CHG1 →
// DEMO"), then the controller's files that the backup does not hold, which
// stay as they are; the unchanged blocks are counted and listed on request.
#include <QDialog>

#include "backup/restore.h"

class QCheckBox;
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
  QCheckBox* showUnchanged() const { return showUnchanged_; }
  QPushButton* restoreButton() const { return restore_; }
  QPushButton* cancelButton() const { return cancel_; }

  // The text of an action and of a kind as the dialog shows them.
  static QString ActionText(backup::Action action);
  static QString KindText(backup::BlockKind kind);
  // The summary: what is written, what stays, and the question.
  static QString SummaryText(const backup::RestorePlan& plan);

 private:
  void ShowUnchanged(bool shown);

  QTreeWidget* steps_ = nullptr;
  QLabel* summary_ = nullptr;
  QCheckBox* showUnchanged_ = nullptr;
  QPushButton* restore_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tolmek::files
