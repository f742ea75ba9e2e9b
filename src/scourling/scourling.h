#pragma once
// Scourling: removes the package's data files from the folder that holds it.

#include <filesystem>
#include <functional>
#include <string_view>

namespace scourling {

// The patterns, in the order they are applied.
inline constexpr std::string_view kPatterns[] = {"*.dat", "*.txt", "*.swf"};

// Wildcard match of a file name: '*' any run of characters, '?' one character;
// letters compare without regard to case, on every file system.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Deletes one file; false when it could not. Never throws.
using FileRemover = std::function<bool(const std::filesystem::path&)>;
bool RemoveQuietly(const std::filesystem::path& file);

// Deletes every regular file lying directly in folder that matches pattern,
// except the file at keep. A file that cannot be deleted is skipped and the
// others are still deleted; nothing is reported.
void DeleteMatching(const std::filesystem::path& folder, std::string_view pattern,
                    const std::filesystem::path& keep, const FileRemover& remove = RemoveQuietly);

// The three patterns in order, each step's failures ignored. keep is
// Scourling's own file.
void RemoveDataFiles(const std::filesystem::path& folder, const std::filesystem::path& keep,
                     const FileRemover& remove = RemoveQuietly);

}  // namespace scourling
