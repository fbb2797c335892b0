// libFuzzer target: the controller side's reading and serving of request bytes.
#include "fuzz/wire/wire_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolmek::fuzzing::FuzzRequestDecoder(data, size);
  return 0;
}
