#pragma once
// The exchange file viewer (caption "打開文件"): the file's full path, a
// plain list of its steps as the listing shows them, "返回", and a hidden,
// disabled "保存到控制器" that does nothing.
#include <QDialog>

#include "io/io_name_table.h"
#include "program/program_block.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tolmek::program {

class FileViewerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FileViewerDialog(QWidget* parent = nullptr);

  // Fills the path label and the list with the block's g_totallines steps.
  void ShowFile(const QString& path, const ProgramBlock& block, int axisCount, const io::IoNameTable& names);

  QLabel* pathLabel() const { return pathLabel_; }
  QListWidget* list() const { return list_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* saveButton() const { return save_; }
  // The list's horizontal scroll width: the widest line plus 4 pixels.
  int horizontalExtent() const { return extent_; }

  static constexpr int kItemHeight = 24;
  static constexpr int kListFontPixels = 16;

 private:
  QLabel* pathLabel_;
  QListWidget* list_;
  QPushButton* back_;
  QPushButton* save_;
  int extent_ = 0;
};

}  // namespace tolmek::program
