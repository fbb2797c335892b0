/*
 * Offers the names of an IoNameTable in a drop-down list and, if wanted, a number box beside it
 * that follows the list and can also drive it. Two plain functions turn list positions into input
 * or output numbers and back, and the list's current index is the only record of the selection. A
 * selector has no items until Refill is called, and Refill must be called again after the names
 * change.
 */
#include "io/ui/io_selector.h"

#include <QHBoxLayout>

#include "io/io_name_table.h"
#include "text/number.h"
#include "widgets/typing_limit.h"

namespace tolmek::io {
namespace {

// Input and output number of slot s.
int InputOfSlot(int s) { return s < 24 ? s : s + 8; }
int OutputOfSlot(int s) { return s < 8 ? s : s + 24; }

}  // namespace

int IoNumberOfItem(IoSelectorKind kind, int item) {
  if (item < 0) return -1;
  switch (kind) {
    case IoSelectorKind::Input:
      if (item == 0) return -1;
      // Item 0 is "-1", so the names start at item 1: item 24 is input 23 and item 25 is 25 + 7 =
      // 32.
      return item <= 24 ? item - 1 : item + 7;
    case IoSelectorKind::Output:
      if (item == 0) return -1;
      return item <= 8 ? item - 1 : item + 23;
    case IoSelectorKind::PlainInput:
      return item < 24 ? item : item + 8;
  }
  return -1;
}

int IoItemOfTyped(IoSelectorKind kind, int v) {
  switch (kind) {
    case IoSelectorKind::Input:
      // A number below -1 counts as -1, which the next line turns into item 0, the "-1" entry.
      if (v < -1) v = -1;
      if (v <= 23) return v + 1;
      if (v < 32 || v >= 96) return 0;
      return v - 7;
    case IoSelectorKind::Output:
      if (v < -1) v = -1;
      if (v <= 7) return v + 1;
      if (v < 32 || v >= 96) return 0;
      return v - 23;
    case IoSelectorKind::PlainInput:
      if (v < 0) return 0;
      if (v <= 23) return v;
      if (v < 32 || v >= 96) return 0;
      return v - 8;
  }
  return 0;
}

IoSelector::IoSelector(IoSelectorKind kind, bool withNumberBox, QWidget* parent) : QWidget(parent), kind_(kind) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  list_ = new QComboBox(this);
  list_->setMaxVisibleItems(16);
  list_->setMinimumContentsLength(8);
  row->addWidget(list_, 1);
  if (withNumberBox) {
    box_ = new QLineEdit(this);
    // The operator types at most two characters; a loaded number of three
    // digits (outputs and inputs from 100) is still shown whole.
    widgets::LimitTyping(box_, 2);
    box_->setFixedWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    row->addWidget(box_);
    // textEdited comes only from the operator's typing, so the setText in WriteBox does not come
    // back here as a typed number.
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) { TypeNumber(text); });
  }
  connect(list_, &QComboBox::activated, this, [this](int item) { ChooseItem(item); });
}

void IoSelector::SetCaption(const QString& caption) {
  list_->setAccessibleName(caption);
  if (box_ != nullptr) box_->setAccessibleName(caption + tr(" 編號"));
}

void IoSelector::Refill(const io::IoNameTable& names) {
  // Taken before clear, which drops the current index; the position is enough to find the item
  // again because the slot order is fixed.
  const int selected = list_->currentIndex();
  list_->clear();
  const bool input = kind_ != IoSelectorKind::Output;
  if (kind_ != IoSelectorKind::PlainInput) list_->addItem(QStringLiteral("-1"));
  const int slotCount = input ? io::kInputSlots : io::kOutputSlots;
  for (int s = 0; s < slotCount; ++s) {
    const std::string& name = input ? names.InputNameUtf8(InputOfSlot(s)) : names.OutputNameUtf8(OutputOfSlot(s));
    list_->addItem(QString::fromStdString(name));
  }
  list_->setCurrentIndex(selected < list_->count() ? selected : -1);
  // The list is never narrower than its widest name: an English default
  // ("Output 10") or a long name that was set is shown whole.
  list_->setMinimumWidth(list_->sizeHint().width());
  WriteBox();
}

void IoSelector::SetItem(int item) {
  list_->setCurrentIndex(item >= 0 && item < list_->count() ? item : -1);
  WriteBox();
}

void IoSelector::ChooseItem(int item) {
  list_->setCurrentIndex(item);
  WriteBox();
}

void IoSelector::TypeNumber(const QString& text) {
  if (box_ != nullptr && box_->text() != text) box_->setText(text);
  const int typed = text::TruncateToInt(text::ReadLeadingNumber(text.toStdString()));
  const int item = IoItemOfTyped(kind_, typed);
  // The box is left as typed: on the way to 40, the 4 already selects item 5 of an Input list and
  // must not be rewritten.
  list_->setCurrentIndex(item < list_->count() ? item : -1);
}

void IoSelector::WriteBox() {
  if (box_ == nullptr) return;
  const int item = list_->currentIndex();
  // The "-1" entry writes -1, while no selection leaves the box empty; number() gives -1 for both.
  box_->setText(item < 0 ? QString() : QString::number(IoNumberOfItem(kind_, item)));
}

}  // namespace tolmek::io
