/*
 * Stores the properties of script objects in the order they were added and frees objects that can
 * no longer be reached. An index maps each lookup key to a position in the property list; deletion
 * only empties the entry and leaves the gap to a later compaction. The heap owns the objects it
 * makes. Collection marks outward from the given roots and drops what stayed unmarked, so an
 * object held only by native code has to be a root or be reported by a host's Trace.
 */
#include "avm1_object.h"

#include <algorithm>

namespace quellwin::swf {

// The pointer leads into a vector, so it lasts only until a property is added or a deletion
// compacts the list.
Property* Object::Find(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &properties_[it->second];
}

const Property* Object::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &properties_[it->second];
}

void Object::Set(const std::string& key, const std::string& name, Value v) {
  if (Property* p = Find(key)) {
    if ((p->flags & kReadOnly) == 0) {
      p->value = std::move(v);
    }
    return;
  }
  SetWithFlags(key, name, std::move(v), 0);
}

void Object::SetWithFlags(const std::string& key, const std::string& name, Value v,
                          std::uint16_t flags) {
  if (Property* p = Find(key)) {
    // Replaces even a read-only value and drops any accessors; the name and position stay as first
    // added.
    p->value = std::move(v);
    p->flags = flags;
    p->getter = nullptr;
    p->setter = nullptr;
    return;
  }
  index_[key] = properties_.size();
  Property p;
  p.name = name;
  p.value = std::move(v);
  p.flags = flags;
  properties_.push_back(std::move(p));
}

bool Object::Delete(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) {
    return false;
  }
  Property& p = properties_[it->second];
  if ((p.flags & kDontDelete) != 0) {
    return false;
  }
  p.deleted = true;
  p.value = Value::Undefined();
  p.getter = p.setter = nullptr;
  index_.erase(it);
  // Takes more than 32 gaps that make up over half the list: 33 of 65 compacts, 33 of 66 waits.
  if (++deleted_count_ > 32 && deleted_count_ * 2 > properties_.size()) {
    Compact();
  }
  return true;
}

void Object::Compact() {
  std::vector<Property> kept;
  kept.reserve(properties_.size() - deleted_count_);
  std::unordered_map<std::string, std::size_t> index;
  // Rebuild the index from the surviving entries' positions.
  std::vector<std::pair<std::size_t, std::string>> order;
  order.reserve(index_.size());
  for (auto& [key, at] : index_) {
    order.emplace_back(at, key);
  }
  // The hash map has no useful order, so sorting by position is what keeps the properties in
  // insertion order.
  std::sort(order.begin(), order.end());
  for (auto& [at, key] : order) {
    index[key] = kept.size();
    kept.push_back(std::move(properties_[at]));
  }
  properties_ = std::move(kept);
  index_ = std::move(index);
  deleted_count_ = 0;
}

Object* Heap::New() {
  objects_.push_back(std::make_unique<Object>());
  return objects_.back().get();
}

namespace {

void Mark(Object* root, std::vector<Object*>& work) {
  if (root != nullptr && !root->marked) {
    // Marked before it is queued, so each object is queued once and cycles end.
    root->marked = true;
    work.push_back(root);
  }
}

void MarkValue(const Value& v, std::vector<Object*>& work) {
  if (v.is_object()) {
    Mark(v.object, work);
  }
}

}  // namespace

void Heap::Collect(const std::vector<Object*>& roots) {
  std::vector<Object*> work;
  for (Object* root : roots) {
    Mark(root, work);
  }
  while (!work.empty()) {
    Object* o = work.back();
    work.pop_back();
    MarkValue(o->proto, work);
    MarkValue(o->primitive, work);
    Mark(o->super_home, work);
    for (Object* i : o->interfaces) {
      Mark(i, work);
    }
    for (const Property& p : o->properties()) {
      MarkValue(p.value, work);
      Mark(p.getter, work);
      Mark(p.setter, work);
    }
    if (o->host) {
      std::vector<Object*> held;
      o->host->Trace(held);
      for (Object* h : held) {
        Mark(h, work);
      }
    }
    if (o->script) {
      for (Object* s : o->script->scope) {
        Mark(s, work);
      }
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->marked; });
  // A mark left over would make the next collection skip that object's children.
  for (auto& o : objects_) {
    o->marked = false;
  }
}

}  // namespace quellwin::swf
