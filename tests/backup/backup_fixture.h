#pragma once
// Controllers for the backup tests: an in-process virtual controller with the
// default flash, served over loopback TCP and linked through the wire
// client, so that the backup's batched reads go over the real wire; and the
// program files the tests fill a flash with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "link/contract.h"
#include "link/controller_link.h"
#include "link/wire_client.h"
#include "program/program_block.h"
#include "program/program_storage.h"
#include "sim/default_flash.h"
#include "sim/endpoints/endpoints.h"
#include "sim/virtual_controller.h"

namespace tolmek::testing {

// A program file of `steps` steps named `name`, its fields from `pattern`, with
// values that only an exact copy keeps: a NaN with a payload, -0, a
// subnormal and decimals that are no short decimal.
inline std::vector<float> ProgramFloats(const std::string& name, int steps, int axes, std::uint32_t pattern) {
  program::ProgramBlock block;
  block.InitHeader(axes, name);
  block.setTotalLines(steps);
  std::uint32_t x = pattern * 2654435761u + 1;
  for (int r = 0; r < steps; ++r) {
    block.field(0, r) = static_cast<float>(1 + r % 5);
    for (int c = 1; c < static_cast<int>(contract::kProgramColumns); ++c) {
      x = x * 1664525u + 1013904223u;
      block.field(c, r) = static_cast<float>(x % 200000) / 7.0f - 9000.0f;
    }
  }
  if (steps > 0) {
    std::uint32_t nanBits = 0x7FC01234u;
    float nan = 0;
    std::memcpy(&nan, &nanBits, 4);
    block.field(5, 0) = nan;
    block.field(6, 0) = -0.0f;
    block.field(7, 0) = std::numeric_limits<float>::denorm_min();
  }
  const std::uint32_t stored = program::StoredFloats(steps);
  return std::vector<float>(block.floats.begin(), block.floats.begin() + stored);
}

class LinkedController {
 public:
  explicit LinkedController(int axes = 6) : controller_(sim::ControllerOptions{axes, true, 0}) {
    EXPECT_EQ(sim::WriteDefaultFlash(controller_.flashForSetup(), axes, sim::Passwords{0, 0, 0}), link::kOk);
    controller_.Boot();
    sim::EndpointOptions options;
    options.listen = "127.0.0.1:0";
    std::string error;
    EXPECT_EQ(endpoints_.Start(options, &error), link::kOk) << error;
    EXPECT_EQ(link_.OpenEthernet(endpoints_.ListenAddress().c_str()), link::kOk);
  }
  ~LinkedController() {
    link_.Close();
    endpoints_.Stop();
  }

  sim::VirtualController& controller() { return controller_; }
  link::ControllerLink& link() { return link_; }
  sim::Endpoints& endpoints() { return endpoints_; }

  // The floats a block holds, read past the link.
  std::vector<float> Block(std::uint32_t block) {
    std::vector<float> floats(contract::kFlashBlockMaxFloats);
    std::uint32_t count = 0;
    EXPECT_EQ(controller_.flashForSetup().Read(block, contract::kFlashBlockMaxFloats, floats.data(), &count),
              link::kOk);
    floats.resize(count);
    return floats;
  }
  void Put(std::uint32_t block, const std::vector<float>& floats) {
    ASSERT_EQ(controller_.flashForSetup().Write(block, static_cast<std::uint32_t>(floats.size()), floats.data()),
              link::kOk);
  }
  // Flash writes the controller received since the last ClearCalls.
  std::vector<std::uint32_t> WrittenBlocks() const {
    std::vector<std::uint32_t> blocks;
    for (const sim::CallEntry& e : controller_.Calls()) {
      if (e.kind == sim::CallKind::FlashWrite) blocks.push_back(e.start);
    }
    return blocks;
  }
  // The command texts the controller received without reply (posted
  // commands among them).
  std::vector<std::string> NoAckTexts() const {
    std::vector<std::string> texts;
    for (const sim::CallEntry& e : controller_.Calls()) {
      if (e.kind == sim::CallKind::ExecuteNoAck) texts.push_back(e.command);
    }
    return texts;
  }

 private:
  sim::VirtualController controller_;
  sim::Endpoints endpoints_{controller_};
  link::WireClientLibrary library_;
  link::ControllerLink link_{library_};
};

// Bit for bit.
inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), 4 * a.size()) == 0);
}

}  // namespace tolmek::testing
