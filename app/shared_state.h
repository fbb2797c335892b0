#pragma once
// The small shared state by which the poll, the pages and the dialogs
// coordinate. One instance, owned by MainWindow; pages get a reference.
#include <array>
#include <cstdint>

#include "io/io_name_table.h"
#include "link/contract.h"
#include "params/parameter_block.h"
#include "program/program_storage.h"

namespace tolmek::app {

inline constexpr int kAxisSlots = 6;  // X, Y, Z, U, A, B
inline constexpr int kAxisU = 3;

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
inline constexpr std::uint8_t kListingReload = 1;
inline constexpr std::uint8_t kListingRenderLocal = 2;
inline constexpr std::uint8_t kSystemStateUnknown = 50;

struct SharedState {
  std::int16_t screenCode = contract::kScreenNotLinked;
  std::uint16_t axisCount = 6;
  std::array<float, kAxisSlots> positionCache{};
  std::uint16_t openDialogFlags = 0;
  LoadedDataSet loadedDataSet = LoadedDataSet::None;
  std::uint8_t listingSync = kListingReload;
  std::uint8_t lastSystemState = kSystemStateUnknown;
  std::uint8_t fileCommandLatch = 0;  // register-496 handshake: 0, 1, 2
  std::uint8_t editorLock = 0;        // last low byte of register 497 on the editor screens
  int testRunPending = kTestRunNone;

  params::ParameterBlock parameterBlock;  // the machine parameters of flash block 0
  io::IoNameTable ioNames;                // names of the inputs and outputs
  program::CurrentProgram currentProgram;  // the program the run page lists and the editor edits

  // The reset made when the main window initialises.
  void ResetForStart() {
    fileCommandLatch = 0;
    editorLock = 0;
    testRunPending = kTestRunNone;
    listingSync = kListingReload;
    openDialogFlags = 0;
    loadedDataSet = LoadedDataSet::None;
  }
  bool IsOpen(std::uint16_t dialogBit) const { return (openDialogFlags & dialogBit) != 0; }
};

}  // namespace tolmek::app
