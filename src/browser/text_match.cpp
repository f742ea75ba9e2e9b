#include "browser/text_match.h"

#include <array>
#include <cstring>

namespace quellwin {
namespace {

// needle (any case) at position pos of folded, which is already in lower case.
bool MatchesAt(std::string_view folded, std::size_t pos, std::string_view needle) {
  for (std::size_t i = 1; i < needle.size(); ++i) {
    if (FoldCase(needle[i]) != folded[pos + i]) {
      return false;
    }
  }
  return true;
}

// Searches needle in folded, trying only the places where its first letter stands.
bool FoldedContains(std::string_view folded, std::string_view needle) {
  const std::size_t last = folded.size() - needle.size();
  const char first = FoldCase(needle[0]);
  const char* begin = folded.data();
  for (std::size_t pos = 0; pos <= last;) {
    const void* hit = std::memchr(begin + pos, first, last - pos + 1);
    if (hit == nullptr) {
      return false;
    }
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
    if (MatchesAt(folded, pos, needle)) {
      return true;
    }
    ++pos;
  }
  return false;
}

}  // namespace

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  if (needle.empty() || needle.size() > haystack.size()) {
    return false;
  }
  const std::size_t last = haystack.size() - needle.size();
  for (std::size_t pos = 0; pos <= last; ++pos) {
    std::size_t i = 0;
    while (i < needle.size() && FoldCase(haystack[pos + i]) == FoldCase(needle[i])) {
      ++i;
    }
    if (i == needle.size()) {
      return true;
    }
  }
  return false;
}

const std::string* FindException(const std::vector<std::string>& entries, std::string_view domain) {
  if (domain.empty()) {
    return nullptr;
  }
  // The domain is folded once; each entry is then compared letter by letter.
  std::string folded(domain);
  std::array<bool, 256> present{};
  for (char& c : folded) {
    c = FoldCase(c);
    present[static_cast<unsigned char>(c)] = true;
  }
  for (const std::string& entry : entries) {
    if (entry.empty() || entry.size() > folded.size() ||
        !present[static_cast<unsigned char>(FoldCase(entry[0]))]) {
      continue;
    }
    if (FoldedContains(folded, entry)) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace quellwin
