#include "app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

#include "access/password_dialog.h"
#include "app/about_dialog.h"
#include "app/alarm_page.h"
#include "app/app_icon.h"
#include "app/confirm_dialog.h"
#include "app/connect_bar.h"
#include "app/file_manager_page.h"
#include "app/input_wait_page.h"
#include "app/io_test_dialog.h"
#include "app/manual_page.h"
#include "app/parameter_dialog.h"
#include "app/program_editor_page.h"
#include "app/run_page.h"
#include "app/screen_map.h"
#include "app/tape_wire_dialog.h"
#include "app/warning_dialog.h"
#include "io/io_names_storage.h"
#include "params/parameter_store.h"
#include "program/ui/exchange_ui.h"
#include "text/gbk.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

constexpr int kPageInsetSide = 10;
constexpr int kPageInsetTop = 35;
constexpr int kWelcomePixelHeight = 20;

}  // namespace

MainWindow::MainWindow(link::ClientLibrary& library, widgets::UserDialogs& dialogs, MainWindowOptions options,
                       QWidget* parent)
    : QMainWindow(parent), link_(library), dialogs_(dialogs), options_(options) {
  tapeWire_ = std::make_unique<TapeWireDialog>(link_, state_.openDialogFlags, this);
  warning_ = std::make_unique<WarningDialog>(link_, state_.openDialogFlags, this);
  confirm_ = std::make_unique<ConfirmDialog>(link_, state_.openDialogFlags, this);
  password_ = std::make_unique<access::PasswordDialog>(link_, dialogs_, state_.openDialogFlags, this);
  dispatcher_ = std::make_unique<PromptDispatcher>(link_, Prompts{*confirm_, *warning_, *tapeWire_, *password_});

  // The About item: on this platform an entry of the window's menu bar.
  aboutAction_ = menuBar()->addAction(QStringLiteral("关于 Tolmek(&A)..."));
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::ShowAbout);
  setWindowIcon(ApplicationIcon());

  BuildControls();
  state_.ResetForStart();
  SetLinkState(LinkState::NotLinked);
  connectBar_->portSelector()->setEditText(QStringLiteral("1"));
  connection_->RefreshPortList();
  connectBar_->addressSelector()->setEditText(QStringLiteral("127.0.0.1"));

  manualPage_ = new ManualPage(link_, client_);
  runPage_ = new RunPage(client_);
  runPage_->Attach(link_, state_, state_.currentProgram, state_.ioNames, dialogs_);
  ioTest_ = new IoTestDialog(client_);
  parameterDialog_ = new ParameterDialog(client_);
  fileManager_ = new FileManagerPage(client_);
  editor_ = new ProgramEditorPage(client_);
  alarmPage_ = new AlarmPage(link_, client_);
  inputWait_ = new InputWaitPage(client_);
  resize(1024, 720);
  LayoutClientArea();

  pollTimer_.setInterval(kPollPeriodMs);
  // Queued: the timer's own activation ends before the tick runs. Qt does
  // not fire a timer again while its slot is still running, so a prompt
  // opened straight from the slot would stop the poll for as long as it is
  // open; this way the timer keeps firing inside the prompt's event loop.
  connect(&pollTimer_, &QTimer::timeout, this, &MainWindow::PollTick, Qt::QueuedConnection);
  ShowScreen();
  io::LoadIoNames(state_.ioNames, state_.axisCount);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  client_ = new QWidget(this);
  setCentralWidget(client_);
  connectBar_ = new ConnectBar(client_);
  connection_ = std::make_unique<ConnectionManager>(*connectBar_, link_, dialogs_, *this);
  openFile_ = new QPushButton(QStringLiteral("打開文件"), client_);
  connect(openFile_, &QPushButton::clicked, this,
          [this] { program::ViewFile(this, dialogs_, state_.axisCount, state_.ioNames); });
  welcome_ = new QLabel(QStringLiteral("歡迎使用Varnis全自動繞線系統"), client_);
  QFont font = welcome_->font();
  font.setPixelSize(kWelcomePixelHeight);
  welcome_->setFont(font);
  welcome_->setAlignment(Qt::AlignCenter);
}

QRect MainWindow::PageRect() const {
  return client_->rect().adjusted(kPageInsetSide, kPageInsetTop, -kPageInsetSide, -kPageInsetSide);
}

QList<QWidget*> MainWindow::Pages() const {
  return {manualPage_, runPage_, ioTest_, parameterDialog_, fileManager_, editor_, alarmPage_, inputWait_};
}

