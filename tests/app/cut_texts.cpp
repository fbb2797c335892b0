/*
 * Finds widgets whose text does not fit. CutTexts walks the widgets inside a window and asks
 * CutText about the shown ones; that compares the room a widget has with the room its text needs
 * and answers with a note, or an empty string when it fits. The language switches act on the one
 * application object, so a switch lasts beyond the test that made it until it is undone.
 */
#include "tests/app/cut_texts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include "app/application_setup.h"
#include "app/language.h"

namespace tolmek::testing {

namespace {

QString Note(QWidget& w, const QString& text, int needs, int has, const char* what = "needs") {
  return QStringLiteral("%1 \"%2\" (%3 %4 px, has %5)")
      .arg(QString::fromLatin1(w.metaObject()->className()), text, QString::fromLatin1(what))
      .arg(needs)
      .arg(has);
}

}  // namespace

bool SwitchToEnglish() {
  if (!app::InstallLanguage(*QCoreApplication::instance(), app::Language::English)) return false;
  app::UseFontFor(app::Language::English);
  return true;
}

bool SwitchBackToTraditionalChinese() {
  return app::InstallLanguage(*QCoreApplication::instance(), app::Language::TraditionalChinese);
}

QString CutText(QWidget& w) {
  if (auto* label = qobject_cast<QLabel*>(&w)) {
    if (label->text().isEmpty()) return {};
    if (label->wordWrap()) {
      // The height the wrapped lines take at the label's present width: 40 px of lines in a label
      // 20 px high are noted as cut.
      const int lines = label->heightForWidth(label->width());
      if (label->height() < lines) return Note(w, label->text(), lines, label->height(), "wraps to");
    } else if (label->width() < label->sizeHint().width()) {
      return Note(w, label->text(), label->sizeHint().width(), label->width());
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
    if (!button->text().isEmpty() && button->width() < button->sizeHint().width())
      return Note(w, button->text(), button->sizeHint().width(), button->width());
  } else if (auto* list = qobject_cast<QComboBox*>(&w)) {
    // A list is as wide as its widest item needs.
    if (list->width() < list->sizeHint().width())
      return Note(w, list->currentText(), list->sizeHint().width(), list->width());
  } else if (auto* field = qobject_cast<QLineEdit*>(&w)) {
    // The room a line edit leaves its text: its width less frame, margins
    // and its own 2 px on each side.
    const QMargins margins = field->textMargins();
    // A contents width of 100 with margins of 3 and 3 leaves 100 - 6 - 4 = 90 px.
    const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
    const int needs = field->fontMetrics().horizontalAdvance(field->text());
    if (needs > room) return Note(w, field->text(), needs, room);
  }
  return {};
}

QStringList CutTexts(QWidget& top, CutCheck check) {
  QStringList cut;
  for (QWidget* w : top.findChildren<QWidget*>()) {
    // A widget inside a hidden parent is not visible either, so pages behind the current one are
    // passed over.
    if (!w->isVisible()) continue;
    if (check == CutCheck::kLabels && qobject_cast<QLabel*>(w) == nullptr) continue;
    if (const QString why = CutText(*w); !why.isEmpty()) cut << why;
  }
  return cut;
}

bool SaveShot(QWidget& w, const QString& name) {
  const QString folder = qEnvironmentVariable("TOLMEK_PAGE_SHOTS");
  // Without a folder nothing is grabbed and the answer is true.
  return folder.isEmpty() || w.grab().save(QDir(folder).filePath(name));
}

}  // namespace tolmek::testing
