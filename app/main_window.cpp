/*
 * Builds the operator's window around one session and keeps the visible page in step with the
 * controller's screen. The constructor makes the prompts, pages and timers and registers one duty
 * per page with the session. ShowScreen then swaps pages when the link or the screen changes,
 * while TickRead redraws the current page from what the duties have read. Both pick the page
 * through PageForScreen from the session's screen code. TickRead also settles warningKept_, which
 * DispatchPrompt passes on, so within a tick it has to run first.
 */
#include "app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

#include "access/password_dialog.h"
#include "app/about_dialog.h"
#include "alarm/ui/alarm_page.h"
#include "app/app_icon.h"
#include "prompts/ui/confirm_dialog.h"
#include "app/connect_bar.h"
#include "app/plant_status_label.h"
#include "files/ui/file_manager_page.h"
#include "alarm/ui/input_wait_page.h"
#include "io/ui/io_test_dialog.h"
#include "manual/ui/manual_page.h"
#include "params/ui/parameter_dialog.h"
#include "params/ui/workpiece_zero_page.h"
#include "editor/dialog/editor_test_run.h"
#include "editor/dialog/instruction_dialog.h"
#include "editor/dialog/jog_panel.h"
#include "editor/ui/program_editor_page.h"
#include "run/ui/run_page.h"
#include "session/screen_map.h"
#include "prompts/ui/tape_wire_dialog.h"
#include "widgets/teach_speed.h"
#include "prompts/ui/warning_dialog.h"
#include "io/io_names_storage.h"
#include "params/parameter_store.h"
#include "program/ui/exchange_ui.h"
#include "production/estimated_cycle.h"
#include "production/ui/production_window.h"
#include "text/gbk.h"
#include "widgets/jog_button.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

constexpr int kPageInsetSide = 10;
// Leaves a strip above the pages for the connect bar and the open-file button; LayoutClientArea
// derives their height from it.
constexpr int kPageInsetTop = 35;
constexpr int kWelcomePixelHeight = 20;

}  // namespace

