#pragma once
// A page of the editor or the file manager on its own, with a controller
// session linked to an in-process virtual controller whose machine program
// is off (a register and flash store that records every call), and with
// scripted message boxes.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "session/controller_session.h"
#include "session/shared_state.h"
#include "link/contract.h"
#include "program/program_block.h"
#include "program/program_storage.h"
#include "sim/in_process_library.h"
#include "sim/virtual_controller.h"
#include "tests/support/controller_calls.h"
#include "widgets/user_dialogs.h"

namespace tolmek::testing {

struct PageRig {
  PageRig() {
    controller.SetRegister(contract::kRegScreenCode, contract::kScreenRun);
    session.link().OpenEthernet("127.0.0.1");
    session.Tick();
  }
  // The controller shows the screen; one tick follows it.
  void TickOn(int screen) {
    controller.SetRegister(contract::kRegScreenCode, static_cast<std::uint16_t>(screen));
    session.Tick();
  }
  app::SharedState& state() { return session.state(); }

  // Stores a file of the given steps (header alone when there are none).
  void StoreFile(int id, const std::string& gbkName, const std::vector<program::InstructionRecord>& steps) {
    auto block = std::make_unique<program::ProgramBlock>();
    block->InitHeader(6, gbkName);
    block->setTotalLines(static_cast<int>(steps.size()));
    for (std::size_t r = 0; r < steps.size(); ++r) block->SetStep(static_cast<int>(r), steps[r]);
    controller.flashForSetup().Write(static_cast<std::uint32_t>(id),
                                     program::StoredFloats(static_cast<int>(steps.size())), block->floats.data());
  }
  // The file as flash holds it now (an empty block when there is none).
  std::unique_ptr<program::ProgramBlock> Stored(int id) {
    auto block = std::make_unique<program::ProgramBlock>();
    if (const std::vector<float>* floats = controller.flashForSetup().Block(static_cast<std::uint32_t>(id))) {
      std::copy(floats->begin(), floats->begin() + std::min<std::size_t>(floats->size(), program::kBlockFloats),
                block->floats.begin());
    }
    return block;
  }
  std::size_t StoredFloats(int id) {
    const std::vector<float>* floats = controller.flashForSetup().Block(static_cast<std::uint32_t>(id));
    return floats ? floats->size() : 0;
  }
  int Posted(int code) const { return PostedCount(controller, code); }
  int Calls(sim::CallKind kind, std::uint32_t start) const { return CallCount(controller, kind, start); }
  void FailFlashWrites(bool once = false) {
    sim::Fault fault;
    fault.kind = sim::CallKind::FlashWrite;
    fault.status = link::ERR_TIMEOUT;
    fault.once = once;
    controller.AddFault(fault);
  }

  sim::VirtualController controller{sim::ControllerOptions{6, false, 0}};
  sim::InProcessLibrary library{controller};
  session::ControllerSession session{library};
  widgets::ScriptedDialogs dialogs;
};

// Runs inside() once the modal dialog that open() starts is up; inside()
// closes it. A dialog still open after 5 s is rejected and the test fails.
inline void WithModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inside) {
  bool ran = false;
  bool rescued = false;
  std::function<void()> poll;
  poll = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      QTimer::singleShot(5, poll);
      return;
    }
    ran = true;
    inside(*dialog);
  };
  QTimer::singleShot(0, poll);
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    rescued = true;
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->reject();
      QCoreApplication::processEvents();
    }
  });
  rescue.start(5000);
  open();
  rescue.stop();
  QVERIFY2(ran, "no dialog opened");
  QVERIFY2(!rescued, "the dialog stayed open");
}

// Types text as key presses (any characters, also beyond Latin-1), so that
// the box's length rules and validator see it as the operator's typing.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

// Types a name into the dialog's first edit box and presses its button.
inline void TypeAndPress(QDialog& dialog, const QString& name, const char* buttonText) {
  QLineEdit* edit = nullptr;
  for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
    if (!box->isReadOnly()) {
      edit = box;
      break;
    }
  }
  if (edit != nullptr) {
    edit->clear();
    TypeText(edit, name);
  }
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(buttonText)) {
      button->click();
      return;
    }
  }
  dialog.reject();
}

}  // namespace tolmek::testing
