/*
 * Turns a restore plan into a modal question: the constructor sorts the plan's steps into a flat
 * list, writes a summary under it and offers a confirm and a cancel button. It only reads the plan
 * while it builds the widgets and writes nothing to a controller; the answer is the dialog's
 * accept or reject result. Each row carries its action as a number, which the filter for unchanged
 * rows reads later, so rows must exist before that filter first runs.
 */
#include "files/ui/restore_plan_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace tolmek::files {
namespace {

// The order of the list: what is written first, then the files that stay,
// then the unchanged blocks.
int Rank(backup::Action action) {
  switch (action) {
    case backup::Action::kChanged:
    case backup::Action::kNew:
    case backup::Action::kErase: return 0;
    case backup::Action::kKept: return 1;
    case backup::Action::kUnchanged: return 2;
  }
  // Reached only by a value outside the enumerators. Such a row sorts to the end but stays
  // visible, since the filter hides kUnchanged alone.
  return 2;
}

// A label that shows its text as it is (a file name or a controller's text
// is never taken for markup) and tells it to a screen reader.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setText(text);
  label->setAccessibleName(text);
  return label;
}

}  // namespace

QString RestorePlanDialog::ActionText(backup::Action action) {
  switch (action) {
    case backup::Action::kUnchanged: return tr("不變");
    case backup::Action::kChanged: return tr("改寫");
    case backup::Action::kNew: return tr("新增");
    case backup::Action::kErase: return tr("刪除");
    case backup::Action::kKept: return tr("保留 (不在備份中)");
  }
  // A value that matches no case gives an empty cell.
  return {};
}

QString RestorePlanDialog::KindText(backup::BlockKind kind) {
  switch (kind) {
    case backup::BlockKind::kParameters: return tr("參數");
    case backup::BlockKind::kProgram: return tr("文件");
    case backup::BlockKind::kIoNames: return tr("IO名稱");
    case backup::BlockKind::kOther: return tr("其他數據");
  }
  return {};
}

// The erase and kept sentences appear only when their counts are above zero. With 2 changed, 1
// new, 40 unchanged and Writes() at 3, the text is "寫入 3 塊: 2 塊改寫, 1 塊新增。40 塊不變。寫入嗎?".
QString RestorePlanDialog::SummaryText(const backup::RestorePlan& plan) {
  QString text = tr("寫入 %1 塊: %2 塊改寫, %3 塊新增。")
                     .arg(plan.Writes())
                     .arg(plan.Count(backup::Action::kChanged))
                     .arg(plan.Count(backup::Action::kNew));
  if (plan.Count(backup::Action::kErase) > 0) {
    text += tr("刪除 %1 個文件。").arg(plan.Count(backup::Action::kErase));
  }
  text += tr("%1 塊不變。").arg(plan.Count(backup::Action::kUnchanged));
  if (const int kept = plan.Count(backup::Action::kKept); kept > 0) {
    text += tr("控制器上有 %1 個文件不在備份中, 保持原樣。").arg(kept);
  }
  // The same test disables the restore button, so the question is asked only when it can be
  // answered with yes.
  if (plan.Writes() == 0) return text + tr("沒有要寫入的塊。");
  return text + tr("寫入嗎?");
}

RestorePlanDialog::RestorePlanDialog(const backup::RestorePlan& plan, const QString& source, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("還原"));
  auto* from = PlainLabel(tr("從 %1 還原到控制器:").arg(source), this);
  auto* made = PlainLabel(tr("備份自 %1 (%2 軸), %3")
                              .arg(QString::fromStdString(plan.backupControllerText))
                              .arg(plan.backupAxes)
                              .arg(QString::fromStdString(plan.backupCreatedUtc)),
                          this);
  made->setObjectName(QStringLiteral("restoreSource"));

  steps_ = new QTreeWidget(this);
  steps_->setObjectName(QStringLiteral("restorePlan"));
  steps_->setAccessibleName(tr("還原計劃"));
  steps_->setColumnCount(4);
  steps_->setHeaderLabels({tr("塊"), tr("類型"), tr("文件名"), tr("操作")});
  steps_->setRootIsDecorated(false);
  steps_->setUniformRowHeights(true);
  steps_->setSelectionMode(QAbstractItemView::NoSelection);
  // The plan is const, so a copy is sorted. The stable sort keeps the plan's order within a rank:
  // kept 5, changed 9, unchanged 2, new 3 becomes 9, 3, 5, 2.
  std::vector<backup::PlanStep> ordered = plan.steps;
  std::stable_sort(ordered.begin(), ordered.end(), [](const backup::PlanStep& a, const backup::PlanStep& b) {
    return Rank(a.action) < Rank(b.action);
  });
  for (const backup::PlanStep& step : ordered) {
    auto* item = new QTreeWidgetItem(QStringList{QString::number(step.block), KindText(step.kind),
                                                 QString::fromStdString(backup::StepName(step)),
                                                 ActionText(step.action)});
    // Kept apart from the visible text, so that filtering does not depend on the translation.
    item->setData(0, Qt::UserRole, static_cast<int>(step.action));
    steps_->addTopLevelItem(item);
  }
  steps_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  const int unchanged = plan.Count(backup::Action::kUnchanged);
  showUnchanged_ = new QCheckBox(tr("也顯示不變的 %1 塊").arg(unchanged), this);
  showUnchanged_->setObjectName(QStringLiteral("restoreShowUnchanged"));
  showUnchanged_->setEnabled(unchanged > 0);
  connect(showUnchanged_, &QCheckBox::toggled, this, &RestorePlanDialog::ShowUnchanged);
  // The box starts unchecked and emits no signal for that, so the first hiding is done by hand,
  // after the rows are in.
  ShowUnchanged(false);

  summary_ = PlainLabel(SummaryText(plan), this);
  summary_->setObjectName(QStringLiteral("restoreSummary"));

  restore_ = new QPushButton(tr("還原"), this);
  restore_->setObjectName(QStringLiteral("restoreConfirm"));
  restore_->setEnabled(plan.Writes() > 0);
  cancel_ = new QPushButton(tr("取消"), this);
  cancel_->setObjectName(QStringLiteral("restoreCancel"));
  // Enter cancels unless another button has the focus, so a stray key press does not start a
  // restore.
  cancel_->setDefault(true);
  connect(restore_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(showUnchanged_);
  buttons->addStretch(1);
  buttons->addWidget(restore_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(from);
  layout->addWidget(made);
  // The stretch gives the list the extra height when the dialog grows.
  layout->addWidget(steps_, 1);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  resize(600, 480);
}

// Hides rows instead of removing them, so order and positions hold across toggles.
void RestorePlanDialog::ShowUnchanged(bool shown) {
  for (int r = 0; r < steps_->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = steps_->topLevelItem(r);
    if (item->data(0, Qt::UserRole).toInt() == static_cast<int>(backup::Action::kUnchanged)) item->setHidden(!shown);
  }
}

}  // namespace tolmek::files
