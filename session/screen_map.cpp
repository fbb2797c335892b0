/*
 * Sorts screen codes into pages, using tables for the scattered codes and contract constants for
 * the rest. PageForScreen asks the group tests in turn, and ReadsPositions reuses the editor test,
 * so the page choice and the position polling agree on what an editor screen is.
 */
#include "session/screen_map.h"

#include <algorithm>
#include <array>

#include "link/contract.h"

namespace tolmek::app {
namespace {

// A code added here gets the editor page and position polling together.
constexpr std::array kEditorScreens = {32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 44, 45,
                                       46, 47, 48, 52, 57, 59, 60, 61};
constexpr std::array kIoTestScreens = {22, 24, 28, 31, 38, 63};

template <typename Table>
bool Contains(const Table& table, int code) {
  // A linear search, so the tables need no sorting.
  return std::find(table.begin(), table.end(), code) != table.end();
}

}  // namespace

bool IsEditorScreen(int code) { return Contains(kEditorScreens, code); }
bool IsIoTestScreen(int code) { return Contains(kIoTestScreens, code); }

bool IsParameterScreen(int code) {
  return (code >= contract::kScreenParameterFirst && code <= contract::kScreenParameterLast) ||
         code == contract::kScreenPasswordSettings;
}

// The first match wins: a code put into two groups would go to the one tested earlier. A code that
// no test claims gives None.
ScreenPage PageForScreen(int code) {
  if (code == contract::kScreenRun) return ScreenPage::Run;
  if (code == contract::kScreenInputWait) return ScreenPage::InputWait;
  if (IsParameterScreen(code)) return ScreenPage::Parameters;
  if (IsIoTestScreen(code)) return ScreenPage::IoTest;
  if (code == contract::kScreenFileManager) return ScreenPage::FileManager;
  if (code == contract::kScreenManual) return ScreenPage::Manual;
  if (IsEditorScreen(code)) return ScreenPage::Editor;
  if (code == contract::kScreenAlarm) return ScreenPage::Alarm;
  return ScreenPage::None;
}

bool ReadsPositions(int code) {
  return code == contract::kScreenRun || code == contract::kScreenManual || code == contract::kScreenAlarm ||
         IsEditorScreen(code);
}

}  // namespace tolmek::app
