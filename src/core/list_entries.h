#pragma once
// What the core knows of a list box's entries, so that an append can tell a
// duplicate in constant time instead of comparing every pair. The list box stays
// the authority: the record checks itself against it and rebuilds when they differ.
// The record holds no copy of the entries, only a table of (hash, index) pairs
// whose candidates are compared with the list box's own text: eight bytes an
// entry, whatever its length.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/controls.h"

namespace quellwin {

class ListEntries {
 public:
  // Whether the entry at an index is the given text.
  using Same = std::function<bool(std::int32_t index, std::string_view text)>;

  // True when the record still describes list (same count, same last entry).
  bool Matches(const ListBox& list) const;
  // Removes later duplicates from list (first occurrences keep their places) and
  // records its entries; linear in the list's length.
  void Rebuild(ListBox& list);

  bool Contains(const ListBox& list, std::string_view item) const;
  // The list box has just had item appended (which was not listed).
  void Appended(std::string_view item);
  // The entry at index is about to be removed from list.
  void Removing(const ListBox& list, std::int32_t index);
  void Cleared();

  // For filling a list in one go: records item as the entry at index, unless an
  // entry the same (by same) is recorded already; returns whether it was new.
  // Finish with Filled and the list's last entry once the list box holds them.
  bool Insert(std::string_view item, std::int32_t index, const Same& same);
  void Filled(std::int32_t count, std::string_view last);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t index = kEmpty;
  };
  static constexpr std::int32_t kEmpty = -1;
  static constexpr std::int32_t kGone = -2;

  static std::uint32_t HashOf(std::string_view text);
  std::size_t SlotOf(std::uint32_t hash) const;
  // The slot holding an entry the same as text, or null.
  const Slot* Find(std::string_view text, std::uint32_t hash, const Same& same) const;
  void Put(std::uint32_t hash, std::int32_t index);
  void Reserve(std::size_t entries);

  std::vector<Slot> slots_;  // a power of two of them, 2^(32 - shift_)
  std::size_t live_ = 0;
  std::size_t gone_ = 0;
  int shift_ = 28;
  std::int32_t count_ = 0;
  std::string last_;
  bool built_ = false;
};

}  // namespace quellwin
