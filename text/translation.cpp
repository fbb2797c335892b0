#include "text/translation.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace tolmek::text {
namespace {

struct Catalogue {
  std::shared_mutex mutex;
  TextLookup lookup = nullptr;
  // Keyed by the literals' addresses: a text is looked up once per place
  // it is written, then found again without comparing its characters.
  std::map<std::pair<const char*, const char*>, std::string> found;
};

Catalogue& Shared() {
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

void SetTextLookup(TextLookup lookup) {
  Catalogue& c = Shared();
  std::unique_lock lock(c.mutex);
  c.lookup = lookup;
  c.found.clear();
}

const char* Tr(const char* context, const char* source) {
  Catalogue& c = Shared();
  const auto key = std::make_pair(context, source);
  {
    std::shared_lock lock(c.mutex);
    if (!c.lookup) return source;
    if (auto it = c.found.find(key); it != c.found.end()) return it->second.empty() ? source : it->second.c_str();
  }
  std::unique_lock lock(c.mutex);
  if (!c.lookup) return source;
  auto [it, added] = c.found.try_emplace(key);
  if (added) it->second = c.lookup(context, source);
  return it->second.empty() ? source : it->second.c_str();
}

}  // namespace tolmek::text
