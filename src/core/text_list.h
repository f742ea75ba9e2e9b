#pragma once
// A list of texts kept as one block of bytes and the place where each ends: an
// entry costs its bytes and eight more, where a string costs 32 and a heap block
// of its own past 15 characters. Entries are read as views, by index or in
// order; changing the last entry costs its own length, changing an earlier one
// moves the bytes after it.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quellwin {

class TextList {
 public:
  using value_type = std::string_view;

  class const_iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const TextList* list, std::size_t index) : list_(list), index_(index) {}
    std::string_view operator*() const { return (*list_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const TextList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;

  TextList() = default;
  TextList(std::initializer_list<std::string_view> entries);
  // NOLINTNEXTLINE(google-explicit-constructor): a list of strings is a list of texts.
  TextList(const std::vector<std::string>& entries);

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t index) const {
    const std::size_t start = StartOf(index);
    return {bytes_.data() + start, ends_[index] - start};
  }
  // The index of the first entry pred holds for, or size() when none does; a
  // walk through the block with no look-up per entry. The byte at each view's
  // data() can be read even when the view is empty: the block ends in a zero.
  template <class Pred>
  std::size_t FindFirst(Pred&& pred) const {
    const char* const bytes = bytes_.data();
    const std::size_t* const ends = ends_.data();
    const std::size_t count = ends_.size();
    std::size_t start = 0;
    for (std::size_t index = 0; index < count; ++index) {
      if (pred(std::string_view(bytes + start, ends[index] - start))) {
        return index;
      }
      start = ends[index];
    }
    return count;
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // count entries, each text.
  void assign(std::size_t count, std::string_view text);
  // New entries are empty; a shorter list drops its last entries.
  void resize(std::size_t count);
  void push_back(std::string_view text);
  void Set(std::size_t index, std::string_view text);
  // Every entry emptied, the count kept.
  void BlankAll();
  void clear();

  friend bool operator==(const TextList& a, const TextList& b) {
    return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
  }
  friend bool operator==(const TextList& a, const std::vector<std::string>& b);

 private:
  std::size_t StartOf(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

  std::string bytes_;
  std::vector<std::size_t> ends_;  // where each entry ends in bytes_
};

}  // namespace quellwin
