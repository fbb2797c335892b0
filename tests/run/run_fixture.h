#pragma once
// Programs stored in the in-process controller's flash for the run page's
// tests, and helpers that read the controller's call record.
#include <string>
#include <string_view>
#include <vector>

#include "program/program_block.h"
#include "sim/virtual_controller.h"

namespace tolmek::testing {

// A program of n Move steps in which every row and every shown parameter
// differ, so that a line read into the wrong row or column shows.
program::ProgramBlock MakeMoveProgram(std::string_view name, int n);
// Stores the block in flash block fileId (header alone when it has no
// steps) and makes it the controller's current file.
void StoreAndSelect(sim::VirtualController& controller, int fileId, const program::ProgramBlock& block);

// Text queries ("?…" sent with reply) that begin with prefix.
std::vector<std::string> QueriesStartingWith(const sim::VirtualController& controller, std::string_view prefix);
// The query text for rows start .. end-1 of one column, as the listing builds it.
std::string ColumnQuery(int column, int start, int end);

}  // namespace tolmek::testing
