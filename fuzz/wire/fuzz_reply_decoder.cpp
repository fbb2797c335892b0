// libFuzzer target: the client's reading of reply bytes from a controller.
#include "fuzz/wire/wire_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolmek::fuzzing::FuzzReplyDecoder(data, size);
  return 0;
}
