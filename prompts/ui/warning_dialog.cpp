/*
 * Shows one numbered message and tells the controller when the operator is done with it. The
 * number is set before opening, and the opening hook turns it into text and decides whether the
 * stop button shows. A number changed while the dialog is open needs RefreshText to become
 * visible. The dismiss command is posted from the closing hook and not from the button, so it does
 * not depend on how the window was closed.
 */
#include "prompts/ui/warning_dialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "session/shared_state.h"
#include "link/contract.h"
#include "link/command_channel.h"

namespace tolmek::app {

// A free function, so it names the WarningDialog translation context itself in place of tr().
QString WarningText(int number) {
  switch (number) {
    case 1: return QCoreApplication::translate("tolmek::app::WarningDialog", "請先復位!");
    case 2: return QCoreApplication::translate("tolmek::app::WarningDialog", "系統狀態不對!");
    case 3: return QCoreApplication::translate("tolmek::app::WarningDialog", "文件不存在或格式不對!");
    case 4: return QCoreApplication::translate("tolmek::app::WarningDialog", "請插入U盤!");
    case 5: return QCoreApplication::translate("tolmek::app::WarningDialog", "請選擇要下載的文件!");
    case 6: return QCoreApplication::translate("tolmek::app::WarningDialog", "U盤中已存在該文件!");
    case 7: return QCoreApplication::translate("tolmek::app::WarningDialog", "寫U盤文件失敗!");
    case 8: return QCoreApplication::translate("tolmek::app::WarningDialog", "文件名已存在!");
    case 9: return QCoreApplication::translate("tolmek::app::WarningDialog", "控制器文件已存滿!");
    case 10: return QCoreApplication::translate("tolmek::app::WarningDialog", "IO端口號錯!");
    case 11: return QCoreApplication::translate("tolmek::app::WarningDialog", "運算符錯!");
    case 12: return QCoreApplication::translate("tolmek::app::WarningDialog", "變量號錯!");
    case 13: return QCoreApplication::translate("tolmek::app::WarningDialog", "行號錯!");
    case kWarningTestRun: return QCoreApplication::translate("tolmek::app::WarningDialog", "試運行中，請稍後。。。");
    // An unlisted number, such as 14 or the initial 0, leaves the label empty; the dialog can
    // still be opened and closed with it.
    default: return {};
  }
}

WarningDialog::WarningDialog(link::CommandChannel& link, std::uint16_t& openDialogFlags, QWidget* parent)
    : PromptDialog(openDialogFlags, kDialogWarning, parent), link_(link) {
  setWindowTitle(tr("警告"));
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("1266"));
  ok_ = new QPushButton(tr("確定"), this);
  ok_->setDefault(true);
  stop_ = new QPushButton(tr("停止"), this);
  stop_->setObjectName(QStringLiteral("1050"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(label_, 0, 0, 1, 2);
  grid->addWidget(ok_, 1, 0);
  grid->addWidget(stop_, 1, 1);
  // Posts nothing here: OnClosed sends the dismissal, and a second one from the button would
  // double it.
  connect(ok_, &QPushButton::clicked, this, [this] { Close(QDialog::Accepted); });
  connect(stop_, &QPushButton::clicked, this, &WarningDialog::Stop);
}

void WarningDialog::RefreshText() {
  // Hidden first for every number, so a dialog that changes from the test-run notice to an
  // ordinary warning loses the button.
  stop_->hide();
  label_->setText(WarningText(number_));
  if (number_ == kWarningTestRun) stop_->show();
}

// Only asks the controller to stop; the notice itself stays open after the click.
void WarningDialog::Stop() { link_.PostCommand(contract::kCmdStop); }

void WarningDialog::OnClosed() {
  // The number held at closing time decides. A dialog opened with 3 and since changed to the
  // test-run number closes without a dismissal.
  if (number_ != kWarningTestRun) link_.PostCommand(contract::kCmdDismiss);
}

}  // namespace tolmek::app
