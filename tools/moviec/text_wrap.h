#pragma once
// Breaks a paragraph into lines that fit a width, at blanks; "\n" in the text
// (a newline) forces a break. A single word wider than the line stands alone on its line.

#include <functional>
#include <string>
#include <vector>

namespace moviec {

std::vector<std::string> WrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure);

}  // namespace moviec
