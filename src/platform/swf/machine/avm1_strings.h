#pragma once
// The machine counts string positions in UTF-16 units, as the player does;
// values keep UTF-8.

#include <string>

namespace quellwin::swf {

std::u16string Utf16(const std::string& text);
std::string Utf8(const std::u16string& text);
// The text with each unpaired surrogate as U+FFFD, as the player prints it.
std::string PrintableText(const std::string& text);
// Orders text by code point (surrogate pairs read as one), as comparisons do.
bool TextLess(const std::string& a, const std::string& b);
// Case mapping of one UTF-16 unit, by the player's own tables.
char16_t LowerUnit(char16_t c);
char16_t UpperUnit(char16_t c);

}  // namespace quellwin::swf
