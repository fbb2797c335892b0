#pragma once
// IoSelector: a drop-down list of IO names kept in step with a two-character
// number box. The list holds the names of the IO name table in slot order
// (inputs 0..23 then 32..111, outputs 0..7 then 32..111), with "-1" in front
// for the kinds that allow "no input" or "no output".
//
// - A choice in the list rewrites the box with the chosen number at once.
// - Typing in the box selects the list item of the typed number at once
//   (a text that is not a number counts as 0); numbers that name no slot,
//   and the slots 96 to 111, which the box cannot reach, select item 0.
// - Loads and refills set the box from the list.
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace tolmek::io {

class IoNameTable;

enum class IoSelectorKind {
  Input,       // "-1", then the 104 input names
  Output,      // "-1", then the 88 output names
  PlainInput,  // the 104 input names
};

// The mappings of the three kinds, as plain functions.
// The number of list item p; -1 for no item (p < 0).
int IoNumberOfItem(IoSelectorKind kind, int item);
// The item a typed number selects.
int IoItemOfTyped(IoSelectorKind kind, int typed);

class IoSelector final : public QWidget {
  Q_OBJECT
 public:
  // withNumberBox: false for a plain list (the jump page's input list).
  IoSelector(IoSelectorKind kind, bool withNumberBox, QWidget* parent = nullptr);

  IoSelectorKind kind() const { return kind_; }
  QComboBox* list() const { return list_; }
  QLineEdit* numberBox() const { return box_; }

  // Empties the list and fills it from the names; reselects the item that
  // was selected and sets the box from it.
  void Refill(const io::IoNameTable& names);

  // Selects item p (a p outside the list leaves nothing selected) and sets
  // the box from it.
  void SetItem(int item);
  int item() const { return list_->currentIndex(); }
  // The number of the selected item; -1 when nothing is selected.
  int number() const { return IoNumberOfItem(kind_, list_->currentIndex()); }

  // The operator's actions, for the number box and the list.
  void TypeNumber(const QString& text);
  void ChooseItem(int item);

  // Accessible names of the list and the box ("輸入1:" gives "輸入1: 編號").
  void SetCaption(const QString& caption);

 private:
  void WriteBox();

  IoSelectorKind kind_;
  QComboBox* list_;
  QLineEdit* box_ = nullptr;
};

}  // namespace tolmek::io
