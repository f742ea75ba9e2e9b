#pragma once
// Theme movies: every *.swf directly in the program folder.

#include <filesystem>
#include <string>

#include "core/application.h"

namespace quellwin {

inline constexpr const char* kThemePattern = "*.swf";

void ListThemeMovies(Application& app);
// A selection in lstSWF applies that theme.
void lstSWF_Click(Application& app);

// Appends every file (not directory) of folder matching pattern to lstSWF, and shows
// lstSWF when the search found anything at all.
void FindMovieFiles(Application& app, const std::filesystem::path& folder,
                    const std::string& pattern);
// path with a path separator at its end, added only when it is not there already.
std::string QualifyPath(const std::string& path);
// The full path of a movie file in the program folder.
std::string MovieInProgramFolder(Application& app, const std::string& file_name);

}  // namespace quellwin
