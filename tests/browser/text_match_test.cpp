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
  const std::vector<std::string> entries = {"", "other.org", "EXAMPLE", "ample.c", "www"};
  const std::string* found = FindException(entries, "www.example.com");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &entries[2]);
  EXPECT_EQ(FindException(entries, ""), nullptr);
  EXPECT_EQ(FindException(entries, "nothing.net"), nullptr);
  // A partial match before the real one, and an entry that fits only at the end.
  const std::vector<std::string> tricky = {"mx", "AAB", "COM"};
  EXPECT_EQ(FindException(tricky, "AAAB.com"), &tricky[1]);
  EXPECT_EQ(FindException(tricky, "mail.example.com"), &tricky[2]);
}

}  // namespace
}  // namespace quellwin
