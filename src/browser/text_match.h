#pragma once
// Case-insensitive containment as the probe and the Exception List scan need it:
// ASCII letters fold, every other byte compares as it is. Nothing is allocated.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text_list.h"

namespace quellwin {

constexpr char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when needle occurs anywhere in haystack, letter case ignored. An empty
// needle never matches (empty list entries and unset markers match nothing).
bool ContainsNoCase(std::string_view haystack, std::string_view needle);

// The Exception List scan: the index of the first non-empty entry that domain
// contains, letter case ignored; none when no entry does.
std::optional<std::size_t> FindException(const TextList& entries, std::string_view domain);

}  // namespace quellwin
