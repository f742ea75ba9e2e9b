// Array: construction, the mutators, join/toString, slice/splice/concat and
// sort/sortOn with their option flags.

#include <algorithm>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_strings.h"

namespace quellwin::swf {
namespace {

enum SortFlags { kCaseInsensitive = 1, kDescending = 2, kUnique = 4, kIndexed = 8, kNumeric = 16 };

// Merge sort that stays in bounds whatever the comparison says.
template <typename Less>
void MergeSort(std::vector<std::size_t>& items, Less less) {
  if (items.size() < 2) {
    return;
  }
  std::vector<std::size_t> buffer(items.size());
  for (std::size_t width = 1; width < items.size(); width *= 2) {
    for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
      std::size_t mid = std::min(lo + width, items.size());
      std::size_t hi = std::min(lo + 2 * width, items.size());
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
      }
      while (i < mid) {
        buffer[k++] = items[i++];
      }
      while (j < hi) {
        buffer[k++] = items[j++];
      }
    }
    items.swap(buffer);
  }
}

std::string Lower(std::string s) {
  for (char& c : s) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

}  // namespace

static Value SortValues(Machine& m, Object* array, const std::vector<Value>& keys_in,
                        const Value& compare, int flags) {
  std::vector<Value> items = m.ArrayItems(array);
  const std::vector<Value>& keys = keys_in.empty() ? items : keys_in;
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  bool descending = (flags & kDescending) != 0;
  std::vector<std::string> texts;
  if (!compare.is_object()) {
    texts.reserve(keys.size());
    for (const Value& k : keys) {
      std::string t = m.ToString(k);
      texts.push_back((flags & kCaseInsensitive) != 0 ? Lower(t) : t);
    }
  }
  bool equal_seen = false;
  auto cmp = [&](std::size_t a, std::size_t b) -> int {
    int r = 0;
    if (compare.is_object()) {
      double n = m.ToNumber(m.Call(compare, Value::Undefined(), {keys[a], keys[b]}));
      r = n < 0 ? -1 : n > 0 ? 1 : 0;
    } else if ((flags & kNumeric) != 0 && keys[a].is_number() && keys[b].is_number()) {
      r = keys[a].number < keys[b].number ? -1 : keys[a].number > keys[b].number ? 1 : 0;
    } else {
      std::u16string x = Utf16(texts[a]), y = Utf16(texts[b]);
      r = x < y ? -1 : x > y ? 1 : 0;
    }
    if (r == 0) {
      equal_seen = true;
    }
    return descending ? -r : r;
  };
  MergeSort(order, [&](std::size_t a, std::size_t b) { return cmp(a, b) < 0; });
  if ((flags & kUnique) != 0) {
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (cmp(order[i - 1], order[i]) == 0) {
        return Value::Number(0);
      }
    }
  }
  (void)equal_seen;
  if ((flags & kIndexed) != 0) {
    std::vector<Value> indices;
    for (std::size_t i : order) {
      indices.push_back(Value::Number(static_cast<double>(i)));
    }
    return Value::Obj(m.NewArray(indices));
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    m.ArraySet(array, static_cast<std::uint32_t>(i), items[order[i]]);
  }
  return Value::Obj(array);
}

