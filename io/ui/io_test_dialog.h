#pragma once
// IoTestDialog: the IO test screens (22, 24, 28, 31, 38, 63). Four tabs of
// lamps by machine mechanism, refreshed every 200 ms while the screen is
// shown; a click on an output lamp switches that output; the names beside
// the lamps are edited, saved, uploaded from and downloaded to the
// controller through the IO name table.
#include <QTimer>
#include <QWidget>
#include <map>

#include "widgets/page.h"
#include "io/io_test.h"

class QLineEdit;
class QPushButton;
class QGridLayout;
class QTabWidget;

namespace tolmek::session {
class ControllerSession;
class IoTestDuty;
}
namespace tolmek::widgets {
class UserDialogs;
}

namespace tolmek::app {

// One lamp: a filled circle of radius 10, green when the bit is 1 and red
// when it is 0; a red square before its first refresh.
class IoLamp final : public QWidget {
  Q_OBJECT
 public:
  IoLamp(const QString& name, bool clickable, QWidget* parent = nullptr);
  void SetLamp(io::Lamp lamp);
  io::Lamp lamp() const { return lamp_; }
  bool clickable() const { return clickable_; }
  QSize sizeHint() const override { return {24, 24}; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  io::Lamp lamp_ = io::Lamp::Unread;
  bool clickable_;
};

class IoTestDialog final : public Page {
  Q_OBJECT
 public:
  IoTestDialog(session::ControllerSession& session, session::IoTestDuty& duty, widgets::UserDialogs& dialogs,
               QWidget* parent);

  // The 200 ms refresh; the screen switch starts it on entry and stops it
  // on every switch.
  QTimer& timer() { return timer_; }
  // Every entry into the screen (and the start-up load of the names): the
  // names from the table, view mode.
  void ShowNames();
  bool editMode() const { return editMode_; }
  // One refresh tick: the session's read of the lamps, then the lamps of
  // all four pages painted.
  void RefreshTick();

  QTabWidget* tabs() const { return tabs_; }
  IoLamp* inputLamp(int n) const;
  IoLamp* outputLamp(int n) const;
  QLineEdit* inputName(int n) const;
  QLineEdit* outputName(int n) const;
  QPushButton* editButton() const { return edit_; }
  QPushButton* uploadButton() const { return upload_; }
  QPushButton* downloadButton() const { return download_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* exitButton() const { return exit_; }

 private:
  struct IoControls {
    IoLamp* lamp = nullptr;
    QLineEdit* name = nullptr;
  };
  QWidget* BuildPage(const io::IoTestPage& page);
  void AddIo(QWidget* parent, QGridLayout* grid, int index, int rows, int n, bool output, bool clickable);
  // Edit mode: the names editable, save and cancel in place of upload and
  // download; view mode the other way round.
  void SetEditMode(bool on);
  // Save: false when the names file could not be written (edit mode stays).
  bool SaveNames();
  void Upload();
  void Download();
  void Exit();
  void Inform(const std::string& caption, const std::string& message);
  // An OK/cancel question of the names transfer; true on OK.
  bool Confirm(std::string_view question);

  session::ControllerSession& session_;
  session::IoTestDuty& duty_;
  widgets::UserDialogs& dialogs_;
  QTimer timer_;
  bool editMode_ = false;
  QTabWidget* tabs_;
  std::map<int, IoControls> inputs_;
  std::map<int, IoControls> outputs_;
  QPushButton* edit_;
  QPushButton* upload_;
  QPushButton* download_;
  QPushButton* save_;
  QPushButton* cancel_;
  QPushButton* exit_;
};

}  // namespace tolmek::app
