// Array: construction, the mutators, join/toString, slice/splice/concat and
// sort/sortOn with their option flags.

#include <algorithm>
#include <cmath>

#include "avm1_machine.h"
#include "avm1_strings.h"

namespace quellwin::swf {
namespace {

// Installs the script Array class and sorts its items. Methods that rebuild an array, such as
// shift or splice, take a copy of its items from ArrayItems first and then write the new content
// back through ArraySet. sort and sortOn both end in SortItems, which runs QuickSort over item
// indices instead of values and hands pairs to a comparison built from the arguments. SortItems
// itself reads only the unique and indexed flags; direction, case and numeric order belong to the
// comparison. InstallArray defines the same flag numbers as script constants, so the two lists
// must change together.
enum SortFlags { kCaseInsensitive = 1, kDescending = 2, kUnique = 4, kIndexed = 8, kNumeric = 16 };

// The player's quicksort: the first element of a range is its pivot and is
// the first argument of every comparison, the lower range is sorted first.
// Script compare functions see exactly this order. Ranges wait on a stack of
// their own, so a sorted input costs no recursion.
template <typename Compare>
void QuickSort(std::vector<std::size_t>& items, Compare compare) {
  // An empty list must leave here, since items.size() - 1 would wrap to the largest size_t and
  // give a range far past the end.
  if (items.size() < 2) {
    return;
  }
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, items.size() - 1}};
  while (!ranges.empty()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    // For the numbers [3, 1, 2] the pivot is 3: i steps over the 1 and meets j on the 2, j stays
    // because 2 is below the pivot, and the final swap gives [2, 1, 3] with the range 0..1 left to
    // sort.
    std::size_t pivot = items[lo];
    std::size_t i = lo + 1;
    std::size_t j = hi;
    for (;;) {
      while (i < j && compare(pivot, items[i]) > 0) {
        ++i;
      }
      // The bound is tested before the comparison, so the pivot never meets itself; that would
      // answer 0 and look like a duplicate to SortItems. Items equal to the pivot end up on the
      // upper side.
      while (j > lo && compare(pivot, items[j]) <= 0) {
        --j;
      }
      if (i >= j) {
        break;
      }
      // Neither index moves here, so the next round compares the two swapped items with the pivot
      // again, and a script's compare function sees those calls too.
      std::swap(items[i], items[j]);
    }
    std::swap(items[lo], items[j]);
    // The upper range is pushed first because back() takes the last one pushed. Ranges of a single
    // item are dropped, and the test j > lo + 1 also keeps j - 1 from wrapping when j is 0.
    if (j + 1 < hi) {
      ranges.emplace_back(j + 1, hi);
    }
    if (j > lo + 1) {
      ranges.emplace_back(lo, j - 1);
    }
  }
}

// Gives the text in UTF-16 units, so the order is by unit value: "Z" (0x5A) comes before "a"
// (0x61) unless kCaseInsensitive lowers both sides first.
std::u16string SortText(Machine& m, const Value& v, int flags) {
  std::u16string t = Utf16(m.ToString(v));
  if ((flags & kCaseInsensitive) != 0) {
    for (char16_t& c : t) {
      c = LowerUnit(c);
    }
  }
  return t;
}

// One comparison under the flags: numbers by value when both are numbers
// (NaN after all), everything else as text.
int CompareValues(Machine& m, const Value& a, const Value& b, int flags) {
  int r = 0;
  if ((flags & kNumeric) != 0 && a.is_number() && b.is_number()) {
    bool na = std::isnan(a.number), nb = std::isnan(b.number);
    r = na || nb              ? (na == nb ? 0
                                 : na     ? 1
                                          : -1)
        : a.number < b.number ? -1
        : a.number > b.number ? 1
                              : 0;
  } else {
    std::u16string x = SortText(m, a, flags), y = SortText(m, b, flags);
    r = x < y ? -1 : x > y ? 1 : 0;
  }
  // Negating turns the whole order round, so NaN comes first when descending, while 0 stays 0 and
  // equal items still count as equal.
  return (flags & kDescending) != 0 ? -r : r;
}

