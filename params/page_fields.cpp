/*
 * Moves parameter values between the float block and what a page's controls show, driven by a
 * table of field descriptions. Loading turns each block float into text or a list position, and
 * may correct the float in the block on the way. Storing checks the shown value, then writes a
 * float or returns a message for the operator. The form walks its table the same way in both
 * directions, so a field absent for the axis count or layout version is skipped by both. Each
 * value keeps its loaded float, so a list left at its position gives back the exact float.
 */
#include "params/page_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/format.h"
#include "text/number.h"

namespace tolmek::params {

// The axis matters only for per-axis fields: with 5 axes, axis 5 (B) is absent there, while a
// single field depends on the version alone.
bool FieldPresent(const FieldInfo& field, int axisCount, int layoutVersion, int axis) {
  if (field.perAxis && (axis < 0 || axis >= axisCount)) return false;
  return layoutVersion >= field.fromVersion;
}

// The whole text must be digits after the trimming and an optional sign: " 12 " gives 12, while
// "1.5", "12 mm", a lone "-" and an empty text give nothing. Without allowSign a plus is refused
// as well as a minus.
std::optional<std::int64_t> ReadWholeNumber(std::string_view text, bool allowSign) {
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) {
    if (!allowSign) return std::nullopt;
    negative = text[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  std::int64_t value = 0;
  // Beyond this every range is exceeded; more digits keep the value there.
  constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Below the cap, value * 10 + 9 still fits in 64 bits, and the capped value can be negated
    // safely.
    value = value >= kSaturated ? kSaturated : value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string NotAWholeNumberMessage(std::string_view subject) {
  std::string out(subject);
  out += text::Tr("tolmek::params", "：請輸入一個整數。");
  return out;
}

// The message begins with a full-width colon, so the label's own trailing colons are dropped first
// to avoid showing two.
std::string BeyondFloatRangeMessage(std::string_view subject) {
  while (!subject.empty() && subject.back() == ':') subject.remove_suffix(1);
  std::string out(subject);
  out += text::Tr("tolmek::params", "：數值超出範圍。");
  return out;
}

std::string OutOfRangeMessage(std::string_view subject, std::int64_t minimum, std::int64_t maximum) {
  std::string out(subject);
  // The casts match %lld on platforms where int64_t is long rather than long long.
  text::AppendFormat(out, text::Tr("tolmek::params", "：請輸入一個介於 %lld 和 %lld 之間的整數。"), static_cast<long long>(minimum),
                     static_cast<long long>(maximum));
  return out;
}

namespace {

int ChoiceCount(const FieldInfo& field) { return static_cast<int>(field.choices.size()); }

// Returns the list position for stored and may overwrite it: a value that fails the rule becomes
// the default, so block and list agree. Callers that must keep their float pass a copy.
int LoadChoice(const FieldInfo& field, float& stored) {
  const int count = ChoiceCount(field);
  switch (field.rule) {
    case ChoiceRule::Truncate: {
      // NaN is no position at all (a damaged block), not position 0.
      const std::int64_t v = text::TruncateToInt64(stored);
      if (!std::isnan(stored) && v >= 0 && v < count) return static_cast<int>(v);
      break;
    }
    case ChoiceRule::Exact:
      for (int p = 0; p < count; ++p) {
        // Float equality lets -0 select position 0, while 1.5 or NaN match nothing and fall
        // through to the default.
        if (stored == static_cast<float>(p)) return p;
      }
      break;
    case ChoiceRule::OneIsFirst:
      if (stored == 1.0f) return 0;
      // A zero of either sign already says "the second item".
      if (stored != 0.0f) stored = 0.0f;
      return 1;
  }
  stored = static_cast<float>(field.defaultChoice);
  return field.defaultChoice;
}

float StoredChoice(const FieldInfo& field, int choice) {
  if (field.rule == ChoiceRule::OneIsFirst) return choice == 1 ? 0.0f : 1.0f;
  return static_cast<float>(choice);
}

// Calls visit(field index, axis row) for every row of every field that the
// axis count and the layout version present.
template <typename Visit>
void ForEachPresentRow(std::span<const FieldInfo> fields, int axisCount, int version, Visit visit) {
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const FieldInfo& info = fields[f];
    // The cap keeps the row inside the fixed six-row arrays of the form, whatever axis count is
    // passed.
    const int rows = info.perAxis ? std::min(axisCount, kAxisRows) : 1;
    for (int a = 0; a < rows; ++a) {
      if (FieldPresent(info, axisCount, version, a)) visit(f, a);
    }
  }
}

}  // namespace

void LoadField(const FieldInfo& field, ParameterBlock& block, int axisCount, int axis, FieldValue& value) {
  // The index shifts with the axis count: item 9 of axis 2 sits at 6 + 9 * 5 + 2 = 53 for five
  // axes and at 62 for six. Load and store must therefore use the block's own count.
  float& stored = block[field.slot.Index(axisCount, axis)];
  switch (field.kind) {
    case FieldKind::Decimal:
      value.text = text::FormatNumber(field.format, stored);
      break;
    case FieldKind::Whole:
      // Every digit: 1e10 pulses show as 10000000000, not clamped.
      value.text = text::WholePartText(stored);
      break;
    case FieldKind::Choice:
      value.choice = LoadChoice(field, stored);
      break;
  }
  // Taken after the switch, so a corrected list value is remembered in its corrected form.
  value.loaded = stored;
  value.unchanged.reset();
}

std::optional<std::string> StoreField(const FieldInfo& field, const FieldValue& value, ParameterBlock& block,
                                      int axisCount, int axis, std::string_view subject) {
  float& stored = block[field.slot.Index(axisCount, axis)];
  switch (field.kind) {
    case FieldKind::Decimal: {
      if (value.unchanged) {
        stored = *value.unchanged;
        return std::nullopt;
      }
      const text::LeadingNumber number = text::ScanLeadingNumber(value.text);
      if (number.kind == text::NumberKind::BeyondFloat) return BeyondFloatRangeMessage(subject);
      // A text without a leading number is no error: the block keeps its float and no message is
      // returned.
      if (number.ok()) stored = number.value;
      return std::nullopt;
    }
    case FieldKind::Whole: {
      // The text is parsed even for an unchanged entry, so one that does not read as a whole
      // number is refused before its float is considered.
      const auto number = ReadWholeNumber(value.text, field.minimum < 0);
      if (!number) return NotAWholeNumberMessage(subject);
      if (value.unchanged) {
        // A loaded float is inside the range when a number of the range can
        // have become it: a typed 99999999 is stored as 1e8 and must not be
        // refused the next time it is saved untouched.
        const double whole = std::trunc(static_cast<double>(*value.unchanged));
        // The limits are rounded to float as the value was: with a maximum of 99999999 both sides
        // become 1e8 and the entry passes.
        if (whole < static_cast<double>(static_cast<float>(field.minimum)) ||
            whole > static_cast<double>(static_cast<float>(field.maximum))) {
          return OutOfRangeMessage(subject, field.minimum, field.maximum);
        }
        stored = *value.unchanged;
        return std::nullopt;
      }
      if (*number < field.minimum || *number > field.maximum) {
        return OutOfRangeMessage(subject, field.minimum, field.maximum);
      }
      stored = static_cast<float>(*number);
      return std::nullopt;
    }
    case FieldKind::Choice: {
      // A position outside the list, such as -1 for no selection, leaves the block untouched
      // without a message.
      if (value.choice < 0 || value.choice >= ChoiceCount(field)) return std::nullopt;
      // Still at the position the loaded float selects: 5.9 stays 5.9, -0
      // stays -0. (The load already corrected a value outside the rule.)
      if (value.loaded) {
        // LoadChoice may rewrite its argument, so it works on a copy here.
        float loaded = *value.loaded;
        if (LoadChoice(field, loaded) == value.choice) {
          stored = *value.loaded;
          return std::nullopt;
        }
      }
      stored = StoredChoice(field, value.choice);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The span only refers to the table, which must outlive the form.
FieldForm::FieldForm(std::span<const FieldInfo> fields) : fields_(fields), values_(fields.size()) {}

int FieldForm::Find(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string FieldForm::Subject(int field, int axis) const {
  const FieldInfo& info = fields_[static_cast<std::size_t>(field)];
  std::string out;
  if (info.perAxis) {
    out += text::Tr("tolmek::params", kAxisRowLabels[static_cast<std::size_t>(axis)].data());
    out += ' ';
  }
  out += text::Tr("tolmek::params", info.label.data());
  return out;
}

void FieldForm::LoadAll(ParameterBlock& block, int axisCount) {
  ForEachPresentRow(fields_, axisCount, block.layoutVersion(), [&](std::size_t f, int a) {
    LoadField(fields_[f], block, axisCount, a, values_[f][static_cast<std::size_t>(a)]);
  });
}

// A refused field adds its message and the walk goes on, so the fields that pass are written even
// when others are refused. Messages are appended in table order, after those already in the list.
void FieldForm::StoreAll(ParameterBlock& block, int axisCount, std::vector<std::string>& messages) const {
  ForEachPresentRow(fields_, axisCount, block.layoutVersion(), [&](std::size_t f, int a) {
    if (auto message = StoreField(fields_[f], values_[f][static_cast<std::size_t>(a)], block, axisCount, a,
                                  Subject(static_cast<int>(f), a))) {
      messages.push_back(std::move(*message));
    }
  });
}

}  // namespace tolmek::params