MainWindow::MainWindow(link::ClientLibrary& library, widgets::UserDialogs& dialogs, MainWindowOptions options,
                       QWidget* parent)
    : QMainWindow(parent), session_(library), dialogs_(dialogs), options_(options) {
  SharedState& state = session_.state();
  link::CommandChannel& commands = session_.commands();
  production::WriterOptions record;
  record.path = options_.productionRecordPath;
  production_ = std::make_unique<production::ProductionFeed>(std::move(record));
  // plant_ stays null when the plant link is not enabled, so every later use tests it first. The
  // record path is taken from the production feed, which therefore has to be built before this.
  if (options_.plant.enabled()) {
    plant::PublisherOptions plant;
    plant.settings = options_.plant;
    plant.recordPath = production_->path();
    plant_ = std::make_unique<plant::PlantFeed>(std::move(plant));
  }
  tapeWire_ = std::make_unique<TapeWireDialog>(commands, state.openDialogFlags, this);
  warning_ = std::make_unique<WarningDialog>(commands, state.openDialogFlags, this);
  confirm_ = std::make_unique<ConfirmDialog>(commands, state.openDialogFlags, this);
  password_ = std::make_unique<access::PasswordDialog>(commands, dialogs_, state.openDialogFlags, this);
  // The dispatcher is given the four prompts by dereferencing their pointers, so all of them must
  // have been created by now.
  dispatcher_ = std::make_unique<PromptDispatcher>(session_, Prompts{*confirm_, *warning_, *tapeWire_, *password_});
  for (widgets::PromptDialog* prompt : {static_cast<widgets::PromptDialog*>(tapeWire_.get()),
                                        static_cast<widgets::PromptDialog*>(warning_.get()),
                                        static_cast<widgets::PromptDialog*>(confirm_.get()),
                                        static_cast<widgets::PromptDialog*>(password_.get())}) {
    // Signal to signal: whichever prompt opens, the window emits its own promptOpening, and the
    // pages need to listen to the window alone.
    connect(prompt, &widgets::PromptDialog::opening, this, &MainWindow::promptOpening);
  }

  // The About item: on this platform an entry of the window's menu bar.
  aboutAction_ = menuBar()->addAction(tr("关于 Tolmek(&A)..."));
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::ShowAbout);
  setWindowIcon(ApplicationIcon());

  // Creates client_, the parent of all pages, as well as the connect bar and the connection
  // manager used just below, so it must come before them.
  BuildControls();
  state.ResetForStart();
  // Sets the first caption. The pages do not exist yet, so the linkStateChanged emitted here
  // reaches none of them.
  SetLinkState(LinkState::NotLinked);
  connectBar_->portSelector()->setEditText(QStringLiteral("1"));
  connection_->RefreshPortList();
  connectBar_->addressSelector()->setEditText(QStringLiteral("127.0.0.1"));

  manualPage_ = new ManualPage(manualDuty_, commands, dialogs_, client_);
  runPage_ = new RunPage(client_);
  runPage_->Attach(commands, state, runDuty_, state.ioNames, dialogs_);
  connect(runPage_, &RunPage::productionRecordRequested, this, &MainWindow::OpenProductionRecord);
  ioTest_ = new IoTestDialog(session_, ioTestDuty_, dialogs_, client_);
  parameterDialog_ = new ParameterDialog(session_, parameterDuty_, dialogs_, client_);
  fileManager_ = new FileManagerPage(client_);
  fileManager_->Attach(session_, fileManagerDuty_, dialogs_);
  editor_ = new ProgramEditorPage(client_);
  editor_->Attach(session_, dialogs_);
  instructionDialog_ = std::make_unique<editor::InstructionDialog>(session_, dialogs_, this);
  editor_->SetInstructionDialog(instructionDialog_.get());
  editor_->SetTestRunStarter([this] { editor::StartEditorTestRun(*editor_, session_, dialogs_); });
  alarmPage_ = new AlarmPage(alarmDuty_, commands, client_);
  inputWait_ = new InputWaitPage(inputWaitDuty_, commands, client_);
  // A held jog or input button ends when a prompt opens or the link changes.
  for (auto signal : {&MainWindow::promptOpening, &MainWindow::linkStateChanged}) {
    connect(this, signal, manualPage_, &ManualPage::ReleaseJogs);
    connect(this, signal, alarmPage_, &AlarmPage::ReleaseJogs);
    connect(this, signal, inputWait_, &InputWaitPage::ReleaseHolds);
    connect(this, signal, parameterDialog_->workpieceZero()->jogPad(), &widgets::JogPad::ReleaseAll);
    connect(this, signal, instructionDialog_->jogPanel(), &editor::JogPanel::ReleaseAll);
  }
  resize(1024, 720);
  // Places the pages explicitly, since resizeEvent skips the layout until runPage_ exists and Qt
  // puts off the resize event of a window that is still hidden.
  LayoutClientArea();

  // Each duty is registered under the page value that ShowScreen and TickRead switch on; a new
  // page needs an entry here, in Pages() and in those switches.
  session_.RegisterDuty(ScreenPage::Run, runDuty_);
  session_.RegisterDuty(ScreenPage::Editor, editorDuty_);
  session_.RegisterDuty(ScreenPage::FileManager, fileManagerDuty_);
  session_.RegisterDuty(ScreenPage::Manual, manualDuty_);
  session_.RegisterDuty(ScreenPage::Alarm, alarmDuty_);
  session_.RegisterDuty(ScreenPage::InputWait, inputWaitDuty_);
  session_.RegisterDuty(ScreenPage::Parameters, parameterDuty_);
  session_.RegisterDuty(ScreenPage::IoTest, ioTestDuty_);
  session_.SetView(this);

  pollTimer_.setInterval(kPollPeriodMs);
  // Queued: the timer's own activation ends before the tick runs. Qt does
  // not fire a timer again while its slot is still running, so a prompt
  // opened straight from the slot would stop the poll for as long as it is
  // open; this way the timer keeps firing inside the prompt's event loop.
  connect(&pollTimer_, &QTimer::timeout, this, &MainWindow::PollTick, Qt::QueuedConnection);
  // The record's file is looked after off the tick; its trouble shows here
  // whether or not a link is open.
  productionStatus_ = new QLabel(this);
  productionStatus_->setObjectName(QStringLiteral("productionStatus"));
  statusBar()->addWidget(productionStatus_, 1);
  // One timer refreshes both status texts once a second. It is separate from the poll timer, which
  // is not started until a link has been set up.
  productionStatusTimer_.setInterval(1000);
  connect(&productionStatusTimer_, &QTimer::timeout, this, &MainWindow::ShowProductionTrouble);
  plantStatus_ = new PlantStatusLabel(this);
  statusBar()->addPermanentWidget(plantStatus_);
  connect(&productionStatusTimer_, &QTimer::timeout, this, &MainWindow::ShowPlantStatus);
  ShowPlantStatus();
  productionStatusTimer_.start();
  // Nothing is linked yet, so this hides the pages and leaves the open-file button. It walks
  // Pages() without null tests and therefore has to follow the creation of every page.
  ShowScreen();
  io::LoadIoNames(state.ioNames, state.axisCount);
  // The IO page was built before the names were loaded, so it has to be told to show them.
  ioTest_->ShowNames();
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  client_ = new QWidget(this);
  setCentralWidget(client_);
  connectBar_ = new ConnectBar(client_);
  connection_ = std::make_unique<ConnectionManager>(*connectBar_, session_.link(), dialogs_, *this);
  openFile_ = new QPushButton(tr("打開文件"), client_);
  // The axis count and IO names are read when the button is clicked, so the viewer gets the values
  // current at that moment.
  connect(openFile_, &QPushButton::clicked, this,
          [this] { program::ViewFile(this, dialogs_, state().axisCount, state().ioNames); });
  welcome_ = new QLabel(tr("歡迎使用Varnis全自動繞線系統"), client_);
  QFont font = welcome_->font();
  font.setPixelSize(kWelcomePixelHeight);
  welcome_->setFont(font);
  welcome_->setAlignment(Qt::AlignCenter);
}