// A field of a sortOn item: only what the object holds itself (no prototype,
// no getter); a primitive compares as itself.
Value SortField(Machine& m, const Value& item, const std::string& field) {
  if (!item.is_object()) {
    return item;
  }
  Object* o = item.object;
  if (const Property* p = o->Find(m.Key(field))) {
    return p->value;
  }
  // A String object's length is worked out from its text, in UTF-16 units, when Find has no such
  // property.
  if (o->cls == ObjectClass::String && m.Key(field) == "length") {
    return Value::Number(static_cast<double>(Utf16(o->primitive.text).size()));
  }
  return Value::Undefined();
}

}  // namespace

// Sorts with `compare(a, b)`, giving the array back sorted, or 0 when
// UNIQUESORT saw two equal items, or the order as indices.
template <typename Compare>
static Value SortItems(Machine& m, Object* array, int flags, Compare compare) {
  // The sort works on this copy, so a compare function that changes the array has no effect on the
  // values being compared.
  std::vector<Value> items = m.ArrayItems(array);
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  bool equal_seen = false;
  QuickSort(order, [&](std::size_t a, std::size_t b) {
    m.ChargeActions(1);
    int r = compare(items[a], items[b]);
    // One equal pair is enough. Equal items always fall on the same side of another pivot, so with
    // a consistent comparison they stay in one range until one of them is the pivot and meets the
    // other.
    equal_seen = equal_seen || r == 0;
    return r;
  });
  // This comes before any write, so a failed unique sort leaves the array's order as it was, and
  // it wins over kIndexed when both are set.
  if ((flags & kUnique) != 0 && equal_seen) {
    return Value::Number(0);
  }
  // The array itself is not reordered here: [30, 10, 20] gives [1, 2, 0], the old positions in
  // sorted order.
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
    // A single number is a length, so new Array(3) has length 3 and no elements given, while new
    // Array("3") and new Array(3, 4) hold their arguments.
    if (args.size() == 1 && args[0].is_number()) {
      Object* a = m.NewArray();
      double n = args[0].number;
      a->array_length = ToUint32(n);  // new Array(-1) has length -1
      return Value::Obj(a);
    }
    return Value::Obj(m.NewArray(args));
  };
  Object* ctor = Class("Array", array_proto, make, make);
  // The values are separate bits, so a script can add them: 18 asks for NUMERIC and DESCENDING at
  // once.
  Define(ctor, "CASEINSENSITIVE", Value::Number(1));
  Define(ctor, "DESCENDING", Value::Number(2));
  Define(ctor, "UNIQUESORT", Value::Number(4));
  Define(ctor, "RETURNINDEXEDARRAY", Value::Number(8));
  Define(ctor, "NUMERIC", Value::Number(16));
  Object* p = array_proto;
  // Accepts any object, not just those of class Array; a primitive gives null, which the methods
  // have to check before use.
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
    // The length is unsigned, so n - 1 on an empty array would wrap to 4294967295.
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
    // Safe to cut only because the items are already copied. [a, b, c] returns a, writes b at 0
    // and c at 1, and ends with length 2.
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
    // unshift(1, 2) on [3] writes 3 at index 2, then 1 at 0 and 2 at 1, and answers the new length
    // 3.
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
      std::string item = m.ToString(items[i]);
      // The separator counts from the second item on: three one-letter items joined by "," charge
      // 1, 2 and 2 bytes, the five of "a,b,c". The charge is made before the string grows.
      m.ChargeBytes((i > 0 ? separator.size() : 0) + item.size());
      if (i > 0) {
        out += separator;
      }
      out += item;
    }
    return out;
  };
  Native(p, "join", [join](Machine& m, const Value& self, std::vector<Value>& args) {
    // An undefined separator means the comma, the same as none at all.
    std::string separator = args.empty() || args[0].is_undefined() ? "," : m.ToString(args[0]);
    return Value::String(join(m, self, separator));
  });
  // Calls the shared lambda directly, so a script that replaces join does not change what toString
  // gives.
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
    // As many items go back as were read, so the length needs no change; the answer is the same
    // array, not a new one.
    for (std::size_t i = 0; i < items.size(); ++i) {
      m.ArraySet(a, static_cast<std::uint32_t>(i), items[i]);
    }
    return self;
  });
  // Turns a script index into a position from 0 to size. A negative one counts from the end: with
  // size 5, -2 gives 3, -9 gives 0 and 7.8 gives 5. Clamping comes before the cast, since an
  // infinite or negative double has no valid size_t.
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
           // slice(-2) on three items runs from 1 to 3. An end at or before the start runs the
           // loop no times and gives an empty array.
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
           // Without a second argument everything from start to the end is removed.
           std::size_t count = items.size() - start;
           if (args.size() > 1) {
             // A count that is no number, or negative, leaves the array alone.
             double c = m.ToNumber(args[1]);
             if (std::isnan(c) || c < 0) {
               return Value::Undefined();
             }
             // The count is capped as a double first, so that infinity can be cast, and then by
             // what is left after start; 1.9 removes one item.
             count =
                 std::min<std::size_t>(count, static_cast<std::size_t>(std::min(c, 4294967295.0)));
           }
           // The removed items are copied before the erase. On [a, b, c, d], splice(1, 2, x) takes
           // out [b, c], and inserting x at 1 leaves [a, x, d].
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
      // Arrays are opened one level deep only: [1].concat([2, [3]], 4) gives [1, 2, [3], 4]. Other
      // objects go in as single items.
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
    // sort(), sort(flags), sort(compare), sort(compare, flags); with two
    // numbers the second is the flags; anything else does nothing.
    Value compare;
    int flags = 0;
    if (!args.empty()) {
      const Value& first = args[0];
      bool second_number = args.size() > 1 && args[1].is_number();
      if (first.is_number()) {
        // Two numbers are not combined: sort(16, 2) sorts with flags 2, as descending text.
        flags = ToInt32(second_number ? args[1].number : first.number);
      } else if (first.is_object()) {
        compare = first;
        flags = second_number ? ToInt32(args[1].number) : 0;
      } else {
        return Value::Undefined();
      }
    }
    // A script's function replaces CompareValues altogether, so kNumeric and kCaseInsensitive have
    // no effect with it.
    if (compare.is_object()) {
      return SortItems(m, a, flags, [&](const Value& x, const Value& y) {
        double n = m.ToNumber(m.Call(compare, Value::Undefined(), {x, y}));
        // Only the sign counts. A result that is NaN fails both tests and becomes 0, so the pair
        // is taken as equal and makes a unique sort answer 0.
        int r = n < 0 ? -1 : n > 0 ? 1 : 0;
        return (flags & kDescending) != 0 ? -r : r;
      });
    }
    return SortItems(m, a, flags,
                     [&](const Value& x, const Value& y) { return CompareValues(m, x, y, flags); });
  });
  Native(p, "sortOn", [self_array](Machine& m, const Value& self, std::vector<Value>& args) {
    Object* a = self_array(self);
    if (a == nullptr || args.empty()) {
      return Value::Undefined();
    }
    std::vector<std::string> fields;
    if (args[0].is_object()) {
      for (const Value& f : m.ArrayItems(args[0].object)) {
        fields.push_back(m.ToString(f));
      }
    } else {
      fields.push_back(m.ToString(args[0]));
    }
    // Returning here also guards field_flags[0] below, which needs at least one field.
    if (fields.empty()) {
      return self;
    }
    // One set of flags for all fields, or one per field when the counts
    // agree; UNIQUESORT and RETURNINDEXEDARRAY come from the first.
    std::vector<int> field_flags(fields.size(), 0);
    if (args.size() > 1) {
      if (args[1].is_object()) {
        std::vector<Value> given = m.ArrayItems(args[1].object);
        // When the counts differ, the given flags are ignored and every field keeps 0, ascending
        // text.
        if (given.size() == fields.size()) {
          for (std::size_t i = 0; i < given.size(); ++i) {
            field_flags[i] = ToInt32(m.ToNumber(given[i]));
          }
        }
      } else {
        std::fill(field_flags.begin(), field_flags.end(), ToInt32(m.ToNumber(args[1])));
      }
    }
    // Later fields only break ties: with flags [2, 0] the first field runs descending, and items
    // equal in it are ordered by the second ascending. Items are duplicates only if all fields are
    // equal.
    return SortItems(m, a, field_flags[0], [&](const Value& x, const Value& y) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        int r = CompareValues(m, SortField(m, x, fields[i]), SortField(m, y, fields[i]),
                              field_flags[i]);
        if (r != 0) {
          return r;
        }
      }
      return 0;
    });
  });
}

}  // namespace quellwin::swf
