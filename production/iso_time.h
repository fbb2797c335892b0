#pragma once
// Times of the production record: ISO 8601 in UTC with milliseconds
// ("2026-12-25T14:35:07.250Z"), so that the texts sort as the times do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmek::production {

std::string IsoUtc(std::int64_t msSinceEpoch);
// Reads "YYYY-MM-DD", optionally followed by "THH:MM", ":SS", ".mmm" (1 to
// 3 digits) and "Z"; the time is UTC. Nothing for any other text or for a
// date or time out of range.
std::optional<std::int64_t> ParseIsoUtc(std::string_view text);
std::int64_t NowMs();

}  // namespace tolmek::production
