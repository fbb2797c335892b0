/*
 * Hands each libFuzzer input to NumberInput, which traps on a broken invariant.
 */
#include "fuzz/model/model_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolmek::fuzz::NumberInput(data, size);
  return 0;
}
