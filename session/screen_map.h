#pragma once
// Which page belongs to a screen number of the controller.
namespace tolmek::app {

enum class ScreenPage { None, Run, InputWait, Parameters, IoTest, FileManager, Manual, Editor, Alarm };
inline constexpr int kScreenPageCount = static_cast<int>(ScreenPage::Alarm) + 1;

ScreenPage PageForScreen(int screenCode);
bool IsEditorScreen(int screenCode);
bool IsParameterScreen(int screenCode);  // 13 to 21 and 25
bool IsIoTestScreen(int screenCode);
// Screens on which the poll reads the axis positions.
bool ReadsPositions(int screenCode);

}  // namespace tolmek::app
