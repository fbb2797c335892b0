#pragma once
// The small shared state by which the poll, the pages and the dialogs
// coordinate. One instance, owned by the controller session; pages get a
// reference.
#include <array>
#include <cstdint>

#include "io/io_name_table.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "program/file_rewrites.h"
#include "program/program_storage.h"

namespace tolmek::app {

inline constexpr int kAxisSlots = contract::kAxisSlots;  // X, Y, Z, U, A, B
inline constexpr int kAxisU = contract::kIndexU;

enum class LoadedDataSet : std::uint8_t { None, Parameters, Program };

// Bits of OpenDialogFlags: which modal dialog is open.
inline constexpr std::uint16_t kDialogInstruction = 0x0001;
inline constexpr std::uint16_t kDialogNewFile = 0x0002;
inline constexpr std::uint16_t kDialogCopyFile = 0x0004;
inline constexpr std::uint16_t kDialogProductionSet = 0x0008;
inline constexpr std::uint16_t kDialogPassword = 0x0010;
inline constexpr std::uint16_t kDialogConfirm = 0x0020;
inline constexpr std::uint16_t kDialogWarning = 0x0040;
inline constexpr std::uint16_t kDialogTapeWire = 0x0200;

inline constexpr int kTestRunNone = -1;
inline constexpr std::uint8_t kSystemStateUnknown = 50;

// What the run page's listing does on its next tick.
enum class ListingSync : std::uint8_t {
  Idle = 0,         // watch the controller's current file number
  Reload = 1,       // read the program again from the start
  RenderLocal = 2,  // show the shared program again from memory (IO names may have changed)
  Incremental = 3,  // read the next lines
};

// The register-496 handshake that decides the run page's file commands.
enum class FileCommandLatch : std::uint8_t {
  Unseen = 0,   // register 496 not yet seen at 0
  Armed = 1,    // seen at 0: the next non-zero value latches
  Latched = 2,  // the alternative file commands apply; 496 is no longer read
};

struct SharedState {
  std::int16_t screenCode = contract::kScreenNotLinked;
  std::uint16_t axisCount = 6;
  std::array<float, kAxisSlots> positionCache{};
  std::uint16_t openDialogFlags = 0;
  LoadedDataSet loadedDataSet = LoadedDataSet::None;
  ListingSync listingSync = ListingSync::Reload;
  std::uint8_t lastSystemState = kSystemStateUnknown;
  FileCommandLatch fileCommandLatch = FileCommandLatch::Unseen;
  std::uint8_t editorLock = 0;        // last low byte of register 497 on the editor screens
  int testRunPending = kTestRunNone;

  params::ParameterBlock parameterBlock;  // the machine parameters of flash block 0
  io::IoNameTable ioNames;                // names of the inputs and outputs
  program::CurrentProgram currentProgram;  // the program the run page lists and the editor edits
  // The files a screen other than the editor wrote over: the file manager
  // and a restore say so here, the editor's undo history listens.
  program::FileRewrites fileRewrites;

  // The reset made when the main window initialises.
  void ResetForStart() {
    fileCommandLatch = FileCommandLatch::Unseen;
    editorLock = 0;
    testRunPending = kTestRunNone;
    listingSync = ListingSync::Reload;
    openDialogFlags = 0;
    loadedDataSet = LoadedDataSet::None;
  }
  bool IsOpen(std::uint16_t dialogBit) const { return (openDialogFlags & dialogBit) != 0; }
};

}  // namespace tolmek::app
