#pragma once
// A row of radio buttons that form one group and store the index of the
// chosen one; no index when none is chosen.
#include <QButtonGroup>
#include <QRadioButton>
#include <QStringList>
#include <vector>

class QGridLayout;

namespace tolmek::editor {

class RadioGroup final : public QObject {
  Q_OBJECT
 public:
  // ids: the control numbers of the buttons, in the order of texts.
  RadioGroup(QWidget* parent, QGridLayout* grid, int row, int column, const QStringList& texts,
             const std::vector<const char*>& ids, const QString& caption);

  // Index of the chosen button; -1 when none is chosen.
  int index() const { return group_.checkedId(); }
  // Chooses button i; any other value leaves all of them clear.
  void SetIndex(int i);
  QRadioButton* button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }

 signals:
  void clicked(int index);

 private:
  QButtonGroup group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace tolmek::editor