void MainWindow::LayoutClientArea() {
  const QRect area = client_->rect();
  const int barHeight = kPageInsetTop - 8;
  const int openWidth = openFile_->sizeHint().width();
  connectBar_->setGeometry(kPageInsetSide, 4, area.width() - 3 * kPageInsetSide - openWidth, barHeight);
  openFile_->setGeometry(area.width() - kPageInsetSide - openWidth, 4, openWidth, barHeight);
  const QRect pages = PageRect();
  welcome_->setGeometry(pages);
  for (QWidget* page : Pages()) {
    if (page != nullptr) page->setGeometry(pages);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (runPage_ != nullptr) LayoutClientArea();
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::SetLinkState(LinkState state) { setWindowTitle(LinkCaption(state)); }

link::Status MainWindow::LoadParameterBlock() {
  std::optional<std::string> controllerText;
  const link::Status status = params::LoadParameterBlock(link_, state_.axisCount, state_.parameterBlock,
                                                         &controllerText);
  if (status == link::kOk && controllerText) {
    runPage_->SetControllerText(QString::fromStdString(text::GbkToUtf8(*controllerText)));
  }
  return status;
}

link::Status MainWindow::ConnectSetup() {
  std::uint8_t coils = 0;
  const link::Status read = link_.GetBits(contract::kBitAxisConfig, 2, &coils);
  if (read != link::kOk) return read;
  state_.axisCount = (coils & 0x02u) ? 6 : (coils & 0x01u) ? 5 : 4;
  runPage_->SetAxisCount(state_.axisCount);
  manualPage_->SetAxisCount(state_.axisCount);
  alarmPage_->SetAxisCount(state_.axisCount);
  const link::Status load = LoadParameterBlock();
  if (load != link::kOk) return load;
  if (options_.pollTimer) pollTimer_.start();
  return link::kOk;
}

void MainWindow::EnterParameterScreens() {
  const bool reload = state_.loadedDataSet != LoadedDataSet::Parameters;
  if (reload) {
    LoadParameterBlock();  // the result is not looked at here
    state_.loadedDataSet = LoadedDataSet::Parameters;
    parameterDialog_->SetAxisCount(state_.axisCount);
    if (state_.screenCode == contract::kScreenPasswordSettings) {
      parameterDialog_->SelectTab(ParameterDialog::kPasswordTab);
    }
  }
  parameterDialog_->show();
}

void MainWindow::ShowScreen() {
  ioTest_->timer().stop();
  for (QWidget* page : Pages()) page->hide();
  openFile_->hide();
  if (!link_.linked()) {
    state_.screenCode = contract::kScreenNotLinked;
    openFile_->show();
    return;
  }
  switch (PageForScreen(state_.screenCode)) {
    case ScreenPage::Run:
      openFile_->show();
      if (state_.loadedDataSet == LoadedDataSet::Parameters) LoadParameterBlock();
      state_.loadedDataSet = LoadedDataSet::None;
      runPage_->show();
      break;
    case ScreenPage::InputWait:
      if (state_.loadedDataSet != LoadedDataSet::Program) state_.loadedDataSet = LoadedDataSet::None;
      inputWait_->show();
      break;
    case ScreenPage::Parameters:
      EnterParameterScreens();
      break;
    case ScreenPage::IoTest:
      ioTest_->timer().start();
      if (state_.loadedDataSet != LoadedDataSet::Program) state_.loadedDataSet = LoadedDataSet::None;
      if (state_.listingSync == 0) state_.listingSync = kListingRenderLocal;
      ioTest_->show();
      break;
    case ScreenPage::FileManager:
      state_.loadedDataSet = LoadedDataSet::None;
      fileManager_->show();
      break;
    case ScreenPage::Manual:
      state_.loadedDataSet = LoadedDataSet::None;
      manualPage_->Enter();
      manualPage_->show();
      break;
    case ScreenPage::Editor:
      if (state_.loadedDataSet != LoadedDataSet::Program) {
        state_.loadedDataSet = LoadedDataSet::Program;
        state_.testRunPending = kTestRunNone;
      }
      editor_->show();
      state_.listingSync = kListingReload;
      break;
    case ScreenPage::Alarm:
      state_.loadedDataSet = LoadedDataSet::None;
      alarmPage_->RefreshAlarmPageEntry();
      alarmPage_->show();
      break;
    case ScreenPage::None:
      break;
  }
}

}  // namespace tolmek::app
