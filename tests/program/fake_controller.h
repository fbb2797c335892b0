/*
 * Answers client library calls from in-memory maps, so that model code can run through a real
 * ControllerLink without a device. Tests fill and inspect the public maps directly, and set the
 * failure fields to make later calls fail. Flash and register calls check their arguments first,
 * then apply a planned failure, then touch the data. FakeLink joins one such controller to a link
 * that is already open.
 */
#pragma once
// A small stand-in for the client library with just what the model needs:
// holding registers and flash blocks with the documented read semantics
// (min(max, stored) floats; ERR_FLASH_MORE when more was stored; a block
// never written delivers 0 floats with status 0), plus failures on demand.
// Its arguments are checked by the same checks as both real libraries, so a
// test cannot pass here with a call that they refuse.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "link/call_checks.h"
#include "link/client_library.h"
#include "link/controller_link.h"

namespace tolmek::testing {

class FakeController final : public link::ClientLibrary {
 public:
  // An address that was not set reads as 0, because operator[] creates a zero entry on first use.
  std::map<std::uint32_t, std::uint16_t> registers;
  // Addresses listed here make reads time out. Writes don't consult the set.
  std::set<std::uint32_t> failingRegisters;
  std::map<std::uint32_t, std::vector<float>> flash;
  // This and the write failure stay in force until a test sets them back to kOk.
  link::Status flashReadFailure = link::kOk;
  link::Status flashWriteFailure = link::kOk;
  // Counts only the writes that were carried out. Refused and failed ones leave it alone, so 0
  // means that flash was not touched.
  int flashWrites = 0;

  link::Status MC_SetComDefaultBaud(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return link::kOk;
  }
  link::Status MC_OpenCom(std::uint32_t, link::ControllerHandle* h) override { return Open(h); }
  link::Status MC_ProbeCom(std::uint32_t, std::uint32_t, link::ControllerHandle* h) override { return Open(h); }
  link::Status MC_OpenEth(const char*, link::ControllerHandle* h) override { return Open(h); }
  link::Status MC_SearchEth(char* buffer, std::uint32_t size, std::uint32_t) override {
    if (size) buffer[0] = '\0';
    return link::kOk;
  }
  link::Status MC_Close(link::ControllerHandle) override { return link::kOk; }
  link::Status MC_Execute(link::ControllerHandle, const char*, std::uint32_t, char* reply,
                          std::uint32_t size) override {
    if (size) reply[0] = '\0';
    return link::ERR_COMMAND;
  }
  link::Status MC_ExecuteNoAck(link::ControllerHandle, const char*, std::uint32_t) override {
    return link::ERR_COMMAND;
  }
  link::Status MC_GetRegisters(link::ControllerHandle, std::uint32_t start, std::uint32_t count,
                               std::uint16_t* words) override {
    if (const link::Status bad = link::checks::CheckGetRegisters(count, words); bad != link::kOk) return bad;
    for (std::uint32_t i = 0; i < count; ++i) {
      // Words before the failing address have already been filled in: with start 10, count 4 and
      // address 12 failing, words[0] and words[1] are set when the timeout is returned.
      if (failingRegisters.count(start + i)) return link::ERR_TIMEOUT;
      words[i] = registers[start + i];
    }
    return link::kOk;
  }
  link::Status MC_SetRegisters(link::ControllerHandle, std::uint32_t start, std::uint32_t count,
                               const std::uint16_t* words) override {
    if (const link::Status bad = link::checks::CheckSetRegisters(count, words); bad != link::kOk) return bad;
    for (std::uint32_t i = 0; i < count; ++i) registers[start + i] = words[i];
    return link::kOk;
  }
  link::Status MC_GetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, std::uint8_t*) override {
    return link::ERR_RANGE;
  }
  link::Status MC_SetBits(link::ControllerHandle, std::uint32_t, std::uint32_t, const std::uint8_t*) override {
    return link::ERR_RANGE;
  }
  link::Status MC_FlashReadFloats(link::ControllerHandle, std::uint32_t block, std::uint32_t maxFloats, float* floats,
                                  std::uint32_t* count) override {
    // The check comes before *count is cleared, so that it sees the pointers before anything is
    // written through them.
    if (const link::Status bad = link::checks::CheckFlashRead(maxFloats, floats, count); bad != link::kOk) return bad;
    maxFloats = link::checks::FlashFloatsAsked(maxFloats);
    *count = 0;
    if (flashReadFailure != link::kOk) return flashReadFailure;
    // find is used instead of operator[] so that a read doesn't create an empty block, which would
    // spoil tests that count the entries in flash.
    auto it = flash.find(block);
    if (it == flash.end()) return link::kOk;
    std::uint32_t n = std::min<std::uint32_t>(maxFloats, static_cast<std::uint32_t>(it->second.size()));
    std::copy_n(it->second.begin(), n, floats);
    *count = n;
    // The floats that fit are delivered together with this status. If 23 are stored and 12 are
    // asked for, the caller gets 12 floats, a count of 12 and ERR_FLASH_MORE; asking for exactly
    // 23 gives kOk.
    return it->second.size() > maxFloats ? link::ERR_FLASH_MORE : link::kOk;
  }
  link::Status MC_FlashWriteFloats(link::ControllerHandle, std::uint32_t block, std::uint32_t count,
                                   const float* floats) override {
    if (const link::Status bad = link::checks::CheckFlashWrite(count, floats); bad != link::kOk) return bad;
    if (flashWriteFailure != link::kOk) return flashWriteFailure;
    ++flashWrites;
    // The old contents are replaced whole, so writing 12 floats over a block of 11012 leaves 12.
    flash[block].assign(floats, floats + count);
    return link::kOk;
  }
  link::Status MC_GetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t* value) override {
    *value = 0;
    return link::kOk;
  }
  link::Status MC_SetOutput(link::ControllerHandle, std::uint32_t, std::uint32_t) override { return link::kOk; }

 private:
  // The object's own address serves as the handle, which makes it non-null. The calls above don't
  // look at the handle they are given.
  link::Status Open(link::ControllerHandle* h) {
    *h = reinterpret_cast<link::ControllerHandle>(this);
    return link::kOk;
  }
};

// A link that is open on a fresh fake controller.
struct FakeLink {
  // Must be declared before link, because members are built in this order and link is constructed
  // from it.
  FakeController controller;
  link::ControllerLink link{controller};
  FakeLink() { link.Adopt(reinterpret_cast<link::ControllerHandle>(&controller)); }
};

}  // namespace tolmek::testing
