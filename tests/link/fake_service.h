/*
 * Keeps controller state in memory, so a wire test can prepare it directly, drive it through the
 * endpoints and then look at what arrived. Registers and bits are fixed arrays that start at zero,
 * while flash blocks and replies are maps filled on demand. Outputs have no store of their own but
 * are a window into the bits. Each method locks the same mutex, so a test thread can look in while
 * calls are being served.
 */
#pragma once
// A small controller service for the wire tests: plain register, bit, output
// and flash stores, canned text replies, and a record of texts sent without
// reply.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "link/status.h"
#include "sim/controller_service.h"

namespace tolmek::testing {

class FakeService : public sim::ControllerService {
 public:
  using Status = link::Status;

  FakeService() : registers_(65536, 0), bits_(65536, 0) {}

  // Matched against the whole command text; a second call for the same command replaces the reply.
  void SetReply(const std::string& command, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[command] = reply;
  }
  // Skips the block and size checks of FlashWriteFloats, so a test can store an empty block too.
  void SetBlock(std::uint32_t block, std::vector<float> floats) {
    std::lock_guard<std::mutex> lock(mutex_);
    flash_[block] = std::move(floats);
  }
  // Returns a copy made under the lock; a block never written comes back empty.
  std::vector<float> Block(std::uint32_t block) {
    std::lock_guard<std::mutex> lock(mutex_);
    return flash_[block];
  }
  std::vector<std::string> NoAckTexts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return noAck_;
  }
  // The index is not checked: n must be below 65536.
  std::uint16_t Register(std::uint32_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    return registers_[n];
  }

  Status Execute(std::string_view command, std::string* reply) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A null reply marks a command sent without one: it is recorded and succeeds even if no reply
    // was set for it.
    if (reply == nullptr) {
      noAck_.emplace_back(command);
      return link::kOk;
    }
    const auto it = replies_.find(std::string(command));
    if (it == replies_.end()) return link::ERR_COMMAND;
    *reply = it->second;
    return link::kOk;
  }
  Status GetRegisters(std::uint32_t start, std::uint32_t count, std::uint16_t* words) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Summed in 64 bits: start 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass.
    if (start + static_cast<std::uint64_t>(count) > registers_.size()) return link::ERR_RANGE;
    std::copy_n(registers_.begin() + start, count, words);
    return link::kOk;
  }
  Status SetRegisters(std::uint32_t start, std::uint32_t count, const std::uint16_t* words) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (start + static_cast<std::uint64_t>(count) > registers_.size()) return link::ERR_RANGE;
    std::copy_n(words, count, registers_.begin() + start);
    return link::kOk;
  }
  Status GetBits(std::uint32_t start, std::uint32_t count, std::uint8_t* packed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (start + static_cast<std::uint64_t>(count) > bits_.size()) return link::ERR_RANGE;
    // Clears whole bytes first, since the loop only sets ones: 10 bits take 2 bytes, and bit 9
    // lands in byte 1 as 0x02.
    std::memset(packed, 0, (count + 7) / 8);
    for (std::uint32_t i = 0; i < count; ++i) {
      if (bits_[start + i]) packed[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    }
    return link::kOk;
  }
  Status SetBits(std::uint32_t start, std::uint32_t count, const std::uint8_t* packed) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (start + static_cast<std::uint64_t>(count) > bits_.size()) return link::ERR_RANGE;
    for (std::uint32_t i = 0; i < count; ++i) bits_[start + i] = (packed[i / 8] >> (i % 8)) & 1;
    return link::kOk;
  }
  Status FlashReadFloats(std::uint32_t block, std::uint32_t maxFloats, float* floats, std::uint32_t* count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (block > 255) return link::ERR_RANGE;
    // Indexing creates a missing block, so an unwritten one reads as zero floats with kOk.
    const std::vector<float>& stored = flash_[block];
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(maxFloats, stored.size()));
    std::copy_n(stored.begin(), n, floats);
    *count = n;
    // The floats that fit are delivered even with ERR_FLASH_MORE: 16384 stored and room for 100
    // gives count 100.
    return stored.size() > maxFloats ? link::ERR_FLASH_MORE : link::kOk;
  }
  Status FlashWriteFloats(std::uint32_t block, std::uint32_t count, const float* floats) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (block > 255 || count == 0 || count > 16384) return link::ERR_RANGE;
    // Replaces the whole block: 250 floats written over 16384 leave 250.
    flash_[block].assign(floats, floats + count);
    return link::kOk;
  }
  Status GetOutput(std::uint32_t output, std::uint32_t* value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (output >= 128) return link::ERR_RANGE;
    *value = bits_[20000 + output];
    return link::kOk;
  }
  Status SetOutput(std::uint32_t output, std::uint32_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (output >= 128 || value > 1) return link::ERR_RANGE;
    // Output 5 is bit 20005, so SetBits and GetBits on that bit reach the same value.
    bits_[20000 + output] = static_cast<std::uint8_t>(value);
    return link::kOk;
  }

 private:
  // Not recursive: a method holding it must not call another that locks it.
  std::mutex mutex_;
  std::vector<std::uint16_t> registers_;
  std::vector<std::uint8_t> bits_;
  std::map<std::uint32_t, std::vector<float>> flash_;
  std::map<std::string, std::string> replies_;
  std::vector<std::string> noAck_;
};

}  // namespace tolmek::testing
