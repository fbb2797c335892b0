/*
 * Lays out a restore plan as a table with totals and turns the operator's answer into the dialog's
 * result: accepted to write, rejected to leave the controller alone. The constructor does all the
 * work and keeps no reference to the plan, so the plan must be final before the dialog is built.
 * Nothing is written from here; the caller acts on the result.
 */
#include "files/ui/restore_plan_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tolmek::files {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// action. A value outside the enum gives an empty text.
QString RestorePlanDialog::ActionText(backup::Action action) {
  switch (action) {
    case backup::Action::kUnchanged: return tr("不變");
    case backup::Action::kChanged: return tr("改寫");
    case backup::Action::kNew: return tr("新增");
    case backup::Action::kErase: return tr("刪除");
  }
  return {};
}

// Follows the same pattern as ActionText: a new kind needs its own case, or its cell stays empty.
QString RestorePlanDialog::KindText(backup::BlockKind kind) {
  switch (kind) {
    case backup::BlockKind::kParameters: return tr("參數");
    case backup::BlockKind::kProgram: return tr("文件");
    case backup::BlockKind::kIoNames: return tr("IO名稱");
    case backup::BlockKind::kOther: return tr("其他數據");
  }
  return {};
}

RestorePlanDialog::RestorePlanDialog(const backup::RestorePlan& plan, const QString& source, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("還原"));
  // Only one arg is applied, so a path that itself contains %1 is shown unchanged.
  auto* from = new QLabel(tr("從 %1 還原到控制器:").arg(source), this);
  from->setWordWrap(true);

  steps_ = new QTreeWidget(this);
  steps_->setObjectName(QStringLiteral("restorePlan"));
  steps_->setAccessibleName(tr("還原計劃"));
  steps_->setColumnCount(4);
  steps_->setHeaderLabels({tr("塊"), tr("類型"), tr("文件名"), tr("操作")});
  steps_->setRootIsDecorated(false);
  steps_->setUniformRowHeights(true);
  steps_->setSelectionMode(QAbstractItemView::NoSelection);
  for (const backup::PlanStep& step : plan.steps) {
    auto* item = new QTreeWidgetItem(QStringList{QString::number(step.block), KindText(step.kind),
                                                 QString::fromStdString(step.name), ActionText(step.action)});
    steps_->addTopLevelItem(item);
  }
  steps_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  // Each arg fills the lowest placeholder still open, so the calls must keep the order %1 to %5. A
  // translation may still move the placeholders around in its sentence.
  summary_ = new QLabel(tr("%1 塊不變, %2 塊改寫, %3 塊新增, %4 個文件刪除。寫入 %5 塊嗎?")
                            .arg(plan.Count(backup::Action::kUnchanged))
                            .arg(plan.Count(backup::Action::kChanged))
                            .arg(plan.Count(backup::Action::kNew))
                            .arg(plan.Count(backup::Action::kErase))
                            .arg(plan.Writes()),
                        this);
  summary_->setObjectName(QStringLiteral("restoreSummary"));
  // The label tells its value to a screen reader as its name.
  summary_->setAccessibleName(summary_->text());

  restore_ = new QPushButton(tr("還原"), this);
  restore_->setObjectName(QStringLiteral("restoreConfirm"));
  // A plan that would write nothing can only be cancelled, so an accepted dialog means at least
  // one write.
  restore_->setEnabled(plan.Writes() > 0);
  cancel_ = new QPushButton(tr("取消"), this);
  cancel_->setObjectName(QStringLiteral("restoreCancel"));
  // Enter cancels unless the focus is on the other button, so a stray key press does not start the
  // restore.
  cancel_->setDefault(true);
  connect(restore_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(restore_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(from);
  // The stretch gives spare height to the table, while the texts and buttons keep their own.
  layout->addWidget(steps_, 1);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  resize(560, 480);
}

}  // namespace tolmek::files
