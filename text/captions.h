#pragma once
// Captions of the message boxes: most carry "提示"; the few without a
// caption of their own carry the application's title.
namespace tolmek::text {

inline constexpr const char* kCaptionPrompt = "提示";
inline constexpr const char* kApplicationTitle = "Tolmek";

}  // namespace tolmek::text
