#pragma once
// Reading the program's own text files: the tips file and the help lists. The
// bytes stay as they are (single-byte text in the files' own code page).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quellwin {

// Splits text into lines. CR LF, a lone CR and a lone LF each end a line; text
// after the last line end is one more line, but a final line end adds no empty
// line.
std::vector<std::string> SplitLines(std::string_view text);

// The whole file's bytes. Throws RuntimeError 53 (File not found) when nothing
// of that name exists and 75 (Path/File access error) when it cannot be read,
// for instance because it is a folder.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace quellwin
