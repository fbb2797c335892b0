/*
 * Unpacks the alarm coils into a bitset and edits a row list by single inserts and removes until
 * it matches. The merge relies on rows that are already in ascending coil order.
 */
#include "alarm/alarm_list.h"

#include <cstdio>

#include "link/controller_link.h"

namespace tolmek::alarm {

namespace c = contract;

AlarmCoils UnpackAlarmCoils(const std::uint8_t* packed) {
  AlarmCoils active;
  // The lowest bit comes first: i = 10 is bit 2 of byte 1, coil 340.
  for (int i = 0; i < kAlarmCoilCount; ++i) active[static_cast<std::size_t>(i)] = (packed[i / 8] >> (i % 8)) & 1u;
  return active;
}

bool ReadAlarmCoils(link::ControllerLink& link, AlarmCoils& active) {
  std::uint8_t packed[(kAlarmCoilCount + 7) / 8] = {};
  if (link.GetBits(c::kBitAlarmFirst, kAlarmCoilCount, packed) != link::kOk) return false;
  active = UnpackAlarmCoils(packed);
  return true;
}

void MergeAlarms(const AlarmCoils& active, AlarmRows& rows) {
  int cursor = 0;
  for (int i = 0; i < kAlarmCoilCount; ++i) {
    const int coil = c::kBitAlarmFirst + i;
    const bool under = cursor < rows.Count();
    const int shown = under ? rows.CoilAt(cursor) : -1;
    if (active[static_cast<std::size_t>(i)]) {
      if (under && shown == coil) {
        ++cursor;
      } else if (!under || shown > coil) {
        // With rows 331, 335 and coils 333, 335 active, 331 is removed, 333 goes in before 335,
        // and 335 stays.
        rows.Insert(cursor, coil);
        ++cursor;
      }
    } else if (under && shown == coil) {
      // The cursor stays, as the next row moves up into its place.
      rows.Remove(cursor);
    }
  }
}

void AlarmRowVector::Insert(int row, int coil) {
  coils_.insert(coils_.begin() + row, coil);
  ++inserts;
}

void AlarmRowVector::Remove(int row) {
  coils_.erase(coils_.begin() + row);
  ++removes;
}

std::string AlarmNumberText(int coil) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", coil);
  return text;
}

}  // namespace tolmek::alarm
