#include "scourling/scourling.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace scourling {

namespace fs = std::filesystem;

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Iterative glob with one backtrack point: linear enough for file names.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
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

fs::path OwnProgramFile(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) {
    return self;
  }
  if (argv0 == nullptr || *argv0 == '\0') {
    return {};
  }
  const fs::path given(argv0);
  if (given.has_parent_path()) {
    fs::path absolute = fs::absolute(given, error);
    return error ? fs::path() : absolute;
  }
  const char* path_list = std::getenv("PATH");
  std::string_view rest = path_list ? path_list : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / given;
    std::error_code exists_error;
    if (candidate.is_absolute() && fs::is_regular_file(candidate, exists_error)) {
      return candidate;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

}  // namespace scourling
