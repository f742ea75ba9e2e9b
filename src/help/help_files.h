#pragma once
// The two help lists, "help/keywords.txt" and "help/questions.txt": one entry a
// line, the list text and the movie's frame label separated by a comma.

#include <filesystem>
#include <string>
#include <vector>

namespace quellwin {

struct HelpEntry {
  std::string text;   // field 1, shown in the list
  std::string label;  // field 2, a frame label of the help movie
  bool operator==(const HelpEntry&) const = default;
};

// Splits every line at each comma and keeps the first two fields as written;
// further fields are ignored and empty lines skipped. A non-empty line without a
// comma throws RuntimeError 9 (Subscript out of range).
std::vector<HelpEntry> ParseHelpEntries(const std::vector<std::string>& lines);

// Reads and parses one help file (lines end at CR LF, CR or LF); a missing
// file throws RuntimeError 53, an unreadable one 75.
std::vector<HelpEntry> ReadHelpFile(const std::filesystem::path& path);

}  // namespace quellwin
