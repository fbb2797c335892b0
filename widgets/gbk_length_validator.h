#pragma once
// GbkLengthValidator: refuses an edit whose text would pass a number of GBK
// bytes (the controller stores names as 8 GBK bytes).
#include <QValidator>
#include <cstddef>

namespace tolmek::widgets {

class GbkLengthValidator final : public QValidator {
 public:
  GbkLengthValidator(std::size_t maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
  State validate(QString& input, int& position) const override;

 private:
  std::size_t maxBytes_;
};

}  // namespace tolmek::widgets
