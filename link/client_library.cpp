/*
 * Reads flash blocks one after another, for a client library without a batched read of its own.
 */
#include "link/client_library.h"

namespace tolmek::link {

Status ClientLibrary::FlashReadBatch(ControllerHandle handle, FlashReadEntry* entries, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    FlashReadEntry& e = entries[i];
    e.count = 0;
    e.status = MC_FlashReadFloats(handle, e.block, e.maxFloats, e.floats, &e.count);
    if (IsLinkFailure(e.status)) {
      // Later entries are answered without a call, so none keeps a stale count or status.
      for (std::size_t k = i + 1; k < count; ++k) {
        entries[k].count = 0;
        entries[k].status = e.status;
      }
      return e.status;
    }
  }
  return kOk;
}

}  // namespace tolmek::link
