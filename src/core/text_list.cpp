#include "core/text_list.h"

#include <algorithm>

namespace quellwin {

TextList::TextList(std::initializer_list<std::string_view> entries) {
  ends_.reserve(entries.size());
  for (const std::string_view text : entries) {
    push_back(text);
  }
}

TextList::TextList(const std::vector<std::string>& entries) {
  std::size_t bytes = 0;
  for (const std::string& text : entries) {
    bytes += text.size();
  }
  bytes_.reserve(bytes);
  ends_.reserve(entries.size());
  for (const std::string& text : entries) {
    push_back(text);
  }
}

void TextList::assign(std::size_t count, std::string_view text) {
  clear();
  bytes_.reserve(count * text.size());
  ends_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    push_back(text);
  }
}

void TextList::resize(std::size_t count) {
  if (count < ends_.size()) {
    ends_.resize(count);
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
  } else {
    ends_.resize(count, bytes_.size());
  }
}

void TextList::push_back(std::string_view text) {
  bytes_.append(text);
  ends_.push_back(bytes_.size());
}

void TextList::Set(std::size_t index, std::string_view text) {
  const std::size_t start = StartOf(index);
  const std::size_t length = ends_[index] - start;
  const std::size_t size = text.size();
  // replace copies text first when it lies in bytes_ itself.
  bytes_.replace(start, length, text.data(), size);
  if (size != length) {
    for (std::size_t i = index; i < ends_.size(); ++i) {
      ends_[i] = ends_[i] - length + size;
    }
  }
}

void TextList::BlankAll() {
  std::string().swap(bytes_);
  std::fill(ends_.begin(), ends_.end(), 0);
}

void TextList::clear() {
  std::string().swap(bytes_);
  std::vector<std::size_t>().swap(ends_);
}

bool operator==(const TextList& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace quellwin
