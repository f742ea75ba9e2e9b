#include "browser/text_match.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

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

// Searches needle in folded from start, the first place its first letter stands.
bool FoldedContainsFrom(std::string_view folded, std::size_t start, std::string_view needle) {
  const std::size_t last = folded.size() - needle.size();
  const char first = FoldCase(needle[0]);
  for (std::size_t pos = start; pos <= last; ++pos) {
    if (folded[pos] == first && MatchesAt(folded, pos, needle)) {
      return true;
    }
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

std::optional<std::size_t> FindException(const TextList& entries, std::string_view domain) {
  if (domain.empty()) {
    return std::nullopt;
  }
  // The domain is folded once. For each byte, in either case, the table holds the
  // first place where that letter stands in it, so most entries are refused by
  // one look-up: their first letter is absent or stands too late for them to fit.
  constexpr std::size_t kAbsent = std::numeric_limits<std::uint32_t>::max();
  std::string folded(domain);
  std::array<std::size_t, 256> first_place;
  first_place.fill(kAbsent);
  for (std::size_t pos = folded.size(); pos-- > 0;) {
    folded[pos] = FoldCase(folded[pos]);
    first_place[static_cast<unsigned char>(folded[pos])] = pos;
  }
  for (char upper = 'A'; upper <= 'Z'; ++upper) {
    first_place[static_cast<unsigned char>(upper)] =
        first_place[static_cast<unsigned char>(FoldCase(upper))];
  }
  const std::size_t length = folded.size();
  const std::size_t found = entries.FindFirst([&](std::string_view entry) {
    // An empty entry reads the byte after the block (a string's ending zero) and
    // matches nothing.
    const std::size_t start = first_place[static_cast<unsigned char>(*entry.data())];
    return start + entry.size() <= length && !entry.empty() &&
           FoldedContainsFrom(folded, start, entry);
  });
  return found < entries.size() ? std::optional<std::size_t>(found) : std::nullopt;
}

}  // namespace quellwin
