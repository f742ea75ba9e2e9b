#pragma once
// Theme movies: every *.swf directly in the program folder.

#include <filesystem>
#include <string>

#include "core/movie.h"
#include "core/services.h"
#include "core/settings.h"

namespace quellwin {

inline constexpr const char* kThemePattern = "*.swf";

// What choosing a theme works on.
struct Themes {
  FolderSearch& folders;
  BusyPointer& busy;
  SettingsStore& settings;
  std::filesystem::path program_folder;
  ListBox& lstSWF;
  Movie& shkMain;
};

void ListThemeMovies(Themes& themes);
// A selection in lstSWF applies that theme.
void lstSWF_Click(Themes& themes);

// Appends every file (not directory) of folder matching pattern to lstSWF, and shows
// lstSWF when the search found anything at all.
void FindMovieFiles(Themes& themes, const std::filesystem::path& folder,
                    const std::string& pattern);
// path with a path separator at its end, added only when it is not there already.
std::string QualifyPath(const std::string& path);
// The full path of a movie file in the program folder.
std::string MovieInProgramFolder(const Themes& themes, const std::string& file_name);

}  // namespace quellwin
