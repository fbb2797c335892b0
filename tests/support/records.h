#pragma once
// Instruction records for the tests' tables: the type, then para1, para2
// and so on as given; the fields after them stay 0.
#include <cstddef>
#include <initializer_list>

#include "program/instruction.h"

namespace tolmek::testing {

// By type code, which may also be one no instruction has.
inline program::InstructionRecord Rec(float type, std::initializer_list<float> paras) {
  program::InstructionRecord r;
  r.fields[0] = type;
  std::size_t n = 1;
  for (float p : paras) r.fields[n++] = p;
  return r;
}

inline program::InstructionRecord Step(program::InstructionType type, std::initializer_list<float> paras = {}) {
  program::InstructionRecord r = program::InstructionRecord::Of(type);
  int n = 1;
  for (float p : paras) r.para(n++) = p;
  return r;
}

}  // namespace tolmek::testing
