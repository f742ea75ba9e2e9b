#include "core/text_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quellwin::testing {
namespace {

using Lines = std::vector<std::string>;

// Each change on {"alpha", "", "gamma"} and the entries it leaves; the entries
// after a change must still read right when its length differs.
TEST(TextList, ChangesLeaveEveryEntryInPlace) {
  struct Case {
    const char* what;
    std::function<void(TextList&)> change;
    Lines after;
  } cases[] = {
      {"first set longer", [](TextList& l) { l.Set(0, "alphabet"); }, {"alphabet", "", "gamma"}},
      {"first set shorter", [](TextList& l) { l.Set(0, "a"); }, {"a", "", "gamma"}},
      {"empty entry filled", [](TextList& l) { l.Set(1, "beta"); }, {"alpha", "beta", "gamma"}},
      {"last emptied", [](TextList& l) { l.Set(2, ""); }, {"alpha", "", ""}},
      {"same length", [](TextList& l) { l.Set(0, "ALPHA"); }, {"ALPHA", "", "gamma"}},
      {"set from itself", [](TextList& l) { l.Set(1, l[2]); }, {"alpha", "gamma", "gamma"}},
      {"set from a later part of itself",
       [](TextList& l) { l.Set(0, l[2].substr(1, 2)); },
       {"am", "", "gamma"}},
      {"grown", [](TextList& l) { l.resize(5); }, {"alpha", "", "gamma", "", ""}},
      {"grown then set",
       [](TextList& l) { l.resize(4), l.Set(3, "d"); },
       {"alpha", "", "gamma", "d"}},
      {"shrunk", [](TextList& l) { l.resize(1); }, {"alpha"}},
      {"shrunk then appended",
       [](TextList& l) { l.resize(2), l.push_back("c"); },
       {"alpha", "", "c"}},
      {"blanked", [](TextList& l) { l.BlankAll(); }, {"", "", ""}},
      {"blanked then set", [](TextList& l) { l.BlankAll(), l.Set(1, "b"); }, {"", "b", ""}},
      {"assigned", [](TextList& l) { l.assign(2, "x"); }, {"x", "x"}},
      {"cleared", [](TextList& l) { l.clear(); }, {}},
  };
  for (const Case& c : cases) {
    TextList list = {"alpha", "", "gamma"};
    c.change(list);
    EXPECT_EQ(list, c.after) << c.what;
    Lines read;
    for (const std::string_view entry : list) {
      read.emplace_back(entry);
    }
    EXPECT_EQ(read, c.after) << c.what << " (in order)";
  }
}

TEST(TextList, EqualsOnlyTheSameEntries) {
  const TextList list = Lines{"ab", "c"};
  EXPECT_EQ(list, (Lines{"ab", "c"}));
  EXPECT_FALSE(list == (Lines{"a", "bc"}));
  EXPECT_FALSE(list == (Lines{"ab", "c", ""}));
  EXPECT_FALSE(list == (TextList{"a", "bc"}));
  EXPECT_EQ(list, (TextList{"ab", "c"}));
}

}  // namespace
}  // namespace quellwin::testing
