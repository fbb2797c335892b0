#pragma once
// The typing limit of a field ("at most n characters"): it holds for what the
// operator types, never for what the program puts into the field. A value the
// program loads is shown whole however long its text is, so that reading the
// field back gives the loaded number again. The operator may change such a
// text, shorten it and type it back to its length: no edit makes a field
// longer than the limit or than the text the program put there.
#include <QValidator>

class QLineEdit;

namespace tolmek::widgets {

class TypingLimitValidator final : public QValidator {
  Q_OBJECT
 public:
  // inner: a validator the field's edits must pass as well (the digits-only
  // entries), or none.
  TypingLimitValidator(QLineEdit* field, int maxCharacters, const QValidator* inner);

  int limit() const { return limit_; }
  State validate(QString& input, int& position) const override;

 private:
  QLineEdit* field_;
  int limit_;
  const QValidator* inner_;
  qsizetype loaded_ = 0;  // the length of the text the program put into the field last
};

// Puts the typing limit on a field; a validator the field already has goes on
// checking the operator's edits.
void LimitTyping(QLineEdit* field, int maxCharacters);

// The typing limit of a field, 0 when it has none.
int TypingLimit(const QLineEdit* field);

}  // namespace tolmek::widgets
