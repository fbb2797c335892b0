// libFuzzer target: the client's reading of reply bytes from a controller,
// and the packed payload decoders on the same bytes.
#include "fuzz/wire/wire_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolmek::fuzzing::FuzzReplyDecoder(data, size);
  tolmek::fuzzing::FuzzPackedPayloads(data, size);
  return 0;
}
