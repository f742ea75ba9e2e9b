// Case-insensitive containment and the Exception List scan.

#include "browser/text_match.h"

#include <gtest/gtest.h>

namespace quellwin {
namespace {

TEST(ContainsNoCase, FoldsLettersOnly) {
  struct Case {
    const char* haystack;
    const char* needle;
    bool contains;
  } cases[] = {
      {"Example - Microsoft Internet Explorer", "microsoft internet explorer", true},
      {"ATL:00461A28", "atl", true},
      {"AT", "ATL", false},
      {"anything", "", false},
      {"", "", false},
      {"a_b", "A-B", false},
      {"x\xC9y", "\xC9", true},
      {"x\xC9y", "\xE9", false},
      {"aaab", "aab", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContainsNoCase(c.haystack, c.needle), c.contains) << c.haystack << " / " << c.needle;
  }
}

TEST(FindException, NamesTheFirstEntryTheDomainContains) {
  const TextList entries = {"", "other.org", "EXAMPLE", "ample.c", "www"};
  EXPECT_EQ(FindException(entries, "www.example.com"), 2u);
  EXPECT_EQ(FindException(entries, ""), std::nullopt);
  EXPECT_EQ(FindException(entries, "nothing.net"), std::nullopt);
  // A partial match before the real one, and an entry that fits only at the end.
  const TextList tricky = {"mx", "AAB", "COM"};
  EXPECT_EQ(FindException(tricky, "AAAB.com"), 1u);
  EXPECT_EQ(FindException(tricky, "mail.example.com"), 2u);
}

}  // namespace
}  // namespace quellwin
