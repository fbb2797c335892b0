#pragma once
// Captions of the message boxes: most carry "提示"; the few without a
// caption of their own carry the application's title. The caption is a
// window text of the context "Captions": show Tr("Captions", kCaptionPrompt).
#include "text/translation.h"

namespace tolmek::text {

inline constexpr const char* kCaptionPrompt = TOLMEK_TEXT("Captions", "提示");
inline constexpr const char* kApplicationTitle = "Tolmek";

}  // namespace tolmek::text
