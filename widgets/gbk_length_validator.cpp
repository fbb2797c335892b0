/*
 * Accepts an edit while its GBK length is at most maxBytes_, otherwise refuses it.
 */
#include "widgets/gbk_length_validator.h"

#include "text/gbk.h"

namespace tolmek::widgets {

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  return text::GbkLength(input.toStdString()) <= maxBytes_ ? Acceptable : Invalid;
}

}  // namespace tolmek::widgets
