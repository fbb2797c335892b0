/*
 * Turns a program block into a scrollable list of text lines under the path it came from. The
 * constructor builds an empty window whose save button stays hidden and disabled, and ShowFile
 * fills it and can be called again for another file. The list font set at construction matters
 * later, because ShowFile measures with it to find the scroll width.
 */
#include "program/ui/file_viewer_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "program/listing.h"

namespace tolmek::program {

FileViewerDialog::FileViewerDialog(QWidget* parent)
    : QDialog(parent),
      pathLabel_(new QLabel(this)),
      list_(new QListWidget(this)),
      back_(new QPushButton(tr("返回"), this)),
      save_(new QPushButton(tr("保存到控制器"), this)) {
  setWindowTitle(tr("打開文件"));
  QFont font = list_->font();
  font.setPixelSize(kListFontPixels);
  list_->setFont(font);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets the view take one item's size for all of them, which holds because ShowFile gives each
  // item the same size hint.
  list_->setUniformItemSizes(true);
  save_->setVisible(false);
  save_->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(back_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pathLabel_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(900, 600);

  connect(back_, &QPushButton::clicked, this, &QDialog::reject);
}

void FileViewerDialog::ShowFile(const QString& path, const ProgramBlock& block, int axisCount,
                                const io::IoNameTable& names) {
  pathLabel_->setText(path);
  list_->clear();
  const QFontMetrics metrics(list_->font());
  const int steps = StepCountOf(block.totalLines());
  QStringList lines;
  lines.reserve(steps);
  int widest = 0;
  // One buffer serves all steps; AppendStep adds to it, so it has to be emptied before each step.
  std::string line;
  for (int r = 0; r < steps; ++r) {
    line.clear();
    AppendStep(line, block.Step(r), r, axisCount, names);
    QString text = QString::fromStdString(line);
    widest = std::max(widest, metrics.horizontalAdvance(text));
    lines << text;
  }
  // With no steps widest stays 0 and the extent is 4; a widest line of 300 pixels gives 304. The
  // items need this final value, hence a second loop after the measuring one.
  extent_ = widest + 4;
  // The list scrolls as wide as its items; every item gets the extent as
  // its width, so the widest line plus 4 pixels is the scroll width.
  for (const QString& text : lines) {
    // Passing list_ as parent appends the item and hands it to the list, whose clear() deletes it
    // on the next ShowFile.
    auto* item = new QListWidgetItem(text, list_);
    item->setSizeHint(QSize(extent_, kItemHeight));
  }
}

}  // namespace tolmek::program
