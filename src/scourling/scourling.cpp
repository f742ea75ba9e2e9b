#include "scourling/scourling.h"

#include "core/wildcard.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace scourling {

namespace fs = std::filesystem;

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  return quellwin::WildcardMatch(pattern, name);
}

bool RemoveQuietly(const fs::path& file) {
  std::error_code error;
  return fs::remove(file, error);
}

void DeleteMatching(const fs::path& folder, std::string_view pattern, const fs::path& keep,
                    const FileRemover& remove) {
  std::error_code error;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    // Only plain files: folders and links (and whatever they point at) stay.
    if (it->symlink_status(kind_error).type() != fs::file_type::regular) {
      continue;
    }
    if (MatchesPattern(it->path().filename().string(), pattern)) {
      doomed.push_back(it->path());
    }
  }
  for (const auto& file : doomed) {
    std::error_code same_error;
    if (!keep.empty() && fs::equivalent(file, keep, same_error)) {
      continue;
    }
    remove(file);
  }
}

void RemoveDataFiles(const fs::path& folder, const fs::path& keep, const FileRemover& remove) {
  for (auto pattern : kPatterns) {
    DeleteMatching(folder, pattern, keep, remove);
  }
}

}  // namespace scourling