QRect MainWindow::PageRect() const {
  // A client area of 1000 by 600 gives a page rectangle at (10, 35), 980 wide and 555 high.
  return client_->rect().adjusted(kPageInsetSide, kPageInsetTop, -kPageInsetSide, -kPageInsetSide);
}

QList<QWidget*> MainWindow::Pages() const {
  // Before the constructor has made them the entries may be null; LayoutClientArea allows for
  // that, ShowScreen does not.
  return {manualPage_, runPage_, ioTest_, parameterDialog_, fileManager_, editor_, alarmPage_, inputWait_};
}

void MainWindow::LayoutClientArea() {
  const QRect area = client_->rect();
  const int barHeight = kPageInsetTop - 8;
  const int openWidth = openFile_->sizeHint().width();
  // Three side insets are taken off: left of the bar, between bar and button, and right of the
  // button. With a width of 1000 and a button of 100, the bar runs from 10 to 880 and the button
  // from 890 to 990. Both are 27 high and end at 31, 4 above the pages.
  connectBar_->setGeometry(kPageInsetSide, 4, area.width() - 3 * kPageInsetSide - openWidth, barHeight);
  openFile_->setGeometry(area.width() - kPageInsetSide - openWidth, 4, openWidth, barHeight);
  const QRect pages = PageRect();
  // The welcome text shares the pages' rectangle and is not hidden by ShowScreen. The pages are
  // created after it and so stack above it; it is in view when no page is shown.
  welcome_->setGeometry(pages);
  for (QWidget* page : Pages()) {
    if (page != nullptr) page->setGeometry(pages);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Guards against a resize that arrives while the constructor is still building the controls.
  if (runPage_ != nullptr) LayoutClientArea();
}

void MainWindow::ShowAbout() {
  AboutDialog about(this, options_.library);
  about.exec();
}

void MainWindow::SetLinkState(LinkState state) {
  setWindowTitle(LinkCaption(state));
  // The plant's status says at once that the controller is no longer linked.
  if (plant_ && state != LinkState::Linked) plant_->LinkLost();
  emit linkStateChanged();
}

void MainWindow::ShowControllerText() {
  runPage_->SetControllerText(QString::fromStdString(text::GbkToUtf8(session_.controllerText())));
}

link::Status MainWindow::ConnectSetup() {
  const link::Status status = session_.ConnectSetup();
  // On failure nothing below has run: the pages keep their old axis count, the record its old
  // station, and the poll timer is not started. The caller receives the status unchanged.
  if (status != link::kOk) return status;
  const int axes = session_.axisCount();
  runPage_->SetAxisCount(axes);
  manualPage_->SetAxisCount(axes);
  alarmPage_->SetAxisCount(axes);
  ShowControllerText();
  // The record learns its station and machine before the timer starts, so the first tick already
  // has them.
  production_->SetStation({connection_->station(), options_.machineName});
  if (options_.pollTimer) pollTimer_.start();
  return link::kOk;
}

void MainWindow::LinkLost() {
  // The record is told first; the plant feed hears of the loss through SetLinkState. ShowScreen
  // comes last and hides the pages, whatever the screen code was.
  production_->LinkLost();
  SetLinkState(LinkState::Lost);
  ShowScreen();
}

void MainWindow::ShowPage(QWidget* page) {
  page->show();
  // The shown page takes the keyboard, so that a stray key does not land in
  // the connect bar's port selector.
  page->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowScreen() {
  // The instruction dialog belongs to the screen being left, so it is cancelled before the session
  // enters the next one.
  if (session_.state().IsOpen(kDialogInstruction)) instructionDialog_->Cancel();
  ioTest_->timer().stop();
  for (QWidget* page : Pages()) page->hide();
  openFile_->hide();
  // Must run before the switch: the parameter and editor cases read results of this entry,
  // parametersLoaded and programLoaded. It is called without a link too.
  session_.EnterScreen();
  if (!session_.linked()) {
    openFile_->show();
    return;
  }
  SharedState& state = session_.state();
  switch (PageForScreen(state.screenCode)) {
    case ScreenPage::Run:
      openFile_->show();
      ShowControllerText();
      ShowPage(runPage_);
      break;
    case ScreenPage::InputWait:
      inputWait_->Render();
      ShowPage(inputWait_);
      break;
    case ScreenPage::Parameters:
      parameterDialog_->Enter(session_.entry().parametersLoaded);
      ShowPage(parameterDialog_);
      break;
    case ScreenPage::IoTest:
      ioTest_->timer().start();
      ioTest_->ShowNames();
      ShowPage(ioTest_);
      break;
    case ScreenPage::FileManager:
      ShowPage(fileManager_);
      fileManager_->ShowDirectory();
      break;
    case ScreenPage::Manual:
      manualPage_->Enter();
      ShowPage(manualPage_);
      break;
    case ScreenPage::Editor:
      ShowPage(editor_);
      if (editorDuty_.programLoaded()) editor_->OnShowEditor();
      break;
    case ScreenPage::Alarm:
      alarmPage_->RefreshAlarmPageEntry();
      ShowPage(alarmPage_);
      break;
    // No page belongs to this screen code, so all stay hidden and the welcome text remains in
    // view.
    case ScreenPage::None:
      break;
  }
}

void MainWindow::OpenProductionRecord() {
  // Created at the first request and kept; later requests bring the same window to the front. The
  // estimated cycle is passed as a function, so it is computed from the session's state whenever
  // the window asks.
  if (productionWindow_ == nullptr) {
    productionWindow_ = new production::ProductionWindow(
        production_->path(), [this] { return production::EstimatedCycle(session_.state()); }, dialogs_,
        this);
  }
  productionWindow_->show();
  productionWindow_->raise();
  productionWindow_->activateWindow();
}

void MainWindow::ShowProductionTrouble() {
  const production::WriterState record = production_->writer().state();
  // The serial tells whether the writer's state has changed since it was last shown. This runs
  // from both the tick and the one-second timer, and an unchanged serial returns before any text
  // is built. A change to kNone leaves text empty, which clears the label.
  if (record.serial == productionTroubleSerial_) return;
  productionTroubleSerial_ = record.serial;
  const QString detail = QString::fromStdString(record.detail);
  QString text;
  switch (record.trouble) {
    case production::Trouble::kNone: break;
    case production::Trouble::kCannotOpen: text = tr("生產記錄無法打開: %1").arg(detail); break;
    case production::Trouble::kLocked: text = tr("生產記錄被其他程序鎖定, 稍後再試"); break;
    case production::Trouble::kTaken: text = tr("另一個程序正在記錄到此生產記錄文件, 本窗口不記錄"); break;
    case production::Trouble::kReadOnly: text = tr("生產記錄文件不可寫入, 稍後再試"); break;
    case production::Trouble::kFull: text = tr("磁盤已滿, 生產記錄暫停"); break;
    case production::Trouble::kDamaged: text = tr("生產記錄文件損壞, 已另存為 %1, 新記錄已開始").arg(detail); break;
    case production::Trouble::kDamagedNotMoved:
      text = tr("生產記錄文件損壞, 無法移開, 暫不記錄: %1").arg(detail);
      break;
    case production::Trouble::kOther: text = tr("生產記錄出錯: %1").arg(detail); break;
  }
  productionStatus_->setText(text);
}

void MainWindow::ShowPlantStatus() {
  if (plant_) {
    plantStatus_->Show(plant_->publisher().state(), plant_->publisher().settings());
  } else {
    // Without a feed the label gets the reason the settings were refused, which is empty when no
    // problem was recorded.
    plantStatus_->ShowOff(QString::fromStdString(options_.plantProblem));
  }
}

void MainWindow::TickRead() {
  // The record and the plant link take what this tick's duties read; both
  // only queue.
  production_->Tick(session_, runDuty_, alarmDuty_);
  if (plant_) plant_->Tick(session_, runDuty_, alarmDuty_);
  ShowProductionTrouble();
  const SharedState& state = session_.state();
  const float* positions = state.positionCache.data();
  // Cleared at the start of each tick's drawing; KeepTestRunNotice sets it again if this tick
  // still wants the notice, and DispatchPrompt reads it afterwards.
  warningKept_ = false;
  switch (PageForScreen(state.screenCode)) {
    case ScreenPage::Run:
      runPage_->SetPositions(positions, kAxisSlots);
      runPage_->Render();
      // The editor is kept informed of the run list's scroll position while the run page is
      // showing.
      editor_->SetRunListTopLine(runPage_->FirstVisibleLine());
      break;
    case ScreenPage::Manual:
      manualPage_->Render();
      manualPage_->SetPositions(positions, kAxisSlots);
      break;
    case ScreenPage::Editor:
      RenderEditor();
      break;
    case ScreenPage::Alarm:
      alarmPage_->SetPositions(positions, kAxisSlots);
      alarmPage_->Render();
      break;
    case ScreenPage::InputWait:
      inputWait_->Render();
      break;
    case ScreenPage::Parameters:
      parameterDialog_->Render();
      break;
    // The IO test and file manager pages are not redrawn by the tick; the IO test page has its own
    // timer, started in ShowScreen.
    default:
      break;
  }
}

void MainWindow::RenderEditor() {
  editor_->SetStatusPositions(session_.state().positionCache.data(), session_.axisCount());
  const session::EditorEvents& events = editorDuty_.events();
  if (events.lockChanged) editor_->OnRunningChanged(events.lockValue);
  // An event seen again while a test run is already scheduled must not schedule a second one.
  if (events.testRunAsked && !editor_->testRunScheduled()) editor_->ScheduleTestRun();
  if (events.testRunEnded) editor::AdvanceEditorAfterTest(*editor_, session_, events.testRunRow);
  // Stays last: opening the notice can let further ticks run before it returns, and those may
  // change the events read above.
  if (session_.snapshot().testRunNotice) KeepTestRunNotice();
}

void MainWindow::KeepTestRunNotice() {
  // The confirm and password prompts give way to the notice, so they are closed before the warning
  // is opened or changed.
  confirm_->CloseByPoll();
  password_->CloseByPoll();
  warningKept_ = true;
  if (warning_->IsOpen()) {
    // The one warning dialog serves several numbers. If it is open with another one, it is
    // switched to the test run notice in place; if it already shows the notice, it is left alone,
    // so repeated ticks do not redraw it.
    if (warning_->number() != kWarningTestRun) {
      warning_->SetNumber(kWarningTestRun);
      warning_->RefreshText();
    }
    return;
  }
  warning_->SetNumber(kWarningTestRun);
  warning_->Open();
  // The ticks that ran inside the notice had their own say; this tick still
  // kept the warning.
  warningKept_ = true;
}

// Passes on what the same tick's TickRead decided, so the dispatcher knows whether the open
// warning is the test run notice being kept.
void MainWindow::DispatchPrompt() { dispatcher_->DispatchPrompt(warningKept_); }

}  // namespace tolmek::app
