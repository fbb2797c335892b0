#include "tests/app/cut_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

namespace tolmek::testing {

QStringList CutTexts(QWidget& top, CutCheck check) {
  QStringList cut;
  auto note = [&cut](QWidget* w, const QString& text, int needs, int has, const char* what = "needs") {
    cut << QStringLiteral("%1 \"%2\" (%3 %4 px, has %5)")
               .arg(QString::fromLatin1(w->metaObject()->className()), text, QString::fromLatin1(what))
               .arg(needs)
               .arg(has);
  };
  for (QWidget* w : top.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) continue;
      if (label->wordWrap()) {
        const int lines = label->heightForWidth(label->width());
        if (label->height() < lines) note(label, label->text(), lines, label->height(), "wraps to");
      } else if (label->width() < label->sizeHint().width()) {
        note(label, label->text(), label->sizeHint().width(), label->width());
      }
    } else if (check == CutCheck::kLabels) {
      continue;
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
        note(button, button->text(), button->sizeHint().width(), button->width());
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      // A list is as wide as its widest item needs.
      if (list->width() < list->sizeHint().width())
        note(list, list->currentText(), list->sizeHint().width(), list->width());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
      // The room a line edit leaves its text: its width less frame, margins
      // and its own 2 px on each side.
      const QMargins margins = field->textMargins();
      const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
      const int needs = field->fontMetrics().horizontalAdvance(field->text());
      if (needs > room) note(field, field->text(), needs, room);
    }
  }
  return cut;
}

bool SaveShot(QWidget& w, const QString& name) {
  const QString folder = qEnvironmentVariable("TOLMEK_PAGE_SHOTS");
  return folder.isEmpty() || w.grab().save(QDir(folder).filePath(name));
}

}  // namespace tolmek::testing
