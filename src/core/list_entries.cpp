#include "core/list_entries.h"

#include <algorithm>

namespace quellwin {

namespace {

ListEntries::Same SameAs(const ListBox& list) {
  return
      [&list](std::int32_t index, std::string_view text) { return list.ItemEquals(index, text); };
}

}  // namespace

std::uint32_t ListEntries::HashOf(std::string_view text) {
  const std::size_t hash = std::hash<std::string_view>{}(text);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The hash's high bits spread over the table (addresses that differ in a digit
// would crowd together in its low bits).
std::size_t ListEntries::SlotOf(std::uint32_t hash) const {
  return (hash * 2654435769u) >> shift_;
}

const ListEntries::Slot* ListEntries::Find(std::string_view text, std::uint32_t hash,
                                           const Same& same) const {
  if (slots_.empty()) {
    return nullptr;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = SlotOf(hash);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.index == kEmpty) {
      return nullptr;
    }
    if (slot.index >= 0 && slot.hash == hash && same(slot.index, text)) {
      return &slot;
    }
  }
}

void ListEntries::Put(std::uint32_t hash, std::int32_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = SlotOf(hash);
  while (slots_[at].index >= 0) {
    at = (at + 1) & mask;
  }
  if (slots_[at].index == kGone) {
    --gone_;
  }
  slots_[at] = {hash, index};
  ++live_;
}

// Room for entries at most half full, counting removed slots: probes stay short.
void ListEntries::Reserve(std::size_t entries) {
  if ((entries + gone_) * 2 <= slots_.size()) {
    return;
  }
  std::size_t size = 16;
  int shift = 28;
  while (size < entries * 2) {
    size *= 2;
    --shift;
  }
  std::vector<Slot> old(size);
  old.swap(slots_);
  shift_ = shift;
  live_ = 0;
  gone_ = 0;
  for (const Slot& slot : old) {
    if (slot.index >= 0) {
      Put(slot.hash, slot.index);
    }
  }
}

bool ListEntries::Matches(const ListBox& list) const {
  if (!built_ || list.count() != count_) {
    return false;
  }
  return count_ == 0 || list.ItemEquals(count_ - 1, last_);
}

void ListEntries::Rebuild(ListBox& list) {
  Cleared();
  std::vector<std::int32_t> duplicates;
  const std::int32_t count = list.count();
  const Same same = SameAs(list);
  for (std::int32_t index = 0; index < count; ++index) {
    if (!Insert(list.item(index), index, same)) {
      duplicates.push_back(index);
    }
  }
  if (!duplicates.empty()) {
    // From the back, so that the indexes still to remove stay valid; then the
    // table again, for the entries that moved up.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) {
      list.RemoveItem(*it);
    }
    Cleared();
    for (std::int32_t index = 0; index < list.count(); ++index) {
      Insert(list.item(index), index, same);
    }
  }
  Filled(list.count(), list.count() > 0 ? list.item(list.count() - 1) : std::string());
}

bool ListEntries::Contains(const ListBox& list, std::string_view item) const {
  return Find(item, HashOf(item), SameAs(list)) != nullptr;
}

bool ListEntries::Insert(std::string_view item, std::int32_t index, const Same& same) {
  const std::uint32_t hash = HashOf(item);
  if (Find(item, hash, same) != nullptr) {
    return false;
  }
  Reserve(live_ + 1);
  Put(hash, index);
  return true;
}

void ListEntries::Filled(std::int32_t count, std::string_view last) {
  count_ = count;
  last_ = last;
  built_ = true;
}

void ListEntries::Appended(std::string_view item) {
  Reserve(live_ + 1);
  Put(HashOf(item), count_);
  ++count_;
  last_ = item;
}

void ListEntries::Removing(const ListBox& list, std::int32_t index) {
  const std::string item = list.item(index);
  if (const Slot* found = Find(item, HashOf(item), SameAs(list))) {
    Slot& slot = slots_[static_cast<std::size_t>(found - slots_.data())];
    slot.index = kGone;
    --live_;
    ++gone_;
  }
  for (Slot& slot : slots_) {
    if (slot.index > index) {
      --slot.index;
    }
  }
  --count_;
  if (index == count_) {
    last_ = count_ > 0 ? list.item(count_ - 1) : std::string();
  }
}

void ListEntries::Cleared() {
  slots_.clear();
  live_ = 0;
  gone_ = 0;
  count_ = 0;
  last_.clear();
}

}  // namespace quellwin
