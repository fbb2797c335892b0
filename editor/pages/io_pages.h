#pragma once
// The pages of the steps that wait for, switch or watch inputs and outputs:
// wait for inputs, outputs, single output, wire-break check and tape check.
#include <array>

#include "editor/pages/instruction_page.h"

namespace tolmek::io {
class IoSelector;
}

namespace tolmek::editor {

class RadioGroup;

// "等待輸入" (WaitInput, type 2).
class WaitInputPage final : public InstructionPage {
  Q_OBJECT
 public:
  WaitInputPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  io::IoSelector* input(int slot) const { return inputs_[static_cast<std::size_t>(slot)]; }

 protected:
  void RefillIoLists() override;

 private:
  std::array<io::IoSelector*, 5> inputs_{};
};

// "輸出參數" (Output, type 5).
class OutputPage final : public InstructionPage {
  Q_OBJECT
 public:
  OutputPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  io::IoSelector* output(int row) const { return outputs_[static_cast<std::size_t>(row)]; }
  // Index 0 "ON", 1 "OFF".
  RadioGroup* state(int row) const { return states_[static_cast<std::size_t>(row)]; }
  QLineEdit* delay(int row) const { return delays_[static_cast<std::size_t>(row)]; }

 protected:
  void RefillIoLists() override;

 private:
  std::array<io::IoSelector*, 5> outputs_{};
  std::array<RadioGroup*, 5> states_{};
  std::array<QLineEdit*, 5> delays_{};
};

// "單點輸出" (SingleOutput, type 15).
class SingleOutputPage final : public InstructionPage {
  Q_OBJECT
 public:
  SingleOutputPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  io::IoSelector* output() const { return output_; }
  RadioGroup* state() const { return state_; }  // 0 "OFF", 1 "ON"
  QLineEdit* delay() const { return delay_; }
  io::IoSelector* input() const { return input_; }

 protected:
  void RefillIoLists() override;

 private:
  io::IoSelector* output_;
  RadioGroup* state_;
  QLineEdit* delay_;
  io::IoSelector* input_;
};

// "斷線檢測" (WireBreakCheck, type 14).
class WireBreakCheckPage final : public InstructionPage {
  Q_OBJECT
 public:
  WireBreakCheckPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  io::IoSelector* input() const { return input_; }
  RadioGroup* level() const { return level_; }  // 0 "高電平有效", 1 "低電平有效"

 protected:
  void RefillIoLists() override;

 private:
  io::IoSelector* input_;
  RadioGroup* level_;
};

// "包膠檢測" (TapeCheck, type 19).
class TapeCheckPage final : public InstructionPage {
  Q_OBJECT
 public:
  static constexpr int kChannels = 16;

  TapeCheckPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  // Ticks channels 1 .. n (a new step on a machine of n heads); nothing for
  // n below 1 or above 16.
  void TickFirstChannels(int n);

  RadioGroup* detect() const { return detect_; }  // 0 "OFF", 1 "ON"
  QComboBox* countMode() const { return countMode_; }
  QLineEdit* alarmPulses() const { return alarmPulses_; }
  QCheckBox* channel(int k) const { return channels_[static_cast<std::size_t>(k - 1)]; }  // k = 1 .. 16
  QLabel* countModeLabel() const { return countModeLabel_; }
  QLabel* pulsesLabel() const { return pulsesLabel_; }
  QLabel* channelsLabel() const { return channelsLabel_; }

 protected:
  void ApplyOpeningLayout() override { ApplyDetectRule(); }

 private:
  void ApplyDetectRule();

  RadioGroup* detect_;
  QLabel* countModeLabel_;
  QComboBox* countMode_;
  QLabel* pulsesLabel_;
  QLineEdit* alarmPulses_;
  QLabel* channelsLabel_;
  std::array<QCheckBox*, kChannels> channels_{};
};

// List items of stored numbers, by the rules of each page.
int WaitInputItemOfStored(int n);    // below 0: 0; 0..23: n + 1; from 24: n - 7
int WireBreakItemOfStored(int n);    // below 0: 0; 0..23: n + 1; 24..31: 0; from 32: n - 7
int PlainInputItemOfStored(int n);   // below 0: none (-1); 0..23: n; from 24: n - 8

}  // namespace tolmek::editor
