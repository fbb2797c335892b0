#pragma once
// The list of active alarms: coils 330 to 399 read in one request and
// merged into the shown rows in coil order, inserting and deleting rows but
// never rebuilding the list.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "link/contract.h"

namespace tolmek::link {
class ControllerLink;
}

namespace tolmek::alarm {

inline constexpr int kAlarmCoilCount = contract::kBitAlarmLast - contract::kBitAlarmFirst + 1;  // 70

// Bit i: coil 330 + i is active.
using AlarmCoils = std::bitset<kAlarmCoilCount>;

// Reads the 70 coils in one request (9 bytes). False when the read failed.
bool ReadAlarmCoils(link::ControllerLink& link, AlarmCoils& active);
// The coils of a packed 9-byte image.
AlarmCoils UnpackAlarmCoils(const std::uint8_t* packed);

// The rows the merge edits: one per shown alarm, in ascending coil order.
class AlarmRows {
 public:
  virtual ~AlarmRows() = default;
  virtual int Count() const = 0;
  // The coil a row shows, read back from its number column.
  virtual int CoilAt(int row) const = 0;
  // A new row for coil at row (number "%03d", the coil's text).
  virtual void Insert(int row, int coil) = 0;
  virtual void Remove(int row) = 0;
};

// Walks coil 330 to 399 with a row cursor from the top: an active coil
// shown under the cursor stays; an active coil not shown yet is inserted at
// the cursor; an inactive coil shown under the cursor is deleted.
void MergeAlarms(const AlarmCoils& active, AlarmRows& rows);

// Rows in a plain vector (the page keeps its rows in its list widget).
class AlarmRowVector final : public AlarmRows {
 public:
  int Count() const override { return static_cast<int>(coils_.size()); }
  int CoilAt(int row) const override { return coils_[static_cast<std::size_t>(row)]; }
  void Insert(int row, int coil) override;
  void Remove(int row) override;
  const std::vector<int>& coils() const { return coils_; }
  int inserts = 0;
  int removes = 0;

 private:
  std::vector<int> coils_;
};

// The number column's text of a coil: "%03d".
std::string AlarmNumberText(int coil);

}  // namespace tolmek::alarm
