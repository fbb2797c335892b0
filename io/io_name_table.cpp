/*
 * Keeps the names as fixed GBK slots and mirrors each one in a UTF-8 string. InputSlot and
 * OutputSlot close the gaps in the numbering, and the accessors by number go through them, so a
 * number without a slot reads as empty and is ignored on write. Whatever changes slot bytes must
 * also refresh the mirror: the bulk setters rebuild all of it, the single setters one entry.
 */
#include "io/io_name_table.h"

#include <algorithm>
#include <cstring>

#include "text/gbk.h"

namespace tolmek::io {
namespace {

// The UTF-8 getters return references, so the answer for a number without a slot must outlive the
// call.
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

// Clearing all 9 bytes first removes the tail of a longer old name and keeps the last byte 0,
// since at most 8 are copied.
void WriteSlot(std::uint8_t* slot, std::string_view gbk) {
  std::memset(slot, 0, kSlotBytes);
  std::size_t n = std::min<std::size_t>(gbk.size(), kNameBytes);
  std::memcpy(slot, gbk.data(), n);
}

// Input number of slot s (the inverse of InputSlot).
int InputOfSlot(int s) { return s < 24 ? s : s + 8; }
// Slot 7 is output 7, slot 8 is output 32 and slot 87 is output 111.
int OutputOfSlot(int s) { return s < 8 ? s : s + 24; }

}  // namespace

int InputSlot(int n) {
  if (n >= 0 && n <= 23) return n;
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

void IoNameTable::SetInputName(int n, std::string_view gbk) {
  int s = InputSlot(n);
  if (s < 0) return;
  WriteSlot(&inputs_[s * kSlotBytes], gbk);
  // Converted from the slot rather than from gbk, so the display shows the name as it was cut.
  inputUtf8_[s] = text::GbkToUtf8(SlotText(&inputs_[s * kSlotBytes]));
}

void IoNameTable::SetOutputName(int n, std::string_view gbk) {
  int s = OutputSlot(n);
  if (s < 0) return;
  WriteSlot(&outputs_[s * kSlotBytes], gbk);
  outputUtf8_[s] = text::GbkToUtf8(SlotText(&outputs_[s * kSlotBytes]));
}

void IoNameTable::RefreshDisplay() {
  for (int s = 0; s < kInputSlots; ++s) inputUtf8_[s] = text::GbkToUtf8(SlotText(&inputs_[s * kSlotBytes]));
  for (int s = 0; s < kOutputSlots; ++s) outputUtf8_[s] = text::GbkToUtf8(SlotText(&outputs_[s * kSlotBytes]));
}

}  // namespace tolmek::io
