/*
 * Drives the real main window in tests against a simulated controller. Building a Rig stores
 * default parameters in the controller and then creates the window; Link connects the two, and
 * TickOn sets the screen code and polls once. The counting methods look through the controller's
 * recorded calls. WhileOpen runs checks inside a prompt whose opening call blocks.
 */
#include "app_rig.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "app/connect_bar.h"
#include "params/parameter_block.h"
#include "tests/support/controller_calls.h"

namespace tolmek::testing {

void UseTestSerialDirectory(const TempDir& dir) {
  QVERIFY(dir.valid());
  // The variables have to be set before the code that reads them runs, so call this before
  // building a window.
  qputenv("TOLMEK_COM_PATTERN", dir.File("com%d").c_str());
  QDir().mkpath(QString::fromStdString(dir.File("config")));
  qputenv("XDG_CONFIG_HOME", dir.File("config").c_str());
  qputenv("XDG_DATA_HOME", dir.File("data").c_str());
}

// An empty file stands in for the device; port 3 becomes com3, which fits the pattern set above.
void AddSerialDevice(const TempDir& dir, int port) {
  QFile file(QString::fromStdString(dir.File("com" + std::to_string(port))));
  QVERIFY(file.open(QIODevice::WriteOnly));
}

Rig::Rig(int axes, bool machineProgram, bool pollTimer)
    : controller(sim::ControllerOptions{axes, machineProgram, 0}) {
  const params::ParameterBlock block = params::MakeDefaultParameterBlock(axes, 0, 0, 0);
  controller.flashForSetup().Write(contract::kBlockParameters, params::kBlockFloats, block.data());
  app::MainWindowOptions options;
  options.pollTimer = pollTimer;
  options.productionRecordPath = recordDir / "production.sqlite";
  window = std::make_unique<app::MainWindow>(library, dialogs, options);
}

bool Rig::Link() {
  window->connectBar()->addressSelector()->setEditText(QStringLiteral("127.0.0.1"));
  window->connection().EthernetLink();
  return window->controllerLink().linked();
}

void Rig::TickOn(int code) {
  controller.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(code));
  window->PollTick();
}

int Rig::Posted(int code) const { return PostedCount(controller, code); }

int Rig::WritesTo(std::uint32_t reg) const { return ReadsOf(sim::CallKind::SetRegisters, reg); }

// Counts calls of the given kind, writes included: WritesTo passes SetRegisters.
int Rig::ReadsOf(sim::CallKind kind, std::uint32_t start) const { return CallCount(controller, kind, start); }

int Rig::QueriesOf(const std::string& command) const {
  int n = 0;
  for (const sim::CallEntry& call : controller.Calls()) {
    if (call.kind == sim::CallKind::Execute && call.command == command) ++n;
  }
  return n;
}

void WhileOpen(const std::function<void()>& open, const std::function<void()>& inside) {
  bool ran = false;
  bool rescued = false;
  // Queued before open is called, so it fires once the prompt's own event loop runs.
  QTimer::singleShot(0, [&] {
    ran = true;
    inside();
  });
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    rescued = true;
    // Prompts can be nested, so they are closed from the top down, with events processed in
    // between to let each one finish. A modal widget that is not a dialog ends the loop, which
    // would otherwise spin on it.
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
      else break;
      QCoreApplication::processEvents();
    }
  });
  rescue.start(5000);
  open();
  rescue.stop();
  QVERIFY2(ran, "the prompt did not run its event loop");
  QVERIFY2(!rescued, "the prompt stayed open");
}

}  // namespace tolmek::testing
