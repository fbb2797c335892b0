#pragma once
// The text line of a program step, as the editor, the run page and the file
// viewer list it, and the header line above the editor's listing. Lines are
// UTF-8; fixed widths count GBK bytes.
#include <string>
#include <string_view>

#include "io/io_name_table.h"
#include "program/program_block.h"

namespace tolmek::program {

// Whether the listing shows an input or output by its name: inputs 0..23
// and 32..95, outputs 0..7 and 32..95.
bool IsListedInput(int n);
bool IsListedOutput(int n);

// Line of step r (0-based; the number printed is r+1). A type that names no
// instruction gives an empty line.
std::string FormatStep(const InstructionRecord& record, int r, int axisCount, const io::IoNameTable& names);
std::string FormatStep(const ProgramBlock& block, int r, int axisCount, const io::IoNameTable& names);
// Appends instead of returning, for callers that reuse a buffer.
void AppendStep(std::string& out, const InstructionRecord& record, int r, int axisCount,
                const io::IoNameTable& names);

// "文件號:%02d 文件名:%-8s 指令數:%03d"; gbkName is padded to 8 GBK bytes.
std::string FormatHeaderLine(int fileId, std::string_view gbkName, int stepCount);

}  // namespace tolmek::program
