#include "core/list_entries.h"

#include <vector>

namespace quellwin {

bool ListEntries::Matches(const ListBox& list) const {
  if (!built_ || list.count() != count_) {
    return false;
  }
  return count_ == 0 || list.item(count_ - 1) == last_;
}

void ListEntries::Rebuild(ListBox& list) {
  entries_.clear();
  std::vector<std::int32_t> duplicates;
  const std::int32_t count = list.count();
  entries_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t index = 0; index < count; ++index) {
    if (!entries_.insert(list.item(index)).second) {
      duplicates.push_back(index);
    }
  }
  // From the back, so that the indexes still to remove stay valid.
  for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
    list.RemoveItem(*it);
  }
  count_ = list.count();
  last_ = count_ > 0 ? list.item(count_ - 1) : std::string();
  built_ = true;
}

void ListEntries::Appended(const std::string& item) {
  entries_.insert(item);
  ++count_;
  last_ = item;
}

void ListEntries::Removing(const ListBox& list, std::int32_t index) {
  entries_.erase(list.item(index));
  --count_;
  if (index == count_) {
    last_ = count_ > 0 ? list.item(count_ - 1) : std::string();
  }
}

void ListEntries::Cleared() {
  entries_.clear();
  count_ = 0;
  last_.clear();
}

}  // namespace quellwin
