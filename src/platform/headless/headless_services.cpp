#include "platform/headless/headless_services.h"

#include "core/wildcard.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/errors.h"

namespace quellwin {

void HeadlessRandomSource::Seed(std::uint64_t seed) {
  state_ = seed;
}

double HeadlessRandomSource::Next() {
  ++draws_;
  if (!queued_.empty()) {
    double value = queued_.front();
    queued_.pop_front();
    return value;
  }
  // splitmix64: small, fast and the same on every platform.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

std::vector<FolderEntry> HeadlessFolderSearch::Find(const std::filesystem::path& folder,
                                                    const std::string& pattern) {
  ++searches_;
  std::vector<FolderEntry> found;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) {
    return found;
  }
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    if (WildcardMatch(pattern, name)) {
      found.push_back({name, entry.is_directory(error)});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return found;
}

void HeadlessProgramControl::End(int exit_code) {
  ended_ = true;
  exit_code_ = exit_code;
  throw ProgramEnded(exit_code);
}

}  // namespace quellwin
