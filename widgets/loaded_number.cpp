#include "widgets/loaded_number.h"

#include <QLineEdit>

namespace tolmek::widgets {
namespace {

// Lives beside the field as its child, so that it goes with the field.
class LoadedNumber final : public QObject {
 public:
  explicit LoadedNumber(QLineEdit* field) : QObject(field) {
    // A text the program sets leaves the field unmodified; one other than
    // the loaded text is a new value. The operator's edits keep the loaded
    // float: undone, or typed back, the field shows the loaded text again.
    connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (!field->isModified() && text != shown) held = false;
    });
  }

  QString shown;
  float value = 0.0f;
  bool held = false;
};

LoadedNumber* Find(const QLineEdit* field) {
  for (QObject* child : field->children())
    if (auto* loaded = dynamic_cast<LoadedNumber*>(child)) return loaded;
  return nullptr;
}

}  // namespace

void ShowLoadedNumber(QLineEdit* field, const QString& text, float value) {
  LoadedNumber* loaded = Find(field);
  if (loaded == nullptr) loaded = new LoadedNumber(field);
  loaded->held = false;
  field->setText(text);
  loaded->shown = field->text();
  loaded->value = value;
  loaded->held = true;
}

std::optional<float> UnchangedNumber(const QLineEdit* field) {
  const LoadedNumber* loaded = Find(field);
  if (loaded == nullptr || !loaded->held || field->text() != loaded->shown) return std::nullopt;
  return loaded->value;
}

void ForgetLoadedNumbers(QWidget* root) {
  for (QLineEdit* field : root->findChildren<QLineEdit*>())
    if (LoadedNumber* loaded = Find(field)) loaded->held = false;
}

}  // namespace tolmek::widgets
