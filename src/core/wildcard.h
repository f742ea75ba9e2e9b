#pragma once
// Wildcard match of a file name: '*' any run of characters, '?' one character;
// ASCII letters compare without regard to case, on every file system. One
// header that depends on nothing, so that Scourling, which links nothing of the
// rest, uses the same rule as the program's folder search.

#include <string_view>

namespace quellwin {

inline bool WildcardMatch(std::string_view pattern, std::string_view name) {
  auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  };
  // Iterative glob with one backtrack point: linear enough for file names.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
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

}  // namespace quellwin
