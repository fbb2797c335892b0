#pragma once
// The pages of the steps that move axes: move, wind, wrap a pin, spindle
// position, extension axes A/B and move with output.
#include <array>

#include "editor/pages/instruction_page.h"

namespace tolmek::io {
class IoSelector;
}

namespace tolmek::editor {

class RadioGroup;

// "移動參數" (Move, type 1).
class MovePage final : public InstructionPage {
  Q_OBJECT
 public:
  MovePage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  // "座標載入": every axis field from the live coordinates.
  void LoadCoordinates();

  QCheckBox* tick(int axis) const { return ticks_[static_cast<std::size_t>(axis)]; }
  QLineEdit* field(int axis) const { return fields_[static_cast<std::size_t>(axis)]; }
  QLineEdit* speed() const { return speed_; }
  QComboBox* direction() const { return direction_; }

 protected:
  void ApplyOpeningLayout() override;

 private:
  void FollowTicks();

  std::array<QCheckBox*, 6> ticks_{};
  std::array<QLineEdit*, 6> fields_{};
  QLineEdit* speed_;
  QComboBox* direction_;
};

// "繞線參數" (Wind, type 3).
class WindPage final : public InstructionPage {
  Q_OBJECT
 public:
  WindPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  QLineEdit* totalTurns() const { return totalTurns_; }
  QLineEdit* wireDiameter() const { return wireDiameter_; }
  QLineEdit* stopAngle() const { return stopAngle_; }
  QLineEdit* spindleSpeed() const { return spindleSpeed_; }
  QComboBox* direction() const { return direction_; }
  QComboBox* mode() const { return mode_; }
  QLabel* layerLabel() const { return layerLabel_; }
  QLineEdit* layerValue() const { return layerValue_; }
  QLineEdit* accelTime() const { return accelTime_; }
  QLineEdit* decelTime() const { return decelTime_; }
  QLineEdit* idleAngle() const { return idleAngle_; }
  QLineEdit* chamferAngle() const { return chamferAngle_; }

 protected:
  void ApplyOpeningLayout() override { ApplyModeRule(); }

 private:
  void ApplyModeRule();

  QLineEdit* totalTurns_;
  QLineEdit* wireDiameter_;
  QLineEdit* stopAngle_;
  QLineEdit* spindleSpeed_;
  QComboBox* direction_;
  QComboBox* mode_;
  QLabel* layerLabel_;
  QLineEdit* layerValue_;
  QLabel* layerUnit_;
  QLineEdit* accelTime_;
  QLineEdit* decelTime_;
  QLabel* idleLabel_;
  QLineEdit* idleAngle_;
  QLabel* idleUnit_;
  QLabel* chamferLabel_;
  QLineEdit* chamferAngle_;
  QLabel* chamferUnit_;
};

// "纏腳參數" (WrapPin, type 4).
class WrapPinPage final : public InstructionPage {
  Q_OBJECT
 public:
  WrapPinPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;
  std::optional<FieldProblem> CheckFields() const override;

  // "載入": the centre from the live X, Y, Z.
  void LoadCentre();
  // "定位" (command 286) and "至起點" (command 288): the page's step, with
  // rotation and plane in para5 and para6, into registers 810 .. 830, then
  // the command; "纏腳起點": command 287 alone.
  void Position();
  void ToStart();
  void WrapStart();

  QLineEdit* turns() const { return turns_; }
  QLineEdit* spacing() const { return spacing_; }
  QLineEdit* angle() const { return angle_; }
  QLineEdit* speed() const { return speed_; }
  QComboBox* plane() const { return plane_; }
  QComboBox* rotation() const { return rotation_; }
  QLineEdit* centre(int axis) const { return centre_[static_cast<std::size_t>(axis)]; }

 private:
  void SendWithCommand(int command);

  QLineEdit* turns_;
  QLineEdit* spacing_;
  QLineEdit* angle_;
  QLineEdit* speed_;
  QComboBox* plane_;
  QComboBox* rotation_;
  std::array<QLineEdit*, 3> centre_{};
};

// "主軸定位" (SpindlePosition, type 9).
class SpindlePositionPage final : public InstructionPage {
  Q_OBJECT
 public:
  SpindlePositionPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  QLineEdit* degrees() const { return degrees_; }
  QLineEdit* speed() const { return speed_; }

 private:
  QLineEdit* degrees_;
  QLineEdit* speed_;
};

// "擴展AB軸參數" (MoveAB, type 16).
class MoveABPage final : public InstructionPage {
  Q_OBJECT
 public:
  MoveABPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  QCheckBox* tick(int ab) const { return ticks_[static_cast<std::size_t>(ab)]; }
  QLineEdit* field(int ab) const { return fields_[static_cast<std::size_t>(ab)]; }
  QLineEdit* speed() const { return speed_; }

 protected:
  void ApplyOpeningLayout() override;

 private:
  void FollowTicks();

  std::array<QCheckBox*, 2> ticks_{};
  std::array<QLineEdit*, 2> fields_{};
  QLineEdit* speed_;
};

// "移動輸出" (MoveOutput, type 20).
class MoveOutputPage final : public InstructionPage {
  Q_OBJECT
 public:
  MoveOutputPage(PageHost& host, QWidget* parent);
  void ResetPage() override;
  void LoadPage(const program::InstructionRecord& record) override;
  program::InstructionRecord BuildRecord() const override;

  // "座標載入": the B target from the live B.
  void LoadCoordinates();

  QLineEdit* bTarget() const { return bTarget_; }
  QLineEdit* switchPosition() const { return switchPosition_; }
  io::IoSelector* output() const { return output_; }
  RadioGroup* state() const { return state_; }
  QLineEdit* speed() const { return speed_; }
  QLineEdit* rampTime() const { return rampTime_; }

 protected:
  void RefillIoLists() override;
  bool TestRunAllowed(const program::InstructionRecord& record) const override;

 private:
  QLineEdit* bTarget_;
  QLineEdit* switchPosition_;
  io::IoSelector* output_;
  RadioGroup* state_;
  QLineEdit* speed_;
  QLineEdit* rampTime_;
};

// The list item of a stored output number on the move output and single
// output pages: below 0 item 0; 0..7 n + 1; 8..31 item 0; from 32 n - 23.
int OutputItemOfStored(int n);

}  // namespace tolmek::editor
