/*
 * Lays radio buttons side by side in one grid row and gives each its 0-based position as group id,
 * so that the group's checked id is the index read and set from outside.
 */
#include "editor/pages/radio_group.h"

#include <QGridLayout>
#include <QLabel>

namespace tolmek::editor {

RadioGroup::RadioGroup(QWidget* parent, QGridLayout* grid, int row, int column, const QStringList& texts,
                       const std::vector<const char*>& ids, const QString& caption)
    : QObject(parent) {
  for (int i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(texts[i], parent);
    button->setObjectName(QString::fromLatin1(ids.at(static_cast<std::size_t>(i))));
    if (!caption.isEmpty()) button->setAccessibleDescription(caption);
    // The explicit id matters: Qt numbers buttons itself from -2 downwards, which would not be an
    // index.
    group_.addButton(button, i);
    grid->addWidget(button, row, column + i);
    buttons_.push_back(button);
  }
  // idClicked does not follow setChecked, so SetIndex emits no clicked.
  connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

void RadioGroup::SetIndex(int i) {
  if (i >= 0 && i < static_cast<int>(buttons_.size())) {
    buttons_[static_cast<std::size_t>(i)]->setChecked(true);
    return;
  }
  // An exclusive group does not let its last button be cleared directly.
  group_.setExclusive(false);
  for (QRadioButton* button : buttons_) button->setChecked(false);
  group_.setExclusive(true);
}

}  // namespace tolmek::editor
