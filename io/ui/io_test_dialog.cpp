/*
 * Shows a lamp and a name field for each input and output of the test pages, and lets the operator
 * switch outputs and edit, save, upload and download the names. The constructor builds the tabs,
 * and AddIo records each lamp and field by number in two maps that the other methods walk. On a
 * timer tick the lamps are set from the refresh kept by the duty. Names flow from the session's
 * table into the fields through ShowNames and back through SaveNames, and edit mode decides which
 * buttons are visible and whether the fields accept typing.
 */
#include "io/ui/io_test_dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "session/controller_session.h"
#include "session/page_duties.h"
#include "widgets/gbk_length_validator.h"
#include "io/io_names_storage.h"
#include "link/contract.h"
#include "text/captions.h"
#include "text/gbk.h"
#include "widgets/user_dialogs.h"

namespace tolmek::app {
namespace {

constexpr int kLampRadius = 10;
// Lamps a column holds before the next column starts: the pages with four
// groups lay them out two by two and keep their columns shorter.
constexpr int kRowsPerColumnTwoRows = 6;
constexpr int kRowsPerColumnOneRow = 8;
// Only marked for translation here; Exit passes it to tr, so the context has to stay that of
// IoTestDialog.
constexpr const char* kAskSaveNames = QT_TRANSLATE_NOOP("tolmek::app::IoTestDialog", "要保存IO名稱設置嗎?");

QString Utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
// A text of the IO test screen's layout, in the window's language.
QString LayoutText(std::string_view s) {
  return QCoreApplication::translate("tolmek::io::IoTest", std::string(s).c_str());
}

QString LampDescription(io::Lamp lamp) {
  switch (lamp) {
    case io::Lamp::On: return QCoreApplication::translate("tolmek::app::IoTestDialog", "綠 (1)");
    case io::Lamp::Off: return QCoreApplication::translate("tolmek::app::IoTestDialog", "紅 (0)");
    case io::Lamp::Unread: break;
  }
  return QCoreApplication::translate("tolmek::app::IoTestDialog", "未讀");
}

// A lamp reads as an indicator, a lamp that switches its output as a
// button; its name and state are its accessible name and description.
class LampAccessible final : public QAccessibleWidget {
 public:
  explicit LampAccessible(IoLamp* lamp)
      : QAccessibleWidget(lamp, lamp->clickable() ? QAccessible::Button : QAccessible::Indicator) {}
};

QAccessibleInterface* LampAccessibleFactory(const QString& key, QObject* object) {
  // A null result tells Qt that this factory does not serve the class, so other widgets keep their
  // usual interface.
  if (key != QLatin1String(IoLamp::staticMetaObject.className())) return nullptr;
  auto* lamp = qobject_cast<IoLamp*>(object);
  return lamp != nullptr ? new LampAccessible(lamp) : nullptr;
}

}  // namespace

IoLamp::IoLamp(const QString& name, bool clickable, QWidget* parent) : QWidget(parent), clickable_(clickable) {
  setAccessibleName(name);
  setAccessibleDescription(LampDescription(lamp_));
  setMinimumSize(2 * kLampRadius + 4, 2 * kLampRadius + 4);
  if (clickable_) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  // The static makes the first lamp install the factory for the whole process; later lamps skip
  // it.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(LampAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  // With accessibility active, the widget's construction already made a
  // plain interface for it; drop it so that the lamp's own is made.
  if (QAccessible::isActive()) {
    // The role tells a plain interface from the lamp's own, which is always an indicator or a
    // button and is left alone.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this);
        made != nullptr && made->role() != QAccessible::Indicator && made->role() != QAccessible::Button) {
      QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
  }
}

void IoLamp::SetLamp(io::Lamp lamp) {
  // Ticks come five times a second, so an unchanged lamp returns before it repaints or sets a new
  // description.
  if (lamp == lamp_) return;
  lamp_ = lamp;
  setAccessibleDescription(LampDescription(lamp_));
  update();
}

void IoLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPoint centre = rect().center();
  // Shape separates unread from off, as both are red: a 20 x 20 square here, a circle of the same
  // width below.
  if (lamp_ == io::Lamp::Unread) {
    painter.fillRect(QRect(centre.x() - kLampRadius, centre.y() - kLampRadius, 2 * kLampRadius, 2 * kLampRadius),
                     QColor(255, 0, 0));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(lamp_ == io::Lamp::On ? QColor(0, 255, 0) : QColor(255, 0, 0));
  painter.drawEllipse(centre, kLampRadius, kLampRadius);
}

void IoLamp::mouseReleaseEvent(QMouseEvent* event) {
  // The position is checked on release, so dragging off the lamp before letting go switches
  // nothing.
  if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void IoLamp::keyPressEvent(QKeyEvent* event) {
  if (clickable_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
    emit clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

IoTestDialog::IoTestDialog(session::ControllerSession& session, session::IoTestDuty& duty,
                           widgets::UserDialogs& dialogs, QWidget* parent)
    : Page(parent), session_(session), duty_(duty), dialogs_(dialogs) {
  timer_.setInterval(io::kIoRefreshPeriodMs);
  connect(&timer_, &QTimer::timeout, this, &IoTestDialog::RefreshTick);

  tabs_ = new QTabWidget(this);
  // This has to come before ShowNames below, because BuildPage fills the maps whose fields
  // ShowNames writes.
  for (const io::IoTestPage& page : io::IoTestPages()) tabs_->addTab(BuildPage(page), LayoutText(page.tab));
  tabs_->setCurrentIndex(0);

  edit_ = new QPushButton(tr("IO名称设置"), this);
  upload_ = new QPushButton(tr("從控制器\n上傳IO名稱"), this);
  upload_->setAccessibleName(tr("從控制器上傳IO名稱"));
  download_ = new QPushButton(tr("下載IO名稱\n到控制器"), this);
  download_->setAccessibleName(tr("下載IO名稱到控制器"));
  save_ = new QPushButton(tr("保存\nIO名称设置"), this);
  save_->setAccessibleName(tr("保存IO名称设置"));
  cancel_ = new QPushButton(tr("取消\nIO名称设置"), this);
  cancel_->setAccessibleName(tr("取消IO名称设置"));
  exit_ = new QPushButton(tr("退出"), this);
  connect(edit_, &QPushButton::clicked, this, [this] { SetEditMode(true); });
  connect(upload_, &QPushButton::clicked, this, &IoTestDialog::Upload);
  connect(download_, &QPushButton::clicked, this, &IoTestDialog::Download);
  // After a failed save the fields keep what was typed and edit mode stays on; ShowNames would
  // replace the text and end the mode.
  connect(save_, &QPushButton::clicked, this, [this] {
    if (SaveNames()) ShowNames();
  });
  // Cancelling is just showing the table again, since typed names reach the table only through
  // SaveNames.
  connect(cancel_, &QPushButton::clicked, this, &IoTestDialog::ShowNames);
  connect(exit_, &QPushButton::clicked, this, &IoTestDialog::Exit);

  // Save and cancel sit where upload and download sit; one pair at a time.
  auto* first = new QStackedLayout;
  first->addWidget(upload_);
  first->addWidget(save_);
  // StackAll gives both buttons the same place without hiding either, so SetEditMode alone decides
  // which one is seen.
  first->setStackingMode(QStackedLayout::StackAll);
  auto* second = new QStackedLayout;
  second->addWidget(download_);
  second->addWidget(cancel_);
  second->setStackingMode(QStackedLayout::StackAll);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(edit_);
  buttons->addLayout(first);
  buttons->addLayout(second);
  buttons->addWidget(exit_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);
  ShowNames();
}

QWidget* IoTestDialog::BuildPage(const io::IoTestPage& page) {
  // Created without a parent: addTab takes ownership of it, as setWidget further down does of the
  // content.
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  int slot = 0;
  const bool twoByTwo = page.groups.size() > 2;
  const int rows = twoByTwo ? kRowsPerColumnTwoRows : kRowsPerColumnOneRow;
  for (const io::IoGroup& group : page.groups) {
    auto* box = new QGroupBox(LayoutText(group.title), content);
    auto* boxLayout = new QHBoxLayout(box);
    const struct {
      const std::vector<int>* numbers;
      bool output;
      QString heading;
    } sides[] = {{&group.inputs, false, tr("輸入口")}, {&group.outputs, true, LayoutText(page.outputHeading)}};
    for (const auto& side : sides) {
      if (side.numbers->empty()) continue;
      auto* sideBox = new QGroupBox(side.heading, box);
      auto* sideGrid = new QGridLayout(sideBox);
      sideGrid->setHorizontalSpacing(4);
      sideGrid->setVerticalSpacing(2);
      const int count = static_cast<int>(side.numbers->size());
      for (int i = 0; i < count; ++i) {
        AddIo(sideBox, sideGrid, i, rows, (*side.numbers)[static_cast<std::size_t>(i)], side.output,
              side.output && page.outputsSwitchable);
      }
      boxLayout->addWidget(sideBox, 0, Qt::AlignTop);
    }
    // Four groups take slots 0 to 3: slot 2 goes to row 2 / 2 = 1, column 2 % 2 = 0, below the
    // first.
    if (twoByTwo) grid->addWidget(box, slot / 2, slot % 2, Qt::AlignTop | Qt::AlignLeft);
    else grid->addWidget(box, slot, 0, Qt::AlignTop | Qt::AlignLeft);
    ++slot;
  }
  // The row after the last and column 2 hold no group, so they take up the spare room and the
  // groups stay at the top left.
  grid->setRowStretch(grid->rowCount(), 1);
  grid->setColumnStretch(2, 1);
  scroll->setWidget(content);
  return scroll;
}

void IoTestDialog::AddIo(QWidget* parent, QGridLayout* grid, int index, int rows, int n, bool output, bool clickable) {
  const QString what = output ? tr("輸出%1").arg(n) : tr("輸入%1").arg(n);
  auto* lamp = new IoLamp(what, clickable, parent);
  auto* name = new QLineEdit(parent);
  name->setAccessibleName(what + tr(" 名稱"));
  name->setValidator(new widgets::GbkLengthValidator(static_cast<std::size_t>(io::kNameBytes), name));
  // Wide enough for a name of eight GBK bytes, whatever the window language.
  name->setFixedWidth(name->fontMetrics().horizontalAdvance(QStringLiteral("輸入口名稱")) + 12);
  // Each column of lamps takes two grid columns, lamp and then name: with 6 rows, index 7 lands in
  // row 1 with its lamp in column 2 and its name in column 3.
  const int column = (index / rows) * 2;
  grid->addWidget(lamp, index % rows, column);
  grid->addWidget(name, index % rows, column + 1);
  if (output) {
    // The number is the key, so an output has to appear just once over all pages: a second entry
    // would replace the first, whose lamp and field would then no longer be updated.
    outputs_[n] = {lamp, name};
    if (clickable) {
      connect(lamp, &IoLamp::clicked, this, [this, n] {
        if (session_.linked()) io::ToggleOutput(session_.link(), n);
      });
    }
  } else {
    inputs_[n] = {lamp, name};
  }
}

IoLamp* IoTestDialog::inputLamp(int n) const {
  auto it = inputs_.find(n);
  return it == inputs_.end() ? nullptr : it->second.lamp;
}
IoLamp* IoTestDialog::outputLamp(int n) const {
  auto it = outputs_.find(n);
  return it == outputs_.end() ? nullptr : it->second.lamp;
}
QLineEdit* IoTestDialog::inputName(int n) const {
  auto it = inputs_.find(n);
  return it == inputs_.end() ? nullptr : it->second.name;
}
QLineEdit* IoTestDialog::outputName(int n) const {
  auto it = outputs_.find(n);
  return it == outputs_.end() ? nullptr : it->second.name;
}

void IoTestDialog::ShowNames() {
  const io::IoNameTable& names = session_.state().ioNames;
  for (auto& [n, io] : inputs_) io.name->setText(QString::fromStdString(names.InputNameUtf8(n)));
  for (auto& [n, io] : outputs_) io.name->setText(QString::fromStdString(names.OutputNameUtf8(n)));
  SetEditMode(false);
}

void IoTestDialog::SetEditMode(bool on) {
  for (auto* side : {&inputs_, &outputs_}) {
    // Read-only fields, unlike disabled ones, still let a name be selected and copied.
    for (auto& [n, io] : *side) io.name->setReadOnly(!on);
  }
  edit_->setVisible(!on);
  upload_->setVisible(!on);
  download_->setVisible(!on);
  save_->setVisible(on);
  cancel_->setVisible(on);
  editMode_ = on;
}

void IoTestDialog::RefreshTick() {
  // Without a link the lamps keep the state they last showed.
  if (!session_.linked()) return;
  session_.PageTimerTick(ScreenPage::IoTest);
  const io::IoTestRefresh& lamps = duty_.refresh();
  for (auto& [n, io] : inputs_) io.lamp->SetLamp(lamps.input(n));
  for (auto& [n, io] : outputs_) io.lamp->SetLamp(lamps.output(n));
}

void IoTestDialog::Inform(const std::string& caption, const std::string& message) {
  if (message.empty()) return;
  dialogs_.Inform(this, QString::fromStdString(caption), QString::fromStdString(message));
}

bool IoTestDialog::SaveNames() {
  const io::IoNameTable& names = session_.state().ioNames;
  // Edits go into a copy, so a failed save leaves the session's table as it was; names without a
  // field on the pages pass through with their bytes unchanged.
  io::IoNameTable copy = names;
  // A default name is shown in the window's language; left as shown, the
  // slot keeps the default it holds.
  for (auto& [n, io] : inputs_) {
    const std::string text = io.name->text().toStdString();
    // Without this test a default shown as "Input 100" would be stored as a given name and, at 9
    // bytes, be cut to "Input 10".
    if (names.InputNameIsDefault(n) && text == names.InputNameUtf8(n)) continue;
    // The limit counts GBK bytes, so the text is converted before it is cut. SetInputName also
    // zeroes the rest of the slot.
    copy.SetInputName(n, text::CutGbk(text::Utf8ToGbk(text), io::kNameBytes));
  }
  for (auto& [n, io] : outputs_) {
    const std::string text = io.name->text().toStdString();
    if (names.OutputNameIsDefault(n) && text == names.OutputNameUtf8(n)) continue;
    copy.SetOutputName(n, text::CutGbk(text::Utf8ToGbk(text), io::kNameBytes));
  }
  const io::NamesResult result =
      io::SaveIoNames(session_.state().ioNames, copy.inputArea(), copy.outputArea(), session_.axisCount());
  Inform(result.caption, result.message);
  return result.outcome == io::NamesResult::kDone;
}

bool IoTestDialog::Confirm(std::string_view question) {
  return dialogs_.AskOkCancel(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), Utf8(question)) == widgets::Answer::Ok;
}

void IoTestDialog::Upload() {
  const io::NamesResult result = io::UploadIoNames(session_.link(), session_.state().ioNames,
                                                   [this](std::string_view q) { return Confirm(q); });
  Inform(result.caption, result.message);
  // A finished upload has replaced the table's names, so the fields are filled again from it.
  if (result.outcome == io::NamesResult::kDone) ShowNames();
}

void IoTestDialog::Download() {
  // It is the table that is sent, not the fields; the button is hidden in edit mode, so no unsaved
  // typing is passed over.
  const io::NamesResult result = io::DownloadIoNames(session_.link(), session_.state().ioNames, session_.axisCount(),
                                                     [this](std::string_view q) { return Confirm(q); });
  Inform(result.caption, result.message);
}

void IoTestDialog::Exit() {
  if (editMode_) {
    switch (dialogs_.AskYesNoCancel(this, QString::fromUtf8(text::Tr("Captions", text::kCaptionPrompt)), tr(kAskSaveNames))) {
      case widgets::Answer::Yes:
        // A good save runs ShowNames, which clears editMode_, and that flag is how the next line
        // tells success from failure.
        if (SaveNames()) ShowNames();
        if (editMode_) return;  // the names could not be saved: stay
        break;
      case widgets::Answer::No:
        break;
      // Cancel, like any answer other than yes or no, keeps the page open with the edits as typed.
      default:
        return;
    }
  }
  // Leaving is requested as a command to the session; the page does not close itself here.
  session_.commands().PostCommand(contract::kCmdBack);
}

}  // namespace tolmek::app
