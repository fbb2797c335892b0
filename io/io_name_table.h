#pragma once
// IoNameTable: the user names of the controller's inputs and outputs, as
// 9-byte GBK slots (8 bytes of text and a 0), with a UTF-8 copy of each name
// kept for display so that listings never convert per line. A slot that
// still holds its default name ("輸入32") holds data the program made, not a
// name a person gave: it is shown in the window's language ("Input 32"),
// while the slot keeps its bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolmek::io {

inline constexpr int kInputSlots = 104;
inline constexpr int kOutputSlots = 88;
inline constexpr int kSlotBytes = 9;
inline constexpr int kNameBytes = 8;
inline constexpr int kInputAreaBytes = kInputSlots * kSlotBytes;    // 936
inline constexpr int kOutputAreaBytes = kOutputSlots * kSlotBytes;  // 792

using InputArea = std::array<std::uint8_t, kInputAreaBytes>;
using OutputArea = std::array<std::uint8_t, kOutputAreaBytes>;

// Slot of input n: n for 0..23, n-8 for 32..111; -1 when n has no name.
int InputSlot(int n);
// Slot of output n: n for 0..7, n-24 for 32..111; -1 when n has no name.
int OutputSlot(int n);

class IoNameTable {
 public:
  IoNameTable();  // the default names

  void SetDefaults();
  // Takes both areas as they are (bytes after a slot's text are kept).
  void SetAreas(const InputArea& inputs, const OutputArea& outputs);

  const InputArea& inputArea() const { return inputs_; }
  const OutputArea& outputArea() const { return outputs_; }

  // Slot text in GBK, cut at the first 0 or after 8 bytes; empty when the
  // number has no slot.
  std::string_view InputName(int n) const;
  std::string_view OutputName(int n) const;
  // The name to show, in UTF-8, made once when the table changed: a default
  // name in the window's language, any other as stored.
  const std::string& InputNameUtf8(int n) const;
  const std::string& OutputNameUtf8(int n) const;
  // Whether the slot of the number holds its default name.
  bool InputNameIsDefault(int n) const;
  bool OutputNameIsDefault(int n) const;

  // Writes one slot: the first 8 bytes of gbk, zeros after them.
  void SetInputName(int n, std::string_view gbk);
  void SetOutputName(int n, std::string_view gbk);

 private:
  void RefreshDisplay();
  void RefreshInput(int slot);
  void RefreshOutput(int slot);

  InputArea inputs_{};
  OutputArea outputs_{};
  std::vector<std::string> inputUtf8_;
  std::vector<std::string> outputUtf8_;
};

// Default name of input n ("輸入%d") and output n ("輸出%d"), in GBK.
std::string DefaultInputName(int n);
std::string DefaultOutputName(int n);
// The same as shown, in UTF-8 in the window's language.
std::string ShownDefaultInputName(int n);
std::string ShownDefaultOutputName(int n);

}  // namespace tolmek::io
