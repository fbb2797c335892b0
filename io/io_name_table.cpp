/*
 * Keeps the names of numbered inputs and outputs in two forms: fixed GBK slots, which are the
 * data, and UTF-8 strings derived from them for display. A number is first mapped to its slot; a
 * number without one reads as empty and ignores writes. Every change to the slots is followed by a
 * refresh of the strings concerned, because the UTF-8 getters hand out the stored strings and
 * convert nothing.
 */
#include "io/io_name_table.h"

#include <algorithm>
#include <cstring>

#include "text/gbk.h"
#include "text/translation.h"

namespace tolmek::io {
namespace {

// Returned by reference for numbers without a slot, so it has to outlive the calls.
const std::string kEmpty;

// GBK bytes of "輸入" and "輸出", converted once.
const std::string& InputPrefixGbk() {
  static const std::string prefix = text::Utf8ToGbk("輸入");
  return prefix;
}
const std::string& OutputPrefixGbk() {
  static const std::string prefix = text::Utf8ToGbk("輸出");
  return prefix;
}

std::string_view SlotText(const std::uint8_t* slot) {
  return text::CutGbk(std::string_view(reinterpret_cast<const char*>(slot), kNameBytes), kNameBytes);
}

void WriteSlot(std::uint8_t* slot, std::string_view gbk) {
  // Clearing all 9 bytes and copying at most 8 keeps the last byte 0 and leaves no tail of a
  // longer earlier name.
  std::memset(slot, 0, kSlotBytes);
  std::size_t n = std::min<std::size_t>(gbk.size(), kNameBytes);
  std::memcpy(slot, gbk.data(), n);
}

// Input number of slot s (the inverse of InputSlot).
int InputOfSlot(int s) { return s < 24 ? s : s + 8; }
int OutputOfSlot(int s) { return s < 8 ? s : s + 24; }

// format with its one %d given n (the formats are the catalogue's).
std::string WithNumber(const char* format, int n) {
  std::string text(format);
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

}  // namespace

int InputSlot(int n) {
  if (n >= 0 && n <= 23) return n;
  // The numbers 24 to 31 have no slot, so 32 follows 23 directly: 32 - 8 = 24, and 111 gives 103,
  // the last of the 104 slots.
  if (n >= 32 && n <= 111) return n - 8;
  return -1;
}

int OutputSlot(int n) {
  if (n >= 0 && n <= 7) return n;
  if (n >= 32 && n <= 111) return n - 24;
  return -1;
}

std::string DefaultInputName(int n) { return InputPrefixGbk() + std::to_string(n); }
std::string DefaultOutputName(int n) { return OutputPrefixGbk() + std::to_string(n); }

std::string ShownDefaultInputName(int n) { return WithNumber(text::Tr("tolmek::io", "輸入%d"), n); }
std::string ShownDefaultOutputName(int n) { return WithNumber(text::Tr("tolmek::io", "輸出%d"), n); }

// The string vectors get their full size before SetDefaults runs, since the refresh assigns by
// index and never grows them.
IoNameTable::IoNameTable() : inputUtf8_(kInputSlots), outputUtf8_(kOutputSlots) { SetDefaults(); }

void IoNameTable::SetDefaults() {
  for (int s = 0; s < kInputSlots; ++s) WriteSlot(&inputs_[s * kSlotBytes], DefaultInputName(InputOfSlot(s)));
  for (int s = 0; s < kOutputSlots; ++s) WriteSlot(&outputs_[s * kSlotBytes], DefaultOutputName(OutputOfSlot(s)));
  RefreshDisplay();
}

void IoNameTable::SetAreas(const InputArea& inputs, const OutputArea& outputs) {
  inputs_ = inputs;
  outputs_ = outputs;
  RefreshDisplay();
}

std::string_view IoNameTable::InputName(int n) const {
  int s = InputSlot(n);
  return s < 0 ? std::string_view() : SlotText(&inputs_[s * kSlotBytes]);
}

std::string_view IoNameTable::OutputName(int n) const {
  int s = OutputSlot(n);
  return s < 0 ? std::string_view() : SlotText(&outputs_[s * kSlotBytes]);
}

const std::string& IoNameTable::InputNameUtf8(int n) const {
  int s = InputSlot(n);
  return s < 0 ? kEmpty : inputUtf8_[s];
}

const std::string& IoNameTable::OutputNameUtf8(int n) const {
  int s = OutputSlot(n);
  return s < 0 ? kEmpty : outputUtf8_[s];
}

bool IoNameTable::InputNameIsDefault(int n) const {
  int s = InputSlot(n);
  // The comparison is on bytes and relies on default names fitting the slot: the longest, such as
  // the one for 111, takes 2 x 2 + 3 = 7 of the 8 bytes.
  return s >= 0 && SlotText(&inputs_[s * kSlotBytes]) == DefaultInputName(n);
}

bool IoNameTable::OutputNameIsDefault(int n) const {
  int s = OutputSlot(n);
  return s >= 0 && SlotText(&outputs_[s * kSlotBytes]) == DefaultOutputName(n);
}

void IoNameTable::SetInputName(int n, std::string_view gbk) {
  int s = InputSlot(n);
  if (s < 0) return;
  WriteSlot(&inputs_[s * kSlotBytes], gbk);
  RefreshInput(s);
}

void IoNameTable::SetOutputName(int n, std::string_view gbk) {
  int s = OutputSlot(n);
  if (s < 0) return;
  WriteSlot(&outputs_[s * kSlotBytes], gbk);
  RefreshOutput(s);
}

void IoNameTable::RefreshInput(int slot) {
  const int n = InputOfSlot(slot);
  // A default name gets its text when the slot is refreshed, so it keeps that language until the
  // next refresh.
  inputUtf8_[slot] = InputNameIsDefault(n) ? ShownDefaultInputName(n) : text::GbkToUtf8(SlotText(&inputs_[slot * kSlotBytes]));
}

void IoNameTable::RefreshOutput(int slot) {
  const int n = OutputOfSlot(slot);
  outputUtf8_[slot] =
      OutputNameIsDefault(n) ? ShownDefaultOutputName(n) : text::GbkToUtf8(SlotText(&outputs_[slot * kSlotBytes]));
}

void IoNameTable::RefreshDisplay() {
  for (int s = 0; s < kInputSlots; ++s) RefreshInput(s);
  for (int s = 0; s < kOutputSlots; ++s) RefreshOutput(s);
}

}  // namespace tolmek::io
