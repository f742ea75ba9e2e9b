#pragma once
// Subscribers of one event source. Delivery survives subscribers that connect,
// disconnect or destroy the source while an event is being delivered.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "browser/browser_api.h"

namespace quellwin::chromium {

template <class Sink>
class SinkList {
 public:
  SinkList() : entries_(std::make_shared<Entries>()) {}

  std::unique_ptr<Connection> Add(Sink& sink) {
    auto id = ++entries_->next_id;
    entries_->items.emplace_back(id, &sink);
    return std::make_unique<Subscription>(entries_, id);
  }

  bool empty() const { return entries_->items.empty(); }

  // Calls fn for every sink connected now that is still connected when its turn comes.
  void ForEach(const std::function<void(Sink&)>& fn) const {
    auto entries = entries_;
    std::vector<std::uint64_t> ids;
    for (const auto& [id, sink] : entries->items) {
      ids.push_back(id);
    }
    for (auto id : ids) {
      for (const auto& [live_id, sink] : entries->items) {
        if (live_id == id) {
          fn(*sink);
          break;
        }
      }
    }
  }

  void Clear() { entries_->items.clear(); }

 private:
  struct Entries {
    std::uint64_t next_id = 0;
    std::vector<std::pair<std::uint64_t, Sink*>> items;
  };

  class Subscription final : public Connection {
   public:
    Subscription(std::weak_ptr<Entries> entries, std::uint64_t id)
        : entries_(std::move(entries)), id_(id) {}
    ~Subscription() override {
      if (auto entries = entries_.lock()) {
        std::erase_if(entries->items, [this](const auto& item) { return item.first == id_; });
      }
    }

   private:
    std::weak_ptr<Entries> entries_;
    std::uint64_t id_;
  };

  std::shared_ptr<Entries> entries_;
};

}  // namespace quellwin::chromium
