#pragma once
// What the core knows of a list box's entries, so that an append can tell a
// duplicate in constant time instead of comparing every pair. The list box stays
// the authority: the record checks itself against it and rebuilds when they differ.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "core/controls.h"

namespace quellwin {

class ListEntries {
 public:
  // True when the record still describes list (same count, same last entry).
  bool Matches(const ListBox& list) const;
  // Removes later duplicates from list (first occurrences keep their places) and
  // records its entries; linear in the list's length.
  void Rebuild(ListBox& list);

  bool Contains(const std::string& item) const { return entries_.contains(item); }
  // The list box has just had item appended (which was not listed).
  void Appended(const std::string& item);
  // The entry at index is about to be removed from list.
  void Removing(const ListBox& list, std::int32_t index);
  void Cleared();

 private:
  std::unordered_set<std::string> entries_;
  std::int32_t count_ = 0;
  std::string last_;
  bool built_ = false;
};

}  // namespace quellwin
