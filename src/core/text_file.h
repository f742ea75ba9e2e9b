#pragma once
// Data files as bytes: lines are written with CR LF and read whether they end in
// CR LF, LF or a lone CR. A file rewritten whole goes to a temporary in the same
// folder first and is renamed over the old one, so it is never left half written.

#include <filesystem>
#include <string>
#include <vector>

namespace quellwin {

// Every line of the file, empty ones included; a final line end adds no line.
// Throws RuntimeError 53 (File not found) when the file does not exist and 75
// (Path/File access error) when it cannot be read or is not a regular file (a
// FIFO, a device or a folder is refused without waiting on it).
std::vector<std::string> ReadTextLines(const std::filesystem::path& file);

// Replaces the file with the lines, each ended by CR LF, readable by the owner
// only. Throws RuntimeError 75 when the file cannot be written; the old content
// then stays in place and no temporary is left.
void WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace quellwin
