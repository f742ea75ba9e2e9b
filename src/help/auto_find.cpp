#include "help/auto_find.h"

#include <string>

namespace quellwin {

namespace {

unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') {
    return static_cast<unsigned char>(c + ('a' - 'A'));
  }
  // Latin-1 capitals À..Þ, without the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
    return static_cast<unsigned char>(c + 0x20);
  }
  return c;
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(text[i])) !=
        FoldCase(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

std::int32_t FindEntryStartingWith(const ListBox& list, std::string_view prefix) {
  const std::int32_t count = list.count();
  for (std::int32_t i = 0; i < count; ++i) {
    if (StartsWithIgnoringCase(list.item(i), prefix)) {
      return i;
    }
  }
  return -1;
}

}  // namespace quellwin
