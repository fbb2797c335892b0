#include "widgets/typing_limit.h"

#include <QLineEdit>

namespace tolmek::widgets {

TypingLimitValidator::TypingLimitValidator(QLineEdit* field, int maxCharacters, const QValidator* inner)
    : QValidator(field), field_(field), limit_(maxCharacters), inner_(inner), loaded_(field->text().size()) {
  // A text the program sets leaves the field unmodified: its length is the
  // room the operator's edits have from then on, when it exceeds the limit.
  connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!field_->isModified()) loaded_ = text.size();
  });
}

QValidator::State TypingLimitValidator::validate(QString& input, int& position) const {
  // A text the program set leaves the field unmodified: it is kept whole.
  // Only the operator's edits (undo history since that text) are measured.
  if (!field_->isModified()) return Acceptable;
  if (input.size() > limit_ && input.size() > loaded_) return Invalid;
  return inner_ != nullptr ? inner_->validate(input, position) : Acceptable;
}

void LimitTyping(QLineEdit* field, int maxCharacters) {
  field->setValidator(new TypingLimitValidator(field, maxCharacters, field->validator()));
}

int TypingLimit(const QLineEdit* field) {
  const auto* limit = qobject_cast<const TypingLimitValidator*>(field->validator());
  return limit != nullptr ? limit->limit() : 0;
}

}  // namespace tolmek::widgets