void Machine::InstallArray() {
  array_proto = NewObject(object_proto);
  auto make = [](Machine& m, const Value&, std::vector<Value>& args) {
    if (args.size() == 1 && args[0].is_number()) {
      Object* a = m.NewArray();
      double n = args[0].number;
      a->array_length = n >= 0 && n < 4294967296.0 ? static_cast<std::uint32_t>(n) : 0;
      return Value::Obj(a);
    }
    return Value::Obj(m.NewArray(args));
  };
  Object* ctor = Class("Array", array_proto, make, make);
  Define(ctor, "CASEINSENSITIVE", Value::Number(1));
  Define(ctor, "DESCENDING", Value::Number(2));
  Define(ctor, "UNIQUESORT", Value::Number(4));
  Define(ctor, "RETURNINDEXEDARRAY", Value::Number(8));
  Define(ctor, "NUMERIC", Value::Number(16));
  Object* p = array_proto;
  auto self_array = [](const Value& self) { return self.is_object() ? self.object : nullptr; };
  Native(p, "push", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    for (Value& v : args) {
      m.ArrayPush(a, v);
    }
    return Value::Number(m.ArrayLength(a));
  });
  Native(p, "pop", [self_array](Machine& m, const Value& self, std::vector<Value>&) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    std::uint32_t n = m.ArrayLength(a);
    if (n == 0) {
      return Value::Undefined();
    }
    Value v = m.ArrayGet(a, n - 1);
    m.SetArrayLength(a, n - 1);
    return v;
  });
  Native(p, "shift", [self_array](Machine& m, const Value& self, std::vector<Value>&) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    std::vector<Value> items = m.ArrayItems(a);
    if (items.empty()) {
      return Value::Undefined();
    }
    Value first = items.front();
    m.SetArrayLength(a, 0);
    for (std::size_t i = 1; i < items.size(); ++i) {
      m.ArraySet(a, static_cast<std::uint32_t>(i - 1), items[i]);
    }
    m.SetArrayLength(a, static_cast<std::uint32_t>(items.size() - 1));
    return first;
  });
  Native(p, "unshift", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    std::vector<Value> items = m.ArrayItems(a);
    m.SetArrayLength(a, 0);
    // The old elements move up from the top down, then the new ones go in.
    for (std::size_t i = items.size(); i-- > 0;) {
      m.ArraySet(a, static_cast<std::uint32_t>(i + args.size()), items[i]);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      m.ArraySet(a, static_cast<std::uint32_t>(i), args[i]);
    }
    m.SetArrayLength(a, static_cast<std::uint32_t>(items.size() + args.size()));
    return Value::Number(m.ArrayLength(a));
  });
  auto join = [self_array](Machine& m, const Value& self, const std::string& separator) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return std::string();
    }
    std::string out;
    std::vector<Value> items = m.ArrayItems(a);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) {
        out += separator;
      }
      out += m.ToString(items[i]);
    }
    return out;
  };
  Native(p, "join", [join](Machine& m, const Value& self, std::vector<Value>& args) {
    std::string separator = args.empty() || args[0].is_undefined() ? "," : m.ToString(args[0]);
    return Value::String(join(m, self, separator));
  });
  Native(p, "toString", [join](Machine& m, const Value& self, std::vector<Value>&) {
    return Value::String(join(m, self, ","));
  });
  Native(p, "reverse", [self_array](Machine& m, const Value& self, std::vector<Value>&) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    std::vector<Value> items = m.ArrayItems(a);
    std::reverse(items.begin(), items.end());
    for (std::size_t i = 0; i < items.size(); ++i) {
      m.ArraySet(a, static_cast<std::uint32_t>(i), items[i]);
    }
    return self;
  });
  auto clamp_index = [](double n, std::size_t size) -> std::size_t {
    if (std::isnan(n)) {
      return 0;
    }
    n = std::trunc(n);
    if (n < 0) {
      n += static_cast<double>(size);
    }
    return static_cast<std::size_t>(std::clamp(n, 0.0, static_cast<double>(size)));
  };
  Native(p, "slice",
         [self_array, clamp_index](Machine& m, const Value& self, std::vector<Value>& args) {
           Object* a = self_array(self);
           if (a == nullptr) {
             return Value::Undefined();
           }
           std::vector<Value> items = m.ArrayItems(a);
           std::size_t start = args.empty() ? 0 : clamp_index(m.ToNumber(args[0]), items.size());
           std::size_t end = args.size() < 2 || args[1].is_undefined()
                                 ? items.size()
                                 : clamp_index(m.ToNumber(args[1]), items.size());
           std::vector<Value> out;
           for (std::size_t i = start; i < end; ++i) {
             out.push_back(items[i]);
           }
           return Value::Obj(m.NewArray(out));
         });
  Native(p, "splice",
         [self_array, clamp_index](Machine& m, const Value& self, std::vector<Value>& args) {
           Object* a = self_array(self);
           if (a == nullptr || args.empty() || args[0].is_undefined()) {
             return Value::Undefined();
           }
           std::vector<Value> items = m.ArrayItems(a);
           std::size_t start = clamp_index(m.ToNumber(args[0]), items.size());
           std::size_t count = items.size() - start;
           if (args.size() > 1) {
             double c = m.ToNumber(args[1]);
             if (std::isnan(c) || c < 0) {
               c = 0;
             }
             count =
                 std::min<std::size_t>(count, static_cast<std::size_t>(std::min(c, 4294967295.0)));
           }
           std::vector<Value> removed(items.begin() + static_cast<long>(start),
                                      items.begin() + static_cast<long>(start + count));
           items.erase(items.begin() + static_cast<long>(start),
                       items.begin() + static_cast<long>(start + count));
           if (args.size() > 2) {
             items.insert(items.begin() + static_cast<long>(start), args.begin() + 2, args.end());
           }
           m.SetArrayLength(a, 0);
           for (std::size_t i = 0; i < items.size(); ++i) {
             m.ArraySet(a, static_cast<std::uint32_t>(i), items[i]);
           }
           m.SetArrayLength(a, static_cast<std::uint32_t>(items.size()));
           return Value::Obj(m.NewArray(removed));
         });
  Native(p, "concat", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    std::vector<Value> items = a != nullptr ? m.ArrayItems(a) : std::vector<Value>{};
    for (const Value& v : args) {
      if (v.is_object() && v.object->cls == ObjectClass::Array) {
        std::vector<Value> more = m.ArrayItems(v.object);
        items.insert(items.end(), more.begin(), more.end());
      } else {
        items.push_back(v);
      }
    }
    return Value::Obj(m.NewArray(items));
  });
  Native(p, "sort", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    if (a == nullptr) {
      return Value::Undefined();
    }
    Value compare;
    int flags = 0;
    std::size_t next = 0;
    if (!args.empty() && args[0].is_object() && args[0].object->is_function()) {
      compare = args[0];
      next = 1;
    }
    if (args.size() > next) {
      flags = ToInt32(m.ToNumber(args[next]));
    }
    return SortValues(m, a, {}, compare, flags);
  });
  Native(p, "sortOn", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    if (a == nullptr || args.empty()) {
      return Value::Undefined();
    }
    std::string field = args[0].is_object() && args[0].object->cls == ObjectClass::Array
                            ? m.ToString(m.ArrayGet(args[0].object, 0))
                            : m.ToString(args[0]);
    int flags = 0;
    if (args.size() > 1) {
      Value f = args[1];
      if (f.is_object() && f.object->cls == ObjectClass::Array) {
        f = m.ArrayGet(f.object, 0);
      }
      flags = ToInt32(m.ToNumber(f));
    }
    std::vector<Value> keys;
    for (const Value& item : m.ArrayItems(a)) {
      keys.push_back(m.Get(item, field));
    }
    return SortValues(m, a, keys, Value::Undefined(), flags);
  });
}

}  // namespace quellwin::swf
